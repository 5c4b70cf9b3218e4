#include "Dormio/UI/Shell/TrayPresence.h"

#include "Dormio/Core/System/PanelTray.h"
#include "Dormio/Core/System/StatusNotifierWatch.h"

#include <QGuiApplication>

namespace dormio {

TrayPresence::TrayPresence(PanelTray& tray, QObject* parent, QDBusConnection session, Question ask)
    : QObject(parent), tray_(tray), ask_(std::move(ask)) {
    connect(new StatusNotifierWatch(std::move(session), this), &StatusNotifierWatch::changed, this,
            &TrayPresence::askAgain);
    // X11's tray is told of on the platform's native interface, whose header Qt keeps to itself; it is a
    // QObject by its first and only base, as Qt's own tray icon connects to it.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        connect(reinterpret_cast<QObject*>(QGuiApplication::platformNativeInterface()),
                SIGNAL(systemTrayWindowChanged(QScreen*)), this, SLOT(askAgain()));
    askAgain();
}

void TrayPresence::askAgain() {
    tray_.setAvailable(ask_());
}

} // namespace dormio
