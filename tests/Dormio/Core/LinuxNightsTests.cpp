// Nights a Linux user lives through, written as the journal's writers log them, turned into real journal
// files, read by the app's own reader with UPower's history beside them, and built into nights by the model.

#include "DormioKit/Fmt.h"
#include "DormioKit/NightSummary.h"
#include "LinuxNights.h"

#include <functional>

namespace dormio::testing {
namespace {

const std::optional<bool> lit = false;

TEST_F(LinuxNights, ABootThatBeginsWithAnOldClockKeepsTheNightsBeforeIt) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    JournalRecording journal;
    Boot earlier{"0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a", at(0, 9)};
    journal.start(earlier);
    journal.lidNight(earlier, at(0, 23.5), at(1, 7));
    journal.lidNight(earlier, at(1, 23.7), at(2, 6.8));
    journal.add(earlier, double(at(2, 7.9)), Writer::login, "System is rebooting.");
    // A board without a clock: the boot is stamped 150 days back until time is set, a minute in.
    Boot later{"0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b", at(2, 8), 0, 150 * day};
    journal.start(later);
    journal.add(later, double(at(2, 8) + 30), Writer::other, "Starting GNOME Shell");
    later.clockError = 0;
    journal.add(later, double(at(2, 8) + 70), Writer::other, "Time has been set");
    journal.lidNight(later, at(2, 23.5), at(3, 7.2));

    const std::vector<Night> built = nights(journal, thursdayNoon);
    for (const char* id : {"2024-03-12", "2024-03-13", "2024-03-14"}) {
        SCOPED_TRACE(id);
        const auto found = moments(night(built, id));
        EXPECT_NE(std::find(found.begin(), found.end(),
                            std::pair{Kind::fellAsleep, std::string("Lid closed — went to sleep")}),
                  found.end());
    }
    // The start-up is placed on the clock that was set, not 150 days back.
    const std::string text = log(journal, thursdayNoon);
    EXPECT_NE(text.find("2024-03-13 08:00:01 +0100 Start"), std::string::npos) << text;
}

TEST_F(LinuxNights, AShutDownOrAFreezeInTheNightIsNoTimeAwake) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    struct Case {
        bool abrupt;
        double end; // hours after Wednesday's midnight
        std::string label;
    };
    for (const Case& c : {Case{false, 24 + 20.0 / 60, "Went to sleep (Shut down)"},
                          Case{true, 24 + 2 + 25.0 / 60, "Went to sleep (Stopped responding)"}}) {
        SCOPED_TRACE(c.label);
        QDir(folder("journal")).removeRecursively();
        JournalRecording journal;
        Boot evening{"0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c0c", at(2, 18)};
        journal.start(evening);
        journal.add(evening, double(at(2, c.end)), c.abrupt ? Writer::kernel : Writer::login,
                    c.abrupt ? "usb 1-3: USB disconnect, device number 4" : "System is powering down.");
        Boot morning{"0d0d0d0d0d0d0d0d0d0d0d0d0d0d0d0d", at(3, 7.75)};
        journal.start(morning);
        if (c.abrupt)
            journal.add(
                morning, double(at(3, 7.75) + 3), Writer::journald,
                "File /var/log/journal/1f0c/system.journal corrupted or uncleanly shut down, renaming and "
                "replacing.");

        const std::vector<Night> built = nights(journal, thursdayNoon, {}, {23, 9});
        const Night& thursday = night(built, "2024-03-14");
        const Date end = Date::fromUnix(double(at(2, c.end)));
        const Date start = Date::fromUnix(double(at(3, 7.75)) + 1);
        for (const Segment& segment : thursday.segments) {
            if (segment.end <= end || segment.start >= start) continue;
            EXPECT_EQ(segment.state, PowerState::asleep);
        }
        const auto found = moments(thursday);
        ASSERT_GE(found.size(), 3u);
        EXPECT_EQ(found[1], std::pair(Kind::fellAsleep, c.label));
        EXPECT_EQ(thursday.events[1].date, end);
        EXPECT_EQ(thursday.events[2].date, start);
        EXPECT_EQ(thursday.events[2].scheduledBy, std::optional<std::string>("Woken by: Mac started up"));
    }
}

