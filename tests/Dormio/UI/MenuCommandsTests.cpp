/*
 * Checks that DormioCommands fills a QMainWindow's menu bar and that its actions drive the shared
 * Store or emit requests to the application. Each fixture test first builds a store, and usually
 * loads three nights into it, before constructing the commands against that store and the window.
 * titles() reads the menus back from the window. The tests then trigger actions directly, or press
 * keys on an active window. They check the store's page and selected night, the toast, or the
 * signal counts.
 */
#include "Dormio/Core/Toast.h"
#include "Dormio/UI/Shell/MenuCommands.h"
#include "OstrelKit/Windows/WindowHost.h"
#include "StoreTests.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace dormio {
namespace {

class MenuCommandsTest : public testing::StoreTest {
protected:
    // The commands build their menus on this window's menu bar, so titles() and the keyboard test
    // read and drive them through it.
    QMainWindow window;
    // Stays null until storeWithNights() or a test body creates it, so every use of commands->
    // must come after one of those.
    std::unique_ptr<DormioCommands> commands;

    // A store holding the three nights before today, oldest first.
    Store& storeWithNights() {
        // The log is written before the store is made, and read once before the commands are
        // built, so the store already holds the three nights when the menus are created.
        writeLog(testing::recentNights(3));
        Store& store = makeStore();
        readLogOnce();
        commands = std::make_unique<DormioCommands>(store, &window);
        return store;
    }

    // Index 0 is the oldest night and 2 is the most recent, so at() throws if fewer than index + 1
    // nights were loaded.
    std::string nightID(size_t index) const { return store->nights().at(index).id; }

