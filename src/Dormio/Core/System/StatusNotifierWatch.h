#pragma once

// Tells when the desktop's tray of StatusNotifier items may have come or gone: the watcher that trays
// register with taking or leaving its name on the session bus (a panel started, restarted or ended, an
// extension switched on or off), or a tray registering with it as its host or leaving it. What is there
// now is the application's to ask of Qt, which shows the icon.

#include <QDBusConnection>
#include <QObject>

namespace dormio {

class StatusNotifierWatch : public QObject {
    Q_OBJECT
public:
    explicit StatusNotifierWatch(QDBusConnection session = QDBusConnection::sessionBus(),
                                 QObject* parent = nullptr);

signals:
    void changed();
};

} // namespace dormio