// A suspend that fails is no sleep, also when the kernel got as far as its own entry and exit; the sleep
// that logind retries after failed attempts is still the lid's.
TEST_F(LinuxNights, ASuspendThatFailsIsNoSleepAndTheOneRetriedAfterItKeepsItsCause) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    const std::string failed = "Failed to put system to sleep. System resumed again: Device or resource busy";
    struct Case {
        const char* what;
        std::function<void(JournalRecording&, Boot&)> evening;
        int64_t fellAsleep;
    };
    const Case cases[] = {
        {"systemd-sleep fails, the lid is opened and closed again",
         [&](JournalRecording& journal, Boot& boot) {
             journal.add(boot, double(at(2, 23)), Writer::login, "Lid closed.");
             journal.add(boot, double(at(2, 23) + 1), Writer::sleep, "Entering sleep state 'suspend'...");
             journal.add(boot, double(at(2, 23) + 2), Writer::sleep, failed);
             journal.add(boot, double(at(2, 23) + 20), Writer::login, "Lid opened.");
             journal.lidNight(boot, at(2, 23.5), at(3, 7));
         },
         at(2, 23.5)},
        {"the kernel enters and leaves its suspend before systemd-sleep fails",
         [&](JournalRecording& journal, Boot& boot) {
             journal.add(boot, double(at(2, 23)), Writer::login, "Lid closed.");
             journal.add(boot, double(at(2, 23) + 1), Writer::sleep, "Entering sleep state 'suspend'...");
             journal.add(boot, double(at(2, 23) + 1), Writer::kernel, "PM: suspend entry (deep)");
             journal.add(boot, double(at(2, 23) + 2), Writer::kernel, "PM: suspend exit");
             journal.add(boot, double(at(2, 23) + 3), Writer::sleep, failed);
             journal.add(boot, double(at(2, 23) + 20), Writer::login, "Lid opened.");
             journal.lidNight(boot, at(2, 23.5), at(3, 7));
         },
         at(2, 23.5)},
        {"logind retries the lid's suspend after two failures",
         [&](JournalRecording& journal, Boot& boot) {
             journal.add(boot, double(at(2, 23.5)), Writer::login, "Lid closed.");
             for (int attempt = 0; attempt < 2; ++attempt) {
                 journal.add(boot, double(at(2, 23.5) + 1 + 30 * attempt), Writer::sleep,
                             "Entering sleep state 'suspend'...");
                 journal.add(boot, double(at(2, 23.5) + 2 + 30 * attempt), Writer::sleep, failed);
             }
             journal.suspend(boot, double(at(2, 23.5) + 62), double(at(3, 7)));
             journal.add(boot, double(at(3, 7) + 1), Writer::login, "Lid opened.");
         },
         at(2, 23.5) + 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder("journal")).removeRecursively();
        JournalRecording journal;
        Boot boot{"0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e0e", at(2, 8)};
        journal.start(boot);
        c.evening(journal, boot);
        const std::vector<Night> built = nights(journal, thursdayNoon);
        const Night& thursday = night(built, "2024-03-14");
        EXPECT_EQ(moments(thursday), (std::vector<std::pair<Kind, std::string>>{
                                         {Kind::awakeAtStart, "You were still using your Mac"},
                                         {Kind::fellAsleep, "Lid closed — went to sleep"}}));
        ASSERT_GE(thursday.events.size(), 2u);
        EXPECT_EQ(thursday.events[1].date, Date::fromUnix(double(c.fellAsleep)));
    }
}

