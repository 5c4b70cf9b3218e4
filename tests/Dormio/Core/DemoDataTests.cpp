/*
 * Checks the demo month that DemoData builds. makeNights gives 31 nights, the same on every call,
 * ending on today's day ID. Its last night has a fixed bedtime, lid-open time, charge and nine
 * dark wakes, and every night is on battery with charges that never rise. energy gives six shares
 * scaled to 90'000 mJ, with percents once a loss is passed. apply fills a Store with the nights,
 * their energy, a battery and five live rows, and a later log read leaves them there. Expected
 * times are measured from lastEvening(), so they follow currentDate() rather than a fixed moment.
 */
#include "Dormio/Core/DemoData.h"
#include "DormioKit/Calendar.h"
#include "StoreTests.h"

#include <gtest/gtest.h>
#include <set>

namespace dormio {
namespace {

// Date arithmetic here is in seconds, so minute counts are scaled by 60: 81 * minute is 4860 s
// after 23:00, which is 00:21.
constexpr double minute = 60;

// 23:00 on the evening before the last night's morning.
Date lastEvening() {
    // Uses the current calendar, so day starts follow the local zone the nights are built in.
    const Calendar calendar = Calendar::current();
    // Today's start minus 3600 s is 23:00 of the previous day, the origin for every minute offset
    // in the last night's checks.
    return calendar.startOfDay(currentDate()) - 3600;
}

// Two separate calls must compare equal, so nothing in the month may vary between calls.
TEST(DemoData, EveryRunGivesTheSameMonth) {
    const std::vector<Night> first = DemoData::makeNights();
    const std::vector<Night> second = DemoData::makeNights();
    EXPECT_EQ(first, second);
    // ASSERT rather than EXPECT, because the later indexing and back() need the full month.
    ASSERT_EQ(first.size(), 31u);
    std::set<std::string> ids;
    for (const Night& night : first) {
        EXPECT_TRUE(night.isDemo);
        EXPECT_FALSE(night.inProgress);
        ids.insert(night.id);
    }
    // Inserting into a set collapses duplicates, so a size of 31 proves every id is distinct.
    EXPECT_EQ(ids.size(), 31u);
    // The last night carries today's day ID, so the month always ends on the day the test runs.
    EXPECT_EQ(first.back().id, Calendar::current().dayID(currentDate()));
}

TEST(DemoData, TheLastNightIsFixed) {
    const Night night = DemoData::makeNights().back();
    const Date evening = lastEvening();
    EXPECT_EQ(night.darkWakeCount(), 9);
    // The charge is in percent; the last event's charge of 76 is checked against it below.
    EXPECT_EQ(night.startCharge(), 84);
    ASSERT_TRUE(night.bedtime());
    // evening + 81 minutes: 23:00 plus 1 h 21 min is 00:21.
    EXPECT_EQ(night.bedtime()->date, evening + 81 * minute); // 00:21
    ASSERT_FALSE(night.events.empty());
    // The lid opens 468 minutes after 23:00, at 06:48.
    EXPECT_EQ(night.events.back().kind, NightEvent::Kind::screenOn);
    EXPECT_EQ(night.events.back().date, evening + 468 * minute);
    EXPECT_EQ(night.events.back().charge, 76); // 84, four drops through the dark wakes, four more by morning
}

// The last night's nine dark wakes run through the wake table's rows 1, 2, 3, 0, 1, 2, 3, 0, 1.
TEST(DemoData, TheLastNightsDarkWakesFollowTheWakeTable) {
    // The expected causes repeat with a period of four, so the fifth and ninth wakes match the
    // first.
    const std::string maintenance = "NUB.SPMISw3IRQ nub-spmi0.0x02 rtc/Maintenance";
    const std::string service = "NUB.SPMISw3IRQ nub-spmi0.0x02 rtc/SleepService";
    const std::string network = "smc.sysState.Wake wifibt SMC.OutboxNotEmpty E_RX_IP_PACKET ARPT/";
    const std::vector<std::string> causes{maintenance, service, network, network,    maintenance,
                                          service,     network, network, maintenance};
    const Night night = DemoData::makeNights().back();
    std::vector<const NightEvent*> darkWakes;
    for (const NightEvent& event : night.events)
        if (event.kind == NightEvent::Kind::darkWake) darkWakes.push_back(&event);
    ASSERT_EQ(darkWakes.size(), causes.size());
    for (size_t i = 0; i < causes.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string text =
            "DarkWake from Deep Idle [CDNP] : due to " + causes[i] + " Using Batt (Charge:";
        // Checking the prefix first gives a failure that prints the whole raw line when the cause
        // is wrong.
        EXPECT_TRUE(darkWakes[i]->raw.view().starts_with(text)) << darkWakes[i]->raw;
        // Ties the text to the event's charge field, so the two cannot drift apart.
        EXPECT_EQ(darkWakes[i]->raw, text + std::to_string(*darkWakes[i]->charge) + "%)");
        // Spread evenly from 00:21 to 06:35, each up to 8 minutes late.
        const double minutes = (darkWakes[i]->date - lastEvening()) / minute;
        // Ten equal gaps between minute 81 and minute 455, with wakes at the nine inner points: i
        // = 0 gives 81 + 374 * 1/10 = 118.4 minutes, i = 8 gives 417.6.
        const double even = 81 + (455 - 81) * double(i + 1) / 10;
        // A wake may never come early; the 1e-6 only absorbs floating-point rounding in the minute
        // conversion.
        EXPECT_GE(minutes, even - 1e-6);
        // Up to 8 minutes late, strictly less.
        EXPECT_LT(minutes, even + 8);
    }
    // Music holds it awake until 00:21; the backups and the mail fetches of the dark wakes hold it too.
    std::set<std::string> holders;
    // Only the process names are collected into a set, so how many entries each holder has is not
    // checked.
    for (const KeptAwake& entry : night.keptAwake)
        holders.insert(entry.process);
    EXPECT_EQ(holders, (std::set<std::string>{"Music", "backupd", "Mail"}));
}

// Dark wakes and fall-asleep events must carry a charge; other kinds may leave it empty.
TEST(DemoData, EveryNightIsOnBatteryWithTheChargeOfEachMoment) {
    for (const Night& night : DemoData::makeNights()) {
        SCOPED_TRACE(night.id);
        EXPECT_TRUE(night.hasBattery);
        EXPECT_FALSE(night.pluggedIn);
        EXPECT_FALSE(night.battery.empty());
        for (const NightEvent& event : night.events) {
            if (event.kind == NightEvent::Kind::darkWake || event.kind == NightEvent::Kind::fellAsleep) {
                EXPECT_TRUE(event.charge.has_value());
            }
        }
        // Starting at 1 compares each reading with the one before it, so the battery charge never
        // rises within a night.
        for (size_t i = 1; i < night.battery.size(); ++i)
            EXPECT_LE(night.battery[i].charge, night.battery[i - 1].charge);
        const int64_t darkWakes = night.darkWakeCount();
        // Every night has between 2 and 15 dark wakes, bounds included.
        EXPECT_GE(darkWakes, 2);
        EXPECT_LE(darkWakes, 15);
    }
}

TEST(DemoData, TheSampleNightIsTheLastOne) {
    ASSERT_TRUE(DemoData::sampleNight());
    EXPECT_EQ(*DemoData::sampleNight(), DemoData::makeNights().back());
    // Equal addresses show that sampleNight hands out one shared object rather than building a new
    // one per call.
    EXPECT_EQ(&DemoData::sampleNight(), &DemoData::sampleNight());
}

TEST(DemoData, EnergySharesOfANight) {
    const std::vector<EnergyShare> plain = DemoData::energy(std::nullopt);
    // With no loss given, the shares carry no estimated percent.
    ASSERT_EQ(plain.size(), 6u);
    const std::vector<std::string> names{"Music", "Mail", "Safari", "Photos", "Messages", "Calendar"};
    double total = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(plain[i].name, names[i]);
        // In the demo shares the key is the app's path.
        EXPECT_EQ(plain[i].key, plain[i].path);
        // Millijoules are the share of 90'000 mJ, so a share of 0.1 gives 9000 mJ.
        EXPECT_DOUBLE_EQ(plain[i].millijoules, plain[i].share * 90'000);
        EXPECT_FALSE(plain[i].estimatedPercent);
        total += plain[i].share;
    }
    // The six shares sum to 0.91, not to 1.
    EXPECT_DOUBLE_EQ(total, 0.91);
    EXPECT_EQ(plain[0].path, "/System/Applications/Music.app");
    EXPECT_EQ(plain[2].path, "/Applications/Safari.app");

    // Passing a loss turns on estimatedPercent for the shares; only the first and the last share
    // are checked.
    const std::vector<EnergyShare> estimated = DemoData::energy(10);
    ASSERT_TRUE(estimated[0].estimatedPercent);
    EXPECT_DOUBLE_EQ(*estimated[0].estimatedPercent, 3.4);
    EXPECT_DOUBLE_EQ(*estimated[5].estimatedPercent, 0.5);
}

using DemoDataStore = testing::StoreTest;

TEST_F(DemoDataStore, ApplyFillsTheStoreWithSampleData) {
    Store& store = makeStore();
    DemoData::apply(store);

    // apply turns on demo mode and marks the store as loaded.
    EXPECT_TRUE(store.dormioDemo().demo());
    EXPECT_TRUE(store.loadedOnce());
    ASSERT_EQ(store.nights().size(), 31u);
    // The newest night is selected.
    EXPECT_EQ(store.selectedNightID(), store.nights().back().id);
    for (const Night& night : store.nights()) {
        ASSERT_TRUE(store.dormioDemo().demoEnergy().contains(night.id));
        // Each night's demo energy is energy() of that night's own loss, so nights with different
        // losses get different percents.
        EXPECT_EQ(store.dormioDemo().demoEnergy().at(night.id), DemoData::energy(night.lost()));
    }

    ASSERT_TRUE(store.battery());
    // Compared as one aggregate, so a change to any field of the demo battery shows up here.
    EXPECT_EQ(*store.battery(), (BatteryInfo{78, false, false, 545, 312, 4382, 3921, 30.6, "Normal"}));

    const std::vector<LiveRow>& live = store.live();
    ASSERT_EQ(live.size(), 5u);
    // The live rows must come in this pid order.
    const std::vector<int32_t> pids{901, 902, 310, 120, 488};
    for (size_t i = 0; i < live.size(); ++i) {
        EXPECT_EQ(live[i].assertion.pid, pids[i]);
        EXPECT_FALSE(live[i].assertion.createdFor);
        EXPECT_FALSE(live[i].assertion.timeout);
        EXPECT_FALSE(live[i].identity.bundleID);
        // Only the first two rows count as user apps.
        EXPECT_EQ(live[i].identity.isUserApp, i < 2);
    }
    EXPECT_EQ(live[0].assertion.name, "Playing audio");
    EXPECT_EQ(live[0].assertion.age, 2710);
    EXPECT_EQ(live[2].identity, (AppIdentity{"Time Machine (backupd)",
                                             "/System/Applications/Time Machine.app", std::nullopt, false}));
    EXPECT_EQ(live[4].identity.name, "Audio (coreaudiod)");
    // The last row has a name but no path.
    EXPECT_FALSE(live[4].identity.path);
}

TEST_F(DemoDataStore, ALogReadLeavesTheSampleDataAlone) {
    // Two real nights are written to the log before the store exists, so the read below has
    // something to merge.
    writeLog(testing::recentNights(2));
    Store& store = makeStore();
    DemoData::apply(store);
    // The log is read only after apply; the demo's 31 nights stay, and the first one is still a
    // demo night.
    readLogOnce();
    EXPECT_EQ(store.nights().size(), 31u);
    EXPECT_TRUE(store.nights().front().isDemo);
}

} // namespace
} // namespace dormio
