#pragma once

// The app's live reads on a busy laptop, as the tests and the benchmarks of the record of them use them.

#include "Dormio/Core/System/HeldAwake.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace dormio::testing {

// A day's reads, every 30 seconds for sixteen hours from `morning` (07:00) with an hour asleep at noon
// (busyNap): the screen blanked the last ten minutes of each hour, a backup app holding the machine awake
// from 19:00 to 21:00:30 (its second hour under another pid), docked from 18:00, on battery from 12:00 to
// 18:00 with a percent every four minutes down, and every three up on the charger.
inline std::vector<Sighting> busyDay(int64_t morning) {
    std::vector<Sighting> reads;
    int64_t percent = 100;
    for (int64_t into = 0; into < 16 * 3600; into += 30) {
        if (into >= 5 * 3600 && into < 6 * 3600) continue;
        const bool onAC = into < 5 * 3600 || into >= 11 * 3600;
        if (!onAC && into % 240 == 0) percent = std::max<int64_t>(percent - 1, 5);
        if (onAC && into % 180 == 0) percent = std::min<int64_t>(percent + 1, 100);
        std::vector<SeenHold> holds;
        if (into >= 12 * 3600 && into <= 14 * 3600 + 30)
            holds.push_back({into < 13 * 3600 ? 3100 : 3222, "deja-dup", "PreventSystemSleep", "Backing up"});
        reads.push_back({morning + into, std::move(holds), into % 3600 >= 3000, into >= 11 * 3600,
                         SeenCharge{percent, onAC}});
    }
    return reads;
}

// The day's hour asleep at noon as the app notes it: the sleep as logind announces it, and the same sleep
// once a key of the built-in keyboard woke the machine.
inline std::pair<SeenSleep, SeenSleep> busyNap(int64_t morning) {
    const int64_t asleep = morning + 5 * 3600 - 15;
    return {{asleep, asleep, "deep", "", {}, 0},
            {asleep, morning + 6 * 3600 - 5, "deep", "", {{"serio0", "Built-in keyboard"}}, 0}};
}

// The record of `days` such days, the last of them the day before `today` (a midnight).
inline HeldAwake busyRecord(int64_t today, int days) {
    HeldAwake held;
    for (int day = days; day >= 1; --day) {
        const int64_t morning = today - day * 86400 + 7 * 3600;
        std::optional<int64_t> previous;
        for (const Sighting& read : busyDay(morning)) {
            held.record(read, previous);
            previous = read.at;
        }
        held.sleeps.push_back(busyNap(morning).second);
    }
    return held;
}

} // namespace dormio::testing
