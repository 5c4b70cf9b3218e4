/*
 * Tests that the store takes live assertions, running apps, battery figures, quit requests and the
 * login item state from the Platform it is given. Each test builds a FakePlatform with an
 * assertion listing written to a file, two processes and a battery. A live read is triggered with
 * refreshNow and finishes asynchronously, which is why readLiveOnce waits for lastLiveReadChanged.
 * The quit tests check that a row is signalled only while the process at its pid still runs the
 * program the row was stamped with.
 */
#include "AssertionListing.h"
#include "FakePlatform.h"
#include "StoreTests.h"

namespace dormio::testing {
namespace {

// A store over a machine of the test's making: nothing of this machine is read, asked or signalled.
class StorePlatformTest : public StoreTest {
protected:
    // Records what the store asks of it: battery reads, app snapshots, pids asked to quit and
    // login item requests.
    FakePlatform fake;

    void SetUp() override {
        StoreTest::SetUp();
        // Two assertions, pid 4242 held by a user app and pid 4343 by a plain process, become the
        // two live rows.
        writeFile(
            path("assertions.txt"),
            LogLines::assertionListing(
                {"   pid 4242(player): [0x01] 00:45:00 PreventUserIdleSystemSleep named: \"Playing\"",
                 "   pid 4343(indexer): [0x02] 00:10:00 PreventUserIdleSystemSleep named: \"Indexing\""}));
        fake.apps->run(userApp(4242, "Player Deluxe", "/opt/player/bin/player"));
        fake.apps->runProcess(4343, "/usr/libexec/indexer");
        BatteryInfo battery;
        battery.percent = 61;
        battery.designCapacity = 5000;
        battery.maxCapacity = 4500;
        fake.battery->info = battery;
    }

    void readLiveOnce() {
        // The spy exists before refreshNow, so a signal that comes quickly is not missed.
        QSignalSpy read(store.get(), &Store::lastLiveReadChanged);
        store->refreshNow();
        ASSERT_TRUE(read.wait(10000));
    }
};

TEST_F(StorePlatformTest, TheLiveReadAndTheBatteryFiguresComeFromThePlatform) {
    Store& s = makeStore(fake.platform());
    readLiveOnce();

    ASSERT_EQ(s.live().size(), 2u);
    // Rows follow the listing's order: the user app is named from its entry, while the plain
    // process takes its executable's base name and is marked as no user app.
    EXPECT_EQ(s.live()[0].identity,
              (AppIdentity{"Player Deluxe", "/opt/player/bin/player", std::nullopt, true}));
    EXPECT_EQ(s.live()[1].identity, (AppIdentity{"indexer", "/usr/libexec/indexer", std::nullopt, false}));
    ASSERT_TRUE(s.battery());
    EXPECT_EQ(s.battery()->percent, 61);
    // 4500 of a 5000 design capacity gives a health of 90 percent.
    EXPECT_EQ(s.battery()->healthPercent(), 90);
    EXPECT_EQ(fake.battery->reads, 1);
    // Each live read asks the platform once for the battery and takes one snapshot of the running
    // apps.
    EXPECT_EQ(fake.apps->snapshots, 1) << "one snapshot of the running applications per live read";

    // A battery gone from the machine clears the figures at the next read.
    fake.battery->info.reset();
    readLiveOnce();
    EXPECT_FALSE(s.battery());
}

TEST_F(StorePlatformTest, KeptAwakeRowsAndQuitsUseTheRunningAppsAndTheQuitSignal) {
    Store& s = makeStore(fake.platform());
    readLiveOnce();
    Night night = storedNight("2026-01-02", Date{0}, Date{3600});
    night.keptAwake = {KeptAwake{"player", "Playing", "PreventUserIdleSystemSleep", 600}};
    // The stored process name "player" is matched to the running app with pid 4242, which lends
    // the row its display name.
    const std::vector<KeptAwakeRow> rows = s.keptAwakeRows(night);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].identity.name, "Player Deluxe");
    ASSERT_TRUE(s.runningApp(rows[0]));
    EXPECT_EQ(s.runningApp(rows[0])->pid, 4242);