    // Top-level titles are matched with their '&' mnemonic markers removed, so "&Go" matches "Go".
    // Separators become an em dash so the expected lists can show where they fall. An unknown menu
    // gives an empty list.
    QStringList titles(const QString& menu) const {
        QStringList result;
        for (QAction* top : window.menuBar()->actions())
            if (top->text().remove('&') == menu)
                for (QAction* item : top->menu()->actions())
                    result << (item->isSeparator() ? QString("—") : item->text());
        return result;
    }
};

TEST_F(MenuCommandsTest, MenusHoldTheCommandsInOrderWithTheirShortcuts) {
    storeWithNights();
    EXPECT_EQ(titles("Go"), (QStringList{"Last Night", "History", "Right Now", "Battery", "—",
                                         "Previous Night", "Next Night"}));
    EXPECT_EQ(titles("File").first(), "Refresh");
    EXPECT_EQ(titles("Window"), QStringList{"Menu Bar Window"});
    EXPECT_EQ(titles("Help"), (QStringList{"Welcome to Dormio", "—", "About Dormio", "Check for Updates…"}));

    // The welcome action expects an empty key sequence, meaning it has no shortcut. Every listed
    // action must also be enabled.
    const std::pair<QAction*, const char*> shortcuts[] = {
        {commands->refresh, "Ctrl+R"},   {commands->lastNight, "Ctrl+1"}, {commands->history, "Ctrl+2"},
        {commands->rightNow, "Ctrl+3"},  {commands->battery, "Ctrl+4"},   {commands->previousNight, "Ctrl+["},
        {commands->nextNight, "Ctrl+]"}, {commands->settings, "Ctrl+,"},  {commands->welcome, ""}};
    for (const auto& [action, keys] : shortcuts) {
        EXPECT_EQ(action->shortcut(), QKeySequence(keys)) << action->text().toStdString();
        EXPECT_TRUE(action->isEnabled());
    }
}

// The Window menu's window is the menu bar's until a desktop says whether its panel has a tray: on a Linux
// desktop it is the tray's window, tray or none.
TEST_F(MenuCommandsTest, TheWindowMenuNamesTheTraysWindowOnADesktop) {
    Store& store = storeWithNights();
    EXPECT_EQ(titles("Window"), QStringList{"Menu Bar Window"});
    // Whether the desktop reports a tray or not, the title changes from the menu bar's window to
    // the tray's.
    for (const bool tray : {false, true}) {
        store.platform().tray->setAvailable(tray);
        EXPECT_EQ(titles("Window"), QStringList{"Tray Window"}) << (tray ? "a tray" : "no tray");
    }
}

TEST_F(MenuCommandsTest, GoMenuChoosesPages) {
    Store& store = storeWithNights();
    commands->history->trigger();
    EXPECT_EQ(store.page(), Page::history);
    commands->rightNow->trigger();
    EXPECT_EQ(store.page(), Page::now);
    commands->battery->trigger();
    EXPECT_EQ(store.page(), Page::battery);

    // The oldest night is selected first, so the check below can see Last Night move the selection
    // to the newest, which is also the default.
    store.setSelectedNightID(nightID(0));
    commands->lastNight->trigger();
    EXPECT_EQ(store.page(), Page::night);
    EXPECT_EQ(store.selectedNightID(), store.defaultNightID());
    EXPECT_EQ(store.selectedNightID(), nightID(2));
}

TEST_F(MenuCommandsTest, StepsBetweenNightsAndStopsAtTheEnds) {
    Store& store = storeWithNights();
    store.setSelectedNightID(nightID(1));
    store.setPage(Page::battery);
    // From any page, stepping switches to the night page as well as moving the selection.
    commands->previousNight->trigger();
    EXPECT_EQ(store.page(), Page::night);
    EXPECT_EQ(store.selectedNightID(), nightID(0));

    store.setPage(Page::history);
    // Already at the oldest night, Previous stays there rather than wrapping.
    commands->previousNight->trigger();
    EXPECT_EQ(store.page(), Page::night);
    EXPECT_EQ(store.selectedNightID(), nightID(0));

    store.setSelectedNightID(nightID(2));
    store.setPage(Page::now);
    // Already at the newest night, Next stays there.
    commands->nextNight->trigger();
    EXPECT_EQ(store.page(), Page::night);
    EXPECT_EQ(store.selectedNightID(), nightID(2));
    commands->previousNight->trigger();
    EXPECT_EQ(store.selectedNightID(), nightID(1));
}

TEST_F(MenuCommandsTest, LastNightWithoutNightsSelectsNone) {
    // No log is written, so the store has no nights and the stale selection must be cleared to
    // nullopt.
    Store& store = makeStore();
    commands = std::make_unique<DormioCommands>(store, &window);
    store.setSelectedNightID("2001-01-01");
    commands->lastNight->trigger();
    EXPECT_EQ(store.page(), Page::night);
    EXPECT_EQ(store.selectedNightID(), std::nullopt);
}

TEST_F(MenuCommandsTest, KeyboardShortcutsReachTheStore) {
    Store& store = storeWithNights();
    window.show();
    QApplication::setActiveWindow(&window);
    // Shortcuts are delivered only to the active window, so the test stops here if activation
    // fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(store.page(), Page::history);
    store.setSelectedNightID(nightID(2));
    // Ctrl+[ from the newest night, nightID(2), lands on nightID(1).
    QTest::keyClick(&window, Qt::Key_BracketLeft, Qt::ControlModifier);
    EXPECT_EQ(store.page(), Page::night);
    EXPECT_EQ(store.selectedNightID(), nightID(1));
    QSignalSpy settings(commands.get(), &DormioCommands::settingsRequested);
    QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(settings.count(), 1);
}

TEST_F(MenuCommandsTest, WelcomeShowsTheTour) {
    Store& store = storeWithNights();
    commands->welcome->trigger();
    EXPECT_TRUE(store.showWelcome());
}

TEST_F(MenuCommandsTest, RefreshReadsTheLogAndAnnouncesIt) {
    Store& store = storeWithNights();
    QSignalSpy shown(&toast, &Toast::currentChanged);
    commands->refresh->trigger();
    // Loading is already true straight after the trigger, before the read completes.
    EXPECT_TRUE(store.loading());
    waitForLogRead();
    // The toast is polled because it appears only once the log read has finished.
    ASSERT_TRUE(testing::waitUntil([&] { return shown.count() > 0 && toast.current(); }));
    EXPECT_TRUE(toast.current()->text.startsWith("Power log read ·"));
}

TEST_F(MenuCommandsTest, SettingsAndAboutAreAskedOfTheApplication) {
    storeWithNights();
    QSignalSpy settings(commands.get(), &DormioCommands::settingsRequested);
    QSignalSpy about(commands.get(), &DormioCommands::aboutRequested);
    QSignalSpy menuBarWindow(commands.get(), &DormioCommands::menuBarWindowRequested);
    commands->settings->trigger();
    commands->about->trigger();
    commands->menuBarWindow->trigger();
    EXPECT_EQ(settings.count(), 1);
    EXPECT_EQ(about.count(), 1);
    EXPECT_EQ(menuBarWindow.count(), 1);
}

// The tests run from the build tree, a copy without a bundle: the update window says it cannot update.
TEST_F(MenuCommandsTest, CheckForUpdatesAsksTheKitForACheck) {
    storeWithNights();
    commands->checkForUpdates->trigger();
    ASSERT_TRUE(testing::waitUntil([] {
        // The update window is looked up by the name "update" and polled until visible, because it
        // need not appear within the trigger call.
        QWidget* window = WindowHost::window("update");
        return window && window->isVisible();
    }));
    QStringList texts;
    for (const QLabel* label : WindowHost::window("update")->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("This copy of Dormio isn’t set up to update itself."));
    // Closed so the window does not remain for later tests.
    WindowHost::window("update")->close();
}

} // namespace
} // namespace dormio
