/*
 * Asks the session bus whether the screen saver is active, trying GNOME's service first and then
 * the freedesktop.org one.
 */
#include "Dormio/Core/System/ScreenSaver.h"

#include <QDBusMessage>

namespace dormio {

std::optional<bool> BusScreenSaver::blanked() {
    if (!session_.isConnected()) return std::nullopt;
    for (const QString& name :
         {QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver")}) {
        // The object path is derived from the service name: org.gnome.ScreenSaver becomes
        // /org/gnome/ScreenSaver.
        const QString path = QLatin1Char('/') + QString(name).replace(QLatin1Char('.'), QLatin1Char('/'));
        const QDBusMessage reply =
            session_.call(QDBusMessage::createMethodCall(name, path, name, QStringLiteral("GetActive")),
                          QDBus::Block, 2000);
        // An error reply, an empty reply or a timeout after 2000 ms moves on to the next service.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            return reply.arguments().first().toBool();
    }
    return std::nullopt;
}

} // namespace dormio
