#include "OstrelKit/Updater/FileSink.h"

#include "OstrelKit/AtomicFile.h"

#include <cerrno>

namespace dormio {

std::optional<QString> FileSink::write(QByteArrayView bytes) {
    if (const int error = writeAll(fd_.get(), std::string_view(bytes.data(), std::size_t(bytes.size()))))
        return systemReason(error);
    return std::nullopt;
}

std::optional<QString> FileSink::finish() {
    // Some file systems (NFS among them) keep a write's failure until the close, which is then its only word.
    if (::close(fd_.release()) != 0) return systemReason(errno);
    return std::nullopt;
}

} // namespace dormio
