#pragma once

// One entry line of the power log, as the system's tool prints it, as the Linux layer writes it and as the
// reader takes it in:
//
//     2024-03-05 02:14:07 +0100 Sleep               \tEntering Sleep state due to 'Idle Sleep' …\t…
//     ^ the date: its clock    ^ its zone ^ the type, padded      ^ after a TAB, the message, then any
//     further
//                               (byte 20)   (byte 26) to 20 bytes   columns each after a TAB
//
// A type longer than its width pushes the TAB along. The clock's layout is also a wake request's time.

#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace dormio::PowerLogLine {

// "yyyy-MM-dd HH:mm:ss", the wall clock.
inline constexpr std::size_t clockLength = 19;
// "+hhmm", how far the wall clock is ahead of UTC, after the clock and a space.
inline constexpr std::size_t zoneColumn = clockLength + 1;
inline constexpr std::size_t zoneLength = 5;
inline constexpr std::size_t dateLength = zoneColumn + zoneLength;
// The type, after the date and a space.
inline constexpr std::size_t typeColumn = dateLength + 1;
inline constexpr std::size_t typeWidth = 20;
// What ends the type, the message and each further column.
inline constexpr char columnEnd = '\t';
// The shortest line that can be an entry: its date, the space, and a type and its TAB or a TAB and a message,
// of a byte each.
inline constexpr std::size_t shortestEntry = typeColumn + 2;

// The log's first lines, before any entry.
inline constexpr std::string_view header =
    "Time stamp                Domain                  \tMessage\tDuration\tDelay\n"
    "==========                ======                  \t=======\t========\t=====\n\n";

// --- Writing -----------------------------------------------------------------------------------------

// The wall clock of `fields` (as gmtime_r or localtime_r give them).
std::string clockText(const std::tm& fields);
// The zone of a wall clock `offset` seconds ahead of UTC; whole minutes, as far as the layout goes.
std::string zoneText(long offset);
// A line's date: the clock of `fields`, which is `offset` seconds ahead of UTC, and that zone.
std::string dateText(const std::tm& fields, long offset);
// All that comes before the message: the date, a space, the type padded to its width and the TAB.
std::string beforeMessage(std::string_view date, std::string_view type);
// A whole line, ending in LF; `further` is the next column, where there is one.
std::string entry(std::string_view date, std::string_view type, std::string_view message,
                  std::string_view further = {});

// --- Reading -----------------------------------------------------------------------------------------
// Inline: the reader asks them of every line of a log that may be hundreds of megabytes.

// Whether a line may be an entry: long enough, and starting with a year of this century as its date does.
inline bool mayBeEntry(std::string_view line) {
    return line.size() >= shortestEntry && line[0] == '2' && line[1] == '0';
}

// Where the next column ends at or after `from`: its TAB, or the line's end.
inline std::size_t columnEndFrom(std::string_view line, std::size_t from) {
    const void* tab = std::memchr(line.data() + from, columnEnd, line.size() - from);
    return tab ? static_cast<std::size_t>(static_cast<const char*>(tab) - line.data()) : line.size();
}

inline std::string_view trimmedSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The type and the message of a line that may be an entry, without the spaces around them.
struct Columns {
    std::string_view type;
    std::string_view message;
};

// The columns of a line that mayBeEntry(); none when no TAB ends its type.
inline std::optional<Columns> columns(std::string_view line) {
    const std::size_t typeEnd =
        line[typeColumn] == columnEnd ? typeColumn : columnEndFrom(line, typeColumn + 1);
    if (typeEnd == line.size()) return std::nullopt;
    const std::size_t messageEnd = columnEndFrom(line, typeEnd + 1);
    return Columns{trimmedSpaces(line.substr(typeColumn, typeEnd - typeColumn)),
                   trimmedSpaces(line.substr(typeEnd + 1, messageEnd - typeEnd - 1))};
}

// The zone of a line's date, as written, whether or not it reads as one.
inline std::string_view zone(std::string_view line) {
    return line.substr(zoneColumn, zoneLength);
}

} // namespace dormio::PowerLogLine
