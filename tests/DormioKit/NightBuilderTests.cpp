/*
 * Tests NightBuilder's three checks on a PowerLog. isCovered tells whether the log's records cover
 * a window, reaches tells whether the log's last record lies close enough to a night's start, and
 * build cuts nights from a log for a NightWindow, a present moment and a calendar. The Build
 * fixture keeps the process zone at UTC and passes a UTC calendar, so hours added to march8 are
 * also wall-clock hours. Night ids name the morning's date, so the default 23:00–07:00 window that
 * starts on 8 March is "2024-03-09".
 */
#include "DormioKit/NightBuilder.h"
#include "DormioKit/NightWindow.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>
#include <limits>

using namespace dormio;

namespace {

// Dates add plain seconds, so these constants are seconds.
constexpr double hour = 3600;
constexpr double day = 86400;
// Midnight UTC starting 2024-03-08.
constexpr Date march8 = Date::fromUnix(1709856000);

using K = PowerEventKind;

// Events carry empty text fields; only battery state and charge matter to the battery test.
PowerEvent ev(Date date, K kind, std::optional<bool> onBattery = {}, std::optional<int64_t> charge = {}) {
    return PowerEvent{date, kind, "", "", onBattery, charge};
}

struct CoverCase {
    const char* name;
    std::vector<PowerEvent> events;
    std::vector<DisplayChange> display;
    bool covered;
};

// 23:00 on 8 March to 07:00 on 9 March UTC, the default window of the first night.
constexpr Date windowStart = march8 + 23 * hour;
constexpr Date windowEnd = windowStart + 8 * hour;

class IsCovered : public testing::TestWithParam<CoverCase> {};

// An event inside the window, at its end, or a display change inside the window covers it. An
// event half a second before the start still counts as inside. An earlier event with no later
// record also covers it. An earlier event followed by a boot after the window marks a silent gap,
// so the window is not covered, but a later wake does not.
TEST_P(IsCovered, SaysWhetherTheLogKnowsTheWindow) {
    PowerLog log;
    log.events = GetParam().events;
    log.display = GetParam().display;
    EXPECT_EQ(NightBuilder::isCovered(log, windowStart, windowEnd), GetParam().covered);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IsCovered,
    testing::Values(
        CoverCase{"EmptyLog", {}, {}, false},
        CoverCase{"EventInside", {ev(windowStart + hour, K::darkWake)}, {}, true},
        CoverCase{"EventAtTheEnd", {ev(windowEnd, K::boot)}, {}, true},
        CoverCase{"DisplayChangeInside", {ev(windowEnd + hour, K::boot)}, {{windowStart + hour, true}}, true},
        CoverCase{"HalfASecondBeforeCountsAsInside", {ev(windowStart - 0.5, K::boot)}, {}, true},
        CoverCase{"OnlyLaterEvents", {ev(windowEnd + hour, K::wake)}, {}, false},
        CoverCase{"EarlierEventAndNothingAfter", {ev(windowStart - hour, K::sleep)}, {}, true},
        CoverCase{"OneSecondBeforeThenStartUp",
                  {ev(windowStart - 1, K::sleep), ev(windowEnd + hour, K::boot)},
                  {},
                  false},
        CoverCase{"EarlierEventThenAnotherKind",
                  {ev(windowStart - hour, K::sleep), ev(windowEnd + hour, K::wake)},
                  {},
                  true}),
    [](const testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

// A night is the log's only while its records reach it: the last record of any kind lies no more than a day
// before the night's start.
TEST(NightBuilderReach, EndsADayAfterTheLogsLastRecord) {
    // Each log below has its last record, of a different kind each time, at this same moment. This
    // shows that events, releases, wake requests and display changes all count toward reach.
    const Date last = march8 + 7 * hour;
    PowerLog events;
    events.events = {ev(march8 - day, K::sleep), ev(last, K::wake)};
    // Each log is copied from the previous one and its last record is removed before one of
    // another kind is added, leaving only the 8 March sleep event as the earlier record.
    PowerLog release = events;
    release.events.pop_back();
    release.releases = {AssertionRelease{last, 60, 1, "backupd", "PreventSystemSleep", "backup"}};
    PowerLog request = release;
    request.releases.clear();
    request.requests = {WakeRequest{last, "powerd", "wake", std::nullopt, "", true}};
    const PowerLog empty;
    PowerLog display = request;
    display.requests.clear();
    display.display = {{last, true}};
    // The case array holds references, so the logs above must outlive it; here they share its
    // scope.
    const struct {
        const char* name;
        const PowerLog& log;
        Date start;
        bool reached;
    } cases[] = {
        {"a night before the last record", events, last - hour, true},
        {"a day after the last event", events, last + day, true},
        {"a second more", events, last + day + 1, false},
        {"three years on", events, last + 3 * 365 * day, false},
        {"a day after the last release", release, last + day, true},
        {"a second more", release, last + day + 1, false},
        {"a day after the last wake request", request, last + day, true},
        {"a second more", request, last + day + 1, false},
        {"a day after the last display change", display, last + day, true},
        {"a second more", display, last + day + 1, false},
        {"an empty log", empty, last, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NightBuilder::reaches(c.log, c.start), c.reached) << c.name;
}

// Every test fills the log, then calls build with the UTC calendar and a now of its choosing.
class Build : public testing::Test {
protected:
    std::vector<Night> build(Date now, NightWindow window = {}) const {
        return NightBuilder::build(log, window, now, utc);
    }

    static std::vector<std::string> ids(const std::vector<Night>& nights) {
        std::vector<std::string> result;
        for (const Night& n : nights)
            result.push_back(n.id);
        return result;
    }

    PowerLog log;
    Calendar utc{"UTC"};

private:
    test::ScopedTZ tz_{"UTC"};
};

// Without a firstDate or any event there is no start, so a display change alone yields no night.
TEST_F(Build, NoFirstDateAndNoEventsGivesNothing) {
    log.display = {{march8, true}};
    EXPECT_TRUE(build(march8 + 10 * day).empty());
}

// An infinite or NaN present is no real moment, so build must return empty and must not loop
// stepping toward it.
TEST_F(Build, APresentThatIsNoRealMomentGivesNothingAndEnds) {
    log.events = {ev(march8 + 22 * hour, K::sleep)};
    for (double now : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_TRUE(build(Date{now}).empty());
}

// A firstDate at 08:00 on 8 March makes 23:00 that day the first start. A now at noon on 10 March
// leaves two finished nights, 03-09 and 03-10.
TEST_F(Build, FirstNightStartsAfterTheFirstDate) {
    log.firstDate = march8 + 8 * hour;
    log.events = {ev(march8 + 22 * hour, K::sleep), ev(march8 + day + 9 * hour, K::wake)};
    std::vector<Night> nights = build(march8 + 2 * day + 12 * hour);
    EXPECT_EQ(ids(nights), (std::vector<std::string>{"2024-03-09", "2024-03-10"}));
    ASSERT_EQ(nights.size(), 2u);
    EXPECT_EQ(nights[0].start, march8 + 23 * hour);
    EXPECT_EQ(nights[0].end, march8 + day + 7 * hour);
    EXPECT_FALSE(nights[0].inProgress);
    EXPECT_FALSE(nights[1].inProgress);
}

// Without a firstDate, the sleep at 22:00 on 8 March is the start, so the 23:00 window that day is
// the first night.
TEST_F(Build, FirstDateFallsBackToTheFirstEvent) {
    log.events = {ev(march8 + 22 * hour, K::sleep)};
    EXPECT_EQ(ids(build(march8 + day + 12 * hour)), std::vector<std::string>{"2024-03-09"});
}

// A now of 02:00 falls inside the window, so the night is cut at now, marked in progress, and its
// last segment ends there too.
TEST_F(Build, NightUnderWayEndsNow) {
    log.events = {ev(march8 + 22 * hour, K::sleep)};
    Date now = march8 + day + 2 * hour;
    std::vector<Night> nights = build(now);
    ASSERT_EQ(nights.size(), 1u);
    EXPECT_EQ(nights[0].id, "2024-03-09");
    EXPECT_EQ(nights[0].end, now);
    EXPECT_TRUE(nights[0].inProgress);
    EXPECT_EQ(nights[0].segments.back().end, now);
}

// A now equal to the window's 07:00 end counts as finished.
TEST_F(Build, NightEndingNowIsFinished) {
    log.events = {ev(march8 + 22 * hour, K::sleep)};
    Date now = march8 + day + 7 * hour;
    std::vector<Night> nights = build(now);
    ASSERT_EQ(nights.size(), 1u);
    EXPECT_EQ(nights[0].end, now);
    EXPECT_FALSE(nights[0].inProgress);
}

// At 23:00 + 600 the night would last exactly 600 seconds and is dropped; at 601 seconds it is
// kept.
TEST_F(Build, NightMustLastLongerThanTenMinutes) {
    log.events = {ev(march8 + 22 * hour, K::sleep)};
    EXPECT_TRUE(build(march8 + 23 * hour + 600).empty());
    std::vector<Night> nights = build(march8 + 23 * hour + 601);
    ASSERT_EQ(nights.size(), 1u);
    EXPECT_EQ(nights[0].duration(), 601);
}

// The log is silent from 22:00 on 8 March until a boot at noon on 10 March, so the nights of 03-09
// and 03-10 are dropped. The night of 03-11 starts after the boot and, at midnight, is one hour in
// progress. With a wake in place of the boot, all three nights are kept.
TEST_F(Build, SilentWindowBeforeAStartUpIsNoNight) {
    log.events = {ev(march8 + 22 * hour, K::sleep), ev(march8 + 2 * day + 12 * hour, K::boot)};
    EXPECT_EQ(ids(build(march8 + 3 * day)), std::vector<std::string>{"2024-03-11"});
    log.events.back().kind = K::wake;
    EXPECT_EQ(ids(build(march8 + 3 * day)),
              (std::vector<std::string>{"2024-03-09", "2024-03-10", "2024-03-11"}));
}

// A window whose start hour equals its end hour has no length, so no night is built.
TEST_F(Build, EqualHoursGiveNoNights) {
    log.events = {ev(march8, K::sleep)};
    EXPECT_TRUE(build(march8 + 5 * day, NightWindow{7, 7}).empty());
}

// A 01:00–07:00 window lies within one day, so its id is that same day, such as 03-09 for the
// night that starts at 01:00 on 9 March.
TEST_F(Build, WindowWithinOneDay) {
    log.events = {ev(march8, K::sleep)};
    std::vector<Night> nights = build(march8 + day + 12 * hour, NightWindow{1, 7});
    EXPECT_EQ(ids(nights), (std::vector<std::string>{"2024-03-08", "2024-03-09"}));
    ASSERT_EQ(nights.size(), 2u);
    EXPECT_EQ(nights[1].start, march8 + day + 1 * hour);
    EXPECT_EQ(nights[1].end, march8 + day + 7 * hour);
}

// hasBattery is one answer for the whole log, applied to every night. A charge or an on-battery
// flag on the last event alone turns it on even for the earlier nights. An off-battery flag with a
// charge of 0 or no charge leaves it off.
TEST_F(Build, BatteryIsDecidedOnceForTheWholeLog) {
    log.events = {ev(march8 + 22 * hour, K::sleep, false, 0), ev(march8 + 3 * day, K::wake, false)};
    Date now = march8 + 3 * day + 12 * hour;
    std::vector<Night> nights = build(now);
    ASSERT_EQ(nights.size(), 3u);
    for (const Night& n : nights)
        EXPECT_FALSE(n.hasBattery);
    log.events.back().charge = 1;
    for (const Night& n : build(now))
        EXPECT_TRUE(n.hasBattery);
    log.events.back() = ev(march8 + 3 * day, K::wake, true);
    for (const Night& n : build(now))
        EXPECT_TRUE(n.hasBattery);
}

TEST_F(Build, MorningsFollowTheCalendarAcrossAClockChange) {
    // This local zone setting overrides the fixture's UTC for this test only.
    test::ScopedTZ tz("Europe/Berlin");
    Calendar berlin{"Europe/Berlin"};
    // 2024-03-29 12:00 UTC to 2024-04-02: the clocks went forward on the night to 31 March.
    Date first = Date::fromUnix(1711713600);
    log.events = {ev(first, K::sleep)};
    // A now of 2 April at 12:00 UTC ends the fourth window, which gives four finished nights.
    std::vector<Night> nights = NightBuilder::build(log, NightWindow{}, first + 4 * day, berlin);
    EXPECT_EQ(ids(nights),
              (std::vector<std::string>{"2024-03-30", "2024-03-31", "2024-04-01", "2024-04-02"}));
    ASSERT_EQ(nights.size(), 4u);
    EXPECT_EQ(nights[0].duration(), 8 * hour);
    EXPECT_EQ(nights[1].duration(), 7 * hour);
    EXPECT_EQ(nights[2].duration(), 8 * hour);
    EXPECT_EQ(nights[1].start, Date::fromUnix(1711836000)); // 2024-03-30 23:00 +0100
}

} // namespace
