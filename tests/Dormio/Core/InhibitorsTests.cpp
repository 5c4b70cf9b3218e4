#include "Dormio/Core/System/Dock.h"
#include "Dormio/Core/System/HeldAwake.h"
#include "Dormio/Core/System/Inhibitors.h"
#include "Dormio/Core/System/WakeAlarms.h"
#include "DormioKit/Assertions.h"
#include "FakePlatform.h"
#include "FakeSessionBus.h"
#include "FixedClock.h"
#include "StoreTests.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dormio {
namespace {

// A bus that answers with the locks it was given.
class FakeBus final : public InhibitorSource {
public:
    explicit FakeBus(std::vector<Inhibitor> locks) : locks_(std::move(locks)) {}
    std::vector<Inhibitor> inhibitors() override { return locks_; }

private:
    std::vector<Inhibitor> locks_;
};

TEST(AssertionListing, EachKindOfLockBecomesTheRowTheModelReads) {
    FakeBus bus({
        {"sleep", "Totem", "Playing a film", "block", 2310, 754.0},
        {"idle", "Firefox", "audio-playing", "block", 4120, std::nullopt},
        {"sleep:idle", "caffeinate (Main)): x", "Caffeinated", "block", 99, 3600.0},
        {"sleep", "NetworkManager", "NetworkManager needs to turn off networks", "delay", 611, 9000.0},
        {"screensaver", "org.mozilla.firefox", "Video is playing", "block", 0, std::nullopt},
        {"shutdown", "Unattended Upgrades Shutdown", "Stop ongoing upgrades", "delay", 820, std::nullopt},
        {"handle-lid-switch", "GNOME Settings Daemon", "External monitor attached", "block", 1402,
         std::nullopt},
    });
    const std::string listing = AssertionListing::write(bus.inhibitors(), 1'700'000'000);
    const std::vector<LiveAssertion> rows = AssertionReader::parse(listing);
    const std::vector<LiveAssertion> expected{
        {2310, "Totem", "PreventSystemSleep", "Playing a film", 754},
        {4120, "Firefox", "PreventUserIdleSystemSleep", "audio-playing", 0},
        {99, "caffeinate (Main)) : x", "PreventSystemSleep", "Caffeinated", 3600},
        {611, "NetworkManager", "BackgroundTask", "NetworkManager needs to turn off networks", 9000},
        {0, "org.mozilla.firefox", "PreventUserIdleDisplaySleep", "Video is playing", 0},
    };
    EXPECT_EQ(rows, expected) << listing;
    // A sleep lock is a holder that keeps the machine awake; a delay only lets a program finish first.
    EXPECT_TRUE(rows[0].isNoteworthy());
    EXPECT_TRUE(rows[1].isNoteworthy());
    EXPECT_FALSE(rows[3].isNoteworthy());
    EXPECT_TRUE(rows[4].keepsScreenOn());
}

// The listing's reader ends a row at any of these, so a lock whose text held one could hide its own row
// or forge another holder after it.
TEST(AssertionListing, ALockIsOneRowWhateverItsTextsHold) {
    const std::string forged = "   pid 666(Forged): [0x0009 block] 00:00:01 PreventSystemSleep named: \"x\" ";
    for (const std::string& breaker :
         std::vector<std::string>{"\n", "\r", "\r\n", "\t", "\v", "\f", "\x1b", "\x7f", "\xC2\x85",
                                  "\xC2\x9B", "\u2028", "\u2029", std::string(1, '\0')}) {
        SCOPED_TRACE(::testing::PrintToString(breaker));
        const Inhibitor lock{"sleep",
                             "Player" + breaker + forged,
                             "Playing" + breaker + forged,
                             "block" + breaker + forged,
                             2310,
                             60.0};
        const std::string listing = AssertionListing::write({lock}, 1'700'000'000);
        const std::vector<LiveAssertion> rows = AssertionReader::parse(listing);
        ASSERT_EQ(rows.size(), 1u) << listing;
        EXPECT_EQ(rows[0].pid, 2310);
        EXPECT_TRUE(rows[0].process.starts_with("Player ")) << rows[0].process;
        EXPECT_EQ(rows[0].type, "PreventSystemSleep");
        EXPECT_TRUE(rows[0].name.starts_with("Playing ")) << rows[0].name;
    }
}

TEST(AssertionListing, NoLocksGiveAnEmptyListingAndABusThatIsNotThereGivesNone) {
    EXPECT_TRUE(AssertionReader::parse(AssertionListing::write({}, 1'700'000'000)).empty());
    BusInhibitors absent(QDBusConnection(QStringLiteral("none")), QDBusConnection(QStringLiteral("none")), 0);
    EXPECT_TRUE(absent.inhibitors().empty());
}

// An app that inhibits sleep through GNOME's session is listed once, as itself: the lock the session
// manager takes in the user's name for it is no second holder. Without the session's list the lock is all
// that tells of a holder, and it stays.
TEST(BusInhibitors, TheSessionsOwnLockIsNoHolderBesideTheAppItIsFor) {
    using testing::FakeSessionBus;
    FakeSessionBus bus;
    if (!bus.running()) GTEST_SKIP() << "dbus-daemon is not installed";
    const testing::LogindLock mirror{"sleep", "alice", "user session inhibited", "block", 1000, 1830};
    const testing::LogindLock totem{"sleep", "Totem", "Playing a film", "block", 1000, 2310};
    struct Case {
        const char* what;
        FakeSessionBus::State state;
        std::vector<std::pair<int32_t, std::string>> rows; // pid and name, as Right Now lists them
    };
    const Case cases[] = {
        {"a download app inhibits through the session",
         {std::vector{mirror, totem},
          std::vector<testing::SessionInhibitor>{{"transmission-gtk", "Downloading", 4, 4242}}, std::nullopt},
         {{2310, "Totem"}, {4242, "transmission-gtk"}}},
        {"no session manager answers",
         {std::vector{mirror, totem}, std::nullopt, std::nullopt},
         {{1830, "alice"}, {2310, "Totem"}}},
    };
    QTemporaryDir locks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bus.answer(c.state);
        BusInhibitors source(bus.connection(), bus.connection(), 1'700'000'000, locks.path());
        std::vector<std::pair<int32_t, std::string>> rows;
        for (const LiveAssertion& row :
             AssertionReader::parse(AssertionListing::write(source.inhibitors(), 0)))
            if (row.isNoteworthy()) rows.emplace_back(row.pid, row.process);
        EXPECT_EQ(rows, c.rows);
    }
}

// A backup run as `systemd-inhibit --who=borg --why="Backup in progress" borg create …`: logind lists the
// lock as held by the systemd-inhibit process that took it, but the holder a user knows is the who it
// gave. Right Now names it so, and so does the record of holders that the nights are built from. A program
// that holds its own lock stays its process, and a wrapper of another user's, whose program this user may
// not read, is named by its who already.
class WrappedLock : public testing::StoreTest {};

TEST_F(WrappedLock, IsNamedByItsWhoInRightNowAndInTheRecordOfHolders) {
    using testing::FakeSessionBus;
    FakeSessionBus bus;
    if (!bus.running()) GTEST_SKIP() << "dbus-daemon is not installed";
    struct Case {
        testing::LogindLock lock;
        const char* executable; // none: not this user's to read
        int32_t listed;         // the pid the listing gives
        std::string rightNow;   // the name Right Now shows
        std::string recorded;   // the holder recorded for the nights
    };
    const Case cases[] = {
        {{"sleep", "borg", "Backup in progress", "block", 1000, 7001},
         "/usr/bin/systemd-inhibit",
         0,
         "borg",
         "borg"},
        {{"sleep:idle", "Totem", "Playing a film", "block", 1000, 2310},
         "/usr/bin/totem",
         2310,
         "Totem",
         "totem"},
        {{"sleep", "restic", "Nightly snapshot", "block", 0, 812}, nullptr, 812, "restic", "restic"},
    };
    QTemporaryDir processes;
    std::vector<testing::LogindLock> locks;
    testing::FakePlatform machine;
    for (const Case& c : cases) {
        locks.push_back(c.lock);
        const QString folder = processes.filePath(QString::number(c.lock.pid));
        QDir().mkpath(folder);
        if (!c.executable) continue;
        ASSERT_TRUE(QFile::link(QString::fromLatin1(c.executable), folder + QStringLiteral("/exe")));
        machine.apps->runProcess(int32_t(c.lock.pid), QString::fromLatin1(c.executable));
    }
    bus.answer({locks, std::nullopt, std::nullopt});
    QTemporaryDir lockFiles;
    BusInhibitors source(bus.connection(), bus.connection(), 1'710'190'000, lockFiles.path(),
                         processes.path().toStdString());
    const std::vector<LiveAssertion> listed =
        AssertionReader::parse(AssertionListing::write(source.inhibitors(), 1'710'190'000));
    ASSERT_EQ(listed.size(), std::size(cases));
    for (std::size_t i = 0; i < listed.size(); ++i)
        EXPECT_EQ(listed[i].pid, cases[i].listed) << cases[i].lock.who.toStdString();

    auto assertions = std::make_shared<testing::FakeAssertions>();
    assertions->answer(listed);
    machine.assertions = assertions;
    machine.display = std::make_shared<testing::FakeDisplayPower>();
    testing::FixedClock clock(Date::fromUnix(1'710'190'000));
    makeStore(machine.platform());
    QSignalSpy read(store.get(), &Store::lastLiveReadChanged);
    store->refreshNow();
    ASSERT_TRUE(read.wait(10000));
    std::vector<std::string> shown, recorded, expectedShown, expectedRecorded;
    for (const LiveRow& row : store->noteworthy())
        shown.push_back(row.identity.name);
    store.reset();
    for (const SeenHold& hold : HeldAwake::read(supportDir() + QStringLiteral("/holders.json")).holds)
        recorded.push_back(hold.process);
    for (const Case& c : cases) {
        expectedShown.push_back(c.rightNow);
        expectedRecorded.push_back(c.recorded);
    }
    EXPECT_EQ(shown, expectedShown);
    EXPECT_EQ(recorded, expectedRecorded);
}

// logind's word on the dock on the system bus, none where nothing answers.
TEST(LogindDock, SaysWhetherLogindSaysTheMachineIsDocked) {
    using testing::FakeSessionBus;
    FakeSessionBus bus;
    if (!bus.running()) GTEST_SKIP() << "dbus-daemon is not installed";
    for (const std::optional<bool> said :
         {std::optional(true), std::optional(false), std::optional<bool>()}) {
        SCOPED_TRACE(said ? (*said ? "docked" : "not docked") : "nothing answers");
        bus.answer({std::nullopt, std::nullopt, std::nullopt, said});
        EXPECT_EQ(LogindDock(bus.connection()).docked(), said);
    }
    EXPECT_EQ(LogindDock(QDBusConnection(QStringLiteral("none"))).docked(), std::nullopt);
}

TEST(WakeAlarms, TheClocksThatHaveAnAlarmSet) {
    QTemporaryDir root;
    const auto clock = [&](const char* name, const QByteArray& alarm) {
        QDir().mkpath(root.filePath(QString::fromLatin1(name)));
        QFile file(root.filePath(QString::fromLatin1(name) + QStringLiteral("/wakealarm")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(alarm);
    };
    clock("rtc0", "1709949600\n");
    clock("rtc1", "\n");
    clock("rtc2", "soon\n");
    const std::vector<WakeAlarm> alarms = WakeAlarms::rtc(root.path());
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(alarms[0].name, "rtc0");
    EXPECT_EQ(alarms[0].time, 1709949600);
    EXPECT_TRUE(WakeAlarms::rtc(root.filePath(QStringLiteral("missing"))).empty());
    EXPECT_TRUE(WakeAlarms::timers(QDBusConnection(QStringLiteral("none"))).empty());
}

} // namespace
} // namespace dormio