// A lid shut without sleeping (logind told to ignore it on the charger or docked) leaves the machine awake
// with the screen off until the lid opens, or until it sleeps.
TEST_F(LinuxNights, ALidShutThatDoesNotSleepIsADarkScreen) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    struct Case {
        const char* what;
        std::function<void(JournalRecording&, Boot&)> evening;
        std::vector<std::pair<Kind, std::string>> moments;
        double screenOn, awake, asleep; // seconds of the night
    };
    const Case cases[] = {
        {"shut at 23:10 on the charger, opened at 07:30",
         [&](JournalRecording& journal, Boot& boot) {
             // UPower's reading just before the lid closes is not what began the time with the screen off.
             laptopBattery();
             upowerFile("5B10W13975-57-2164", {{at(2, 23) + 598, 100, "fully-charged"}});
             journal.add(boot, double(at(2, 23) + 600), Writer::login, "Lid closed.");
             journal.add(boot, double(at(3, 7.5)), Writer::login, "Lid opened.");
         },
         {{Kind::awakeAtStart, "You were still using your Mac"},
          {Kind::stayedAwake, "Stayed awake with the screen off"}},
         600,
         7 * 3600 + 50 * 60,
         0},
        {"shut at 22:40, asleep when idle at 01:00",
         [](JournalRecording& journal, Boot& boot) {
             journal.add(boot, double(at(2, 22) + 2400), Writer::login, "Lid closed.");
             journal.add(boot, double(at(3, 1) - 1), Writer::login, "System idle. Will suspend now.");
             journal.suspend(boot, double(at(3, 1)), double(at(3, 7.5)));
             journal.add(boot, double(at(3, 7.5) + 1), Writer::login, "Lid opened.");
         },
         {{Kind::awakeAtStart, "Awake, screen off"}, {Kind::fellAsleep, "Fell asleep after sitting idle"}},
         0,
         2 * 3600,
         6 * 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forgetTheMachine();
        JournalRecording journal;
        Boot boot{"6a6a6a6a6a6a6a6a6a6a6a6a6a6a6a6a", at(2, 8)};
        journal.start(boot);
        c.evening(journal, boot);
        chatter(journal, boot, at(3, 8), thursdayNoon);
        const std::vector<Night> built = nights(journal, thursdayNoon);
        const Night& thursday = night(built, "2024-03-14");
        EXPECT_EQ(moments(thursday), c.moments);
        EXPECT_EQ(thursday.time(PowerState::screenOn), c.screenOn);
        EXPECT_EQ(thursday.time(PowerState::awake), c.awake);
        EXPECT_EQ(thursday.time(PowerState::asleep), c.asleep);
        if (c.asleep == 0) {
            EXPECT_EQ(NightSummary::sentence(thursday), "Your Mac never went to sleep.");
            ASSERT_EQ(thursday.events.size(), 2u);
            EXPECT_EQ(thursday.events[1].scheduledBy, std::nullopt);
            EXPECT_EQ(thursday.events[1].raw, "Display off while the system stayed awake");
        }
    }
}

// Suspend-then-hibernate wakes the machine by its own alarm to hibernate at once: the system's own
// scheduled wake, not an unknown one, whichever way the journal tells that the suspend was one:
// systemd-sleep's SLEEP field naming the whole operation, the service it runs as (systemd 252 names only the
// step under way in that field), or the login manager's words when it suspends for the lid.
TEST_F(LinuxNights, SuspendThenHibernateWakesByItsOwnAlarm) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    using SleepField = JournalRecording::SleepField;
    struct Case {
        const char* what;
        std::optional<SleepField> service; // none: systemd-sleep's service is that of each step
        bool loginSays;
    };
    for (const Case& c : {Case{"the SLEEP field names the operation", SleepField::operation, false},
                          Case{"systemd 252 by the lid", SleepField::step, true},
                          Case{"systemd 252 from the command line", SleepField::step, false},
                          Case{"the login manager's words alone", std::nullopt, true}}) {
        SCOPED_TRACE(c.what);
        QDir(folder("journal")).removeRecursively();
        JournalRecording journal;
        Boot boot{"0f1f0f1f0f1f0f1f0f1f0f1f0f1f0f1f", at(2, 8)};
        journal.start(boot);
        if (c.service) journal.sleepOperation("suspend-then-hibernate", *c.service);
        journal.add(boot, double(at(2, 23.5) - 2), Writer::login, "Lid closed.");
        if (c.loginSays)
            journal.add(boot, double(at(2, 23.5) - 2), Writer::login, "Suspending, then hibernating...");
        journal.suspend(boot, double(at(2, 23.5)), double(at(3, 1.5)));
        journal.add(boot, double(at(3, 1.5) + 1), Writer::sleep, "Entering sleep state 'hibernate'...");
        journal.add(boot, double(at(3, 1.5) + 1), Writer::kernel, "PM: hibernation: hibernation entry");
        boot.asleep += int64_t(at(3, 7.25) - at(3, 1.5) - 1);
        journal.add(boot, double(at(3, 7.25)), Writer::kernel, "PM: hibernation: hibernation exit");
        journal.add(boot, double(at(3, 7.25) + 2), Writer::sleep, "System returned from sleep state.");
        journal.add(boot, double(at(3, 7.25) + 3), Writer::login, "Lid opened.");

        const std::vector<Night> built = nights(journal, thursdayNoon, {}, {23, 9});
        const Night& thursday = night(built, "2024-03-14");
        EXPECT_EQ(moments(thursday), (std::vector<std::pair<Kind, std::string>>{
                                         {Kind::awakeAtStart, "You were still using your Mac"},
                                         {Kind::fellAsleep, "Lid closed — went to sleep"},
                                         {Kind::darkWake, "Scheduled timer"},
                                         {Kind::screenOn, "You used your Mac"}}));
        ASSERT_EQ(thursday.events.size(), 4u);
        EXPECT_EQ(thursday.events[2].date, Date::fromUnix(double(at(3, 1.5))));
        EXPECT_EQ(thursday.events[2].scheduledBy,
                  std::optional<std::string>("systemd-sleep · Suspend, then hibernate"));
        EXPECT_EQ(thursday.events[3].scheduledBy, std::optional<std::string>("Woken by: You opened the lid"));
    }
}

