// Whether the display is dark, as GNOME's compositor answers on the session bus and the kernel lists its
// outputs: the lock screen, which says nothing of the display, is never taken for a dark one.

#include "Dormio/Core/System/DisplayPower.h"
#include "FakeSessionBus.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dormio {
namespace {

// An output as the kernel lists it: a link in /sys/class/drm to the graphics device's own folder, which holds
// whether a monitor is connected, whether the output drives it and its power.
struct Output {
    const char* name;
    const char* status;  // "connected", "disconnected"
    const char* enabled; // "enabled", "disabled"
    const char* dpms;    // "On", "Standby", "Suspend", "Off"
};

void list(const QTemporaryDir& sys, const Output& output) {
    const QString device = sys.filePath(QStringLiteral("devices/pci0000:00/0000:00:02.0/drm/card0/") +
                                        QLatin1String(output.name));
    QDir().mkpath(device);
    for (const auto& [attribute, value] :
         {std::pair{"status", output.status}, {"enabled", output.enabled}, {"dpms", output.dpms}}) {
        QFile file(device + QLatin1Char('/') + QLatin1String(attribute));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(value) + '\n');
    }
    QDir().mkpath(sys.filePath(QStringLiteral("class/drm")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../../devices/pci0000:00/0000:00:02.0/drm/card0/") +
                                QLatin1String(output.name),
                            sys.filePath(QStringLiteral("class/drm/")) + QLatin1String(output.name)));
}

TEST(SystemDisplayPower, IsDarkOnlyWhereTheDisplayIsOff) {
    testing::FakeSessionBus bus;
    if (!bus.running()) GTEST_SKIP() << "dbus-daemon is not installed";
    const Output litPanel{"card0-eDP-1", "connected", "enabled", "On"};
    const Output offPanel{"card0-eDP-1", "connected", "enabled", "Off"};
    const Output shutPanel{"card0-eDP-1", "connected", "disabled", "Off"};
    const Output noMonitor{"card0-HDMI-A-1", "disconnected", "disabled", "Off"};
    const Output monitor{"card0-HDMI-A-1", "connected", "enabled", "On"};
    struct Case {
        const char* what;
        std::optional<int> mutter; // its PowerSaveMode; none: no Mutter
        std::optional<bool> locked;
        std::vector<Output> outputs;
        std::optional<bool> dark;
    };
    const Case cases[] = {
        {"GNOME's lock screen, lit, waiting for the password", 0, true, {litPanel, noMonitor}, false},
        {"GNOME's lock screen, lit, where the kernel lists no output", 0, true, {}, false},
        {"GNOME unlocked", 0, false, {litPanel}, false},
        {"GNOME has turned the display off", 3, true, {shutPanel}, true},
        {"GNOME's display in standby", 1, true, {}, true},
        {"GNOME's display suspended", 2, false, {}, true},
        {"GNOME, the lid shut with no other monitor", 0, false, {shutPanel, noMonitor}, true},
        {"GNOME, the lid shut on a monitor", 0, false, {shutPanel, monitor}, false},
        {"Mutter without a power state, the kernel's panel lit", -1, false, {litPanel}, false},
        {"Plasma, its display off", std::nullopt, true, {offPanel}, true},
        {"Plasma, lit", std::nullopt, false, {litPanel, noMonitor}, false},
        {"Plasma, the lid shut where the driver leaves the panel's power as it was",
         std::nullopt,
         false,
         {{"card0-eDP-1", "connected", "disabled", "On"}},
         true},
        {"a locked session where nothing tells the display's power", std::nullopt, true, {}, std::nullopt},
        {"no monitor connected", std::nullopt, std::nullopt, {noMonitor}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir sys;
        for (const Output& output : c.outputs)
            list(sys, output);
        bus.answer({std::nullopt, std::nullopt, c.locked, std::nullopt, c.mutter});
        EXPECT_EQ(SystemDisplayPower(bus.connection(), sys.filePath(QStringLiteral("class/drm"))).dark(),
                  c.dark);
    }
    EXPECT_EQ(
        SystemDisplayPower(QDBusConnection(QStringLiteral("none")), QStringLiteral("/nonexistent")).dark(),
        std::nullopt);
}

} // namespace
} // namespace dormio
