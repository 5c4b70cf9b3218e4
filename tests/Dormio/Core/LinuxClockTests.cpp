// What the machine stamped by its own clock on a dual-boot laptop whose hardware clock keeps local time: each
// boot starts an hour ahead until systemd-timesyncd sets the clock, and the journal's entries, UPower's
// readings and the app's own reads of that hour move back with it; what the batteries say now stays as read.

#include "DormioKit/PowerLogParser.h"
#include "LinuxNights.h"

namespace dormio::testing {
namespace {

constexpr int64_t ahead = 3600;
constexpr bool lit = false, blanked = true; // what a read of the screen saver saw

class LinuxClock : public LinuxNights {
protected:
    // A boot at `start`, its clock an hour ahead until the time service sets it `set` seconds later when
    // `stepped`.
    JournalRecording boot(Boot& boot, bool stepped, int64_t set) {
        JournalRecording journal;
        if (stepped) boot.clockError = -ahead;
        journal.start(boot);
        if (stepped)
            journal.synchronised(boot, double(boot.start + set),
                                 "Initial clock synchronization to Thu 2024-03-14 08:41:00.412066 CET.");
        return journal;
    }
};

// UPower writes a reading only when something changes; the Linux layer adds what the batteries say now as the
// last one, which the journal's newest entry takes.
TEST_F(LinuxClock, TheBatteriesPresentReadingEndsTheLog) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    for (const bool stepped : {false, true}) {
        SCOPED_TRACE(stepped ? "the clock set early in the boot" : "the clock right");
        forgetTheMachine();
        laptopBattery();
        supply("BAT0", {{"present", "1"}, {"capacity", "55"}, {"status", "Discharging"}});
        supply("AC", {{"type", "Mains"}, {"online", "0"}});
        upowerFile("5B10W13975-2164", {{at(3, 8) + 600 + (stepped ? ahead : 0), 80, "discharging"}});
        Boot up{"5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a5a", at(3, 8)};
        JournalRecording journal = boot(up, stepped, 41 * 60);
        chatter(journal, up, at(3, 9), at(3, 11));
        const PowerLog log = PowerLogParser::parse(this->log(journal, at(3, 11)));
        ASSERT_FALSE(log.events.empty());
        EXPECT_EQ(log.events.back().date, Date::fromUnix(double(at(3, 11) - 60)));
        EXPECT_EQ(log.events.back().charge, 55);
        EXPECT_EQ(log.events.back().onBattery, true);
    }
}

// A laptop started at 22:30 with its clock an hour ahead, set at 23:11: Dormio, started with the session,
// saw the screen lit until 23:06 and blanked from then on, its reads before the set stamped an hour ahead
// and those after it by the set clock (the first of them stamped before the last of the earlier); GNOME
// suspended it at 23:41. The reads move back with the journal, each in the order written: the night begins
// in use and sat idle before it slept.
TEST_F(LinuxClock, TheAppsOwnReadsMoveWithTheJournalsClock) {
    if (skipped()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    Boot up{"5b5b5b5b5b5b5b5b5b5b5b5b5b5b5b5b", at(2, 22.5)};
    JournalRecording journal = boot(up, true, 41 * 60);
    const int64_t set = at(2, 22.5) + 41 * 60;
    App app(seen);
    app.reads(at(2, 22.5) + 60 + ahead, at(2, 23) + 330 + ahead, lit);
    app.reads(at(2, 23) + 360 + ahead, set - 30 + ahead, blanked);
    app.reads(set + 30, at(2, 23) + 40 * 60, blanked);
    journal.asked(up, double(at(2, 23) + 41 * 60), "suspend", "anna");
    journal.suspend(up, double(at(2, 23) + 41 * 60 + 1), double(at(3, 7) + 600));
    journal.add(up, double(at(3, 7) + 601), Writer::login, "Lid opened.");
    chatter(journal, up, at(3, 8), thursdayNoon);
    const std::vector<Night> built = nights(journal, thursdayNoon);
    const Night& thursday = night(built, "2024-03-14");
    EXPECT_EQ(moments(thursday), (std::vector<std::pair<Kind, std::string>>{
                                     {Kind::awakeAtStart, "You were still using your Mac"},
                                     {Kind::stayedAwake, "Stayed awake with the screen off"},
                                     {Kind::fellAsleep, "Fell asleep after sitting idle"}}));
    EXPECT_EQ(thursday.time(PowerState::screenOn), 360);
}

} // namespace
} // namespace dormio::testing
