#include "Dormio/Core/System/BusCall.h"

#include <map>
#include <memory>
#include <mutex>

namespace dormio::BusCall {

namespace {

// One lock for each connection, by its name; made at the first call on it and kept for the run.
std::mutex& lockOf(const QString& connection) {
    static std::mutex guard;
    static std::map<QString, std::unique_ptr<std::mutex>> locks;
    const std::lock_guard lock(guard);
    std::unique_ptr<std::mutex>& made = locks[connection];
    if (!made) made = std::make_unique<std::mutex>();
    return *made;
}

} // namespace

QDBusConnection system() {
    return QDBusConnection::connectToBus(QDBusConnection::SystemBus, QStringLiteral("dormio-readers-system"));
}

QDBusConnection session() {
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                         QStringLiteral("dormio-readers-session"));
}

QDBusMessage call(const QDBusConnection& bus, const QDBusMessage& message, int timeoutMs) {
    const std::lock_guard oneAtATime(lockOf(bus.name()));
    return QDBusConnection(bus).call(message, QDBus::Block, timeoutMs);
}

} // namespace dormio::BusCall
