/*
 * Builds power-log lines. Each public function puts a message together and passes it to `line`,
 * which stamps it with the local wall-clock time through PowerLogLine. Any system text first goes
 * through `words`, which makes it one trimmed line. The helpers swap quotes and the spaces after
 * markers for similar-looking characters, so the reader still finds causes, power sources, process
 * names and info correctly.
 */
#include "Dormio/Core/System/PowerLogEntries.h"

#include "Dormio/Core/System/OneLine.h"
#include "DormioKit/PowerLogLine.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

namespace dormio::PowerLogEntries {

namespace {

// The reader's markers: the first "due to " starts a cause, the first "Using " the power source.
constexpr std::array<std::string_view, 2> markers{"due to", "Using"};

// Starting the next search after the inserted text stops a `to` that contains `from` from matching
// again forever.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The fields of the wall clock `offset` seconds ahead of UTC.
std::tm wallClock(int64_t time, long offset) {
    // Adding the offset and then calling gmtime_r gives local fields for the chosen offset, so one
    // offset can serve several times.
    const time_t shifted = time + offset;
    std::tm fields{};
    gmtime_r(&shifted, &fields);
    return fields;
}

std::string line(int64_t time, std::string_view type, std::string_view message) {
    // The offset is taken at the line's own moment, so a line written after a daylight-saving
    // change carries the new offset.
    const long offset = zoneOffset(time);
    return PowerLogLine::entry(PowerLogLine::dateText(wallClock(time, offset), offset), type, message);
}

std::string source(const Charge& charge) {
    if (!charge) return {};
    // If the battery state is unknown the source is "Unknown". For example, battery at 80 gives "
    // Using Batt (Charge:80%)".
    const char* using_ = !charge->onBattery   ? " Using Unknown"
                         : *charge->onBattery ? " Using Batt"
                                              : " Using AC";
    return using_ + std::string(" (Charge:") + std::to_string(charge->percent) + "%)";
}

// A request's text; a process name ends at a space, a "]" or a quote, and the info at a quote.
std::string requestText(bool chosen, std::string_view who, std::string_view wakeAt, std::string_view what) {
    std::string name = OneLine::of(who), info(what);
    // "my app]" becomes "my_app_", so the name ends only where the reader expects it to.
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == ' ' || c == ']' || c == '"'; }, '_');
    // Straight double quotes in the info become ” so the closing quote is the only straight one.
    replaceAll(info, "\"", "\u201D");
    // The first request, written while the message is still empty, gets "[*" to mark it as chosen.
    return std::string(chosen ? "[*" : " [") + "process=" + name +
           " request=WakeSystem wakeAt=" + std::string(wakeAt) + " info=\"" + words(info) + "\"]";
}

} // namespace

long zoneOffset(int64_t time) {
    const time_t t = time;
    std::tm local{};
    localtime_r(&t, &local);
    // Seconds east of UTC; for example, UTC+2 gives 7200.
    return local.tm_gmtoff;
}

std::string words(std::string_view message) {
    std::string text = OneLine::of(message);
    const std::size_t first = text.find_first_not_of(' ');
    // Text that is empty or only spaces gives an empty string.
    if (first == std::string::npos) return {};
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    for (std::string_view marker : markers)
        for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
            const std::size_t end = at + marker.size();
            if (end == text.size())
                text += "\u00A0";
            else if (text[end] == ' ')
                text.replace(end, 1, "\u00A0");
        }
    return text;
}

std::string start(int64_t time, std::string_view said, const Charge& charge) {
    return line(time, "Start", "Start [" + words(said) + "]" + source(charge));
}

std::string sleep(int64_t time, std::string_view cause, std::string_view mode, std::string_view said,
                  const Charge& charge) {
    // The cause stands in quotes of its own.
    std::string quoted = words(cause);
    // Apostrophes become ’ so that only the closing ' ends the quoted cause.
    replaceAll(quoted, "'", "\u2019");
    return line(time, "Sleep",
                "Entering Sleep state" + (quoted.empty() ? std::string() : " due to '" + quoted + "'") +
                    ": " + words(mode) + " [" + words(said) + "]" + source(charge));
}

std::string wake(int64_t time, bool dark, std::string_view mode, std::string_view said,
                 std::string_view cause, const Charge& charge) {
    const std::string kind = dark ? "DarkWake" : "Wake";
    // An empty cause leaves out " : due to " entirely.
    const std::string why = words(cause);
    return line(time, kind,
                kind + " from " + words(mode) + " [" + words(said) + "]" +
                    (why.empty() ? "" : " : due to " + why) + source(charge));
}

std::string stillAwake(int64_t time, std::string_view said, const Charge& charge, std::string_view cause) {
    const std::string why = words(cause);
    return line(time, "Wake",
                "Awake [" + words(said) + "]" + (why.empty() ? "" : " : due to " + why) + source(charge));
}

std::string display(int64_t time, bool on) {
    return line(time, "Notification", on ? "Display is turned on" : "Display is turned off");
}

std::string wakeRequests(int64_t logged, const std::vector<Request>& requests) {
    const long offset = zoneOffset(logged);
    std::string message;
    for (const Request& request : requests)
        message += requestText(message.empty(), request.process,
                               PowerLogLine::clockText(wallClock(request.wakeAt, offset)), request.info);
    return line(logged, "Wake Requests", message);
}

// A reader of the log takes the process's name up to a ") " and its reason up to a quote before the
// duration.
std::string release(const SeenHold& hold) {
    std::string process = OneLine::of(hold.process), name = OneLine::of(hold.name);
    // The reader ends a process name at ") ", so that pair is broken with a no-break space.
    replaceAll(process, ") ", ")\u00A0");
    replaceAll(name, ") Created ", ")\u00A0Created ");
    replaceAll(name, "\"", "\u201D");
    // A negative span is clamped to zero. For example, 3725 seconds gives "01:02:05".
    const int64_t held = std::max<int64_t>(hold.last - hold.first, 0);
    char duration[64];
    std::snprintf(duration, sizeof duration, "%02lld:%02lld:%02lld", static_cast<long long>(held / 3600),
                  static_cast<long long>(held / 60 % 60), static_cast<long long>(held % 60));
    return line(hold.last, "Assertions",
                "PID " + std::to_string(hold.pid) + "(" + process + ") Released " + OneLine::of(hold.type) +
                    " \"" + name + "\" " + duration + " id:0x0");
}

} // namespace dormio::PowerLogEntries