// A laptop that also runs Windows, which keeps the hardware clock in local time: Linux reads it as UTC and
// runs an hour ahead from the boot until systemd-timesyncd steps the clock back at 06:35, after the wake.
// The journal's entries and UPower's readings of that boot are both stamped an hour ahead until then, and
// both move back by it. UPower's file, written in order, tells a reading made before the step from one made
// after it at the same stamp; and a reading stamped by the set clock within the hour the machine slept by
// the clock ahead was made after the step.
TEST_F(LinuxNights, UPowersReadingsMoveWithTheJournalsClock) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    const int64_t ahead = 3600;
    const auto point = [](int64_t time, int64_t charge) {
        return BatteryPoint{Date::fromUnix(double(time)), charge};
    };
    struct Case {
        const char* what;
        std::vector<std::tuple<int64_t, int, const char*>> readings; // as UPower wrote them, in order
        std::vector<BatteryPoint> battery;
        std::string line, batteryClause;
    };
    const Case cases[] = {
        {"on battery, read at the wake and before and after the step",
         {{at(2, 21) + ahead, 80, "discharging"},
          {at(2, 22) + 40 * 60 + ahead, 76, "discharging"},
          {at(3, 6.5) + 2 + ahead, 71, "discharging"},
          {at(3, 6.5) + 3 * 60 + ahead, 70, "discharging"},
          {at(3, 7) + 20 * 60, 69, "discharging"},
          {at(3, 7) + 45 * 60, 68, "discharging"}},
         {point(at(2, 23), 76), point(at(2, 23.5), 76), point(at(3, 6.5), 71), point(at(3, 6.5) + 2, 71),
          point(at(3, 6.5) + 3 * 60, 70), point(at(3, 7), 70)},
         "7 h asleep · 1 wake · \u22126\u202F%",
         "used 6\u202F% of its battery"},
        {"on the charger, full all night, unplugged after the step",
         {{at(2, 21) + ahead, 98, "charging"},
          {at(2, 22) + 40 * 60 + ahead, 100, "fully-charged"},
          {at(3, 7) + 10 * 60, 99, "discharging"}},
         {point(at(2, 23), 100), point(at(2, 23.5), 100), point(at(3, 6.5), 100), point(at(3, 7), 100)},
         "7 h asleep · 1 wake · charging",
         "stayed on the charger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forgetTheMachine();
        laptopBattery();
        upowerFile("5B10W13975-57-2164", c.readings);
        JournalRecording journal;
        Boot boot{"2c2c2c2c2c2c2c2c2c2c2c2c2c2c2c2c", at(2, 20), 0, -ahead};
        journal.start(boot);
        journal.lidNight(boot, at(2, 23.5), at(3, 6.5));
        journal.synchronised(boot, double(at(3, 6.5) + 5 * 60),
                             "Initial clock synchronization to Thu 2024-03-14 06:35:00.412066 CET.");
        chatter(journal, boot, at(3, 8), thursdayNoon);

        const std::vector<Night> built = nights(journal, thursdayNoon);
        const Night& thursday = night(built, "2024-03-14");
        EXPECT_EQ(moments(thursday), (std::vector<std::pair<Kind, std::string>>{
                                         {Kind::awakeAtStart, "You were still using your Mac"},
                                         {Kind::fellAsleep, "Lid closed — went to sleep"},
                                         {Kind::screenOn, "You used your Mac"}}));
        EXPECT_EQ(thursday.battery, c.battery);
        EXPECT_EQ(NightSummary::line(thursday), c.line);
        EXPECT_EQ(NightSummary::sentence(thursday),
                  "Your Mac slept 7 h from " + Fmt::clockTime(Date::fromUnix(double(at(2, 23.5)))) +
                      ", came fully awake once and " + c.batteryClause + ".");
    }
}

