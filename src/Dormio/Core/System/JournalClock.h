#pragma once

// The wall clock as the journal shows it set within a boot (a dual-boot machine that starts an hour ahead
// until the time service steps it back, a board without a clock that starts months behind). The journal's
// entries are moved onto the clock that followed a set; whatever else the machine stamped by the same clock
// while it ran (UPower's readings, the app's own reads) moves with them, by the stretch of awake time it was
// written in.

#include "Dormio/Core/System/HeldAwake.h"

#include <cstdint>
#include <vector>

namespace dormio {

// Awake time on one setting of the clock, in seconds since 1970 on the corrected clock: a stamp written
// during it reads `shift` seconds less than the corrected time. Where the journal cannot tell the moment of
// a set, the stretches before and after it overlap by the time between the entries around it.
struct ClockStretch {
    int64_t from = 0;
    int64_t to = 0;
    int64_t shift = 0;

    bool operator==(const ClockStretch&) const = default;
};

namespace JournalClock {

// Stamps written one after another (in the order written, which a step back of the clock makes no longer
// ascending) on the corrected clock of `stretches` (in time order). A stamp goes with the stretch of the one
// before it while it lies in that stretch and the clock has not gone back since; else with the first later
// stretch it lies in; a stamp in none (before the journal, between boots) stays as it is, and so does one
// that no clock could have written (near either end of the 64-bit range), which places no other.
std::vector<int64_t> corrected(std::vector<int64_t> written, const std::vector<ClockStretch>& stretches);

// The app's own reads on the same corrected clock, taken in the order they were written: every run of reads
// in turn, and within a run, in time.
HeldAwake corrected(HeldAwake seen, const std::vector<ClockStretch>& stretches);

} // namespace JournalClock
} // namespace dormio
