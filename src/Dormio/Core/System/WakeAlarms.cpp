/*
 * Lists what can wake the machine from sleep: the alarms set on the real-time clocks under a
 * folder, and the systemd timers marked to wake the system. rtc reads each clock subfolder's
 * wakealarm file directly. timers asks systemd over the given D-Bus connection for every timer
 * unit's object path, then reads each path's Timer properties, and its Unit properties only for
 * timers with WakeSystem set. Every bus call goes through one helper with a two-second timeout,
 * and a failed or empty reply becomes an empty list or map rather than an error.
 */
#include "Dormio/Core/System/WakeAlarms.h"

#include "Dormio/Core/System/BusCall.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QVariantMap>

namespace dormio::WakeAlarms {

namespace {

// Bounds each call so an unresponsive manager cannot stall the listing for long; each timer costs
// one call, and one more when it wakes the system.
constexpr int callTimeoutMs = 2000;
const QString systemd = QStringLiteral("org.freedesktop.systemd1");

QDBusMessage call(const QDBusConnection& bus, const QString& path, const QString& interface,
                  const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(systemd, path, interface, method);
    message.setArguments(arguments);
    return BusCall::call(bus, message, callTimeoutMs);
}

// The object paths of the timer units (ListUnitsByPatterns gives a(ssssssouso); the path is the 7th).
QStringList timerPaths(const QDBusConnection& bus) {
    const QDBusMessage reply = call(
        bus, QStringLiteral("/org/freedesktop/systemd1"), QStringLiteral("org.freedesktop.systemd1.Manager"),
        QStringLiteral("ListUnitsByPatterns"), {QStringList(), QStringList{QStringLiteral("*.timer")}});
    QStringList paths;
    // A failed or empty reply gives no paths, so timers then finds none.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return paths;
    const QDBusArgument units = reply.arguments().first().value<QDBusArgument>();
    units.beginArray();
    while (!units.atEnd()) {
        QString name, description, load, active, sub, following, jobType;
        QDBusObjectPath path, jobPath;
        uint jobId = 0;
        units.beginStructure();
        // Every field of the structure is read in signature order even though only the path is
        // kept; skipping one would misalign the fields after it.
        units >> name >> description >> load >> active >> sub >> following >> path >> jobId >> jobType >>
            jobPath;
        units.endStructure();
        paths << path.path();
    }
    units.endArray();
    return paths;
}

QVariantMap properties(const QDBusConnection& bus, const QString& path, const QString& interface) {
    const QDBusMessage reply = call(bus, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("GetAll"), {interface});
    // The empty map on failure makes WakeSystem read false, so that timer is skipped.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
    return qdbus_cast<QVariantMap>(reply.arguments().first());
}

} // namespace

std::vector<WakeAlarm> rtc(const QString& root) {
    std::vector<WakeAlarm> alarms;
    // Each subfolder is taken as a clock, in name order so the result's order is stable.
    for (const QString& clock : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile file(QDir(root).filePath(clock + QStringLiteral("/wakealarm")));
        if (!file.open(QIODevice::ReadOnly)) continue;
        bool ok = false;
        // Text that does not parse as a number, or a time not above zero, counts as no alarm and
        // is skipped.
        const qlonglong time = file.readAll().trimmed().toLongLong(&ok);
        if (ok && time > 0) alarms.push_back({clock.toStdString(), "RTC wake alarm", time});
    }
    return alarms;
}

std::vector<WakeTimer> timers(const QDBusConnection& bus) {
    std::vector<WakeTimer> found;
    if (!bus.isConnected()) return found;
    for (const QString& path : timerPaths(bus)) {
        const QVariantMap timer = properties(bus, path, QStringLiteral("org.freedesktop.systemd1.Timer"));
        // Only timers that wake the system are kept; their Unit properties are fetched just for
        // them.
        if (!timer.value(QStringLiteral("WakeSystem")).toBool()) continue;
        const QVariantMap unit = properties(bus, path, QStringLiteral("org.freedesktop.systemd1.Unit"));
        // The timer's own Id, the unit it triggers, and the timer's description.
        found.push_back({unit.value(QStringLiteral("Id")).toString().toStdString(),
                         timer.value(QStringLiteral("Unit")).toString().toStdString(),
                         unit.value(QStringLiteral("Description")).toString().toStdString()});
    }
    return found;
}

} // namespace dormio::WakeAlarms
