// The app itself through a night, noting what woke the machine: run on a private bus where a mock logind
// gives out delay locks on sleep, signals its sleeps and says whether the lid is shut, with the kernel's
// wakeup sources and counts of sleeps under the machine's root, as a Debian 12 laptop lists them. Once with
// a journal that names no waking device, once with a journal the user may not read at all, the app run as
// a user in neither adm nor systemd-journal; what it recorded and the night it built are read back.

#include "Dormio/Core/System/HeldAwake.h"
#include "KernelWakeups.h"
#include "LaunchedApp.h"
#include "LinuxNights.h"
#include "SeenSleepPrint.h"

#include <QThread>
#include <sys/stat.h>

namespace dormio::testing {
namespace {

using Device = KernelWakeups::Device;
using Moments = std::vector<std::tuple<Kind, std::string, std::optional<std::string>>>;
constexpr int64_t thawed = 8; // seconds from the kernel's resume to the app's first moment back

class AppWake : public LaunchedApp {
protected:
    QString record() const { return work.filePath(QStringLiteral("support/holders.json")); }

    // The journal's files in the machine's root, as the test's user writes them: root's, and readable only by
    // root where they are `closed`.
    void writeJournal(const JournalRecording& journal, bool closed) {
        const QString folder = work.filePath("root/var/log/journal");
        QDir().mkpath(folder);
        ASSERT_TRUE(journal.writeInto(folder));
        if (!closed) return;
        for (const QString& file : QDir(folder).entryList(QDir::Files)) {
            ASSERT_EQ(::chmod(QFile::encodeName(folder + QLatin1Char('/') + file).constData(), 0600), 0);
        }
    }

    static Moments moments(const Night& night) {
        Moments found;
        for (const NightEvent& event : night.events)
            found.emplace_back(event.kind, event.label.str(),
                               event.scheduledBy ? std::optional(event.scheduledBy->str()) : std::nullopt);
        return found;
    }

