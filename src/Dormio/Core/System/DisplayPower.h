#pragma once

// Whether the display is dark: its power, not whether the session is locked (a lock screen waiting for the
// password is lit, and the session stays locked when the display turns off). GNOME's compositor says it on
// the session bus (Mutter's PowerSaveMode); the kernel says it on every desktop, Wayland or X11, in the power
// state of each connected output, which the compositor or the X server sets (/sys/class/drm/card*-*/dpms).

#include <QDBusConnection>
#include <QString>
#include <optional>

namespace dormio {

class DisplayPowerSource {
public:
    virtual ~DisplayPowerSource() = default;
    // Whether every display is dark; none where nothing tells.
    virtual std::optional<bool> dark() = 0;
};

namespace DisplayPower {

// Mutter's power-save mode of the displays: 0 on, 1 standby, 2 suspend, 3 off; none where Mutter doesn't
// answer or doesn't know (-1).
std::optional<int> mutterMode(const QDBusConnection& session);

// Whether the kernel's connected outputs (under `drmFolder`, as /sys/class/drm lists them) are all dark: none
// lit (enabled, with its power "On"); none where it lists none connected.
std::optional<bool> outputsDark(const QString& drmFolder);

} // namespace DisplayPower

// Dark where Mutter has put the displays to sleep, or the kernel says no connected output is lit (a shut lid
// with no other monitor, which Mutter still counts as on); lit where either says one is.
class SystemDisplayPower final : public DisplayPowerSource {
public:
    // The session's bus is reached at the first read, off the main thread, where none is given.
    explicit SystemDisplayPower(std::optional<QDBusConnection> session = std::nullopt,
                                QString drmFolder = QStringLiteral("/sys/class/drm"))
        : session_(std::move(session)), drmFolder_(std::move(drmFolder)) {}
    std::optional<bool> dark() override;

private:
    std::optional<QDBusConnection> session_;
    QString drmFolder_;
};

} // namespace dormio
