#pragma once

// Writing files so that a failure says why in the system's own words. Qt's buffered files lose that reason
// on the way: a write cut short by a full disk succeeds in part and leaves no error behind, and the write
// that would have said why is made later, in a flush or a close, whose "Unknown error" is all that is left.
// Here every write goes to the descriptor, and the error is taken the moment a call fails.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <string_view>
#include <sys/types.h>

namespace dormio {

// Writes all of `bytes` to `fd`, going on after a short write, whose cause only the next write tells; 0,
// or the errno of the call that failed.
int writeAll(int fd, std::string_view bytes);

// The system's own words for an errno: "No space left on device".
QString systemReason(int error);

// A file written beside its target under a name of its own and renamed over the target once it is whole and
// on disk, so that a reader sees the old file or the new one, and a crash never leaves a part in its place.
// Whatever fails leaves `error()` set and no file behind. A target that exists keeps its permissions, and
// one its permissions keep from this user is not replaced; a new one is made with `mode` (less the umask).
class AtomicFile {
public:
    explicit AtomicFile(const QString& target, mode_t mode = 0666);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool open();
    // Adds `bytes`, held until enough have come to be worth a write.
    bool put(std::string_view bytes);
    bool commit();
    // The errno of the step that failed.
    int error() const { return error_; }

    // Writes `bytes` as the whole of `target`: 0, or the errno of the step that failed.
    static int write(const QString& target, std::string_view bytes, mode_t mode = 0666);

private:
    bool flush();
    bool fail();

    QByteArray target_;
    QByteArray temporary_;
    mode_t mode_;
    int fd_ = -1;
    int error_ = 0;
    std::array<char, 64 * 1024> buffer_;
    std::size_t used_ = 0;
};

} // namespace dormio
