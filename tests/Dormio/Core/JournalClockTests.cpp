#include "Dormio/Core/System/JournalClock.h"

#include <gtest/gtest.h>
#include <limits>

namespace dormio {
namespace {

constexpr int64_t unended = std::numeric_limits<int64_t>::max();
constexpr int64_t hour = 3600;

// Stamps written in order by a clock the journal saw set, taken onto the corrected clock.
TEST(JournalClock, StampsMoveByTheSettingTheyWereWrittenOn) {
    struct Case {
        const char* what;
        std::vector<ClockStretch> stretches;
        std::vector<int64_t> written, corrected;
    };
    // An hour ahead until a step back a little after the wake at 50 000 (the set fell between the entries
    // at 50 010 and 80 000): an evening awake until 20 000 and the morning.
    const std::vector<ClockStretch> stepBack{
        {10'000, 20'000, -hour}, {50'000, 80'000, -hour}, {50'010, unended, 0}};
    const Case cases[] = {
        {"readings of the evening and of the morning before the step, then after it at the same stamps",
         stepBack,
         {15'000 + hour, 50'002 + hour, 50'400 + hour, 50'200 + hour, 50'300, 50'002 + hour + 600, 60'000},
         {15'000, 50'002, 50'400, 50'200 + hour, 50'300, 50'602 + hour, 60'000}},
        {"older than the journal, and while asleep, nothing moves; a moment after the sleep began does",
         stepBack,
         {9'000, 30'000 + hour, 15'000 + hour, 20'005 + hour},
         {9'000, 30'000 + hour, 15'000, 20'005}},
        {"a board without a clock, set forward a minute into the boot",
         {{100'000, 100'070, 40'000}, {100'050, unended, 0}},
         {60'010, 60'060, 100'200},
         {100'010, 100'060, 100'200}},
        {"damaged stamps at the ends of time stay as they are, the others move as if they were not there",
         {{100'000, 100'070, 40'000}, {100'050, unended, 0}},
         {60'010, unended - 5, 60'060, std::numeric_limits<int64_t>::min(), 60'065, 100'200},
         {100'010, unended - 5, 100'060, std::numeric_limits<int64_t>::min(), 100'065, 100'200}},
        {"no set: stamps stay, also where they go back",
         {{10'000, 20'000, 0}, {50'000, unended, 0}},
         {15'000, 12'000, 55'000},
         {15'000, 12'000, 55'000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(JournalClock::corrected(c.written, c.stretches), c.corrected);
    }
}

// The app's own reads, an hour ahead until a step back at 12 010 (the set fell between the entries at 10 000
// and 20 000): each stretch of reads goes with the run of reads it was written in, and a run written after
// the step runs on past the stamps of the one before it. The screen blanked from 15 000 to 15 500, after the
// step, at stamps that the run before the step also spans, and was lit again.
TEST(JournalClock, TheAppsReadsMoveInTheOrderTheyWereWritten) {
    const std::vector<ClockStretch> stepBack{{10'000, 20'000, -hour}, {10'000, unended, 0}};
    HeldAwake seen;
    seen.watched = {{11'000 + hour, 12'000 + hour}, {12'010, 16'000}};
    seen.lit = {{11'000 + hour, 12'000 + hour}, {12'010, 14'990}, {15'510, 16'000}};
    seen.blanked = {{15'000, 15'500}};
    seen.charges = {{80, false, 11'000 + hour, 12'000 + hour}, {79, false, 12'010, 16'000}};
    seen.holds = {{42, "transmission-gtk", "PreventSystemSleep", "Downloading", 11'000 + hour, 12'000 + hour},
                  {42, "transmission-gtk", "PreventSystemSleep", "Downloading", 12'010, 15'500}};
    const HeldAwake moved = JournalClock::corrected(seen, stepBack);
    EXPECT_EQ(moved.watched, (std::vector<SeenSpan>{{11'000, 12'000}, {12'010, 16'000}}));
    EXPECT_EQ(moved.lit, (std::vector<SeenSpan>{{11'000, 12'000}, {12'010, 14'990}, {15'510, 16'000}}));
    EXPECT_EQ(moved.blanked, (std::vector<SeenSpan>{{15'000, 15'500}}));
    EXPECT_EQ(moved.charges,
              (std::vector<SeenCharge>{{80, false, 11'000, 12'000}, {79, false, 12'010, 16'000}}));
    ASSERT_EQ(moved.holds.size(), 2u);
    EXPECT_EQ(moved.holds[0].first, 11'000);
    EXPECT_EQ(moved.holds[1].first, 12'010);
    EXPECT_EQ(JournalClock::corrected(seen, {{10'000, unended, 0}}), seen);
}

} // namespace
} // namespace dormio
