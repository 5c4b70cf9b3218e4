#include "Dormio/Core/System/StatusNotifierWatch.h"

#include <QDBusServiceWatcher>

namespace dormio {

namespace {

const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");

} // namespace

StatusNotifierWatch::StatusNotifierWatch(QDBusConnection session, QObject* parent) : QObject(parent) {
    if (!session.isConnected()) return;
    // A change of owner is a watcher that went and came back: its trays register with it again.
    auto* name = new QDBusServiceWatcher(watcher, session, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(name, &QDBusServiceWatcher::serviceOwnerChanged, this, &StatusNotifierWatch::changed);
    for (const char* signal : {"StatusNotifierHostRegistered", "StatusNotifierHostUnregistered"})
        session.connect(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher,
                        QString::fromLatin1(signal), this, SIGNAL(changed()));
}

} // namespace dormio
