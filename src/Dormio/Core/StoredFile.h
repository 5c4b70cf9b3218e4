#pragma once

// Every file the app keeps in its support folder ("nights.json", "energy.json", the holders seen) is read
// whole, written atomically, and never lost when it is damaged: a damaged file is set aside under a name of
// its own before anything is written in its place, and no copy set aside is ever replaced or deleted by the
// app. A write that fails says why in the system's own words.

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <string_view>

namespace dormio::StoredFile {

struct Contents {
    enum class State { missing, present, damaged };
    State state = State::missing;
    QByteArray bytes; // the whole file when present

    bool damaged() const { return state == State::damaged; }
};

// The whole file. A missing file is `missing`; anything but a regular file (a folder, a pipe that would
// never end, a dangling link) or a file that cannot be read is `damaged`. Bytes that do not decode are
// damaged too: that is for the caller to say, when it writes.
Contents read(const QString& path);

// Moves the file (or link) at `path` aside to "<path>.damaged-<local time it was set aside>", with "-2",
// "-3"… added when that name is taken. Gives the new path, or none (errno set) when it could not be moved.
std::optional<QString> setAside(const QString& path);

// Why a file was not written: the step that failed, what it failed on and why.
struct Failure {
    enum class Step { makeFolder, setAside, write, encode };
    Step step = Step::write;
    QString path;   // the file, or the folder that could not be made
    QString reason; // the system's own words, "No space left on device"

    // For the terminal: "couldn’t write “/home/ann/.local/share/Dormio/nights.json”: No space left on
    // device".
    QString sentence() const;
    bool operator==(const Failure&) const = default;
};

// What became of a write.
struct Written {
    std::optional<Failure> failure;  // none when the file was written whole
    std::optional<QString> setAside; // where the damaged file that stood there was moved, when it was

    bool operator==(const Written&) const = default;
};

// Writes `bytes` at `path` atomically: a reader sees the old file or the new one, never a part. A missing
// folder is made first. With `damaged`, the file there is first set aside, and nothing is written when it
// cannot be. A link is written through, to its target, and keeps pointing there; a file that exists keeps
// its permissions, and one its permissions keep from this user is not replaced. The process does not end
// in the middle of a write, and once it is ending nothing is written (the failure says so).
Written write(const QString& path, std::string_view bytes, bool damaged = false);

// The same for contents written piece by piece: `fill` hands each piece to the function it is given, which
// is false once a piece could not be written. When `fill` gives false the file is left as it was, and the
// failure is `refused`.
using Put = std::function<bool(std::string_view)>;
Written write(const QString& path, const std::function<bool(const Put&)>& fill, bool damaged,
              const Failure& refused);

// Adds `bytes` at the end of the file at `path`, made (with its folder) when missing, in one write; with
// `sync`, the file is on disk when it returns. A file whose last line was cut short gets its line feed first,
// so that what is added starts a line of its own; a write that fails takes back what it added. A link is
// written through, to its target. As with `write`, the process does not end in the middle, and once it is
// ending nothing is added.
Written append(const QString& path, std::string_view bytes, bool sync);

} // namespace dormio::StoredFile
