#pragma once

// Whether the desktop has a tray for the moon, as Qt, which shows the icon, answers: asked when the
// application starts and again whenever the desktop says its tray may have come or gone, by the
// StatusNotifier watcher on the session bus or, on X11, by the tray's window. The answer goes to the
// platform's tray, which the moon, the Window menu and the texts that name the moon's place follow.
//
// Qt settles at its first answer whether it shows the icon on the session bus's tray or in X11's for the
// whole run; a tray of only the other kind that comes later cannot take the icon, and Qt's answer says so.

#include <QDBusConnection>
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>

namespace dormio {

class PanelTray;

class TrayPresence : public QObject {
    Q_OBJECT
public:
    using Question = std::function<bool()>;

    // `ask` stands for Qt's answer where a test hears a bus of its own.
    TrayPresence(PanelTray& tray, QObject* parent, QDBusConnection session = QDBusConnection::sessionBus(),
                 Question ask = &QSystemTrayIcon::isSystemTrayAvailable);

private slots:
    void askAgain();

private:
    PanelTray& tray_;
    Question ask_;
};

} // namespace dormio
