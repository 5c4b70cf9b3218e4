// What the machine stamped by its own clock on a dual-boot laptop whose hardware clock keeps local time: each
// boot starts an hour ahead until systemd-timesyncd sets the clock, and the journal's entries, UPower's
// readings and the app's own reads of that hour move back with it; what the batteries say now stays as read.

#include "DormioKit/PowerLogParser.h"
#include "LinuxNights.h"

namespace dormio::testing {
namespace {

constexpr int64_t ahead = 3600;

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

} // namespace
} // namespace dormio::testing