    // The sleep the app has on disk: there before the machine sleeps, with the lid as logind said it. The
    // app's clock and the test's keep within a few seconds of each other.
    void expectSleepOnDisk(int64_t asleep, const std::string& cause) const {
        const std::vector<SeenSleep> sleeps = HeldAwake::read(record()).sleeps;
        ASSERT_EQ(sleeps.size(), 1u) << "the sleep was not on disk before the machine slept";
        EXPECT_NEAR(double(sleeps[0].first), double(asleep), 10);
        EXPECT_FALSE(sleeps[0].woken());
        EXPECT_EQ(sleeps[0].cause, cause);
    }
};

// A laptop used until the user put it to sleep from the menu at 00:30, Dormio running; at 06:40 a key of the
// built-in keyboard woke it. systemd 252 names no waking device: the app saw the keyboard's wakeup source
// count the key, and the morning reads "Woken by: You were back".
TEST_F(AppWake, TheKeyThatWokeTheMachineIsTheOneTheKernelCounted) {
    if (!JournalRecording::canConvert()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    if (!bus.running()) GTEST_SKIP() << "dbus-daemon is not installed";
    constexpr int speed = 12;
    const int64_t asked = at(3, 0.5), morning = at(3, 6) + 40 * 60;
    KernelWakeups kernel(work.filePath("root"));
    JournalRecording journal;
    JournalRecording::Boot boot{"6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b6b", at(2, 8)};
    journal.start(boot);
    journal.asked(boot, double(asked - 1), "suspend", JournalRecording::currentUser());
    journal.suspend(boot, double(asked), double(morning));
    chatter(journal, boot, at(2, 9), at(3, 7) + 120);
    writeJournal(journal, false);
    supply("BAT0", {{"type", "Battery"}, {"present", "1"}, {"capacity", "90"}, {"status", "Discharging"}});
    supply("AC", {{"type", "Mains"}, {"online", "0"}});
    bus.answer({std::vector<LogindLock>{}, std::nullopt, false, false, 0, false});

    launch(asked - 300, speed);
    sleep(asked, morning + thawed, [&] {
        expectSleepOnDisk(asked, "");
        kernel.event(Device::keyboard);
        kernel.suspended();
    });
    until(morning + thawed + 60);
    quit();
    // Started again after the night, which it then builds: the display it saw lit holds until then.
    launch(at(3, 7) + 60, 1);
    const std::optional<Night> thursday = storedNight("2024-03-14");
    quit();

    const std::vector<SeenSleep> sleeps = HeldAwake::read(record()).sleeps;
    ASSERT_EQ(sleeps.size(), 1u);
    EXPECT_NEAR(double(sleeps[0].last), double(morning + thawed), 10);
    EXPECT_EQ(sleeps[0].kind, "deep");
    EXPECT_EQ(sleeps[0].woke, (std::vector<SeenWaker>{{"serio0", "Built-in keyboard"}}));
    ASSERT_TRUE(thursday);
    EXPECT_EQ(moments(*thursday),
              (Moments{{Kind::awakeAtStart, "You were still using your Mac", std::nullopt},
                       {Kind::fellAsleep, "Put to sleep from the menu", std::nullopt},
                       {Kind::screenOn, "You used your Mac", "Woken by: You were back"}}));
}

// Debian 12 as it installs: the first user may not read the journal. Dormio started at 22:58, a video until
// 23:10, the lid closed, the lid opened at 07:02: the night it watched is told from its own record, in the
// journal's words, as soon as the morning's wake is noted.
TEST_F(AppWake, WhereTheJournalIsClosedTheNightTheAppWatchedIsTold) {
    if (!JournalRecording::canConvert()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    if (!bus.running()) GTEST_SKIP() << "dbus-daemon is not installed";
    if (::geteuid() != 0) GTEST_SKIP() << "the app is run as another user only by root";
    constexpr int speed = 30;
    const int64_t lidClosed = at(2, 23) + 600, lidOpened = at(3, 7) + 120;
    KernelWakeups kernel(work.filePath("root"));
    supply("BAT0", {{"type", "Battery"}, {"present", "1"}, {"capacity", "100"}, {"status", "Full"}});
    supply("AC", {{"type", "Mains"}, {"online", "1"}});
    runAs(65534); // nobody: in no group that may read the journal
    JournalRecording journal;
    JournalRecording::Boot boot{"6c6c6c6c6c6c6c6c6c6c6c6c6c6c6c6c", at(2, 8)};
    journal.start(boot);
    journal.lidNight(boot, double(lidClosed), double(lidOpened));
    chatter(journal, boot, at(2, 9), at(3, 8));
    writeJournal(journal, true);
    const auto logind = [&](bool shut) {
        bus.answer({std::vector<LogindLock>{}, std::nullopt, false, false, 0, shut});
    };

    logind(false);
    launch(at(2, 23) - 120, speed);
    until(lidClosed - 2);
    logind(true);
    sleep(lidClosed, lidOpened + thawed, [&] {
        expectSleepOnDisk(lidClosed, "Clamshell Sleep");
        kernel.event(Device::lid);
        kernel.suspended();
        logind(false);
    });
    const std::optional<Night> thursday = storedNight("2024-03-14");
    quit();

    const std::vector<SeenSleep> sleeps = HeldAwake::read(record()).sleeps;
    ASSERT_EQ(sleeps.size(), 1u);
    EXPECT_EQ(sleeps[0].cause, "Clamshell Sleep");
    EXPECT_EQ(sleeps[0].woke, (std::vector<SeenWaker>{{"PNP0C0D:00", ""}}));
    ASSERT_TRUE(thursday);
    EXPECT_EQ(moments(*thursday),
              (Moments{{Kind::awakeAtStart, "You were still using your Mac", std::nullopt},
                       {Kind::fellAsleep, "Lid closed — went to sleep", std::nullopt}}));
    EXPECT_EQ(thursday->time(PowerState::screenOn), double(sleeps[0].first - at(2, 23)));
    ASSERT_EQ(thursday->events.size(), 2u);
    EXPECT_NE(
        thursday->events[1].raw.view().find("[Dormio saw it go to sleep · logind said the lid was shut]"),
        std::string_view::npos)
        << thursday->events[1].raw.view();
}

} // namespace
} // namespace dormio::testing
