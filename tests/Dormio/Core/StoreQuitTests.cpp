/*
 * Tests quitting from live rows and from kept-awake rows. In demo mode a quit only edits the shown
 * rows and reports; otherwise it acts on real processes, using a copy of sleep with an installed
 * desktop entry so the store can find it as a user app. Rows are stamped through
 * RunningApps::stamp the way a live read stamps them. The tests check which process gets SIGTERM,
 * the toast text and symbol, and when the live state is read again: 1.5 seconds after a sent
 * request, at once when the owner is gone. A FixedClock and waits on Background::pool make that
 * timing deterministic. The login item tests place files or folders in an autostart folder under
 * the test's config path to make changes fail.
 */
#include "Dormio/Core/Toast.h"
#include "FixedClock.h"
#include "StoreTests.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>

namespace dormio::testing {
namespace {

using namespace std::chrono_literals;

LiveRow liveRow(int32_t pid, std::string process, std::string type, std::string name,
                std::optional<int32_t> createdFor = std::nullopt) {
    // The assertion's pid is the process holding it, and createdFor names the process it holds
    // for, if any.
    LiveAssertion assertion{pid, process, std::move(type), "holding", 60};
    // With createdFor set, ownerPID is that process rather than the holder; the helper at pid 77
    // created for 901 is owned by 901.
    assertion.createdFor = createdFor;
    // Stamped with what the owner runs now, as a live read stamps its rows.
    const auto owner = RunningApps::stamp(assertion.ownerPID());
    return LiveRow{std::move(assertion), AppIdentity{std::move(name), std::nullopt, std::nullopt, false},
                   owner};
}

KeptAwakeRow keptAwakeRow(std::string process, std::string name, bool isUserApp) {
    return KeptAwakeRow{KeptAwake{std::move(process), "holding", "PreventUserIdleSystemSleep", 600},
                        AppIdentity{std::move(name), std::nullopt, std::nullopt, isUserApp}};
}

std::vector<int32_t> ownerPIDs(const std::vector<LiveRow>& rows) {
    std::vector<int32_t> pids;
    for (const LiveRow& row : rows)
        pids.push_back(row.assertion.ownerPID());
    return pids;
}

using StoreDemoQuitTest = StoreTest;

TEST_F(StoreDemoQuitTest, QuittingALiveRowRemovesEveryRowOfItsOwner) {
    Store& s = makeStore();
    s.dormioDemo().setDemo(true);
    const LiveRow music = liveRow(901, "Music", "PreventUserIdleSystemSleep", "Music");
    const LiveRow safari = liveRow(902, "Safari", "PreventUserIdleDisplaySleep", "Safari");
    const LiveRow helper = liveRow(77, "helper", "PreventUserIdleSystemSleep", "Music Helper", 901);
    const LiveRow powerd = liveRow(120, "powerd", "PreventUserIdleSystemSleep", "powerd");
    s.setLive({music, safari, helper, powerd});

    s.quit(safari);
    // Quitting Safari removes only the row owned by 902.
    EXPECT_EQ(ownerPIDs(s.live()), (std::vector<int32_t>{901, 901, 120}));
    EXPECT_EQ(toastText(), "Safari quit");
    EXPECT_EQ(toastSymbol(), "moon.zzz");

    s.quit(music);
    // Quitting Music removes its own row and the helper created for it, leaving only powerd.
    EXPECT_EQ(ownerPIDs(s.live()), std::vector<int32_t>{120});
    EXPECT_EQ(toastText(), "Music quit — your Mac can sleep");
    // After waiting, still no live read has happened; demo quits never read the live state.
    QTest::qWait(20);
    EXPECT_FALSE(s.lastLiveRead());
}

TEST_F(StoreDemoQuitTest, QuittingAKeptAwakeRowOnlyReports) {
    Store& s = makeStore();
    s.dormioDemo().setDemo(true);
    s.setLive({liveRow(901, "Music", "PreventUserIdleSystemSleep", "Music")});
    // A kept-awake quit in demo mode reports without touching the live rows.
    s.quit(keptAwakeRow("Music", "Music", true));
    EXPECT_EQ(s.live().size(), 1u);
    EXPECT_EQ(toastText(), "Music quit");
    EXPECT_EQ(toastSymbol(), "moon.zzz");
}

// An installed application entry for a program of the test's own, and that program running. A copy of
// `sleep` under a name no other process has keeps every other process out of reach of the quits.
class StoreQuitTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        const QString program = path("dormio-test-sleeper");
        // The copy has a name no other process has, so only this process can match the quits.
        ASSERT_TRUE(QFile::copy("/bin/sleep", program));
        QDir().mkpath(path("data/applications"));
        writeFile(path("data/applications/sleeper.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Sleeper\nExec=" + program.toStdString() + " 30\n");
        // Thirty seconds outlives each test; TearDown kills the process if it is still running.
        sleeper.start(program, {"30"});
        ASSERT_TRUE(sleeper.waitForStarted());
    }

