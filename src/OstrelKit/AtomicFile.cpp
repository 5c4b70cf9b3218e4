/*
 * Writes a target file through a temporary beside it. `open` makes a temporary with a unique name,
 * `put` fills a 64 KB buffer that `flush` hands to `writeAll`, and `commit` flushes, syncs, closes
 * and renames the temporary over the target. Calls go `open`, then `put` any number of times, then
 * `commit`; `fail` keeps the first errno, and the destructor removes any temporary not yet
 * renamed.
 */
#include "OstrelKit/AtomicFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dormio {

namespace {

QByteArray randomSuffix() {
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix(6, '\0');
    for (char& letter : suffix)
        letter = letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
    return suffix;
}

} // namespace

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        // A positive short write just loops on the rest; only a failed call ends the loop.
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        bytes.remove_prefix(std::size_t(written));
    }
    return 0;
}

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

AtomicFile::AtomicFile(const QString& target, mode_t mode)
    : target_(QFile::encodeName(target)), mode_(mode) {}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) ::close(fd_);
    // Only a commit clears `temporary_`, so an uncommitted temporary is unlinked here.
    if (!temporary_.isEmpty()) ::unlink(temporary_.constData());
}

bool AtomicFile::open() {
    struct stat existing {};
    const bool exists = ::stat(target_.constData(), &existing) == 0;
    // A file its owner made read-only keeps what it holds; a read-only file system says so here.
    if (exists && ::access(target_.constData(), W_OK) != 0) return fail();
    // With O_EXCL a clash gives EEXIST and draws a new suffix; after 100 clashes errno is still
    // EEXIST for `fail`.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = target_ + '.' + randomSuffix();
        fd_ = ::open(temporary_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode_);
        if (fd_ < 0 && errno != EEXIST) {
            temporary_.clear();
            return fail();
        }
    }
    if (fd_ < 0) {
        temporary_.clear();
        return fail();
    }
    // Copies the target's permission bits, setuid, setgid and sticky included, so the rename keeps
    // them.
    return !exists || ::fchmod(fd_, existing.st_mode & 07777) == 0 || fail();
}

bool AtomicFile::put(std::string_view bytes) {
    while (!bytes.empty()) {
        // A write happens only when the buffer is full: a 100 KB put writes 64 KB and holds 36 KB.
        if (used_ == buffer_.size() && !flush()) return false;
        const std::size_t taken = std::min(bytes.size(), buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, bytes.data(), taken);
        used_ += taken;
        bytes.remove_prefix(taken);
    }
    return true;
}

bool AtomicFile::commit() {
    if (!flush() || ::fsync(fd_) != 0) return fail();
    // `fd_` is cleared first, so the destructor never closes it again, even when close fails.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 || ::rename(temporary_.constData(), target_.constData()) != 0) return fail();
    temporary_.clear();
    return true;
}

int AtomicFile::write(const QString& target, std::string_view bytes, mode_t mode) {
    AtomicFile file(target, mode);
    if (!file.open() || !file.put(bytes) || !file.commit()) return file.error();
    return 0;
}

bool AtomicFile::flush() {
    if (const int error = writeAll(fd_, std::string_view(buffer_.data(), used_))) {
        error_ = error;
        return false;
    }
    used_ = 0;
    return true;
}

bool AtomicFile::fail() {
    // An errno of 0 becomes EIO, so `error()` is never 0 after a failure.
    if (error_ == 0) error_ = errno ? errno : EIO;
    return false;
}

} // namespace dormio