TEST_F(LinuxNights, OnTheChargerAtASteadyChargeTheNightKeepsTheChargerAndTheBattery) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    laptopBattery();
    // UPower writes only when something changes: full in the evening, nothing more until mid-morning.
    upowerFile("5B10W13975-57-2164", {{at(2, 20), 100, "fully-charged"}, {at(3, 10), 99, "discharging"}});
    JournalRecording journal;
    Boot boot{"0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f0f", at(2, 8)};
    journal.start(boot);
    journal.lidNight(boot, at(2, 23.5), at(3, 7));

    const std::vector<Night> built = nights(journal, thursdayNoon);
    const Night& thursday = night(built, "2024-03-14");
    EXPECT_TRUE(thursday.pluggedIn);
    EXPECT_TRUE(thursday.hasBattery);
    ASSERT_FALSE(thursday.battery.empty());
    for (const BatteryPoint& point : thursday.battery)
        EXPECT_EQ(point.charge, 100);
}

// A machine where UPower keeps no history: the app's own battery reads give the charge and the charger for
// the time they cover, and a night says nothing of the time nobody read.
TEST_F(LinuxNights, WithoutUPowersHistoryTheNightTakesTheAppsOwnBatteryReads) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    const SeenCharge full{100, true};
    const auto point = [](int64_t time, int64_t charge) {
        return BatteryPoint{Date::fromUnix(double(time)), charge};
    };
    struct Case {
        const char* what;
        std::function<void(JournalRecording&, Boot&, App&)> night;
        std::vector<BatteryPoint> battery;
        bool pluggedIn;
        std::string line;
    };
    const Case cases[] = {
        {"on the charger, read all evening and from the wake",
         [&](JournalRecording& journal, Boot& boot, App& app) {
             app.reads(at(2, 20), at(2, 23.5) - 30, lit, false, full);
             journal.lidNight(boot, at(2, 23.5), at(3, 7));
             app.quit();
             app.reads(at(3, 7) + 20, at(3, 8), lit, false, full);
         },
         {point(at(2, 23), 100), point(at(2, 23.5), 100), point(at(3, 7), 100)},
         true,
         "7 h 30 m asleep · 0 wakes · charging"},
        {"on the charger, the app quit at 21:00 and started again at 07:30",
         [&](JournalRecording& journal, Boot& boot, App& app) {
             app.reads(at(2, 20), at(2, 21), lit, false, full);
             journal.lidNight(boot, at(2, 23.5), at(3, 7));
             app.quit();
             app.reads(at(3, 7.5), at(3, 8), lit, false, full);
         },
         {},
         false,
         "7 h 30 m asleep · 0 wakes"},
        // A change on the hour is written five seconds before it, where no night begins.
        {"on battery all night without sleep, a percent every half hour",
         [&](JournalRecording&, Boot&, App& app) {
             for (int64_t step = 0; step < 20; ++step)
                 app.reads(at(2, 22) + step * 1800, at(2, 22) + step * 1800 + 1770, lit, false,
                           SeenCharge{90 - step, false});
         },
         {point(at(2, 23), 88), point(at(2, 23.5), 87), point(at(3, 0) - 5, 86), point(at(3, 0.5), 85),
          point(at(3, 1) - 5, 84), point(at(3, 1.5), 83), point(at(3, 2) - 5, 82), point(at(3, 2.5), 81),
          point(at(3, 3) - 5, 80), point(at(3, 3.5), 79), point(at(3, 4) - 5, 78), point(at(3, 4.5), 77),
          point(at(3, 5) - 5, 76), point(at(3, 5.5), 75), point(at(3, 6) - 5, 74), point(at(3, 6.5), 73),
          point(at(3, 7) - 5, 72), point(at(3, 7), 72)},
         false,
         "no sleep · 0 wakes · \u221216\u202F%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forgetTheMachine();
        laptopBattery();
        App app(seen);
        JournalRecording journal;
        Boot boot{"5b5b5b5b5b5b5b5b5b5b5b5b5b5b5b5b", at(2, 8)};
        journal.start(boot);
        c.night(journal, boot, app);
        chatter(journal, boot, at(3, 8), thursdayNoon);
        const std::vector<Night> built = nights(journal, thursdayNoon);
        const Night& thursday = night(built, "2024-03-14");
        EXPECT_TRUE(thursday.hasBattery);
        EXPECT_EQ(thursday.battery, c.battery);
        EXPECT_EQ(thursday.pluggedIn, c.pluggedIn);
        EXPECT_EQ(NightSummary::line(thursday), c.line);
    }
}