    void TearDown() override {
        sleeper.kill();
        sleeper.waitForFinished();
        StoreTest::TearDown();
    }

    int32_t sleeperPID() const { return static_cast<int32_t>(sleeper.processId()); }

    QProcess sleeper;
};

TEST_F(StoreQuitTest, LiveRowCreatedForAnotherProcessQuitsThatProcess) {
    FixedClock clock;
    Store& s = makeStore();
    QSignalSpy live(&s, &Store::lastLiveReadChanged);
    // The holder pid 99991 is not signalled; the request goes to the sleeper, the process the row
    // was created for.
    s.quit(liveRow(99991, "coreaudiod", "PreventUserIdleSystemSleep", "Sleeper", sleeperPID()));
    EXPECT_EQ(toastText(), "Asked Sleeper to quit");
    EXPECT_EQ(toastSymbol(), "checkmark");
    EXPECT_TRUE(sleeper.waitForFinished(10000));
    // SIGTERM ends sleep abnormally, so Qt reports a crash exit whose code is the signal number.
    EXPECT_EQ(sleeper.exitStatus(), QProcess::CrashExit) << "ended by its signal";
    EXPECT_EQ(sleeper.exitCode(), SIGTERM);

    // The live state is read again once the app has had time to go, 1.5 seconds later.
    clock.step(1499ms);
    // Draining the pool and the posted events shows that no read was even started 1 ms before the
    // delay ends.
    Background::pool().waitForDone();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(live.count(), 0);
    clock.step(1ms);
    EXPECT_TRUE(live.wait(10000));
}

TEST_F(StoreQuitTest, LiveRowWhoseOwnerHasGoneIsReportedAndReadAtOnce) {
    Store& s = makeStore();
    QSignalSpy live(&s, &Store::lastLiveReadChanged);
    // The test expects no process to run at this pid, so the store reports the app as already
    // gone.
    s.quit(liveRow(0x3FFFFFF0, "Player", "PreventUserIdleSystemSleep", "Player"));
    EXPECT_EQ(toastText(), "Player has already quit");
    EXPECT_EQ(toastSymbol(), "checkmark");
    // A read started at once has finished when the pool is idle; one held back would not have begun.
    Background::pool().waitForDone();
    QCoreApplication::sendPostedEvents();
    // Exactly one read has finished, which means it started at once rather than after the
    // 1.5-second delay.
    EXPECT_EQ(live.count(), 1);
}

// A process that replaces its program (exec()) keeps its pid and its start time: the program the row stood
// for is gone, and the one running in its place is not asked to quit.
TEST_F(StoreQuitTest, LiveRowWhoseProcessRunsAnotherProgramNowIsReportedGone) {
    const QString shell = path("dormio-test-shell");
    ASSERT_TRUE(QFile::copy("/bin/sh", shell));
    QProcess replaced;
    // The shell waits for one line and then execs the sleeper copy, keeping its pid.
    replaced.start(shell, {"-c", "read line; exec \"$0\" 30", path("dormio-test-sleeper")});
    ASSERT_TRUE(replaced.waitForStarted());
    const auto pid = static_cast<int32_t>(replaced.processId());
    const LiveRow row = liveRow(pid, "dormio-test-shell", "PreventUserIdleSystemSleep", "Shell");
    // The row is stamped while the shell is still the program at that pid.
    ASSERT_TRUE(row.owner);
    // The newline lets the shell go on to its exec.
    replaced.write("\n");
    const QString exe = QStringLiteral("/proc/%1/exe").arg(pid);
    // Linux's /proc link shows when the pid runs the sleeper copy.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QFile::symLinkTarget(exe) == path("dormio-test-sleeper"); }, 10000));
    ASSERT_EQ(RunningApps::stamp(pid)->startTime, row.owner->startTime) << "the same process";

    Store& s = makeStore();
    s.quit(row);
    EXPECT_EQ(toastText(), "Shell has already quit");
    EXPECT_EQ(toastSymbol(), "checkmark");
    // The sleeper now at that pid is still running, so no signal was sent.
    EXPECT_FALSE(replaced.waitForFinished(200)) << "the program running now was left alone";
    replaced.kill();
    replaced.waitForFinished();
}

TEST_F(StoreQuitTest, KeptAwakeRowFindsItsRunningUserApp) {
    Store& s = makeStore();
    // A kept-awake row finds its app by the process matching the executable name, or by its name
    // matching the entry's Name.
    const auto byExecutable = s.runningApp(keptAwakeRow("dormio-test-sleeper", "Something else", true));
    ASSERT_TRUE(byExecutable);
    EXPECT_EQ(byExecutable->pid, sleeperPID());
    const auto byName = s.runningApp(keptAwakeRow("sleeperd", "Sleeper", true));
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->pid, sleeperPID());
    // A row not marked as a user app never finds one, even when the names match.
    EXPECT_FALSE(s.runningApp(keptAwakeRow("dormio-test-sleeper", "Sleeper", false)))
        << "only user apps are quit";
    EXPECT_FALSE(s.runningApp(keptAwakeRow("nothing", "Nothing", true)));
}

