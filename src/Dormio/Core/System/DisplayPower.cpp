/*
 * Tells whether the displays are dark from two places: Mutter's PowerSaveMode property, read over
 * the session bus through `BusCall`, and the DRM outputs the kernel lists in a folder.
 * `SystemDisplayPower::dark` asks Mutter first and trusts a non-zero mode, then lets the kernel's
 * outputs decide, and falls back on Mutter's "on" only when the kernel lists no connected output.
 */
#include "Dormio/Core/System/DisplayPower.h"

#include "Dormio/Core/System/BusCall.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>

namespace dormio {

namespace DisplayPower {

namespace {

// A small attribute of the kernel's, without its line end; empty where there is none.
QByteArray attribute(const QString& path) {
    QFile file(path);
    // At most 64 bytes are read, with surrounding whitespace trimmed; a file that cannot be opened
    // reads as empty, which never equals any expected value.
    return file.open(QIODevice::ReadOnly) ? file.read(64).trimmed() : QByteArray();
}

} // namespace

std::optional<int> mutterMode(const QDBusConnection& session) {
    if (!session.isConnected()) return std::nullopt;
    const QString name = QStringLiteral("org.gnome.Mutter.DisplayConfig");
    QDBusMessage get = QDBusMessage::createMethodCall(name, QStringLiteral("/org/gnome/Mutter/DisplayConfig"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << name << QStringLiteral("PowerSaveMode");
    const QDBusMessage reply = BusCall::call(session, get, 2000);
    // An error reply, a timeout or an empty reply all give none, the same as Mutter not running.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    bool isNumber = false;
    const int mode = reply.arguments().first().value<QDBusVariant>().variant().toInt(&isNumber);
    // The property arrives wrapped in a bus variant; -1 or anything outside 0–3 counts as not
    // known.
    if (!isNumber || mode < 0 || mode > 3) return std::nullopt;
    return mode;
}

std::optional<bool> outputsDark(const QString& drmFolder) {
    const QDir drm(drmFolder);
    bool connected = false;
    // The outputs are listed by their card: "card0-eDP-1", "card1-HDMI-A-1".
    for (const QString& output :
         drm.entryList({QStringLiteral("card*-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Outputs whose status is not "connected" are skipped entirely and do not count toward the
        // result.
        if (attribute(drm.filePath(output + QStringLiteral("/status"))) != "connected") continue;
        connected = true;
        // One lit output is enough to answer "not dark" at once; a connected output that is
        // disabled or whose power is anything but "On" counts as dark.
        if (attribute(drm.filePath(output + QStringLiteral("/enabled"))) == "enabled" &&
            attribute(drm.filePath(output + QStringLiteral("/dpms"))) == "On")
            return false;
    }
    return connected ? std::optional(true) : std::nullopt;
}

} // namespace DisplayPower

std::optional<bool> SystemDisplayPower::dark() {
    const std::optional<int> mode = DisplayPower::mutterMode(session_ ? *session_ : BusCall::session());
    // Any standby, suspend or off mode is taken as dark without looking at the kernel.
    if (mode && *mode != 0) return true;
    if (const std::optional<bool> outputs = DisplayPower::outputsDark(drmFolder_)) return outputs;
    // Reached only when the kernel lists no connected output: Mutter's 0 then says lit, and with
    // neither answering nothing is known.
    return mode ? std::optional(false) : std::nullopt;
}

} // namespace dormio
