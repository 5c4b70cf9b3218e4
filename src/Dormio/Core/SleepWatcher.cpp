/*
 * Listens for logind's PrepareForSleep on the system bus, subscribing only after a worker thread
 * finds the bus reachable. When asked to hold sleep, it also keeps a logind delay inhibitor. The
 * lock is asked for right after subscribing, dropped by `letSleep`, and asked for again on each
 * wake. `asking_` keeps a second Inhibit call from starting while one is pending.
 */
#include "Dormio/Core/SleepWatcher.h"

#include "Dormio/Core/OffMainThread.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace dormio {

namespace {

const QString logind = QStringLiteral("org.freedesktop.login1");
const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString manager = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

SleepWatcher::SleepWatcher(bool holdSleep, QObject* parent) : QObject(parent), holdSleep_(holdSleep) {
    // Reaching the system bus takes as long as the bus takes to answer, which must not hold the main thread;
    // once reached, the connection is shared and subscribing to it is quick.
    offMainThread(
        this, [] { return QDBusConnection::systemBus().isConnected(); },
        [this](bool reached) {
            // Without the system bus there is neither a subscription nor a lock.
            if (!reached) return;
            QDBusConnection::systemBus().connect(logind, logindPath, manager,
                                                 QStringLiteral("PrepareForSleep"), this,
                                                 SLOT(prepareForSleep(bool)));
            takeLock();
        });
}

void SleepWatcher::prepareForSleep(bool sleeping) {
    if (sleeping) {
        emit goingToSleep();
        return;
    }
    // The lock is asked for before `woke` is emitted, so the next sleep can be delayed too. The
    // reply arrives later, though.
    takeLock();
    emit woke();
}

void SleepWatcher::letSleep() {
    // Dropping the held descriptor is how a logind inhibitor is released. Once the optional is
    // empty, `takeLock` may ask again.
    lock_.reset();
}

void SleepWatcher::takeLock() {
    if (!holdSleep_ || lock_ || asking_) return;
    QDBusMessage inhibit =
        QDBusMessage::createMethodCall(logind, logindPath, manager, QStringLiteral("Inhibit"));
    // Inhibit takes what, who, why and mode. The "delay" mode only postpones the sleep; it cannot
    // block it.
    inhibit << QStringLiteral("sleep") << QStringLiteral("Dormio")
            << QStringLiteral("Noting what woke the machine") << QStringLiteral("delay");
    asking_ = true;
    auto* call = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(inhibit), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call] {
        call->deleteLater();
        asking_ = false;
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *call;
        // A failed call or an invalid descriptor leaves no lock. The next wake asks again, since
        // `asking_` is already cleared.
        if (reply.isValid() && reply.value().isValid()) lock_ = reply.value();
    });
}

} // namespace dormio
