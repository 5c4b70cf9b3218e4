/*
 * Asks logind over the system bus whether the machine is docked, reading its Manager's Docked
 * property through `BusCall`, on the connection given at construction or else on the readers'
 * shared system connection.
 */
#include "Dormio/Core/System/Dock.h"

#include "Dormio/Core/System/BusCall.h"

#include <QDBusMessage>
#include <QDBusVariant>

namespace dormio {

std::optional<bool> LogindDock::docked() {
    const QDBusConnection system = system_ ? *system_ : BusCall::system();
    if (!system.isConnected()) return std::nullopt;
    QDBusMessage get = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.login1.Manager") << QStringLiteral("Docked");
    const QDBusMessage reply = BusCall::call(system, get, 2000);
    // An error reply or timeout after two seconds gives none rather than a guess.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    const QVariant value = reply.arguments().first().value<QDBusVariant>().variant();
    // A reply that is not a boolean is treated as no answer.
    if (value.typeId() != QMetaType::Bool) return std::nullopt;
    return value.toBool();
}

} // namespace dormio