TEST_F(StoreQuitTest, KeptAwakeRowOfAUserAppIsAskedToQuit) {
    Store& s = makeStore();
    s.quit(keptAwakeRow("dormio-test-sleeper", "Sleeper", true));
    EXPECT_EQ(toastText(), "Asked Sleeper to quit");
    EXPECT_EQ(toastSymbol(), "checkmark");
    EXPECT_TRUE(sleeper.waitForFinished(10000));
}

TEST_F(StoreQuitTest, KeptAwakeRowThatIsNoUserAppIsNotRunning) {
    Store& s = makeStore();
    QSignalSpy live(&s, &Store::lastLiveReadChanged);
    s.quit(keptAwakeRow("dormio-test-sleeper", "dormio-test-sleeper", false));
    EXPECT_EQ(toastText(), "dormio-test-sleeper isn’t running");
    EXPECT_EQ(toastSymbol(), "checkmark");
    // Neither a signal nor a live read follows.
    EXPECT_FALSE(sleeper.waitForFinished(100));
    EXPECT_FALSE(live.wait(200));
}

using StoreLoginItemTest = StoreTest;

TEST_F(StoreLoginItemTest, SwitchingOnAndOffFollowsTheRegistration) {
    Store& s = makeStore();
    EXPECT_FALSE(s.loginItemEnabled());
    s.setLoginItem(true);
    EXPECT_TRUE(s.loginItemEnabled());
    EXPECT_FALSE(s.loginItemMessage());
    // A store made afterwards reads the registration back and sees it switched on.
    EXPECT_TRUE(Store(Platform::system(), toast).loginItemEnabled()) << "a new store asks the registration";
    s.setLoginItem(false);
    EXPECT_FALSE(s.loginItemEnabled());
    EXPECT_FALSE(s.loginItemMessage());
}

// The autostart entry that can't be changed is named with its folder or file and the system's reason, and
// the user is sent to the desktop's own list of startup applications.
TEST_F(StoreLoginItemTest, RefusedChangeIsExplainedAndTheSwitchShowsTheRealState) {
    const QString autostart = path("config/autostart");
    struct Case {
        const char* what;
        QString obstacle; // made as a folder
        bool on;
        bool enabledBefore, enabledAfter;
        QString reason;
    };
    const Case cases[] = {
        {"switching on, a file where the folder should be",
         {},
         true,
         false,
         false,
         "the folder “" + autostart + "” can’t be created: Not a directory"},
        {"switching on, a folder where the entry should be", autostart + "/dormio.desktop/inside", true,
         false, false, "the file “" + autostart + "/dormio.desktop” can’t be written: Is a directory"},
        {"switching off, a folder where the entry should be", autostart + "/dormio.desktop/inside", false,
         false, false, "the file “" + autostart + "/dormio.desktop” can’t be removed: Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The config folder is rebuilt for each case so that no earlier obstacle remains.
        QDir(path("config")).removeRecursively();
        QDir().mkpath(path("config"));
        if (c.obstacle.isEmpty())
            writeFile(autostart, "a file where the folder should be");
        else
            QDir().mkpath(c.obstacle);
        Store& s = makeStore();
        ASSERT_EQ(s.loginItemEnabled(), c.enabledBefore);
        s.setLoginItem(c.on);
        // After a failure the switch shows the state actually found on disk, which here stays off.
        EXPECT_EQ(s.loginItemEnabled(), c.enabledAfter);
        EXPECT_EQ(s.loginItemMessage(), "Dormio’s autostart entry couldn’t be changed (" + c.reason +
                                            "). You can add Dormio in your desktop’s list of startup "
                                            "applications.");
    }
}

} // namespace
} // namespace dormio::testing
