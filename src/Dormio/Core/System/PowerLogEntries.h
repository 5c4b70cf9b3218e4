#pragma once

// The power log's entries as the Linux layer writes them: one line for each fact, in the layout of
// PowerLogLine and the words of the system's tool, on the local clock (TZ). Any text given stands in its
// line as one line of well-formed UTF-8 that the reader takes back as it was written, its markers and
// quotes made harmless; what the journal says becomes these facts in PowerLogWriter.

#include "Dormio/Core/System/HeldAwake.h"
#include "Dormio/Core/System/UPowerHistory.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dormio::PowerLogEntries {

// How far the local clock is ahead of UTC at `time` (seconds since 1970), in seconds.
long zoneOffset(int64_t time);

// A message of the system's as it may stand in a log message: one line, no tabs, well-formed, trimmed, and
// never forming one of the reader's markers ("due to", "Using") where the log's own words may follow.
std::string words(std::string_view message);

// The charge and power source a state line ends with, " Using Batt (Charge:80%)"; none leaves it out.
using Charge = std::optional<ChargeReading>;

// The machine started: "Start [said]".
std::string start(int64_t time, std::string_view said, const Charge& charge);
// It went to sleep: "Entering Sleep state due to 'cause': mode [said]"; an empty cause names none.
std::string sleep(int64_t time, std::string_view cause, std::string_view mode, std::string_view said,
                  const Charge& charge);
// It woke, fully or in the dark: "Wake from mode [said] : due to cause"; an empty cause names none.
std::string wake(int64_t time, bool dark, std::string_view mode, std::string_view said,
                 std::string_view cause, const Charge& charge);
// A line of kind wake while the machine is already awake, which changes no state and carries the charge:
// "Awake [said]", and "Awake [said] : due to cause" with the cause of the wake it has been awake since.
std::string stillAwake(int64_t time, std::string_view said, const Charge& charge,
                       std::string_view cause = {});
// The screen turned on or off.
std::string display(int64_t time, bool on);

// A wake that a program asked for: who, for when and what for.
struct Request {
    std::string_view process;
    int64_t wakeAt = 0; // seconds since 1970
    std::string_view info;
};
// The wakes asked for, as known at `logged`, the first of them the one chosen; their times on the clock of
// `logged`.
std::string wakeRequests(int64_t logged, const std::vector<Request>& requests);
// A holder released where it was last seen, after as long as it was seen.
std::string release(const SeenHold& hold);

} // namespace dormio::PowerLogEntries
