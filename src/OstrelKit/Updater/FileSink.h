#pragma once

// A transfer's body written straight to a file as it arrives, every failure told the moment it happens, in
// the system's own words: a full disk is "No space left on device" whichever write, or the close, meets it.

#include "OstrelKit/Updater/Transfer.h"
#include "OstrelKit/Updater/UniqueFd.h"

namespace dormio {

class FileSink final : public TransferSink {
public:
    explicit FileSink(UniqueFd fd) : fd_(std::move(fd)) {}

    bool isOpen() const { return fd_.isOpen(); }
    std::optional<QString> write(QByteArrayView bytes) override;
    // Closes the file.
    std::optional<QString> finish() override;

private:
    UniqueFd fd_;
};

} // namespace dormio
