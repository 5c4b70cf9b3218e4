#include "Dormio/UI/Shell/DormioApp.h"

#include "Dormio/Core/Store.h"
#include "Dormio/UI/Kit/Theme.h"
#include "Dormio/UI/Shell/AboutBox.h"
#include "Dormio/UI/Shell/KeepsRunningNotice.h"
#include "Dormio/UI/Shell/MainWindow.h"
#include "Dormio/UI/Shell/MenuCommands.h"
#include "Dormio/UI/Shell/SettingsWindow.h"
#include "Dormio/UI/Shell/TrayIcon.h"
#include "Dormio/UI/Shell/TrayPresence.h"
#include "OstrelKit/Ostrel.h"
#include "OstrelKit/Windows/WindowHost.h"

#include <QApplication>

namespace dormio {

DormioApp::DormioApp(Store& store, QObject* parent)
    : QObject(parent), store_(store), tray_(new TrayIcon(store, this)) {
    QApplication::setQuitOnLastWindowClosed(false);
    connect(tray_, &TrayIcon::openMainWindow, this, &DormioApp::showMainWindow);
    // The tour is a sheet of the main window: asked for from the menu bar extra or the settings window,
    // it first needs that window on screen. Connected before the window exists, so the window shows
    // before its root view opens the sheet.
    connect(&store_, &Store::showWelcomeChanged, this, [this] {
        if (store_.showWelcome()) showMainWindow();
    });
    main_ = new MainWindow(store_);
    connect(main_->commands(), &DormioCommands::settingsRequested, this, &DormioApp::showSettings);
    connect(main_->commands(), &DormioCommands::aboutRequested, this, &DormioApp::showAbout);
    // Without a tray the menu bar extra's window still opens, from the main window's Window menu.
    PanelTray& tray = *store_.platform().tray;
    const auto followTray = [this, &tray] {
        main_->commands()->windowMenu->setVisible(!tray.available().value_or(false));
    };
    connect(&tray, &PanelTray::availableChanged, this, followTray);
    new TrayPresence(tray, this);
    followTray();
    notice_ = new KeepsRunningNotice(store_, *main_, this);
    connect(main_->commands(), &DormioCommands::menuBarWindowRequested, this,
            &DormioApp::toggleMenuBarWindow);
}

DormioApp::~DormioApp() {
    delete settings_;
    delete main_;
}

void DormioApp::launch() {
    // The brand is the same in both appearances.
    Ostrel::start(
        {Theme::brandIndigo.resolve(Appearance::light), Theme::brandRose.resolve(Appearance::light)});
    main_->show();
}

void DormioApp::start() {
    store_.start(true);
    if (!store_.welcomeDone()) store_.setShowWelcome(true);
}

void DormioApp::showMainWindow() {
    main_->bringForward();
}

void DormioApp::toggleMenuBarWindow() {
    tray_->togglePopupBeside(*main_);
}

void DormioApp::showSettings() {
    const bool made = !settings_;
    if (made) {
        settings_ = new SettingsWindow(store_);
        settings_->setAttribute(Qt::WA_DeleteOnClose);
    }
    settings_->show();
    // A new window opens where About and Software Update open; an open one stays where the user put it.
    if (made) WindowHost::centre(settings_);
    settings_->raise();
    settings_->activateWindow();
}

void DormioApp::showAbout() {
    if (!about_) {
        about_ = new AboutBox(main_);
        about_->setAttribute(Qt::WA_DeleteOnClose);
    }
    about_->show();
    about_->raise();
    about_->activateWindow();
}

} // namespace dormio
