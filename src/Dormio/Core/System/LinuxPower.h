#pragma once

// Where the two texts the model reads come from on Linux, which has no `pmset`: the power log from the
// journal, UPower's history and the wake alarms and timers, the assertion listing from the inhibitor locks.
// Both block while they read (D-Bus calls time out after two seconds): call them off the main thread.

#include "Dormio/Core/System/AutoSuspend.h"
#include "Dormio/Core/System/HeldAwake.h"
#include "Dormio/Core/System/JournalEntry.h"
#include "Dormio/Core/System/WakeAlarm.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dormio::LinuxPower {

// How far back the journal is read: the week the model's nights are built from.
inline constexpr int64_t logSpan = 7 * 86400;

// Where this machine keeps what is read; tests point it at recorded data.
struct Machine {
    // The same places under `root`, a folder that stands for the root of a recorded machine; this
    // machine's own for an empty one.
    static Machine under(const QString& root);

    std::optional<std::string> journalFolder; // none: the system journal
    QString upowerFolder = QStringLiteral("/var/lib/upower");
    QString powerSupplyFolder = QStringLiteral("/sys/class/power_supply");
    QString pciFolder = QStringLiteral("/sys/bus/pci/devices");
    QString usbFolder = QStringLiteral("/sys/bus/usb/devices");
    QString rtcFolder = QStringLiteral("/sys/class/rtc");
    QString interruptsFile = QStringLiteral("/proc/interrupts");
    QString drmFolder = QStringLiteral("/sys/class/drm");       // the displays' outputs
    QString wakeupFolder = QStringLiteral("/sys/class/wakeup"); // the kernel's wakeup sources
    QString powerFolder = QStringLiteral("/sys/power");         // its counts of sleeps
    bool useBus = true; // systemd's timers, the inhibitor locks and the lid over D-Bus
};
// This machine's, or, where the developer variable DORMIO_SYSTEM_ROOT names a folder, the recorded machine's
// under it: the launch tests run the app on a journal, batteries and clocks of their own making.
Machine& machine();

// The power log's text, or why there is none.
struct LogText {
    JournalAccess access = JournalAccess::read;
    std::string text; // when read, or written from what the app watched itself
    // Where the journal is closed to the user: the stretches the app watched itself (seconds since 1970),
    // which the text tells, and outside which it knows nothing.
    std::optional<std::vector<std::pair<int64_t, int64_t>>> watched = std::nullopt;
};

// The power log of the week before `now` (seconds since 1970), with what the live reads saw keep the
// machine awake and when the user's desktop suspends it by itself. Where the user may not read the journal,
// the log of what the app watched itself, with UPower's history, which every user may read.
LogText powerLog(JournalSource& journal, const Machine& where, const std::vector<WakeAlarm>& alarms,
                 const std::vector<WakeTimer>& timers, int64_t now, HeldAwake heldAwake = {},
                 AutoSuspend autoSuspend = {});

// The same from this machine, with the file of what its live reads saw (none when empty) and the settings
// of the user it runs as.
LogText systemPowerLog(int64_t now, const QString& heldAwakePath = {});

// The assertion listing of this machine's inhibitor locks; empty without a system bus.
std::string systemAssertions(int64_t now);

} // namespace dormio::LinuxPower