    s.quit(s.live()[0]);
    EXPECT_EQ(fake.quit->asked, std::vector<int32_t>{4242});
    EXPECT_EQ(toastText(), "Asked Player Deluxe to quit");
    // Quitting from a kept-awake row signals the same pid as quitting from the live row.
    s.quit(rows[0]);
    EXPECT_EQ(fake.quit->asked, (std::vector<int32_t>{4242, 4242}));

    // A refused request changes both the toast text and its symbol.
    fake.quit->answer = QuitRequest::refused;
    s.quit(s.live()[0]);
    EXPECT_EQ(toastText(), "Player Deluxe didn’t respond to Quit");
    EXPECT_EQ(toastSymbol(), "exclamationmark.circle");
}

// The app of a live row is gone by the click, though its pid runs on: it quit and the pid went to another
// app, or the process replaced its program with another (exec(), which keeps the pid and the start time).
// The app running there now is never asked to quit.
TEST_F(StorePlatformTest, AQuitSignalsOnlyTheProcessTheRowStoodFor) {
    Store& s = makeStore(fake.platform());
    readLiveOnce();
    const LiveRow player = s.live()[0];
    // The row's owner stamp pairs the start time with the executable path.
    ASSERT_EQ(player.owner, (ProcessStamp{1000, "/opt/player/bin/player"}));

    struct Case {
        const char* what;
        RunningApp now;
    };
    // The app at 4242 differs in program, start time or both; any difference counts as gone.
    const std::vector<Case> cases = {
        {"another program", userApp(4242, "Other App", "/usr/bin/other", 5000)},
        {"the same program started anew", userApp(4242, "Player Deluxe", "/opt/player/bin/player", 5000)},
        {"another program the same process runs", userApp(4242, "Other App", "/usr/bin/other", 1000)},
    };
    for (const Case& c : cases) {
        // Each case replaces whatever runs at 4242.
        fake.apps->end(4242);
        fake.apps->run(c.now);
        QSignalSpy read(&s, &Store::lastLiveReadChanged);
        s.quit(player);
        EXPECT_TRUE(fake.quit->asked.empty()) << c.what;
        EXPECT_EQ(toastText(), "Player Deluxe has already quit") << c.what;
        // Finding the owner gone triggers an immediate live read.
        EXPECT_TRUE(read.wait(10000)) << c.what << ": the live state is read again at once";
    }

    // A row whose owner could not be read is never signalled either.
    LiveRow unread = player;
    unread.owner.reset();
    s.quit(unread);
    EXPECT_TRUE(fake.quit->asked.empty());
}

TEST_F(StorePlatformTest, TheLoginItemSwitchUsesTheService) {
    // The login item state is read once, when the store is made.
    fake.loginItem->state = LoginItemStatus::enabled;
    Store& s = makeStore(fake.platform());
    EXPECT_TRUE(s.loginItemEnabled()) << "the service is asked once, when the store is made";

    s.setLoginItem(false);
    EXPECT_FALSE(s.loginItemEnabled());
    EXPECT_FALSE(s.loginItemMessage());

    fake.loginItem->afterRegistering = LoginItemStatus::requiresApproval;
    s.setLoginItem(true);
    EXPECT_FALSE(s.loginItemEnabled());
    // A registration that needs approval leaves the switch off and tells the user where to approve
    // it.
    EXPECT_EQ(s.loginItemMessage(), "Approve Dormio in System Settings › General › Login Items.");

    fake.loginItem->refusal = "the desktop said no";
    fake.loginItem->state = LoginItemStatus::notRegistered;
    s.setLoginItem(true);
    EXPECT_FALSE(s.loginItemEnabled());
    // The platform's refusal text is carried into the message.
    EXPECT_EQ(s.loginItemMessage(),
              "macOS didn’t accept the change (the desktop said no). You can add Dormio in "
              "System Settings › General › Login Items.");
    // Each setLoginItem call reaches the service once, carrying the requested value.
    EXPECT_EQ(fake.loginItem->requests, (std::vector<bool>{false, true, true}));
}

} // namespace
} // namespace dormio::testing