TEST_F(LinuxNights, ALeftoverBatteryFileAndAPeripheralsFileChangeNothing) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    laptopBattery();
    upowerFile("5B10W13975-57-2164",
               {{at(2, 23.4), 90, "pending-charge"}, {at(3, 7.05), 90, "pending-charge"}});
    JournalRecording journal;
    Boot boot{"1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a1a", at(2, 8)};
    journal.start(boot);
    journal.lidNight(boot, at(2, 23.5), at(3, 7));
    const std::string alone = log(journal, thursdayNoon);
    EXPECT_NE(alone.find("Using AC (Charge:90%)"), std::string::npos) << alone;

    // The battery this one replaced, and a mouse the kernel lists as a device's supply.
    upowerFile("5B10W13930-45-8811",
               {{at(0, 10) - 40 * day, 36, "discharging"}, {at(2, 23.3), 30, "discharging"}});
    write(folder("power_supply") + QStringLiteral("/hidpp_battery_0/type"), "Battery\n");
    write(folder("power_supply") + QStringLiteral("/hidpp_battery_0/scope"), "Device\n");
    write(folder("power_supply") + QStringLiteral("/hidpp_battery_0/model_name"), "MX Master 3\n");
    write(folder("power_supply") + QStringLiteral("/hidpp_battery_0/serial_number"), "4F3A2B1C\n");
    upowerFile("4F3A2B1C", {{at(2, 23.45), 35, "discharging"}, {at(3, 7.02), 33, "discharging"}});
    EXPECT_EQ(log(journal, thursdayNoon), alone);
}

TEST_F(LinuxNights, EveryWakeOfATimerIsNamedByItReadTodayOrDaysLater) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    JournalRecording journal;
    Boot boot{"1b1b1b1b1b1b1b1b1b1b1b1b1b1b1b1b", at(0, 8)};
    journal.start(boot);
    // The first night's sleep begins more than six hours before the timer.
    const std::vector<std::pair<int, double>> evenings{{0, 20.5}, {1, 23.5}, {2, 23.5}};
    for (const auto& [d, sleep] : evenings) {
        journal.add(boot, double(at(d, sleep) - 1), Writer::login, "Lid closed.");
        journal.suspend(boot, double(at(d, sleep)), double(at(d + 1, 3) + 2));
        journal.add(boot, double(at(d + 1, 3) + 4), Writer::manager,
                    "Starting apt-daily-upgrade.service - Daily apt upgrade and clean activities...",
                    "apt-daily-upgrade.service");
        journal.suspend(boot, double(at(d + 1, 3) + 70), double(at(d + 1, 7)));
        journal.add(boot, double(at(d + 1, 7) + 1), Writer::login, "Lid opened.");
    }
    for (const int64_t now : {thursdayNoon, thursdayNoon + 4 * day}) {
        SCOPED_TRACE(now);
        const std::vector<Night> built = nights(journal, now, {aptTimer});
        for (const char* id : {"2024-03-12", "2024-03-13", "2024-03-14"}) {
            SCOPED_TRACE(id);
            const Night& n = night(built, id);
            const auto timerWake = std::find_if(n.events.begin(), n.events.end(),
                                                [](const NightEvent& e) { return e.kind == Kind::darkWake; });
            ASSERT_NE(timerWake, n.events.end());
            EXPECT_EQ(timerWake->label, "Scheduled timer");
            EXPECT_EQ(timerWake->scheduledBy,
                      std::optional<std::string>(
                          "apt-daily-upgrade.timer · Daily apt upgrade and clean activities"));
        }
    }
}

