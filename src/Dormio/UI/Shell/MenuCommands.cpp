/*
 * Builds the main window's menu bar of File, Go, Window and Help, and keeps each action in a
 * public member. Most actions act on the Store directly. Settings, About and the menu-bar window
 * only emit signals, which the application object connects to the windows it owns. The object is
 * parented to the window, so it lives as long as the menus it fills.
 */
#include "Dormio/UI/Shell/MenuCommands.h"

#include "Dormio/Core/Store.h"
#include "Dormio/UI/Pages/SourceTexts.h"
#include "OstrelKit/Ostrel.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace dormio {

namespace {

// The menu is the connection's context, so the connection ends with the menu; an empty key
// sequence leaves the action without a shortcut.
QAction* add(QMenu* menu, const QString& title, const QKeySequence& shortcut, std::function<void()> run) {
    QAction* action = menu->addAction(title);
    action->setShortcut(shortcut);
    QObject::connect(action, &QAction::triggered, menu, std::move(run));
    return action;
}

// Qt::CTRL is the Command key on macOS and Ctrl elsewhere, so each Go shortcut follows the
// platform.
QKeySequence command(int key) {
    return QKeySequence(Qt::CTRL | key);
}

} // namespace

DormioCommands::DormioCommands(Store& store, QMainWindow* window) : QObject(window), store_(store) {
    QMenuBar* bar = window->menuBar();

    QMenu* file = bar->addMenu("&File");
    refresh = add(file, "Refresh", command(Qt::Key_R), [this] { store_.refresh(true); });
    file->addSeparator();
    // The platform's Preferences key is empty on most Linux desktops: Ctrl+, as on the Mac.
    settings = add(file, "Settings…", command(Qt::Key_Comma), [this] { emit settingsRequested(); });
    settings->setMenuRole(QAction::PreferencesRole);
    file->addSeparator();
    closeWindow = add(file, "Close Window", QKeySequence::Close, [window] { window->close(); });
    quit = add(file, "Quit Dormio", QKeySequence::Quit, [] { QApplication::quit(); });
    quit->setMenuRole(QAction::QuitRole);

    QMenu* go = bar->addMenu("&Go");
    // Switches to the night page and selects the store's default night, which may be none when no
    // night exists.
    lastNight = add(go, "Last Night", command(Qt::Key_1), [this] {
        store_.setPage(Page::night);
        store_.setSelectedNightID(store_.defaultNightID());
    });
    history = add(go, "History", command(Qt::Key_2), [this] { store_.go(Page::history); });
    rightNow = add(go, "Right Now", command(Qt::Key_3), [this] { store_.setPage(Page::now); });
    battery = add(go, "Battery", command(Qt::Key_4), [this] { store_.setPage(Page::battery); });
    go->addSeparator();
    // The night page is set before stepping, so Previous and Next work and show their result from
    // any page.
    previousNight = add(go, "Previous Night", command(Qt::Key_BracketLeft), [this] {
        store_.setPage(Page::night);
        store_.step(-1);
    });
    nextNight = add(go, "Next Night", command(Qt::Key_BracketRight), [this] {
        store_.setPage(Page::night);
        store_.step(1);
    });

    QMenu* windows = bar->addMenu("&Window");
    // The Window menu's own action is kept so that the application can hide the whole menu when a
    // tray is available.
    windowMenu = windows->menuAction();
    // Starts without a title; nameWindow sets it now and again whenever the data sources change.
    menuBarWindow = add(windows, {}, {}, [this] { emit menuBarWindowRequested(); });
    // Named for the place the moon has on this desktop, which the desktop may tell later.
    const auto nameWindow = [this] { menuBarWindow->setText(SourceTexts::moonWindow(store_.dataSources())); };
    connect(&store_, &Store::dataSourcesChanged, this, nameWindow);
    nameWindow();

    QMenu* help = bar->addMenu("&Help");
    welcome = add(help, "Welcome to Dormio", {}, [this] { store_.setShowWelcome(true); });
    help->addSeparator();
    about = add(help, "About Dormio", {}, [this] { emit aboutRequested(); });
    about->setMenuRole(QAction::AboutRole);
    checkForUpdates = OstrelCommands::add(help, about);
}

} // namespace dormio