// A machine that never sleeps, or whose journal begins in the middle of a boot, has every night the journal
// covers, from its first entry to its newest: a desktop up for ten days, one rebooted mid-week, and a laptop
// whose journal was vacuumed up to Wednesday 10:00 and rotated since. Nobody saw the desktops' screens, and
// nothing in their journals shows a person: their nights claim no use of them.
TEST_F(LinuxNights, EveryNightTheJournalCoversIsThereFromItsFirstEntryToItsNewest) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    const int64_t sundayNoon = monday + 6 * day + 12 * hour; // the week read is from the Sunday before
    struct Case {
        const char* what;
        std::function<void()> record;
        std::vector<std::string> nights;
        std::vector<std::pair<Kind, std::string>> firstNight;
    };
    const std::vector<std::string> week{"2024-03-11", "2024-03-12", "2024-03-13", "2024-03-14",
                                        "2024-03-15", "2024-03-16", "2024-03-17"};
    const std::vector<std::pair<Kind, std::string>> neverSlept{{Kind::awakeAtStart, "Awake, screen off"}};
    const Case cases[] = {
        {"a desktop up for ten days",
         [&] {
             JournalRecording journal;
             Boot up{"4a4a4a4a4a4a4a4a4a4a4a4a4a4a4a4a", sundayNoon - 10 * day};
             journal.start(up);
             chatter(journal, up, up.start + 60, sundayNoon);
             ASSERT_TRUE(journal.writeInto(folder("journal")));
         },
         week, neverSlept},
        {"a desktop rebooted on Thursday morning",
         [&] {
             JournalRecording journal;
             Boot before{"4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b4b", sundayNoon - 10 * day};
             journal.start(before);
             chatter(journal, before, before.start + 60, at(3, 7.9));
             journal.add(before, double(at(3, 7.9)), Writer::login, "System is rebooting.");
             Boot after{"4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c4c", at(3, 8)};
             journal.start(after);
             chatter(journal, after, after.start + 60, sundayNoon);
             ASSERT_TRUE(journal.writeInto(folder("journal")));
         },
         week, neverSlept},
        {"a laptop whose journal begins on Wednesday at 10:00, rotated since",
         [&] {
             Boot boot{"4d4d4d4d4d4d4d4d4d4d4d4d4d4d4d4d", at(0, 8)};
             JournalRecording older, newer;
             older.add(boot, double(at(2, 10)), Writer::other,
                       "Window manager warning: entries before vacuumed");
             older.lidNight(boot, at(2, 23.5), at(3, 7));
             newer.lidNight(boot, at(3, 23.5), at(4, 7));
             newer.lidNight(boot, at(4, 23.5), at(5, 7));
             chatter(newer, boot, at(5, 8), sundayNoon - day);
             rotate(older, newer);
         },
         {"2024-03-14", "2024-03-15", "2024-03-16"},
         {{Kind::awakeAtStart, "You were still using your Mac"},
          {Kind::fellAsleep, "Lid closed — went to sleep"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folder("journal")).removeRecursively();
        c.record();
        const int64_t now = c.nights.size() == 7 ? sundayNoon : sundayNoon - day;
        const std::vector<Night> built = nights(JournalRecording(), now);
        EXPECT_EQ(ids(built), c.nights);
        if (built.empty()) continue;
        EXPECT_EQ(moments(built.front()), c.firstNight);
        if (c.firstNight != neverSlept) continue;
        for (const Night& n : built) {
            SCOPED_TRACE(n.id);
            EXPECT_EQ(n.segments.size(), 1u);
            EXPECT_FALSE(n.hasBattery);
            EXPECT_EQ(NightSummary::line(n), "no sleep · 0 wakes · mains power");
            EXPECT_EQ(NightSummary::sentence(n), "Your Mac never went to sleep.");
        }
    }
}

// A night without a sleep or a wake takes its charger and its charge from what UPower recorded during the
// night and before it in the same boot (it writes a reading only when something changes), and from what the
// batteries say now; with two batteries, weighed by the energy each holds, as the desktop shows it.
TEST_F(LinuxNights, ANightWithoutSleepTakesItsChargerAndChargeFromUPowerAndTheBatteries) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    const auto point = [](int64_t time, int64_t charge) {
        return BatteryPoint{Date::fromUnix(double(time)), charge};
    };
    struct Expected {
        std::string id;
        std::vector<BatteryPoint> battery;
        bool pluggedIn;
        std::string line;
    };
    struct Case {
        const char* what;
        std::function<void()> machine;
        std::vector<Expected> nights;
    };
    const Case cases[] = {
        {"a laptop on the charger, unplugged one night",
         [&] {
             laptopBattery();
             supply("BAT0", {{"present", "1"}, {"capacity", "100"}, {"status", "Full"}});
             supply("AC", {{"type", "Mains"}, {"online", "1"}});
             // Charged full days before the week read, and on the charger since.
             upowerFile("5B10W13975-57-2164", {{at(0, 8) - 5 * day + 30, 62, "charging"},
                                               {at(0, 10) - 5 * day + 611, 100, "fully-charged"},
                                               {at(2, 2) + 41, 100, "discharging"},
                                               {at(2, 3) + 622, 99, "discharging"},
                                               {at(2, 4) + 1213, 98, "discharging"},
                                               {at(2, 5) + 1807, 97, "discharging"},
                                               {at(2, 6) + 1799, 96, "charging"},
                                               {at(2, 8) + 3, 100, "fully-charged"}});
         },
         // Nobody saw the screen: each whole hour has a line, and a point with the charge held or read
         // within ten minutes.
         {{"2024-03-13",
           {point(at(1, 23), 100), point(at(2, 0), 100), point(at(2, 1), 100), point(at(2, 2), 100),
            point(at(2, 2) + 41, 100), point(at(2, 3), 100), point(at(2, 3) + 622, 99), point(at(2, 4), 99),
            point(at(2, 4) + 1213, 98), point(at(2, 5), 98), point(at(2, 5) + 1807, 97), point(at(2, 6), 97),
            point(at(2, 6) + 1799, 96), point(at(2, 7), 96)},
           true,
           "no sleep · 0 wakes · \u22124\u202F%"},
          {"2024-03-14",
           {point(at(2, 23), 100), point(at(3, 0), 100), point(at(3, 1), 100), point(at(3, 2), 100),
            point(at(3, 3), 100), point(at(3, 4), 100), point(at(3, 5), 100), point(at(3, 6), 100),
            point(at(3, 7), 100)},
           true,
           "no sleep · 0 wakes · charging"}}},
        {"a laptop with a second battery and a mouse, on battery",
         [&] {
             laptopBattery();
             supply("BAT0", {{"present", "1"},
                             {"energy_full", "22100000"},
                             {"energy_now", "22100000"},
                             {"capacity", "100"},
                             {"status", "Not charging"}});
             supply("BAT1", {{"type", "Battery"},
                             {"present", "1"},
                             {"model_name", "01AV405"},
                             {"serial_number", "0917"},
                             {"energy_full", "66800000"},
                             {"energy_now", "40080000"},
                             {"capacity", "60"},
                             {"status", "Discharging"}});
             supply("hidpp_battery_0",
                    {{"type", "Battery"}, {"scope", "Device"}, {"serial_number", "4F3A2B1C"}});
             supply("AC", {{"type", "Mains"}, {"online", "0"}});
             upowerFile("5B10W13975-24-2164", {{at(2, 22) + 17, 100, "pending-discharge"}});
             upowerFile("01AV405-72-0917",
                        {{at(2, 22) + 17, 62, "discharging"}, {at(3, 3) + 256, 60, "discharging"}});
             upowerFile("4F3A2B1C", {{at(2, 22) + 20, 5, "discharging"}, {at(3, 3) + 300, 4, "discharging"}});
         },
         // 100 % of 22.1 Wh and 62 % of 66.8 Wh is 71 %, then 70 % at 60 %: not 81 % and 80 %.
         {{"2024-03-14",
           {point(at(2, 23), 71), point(at(3, 0), 71), point(at(3, 1), 71), point(at(3, 2), 71),
            point(at(3, 3), 70), point(at(3, 3) + 256, 70), point(at(3, 4), 70), point(at(3, 5), 70),
            point(at(3, 6), 70), point(at(3, 7), 70)},
           false,
           "no sleep · 0 wakes · \u22121\u202F%"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        forgetTheMachine();
        c.machine();
        JournalRecording journal;
        Boot boot{"5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a", at(0, 8) - 5 * day};
        journal.start(boot);
        chatter(journal, boot, boot.start + 60, thursdayNoon);
        const std::vector<Night> built = nights(journal, thursdayNoon);
        for (const Expected& expected : c.nights) {
            SCOPED_TRACE(expected.id);
            const Night& n = night(built, expected.id);
            EXPECT_TRUE(n.hasBattery);
            EXPECT_EQ(n.battery, expected.battery);
            EXPECT_EQ(n.pluggedIn, expected.pluggedIn);
            EXPECT_EQ(NightSummary::line(n), expected.line);
        }
    }
}

} // namespace
} // namespace dormio::testing
