#pragma once

// What the app sees of a sleep as logind announces it (PrepareForSleep): the kernel's counts of its wakeup
// sources and of its sleeps, and whether logind says the lid is shut, read as the machine goes to sleep and
// again as it is back, and made into the record of that sleep (SeenSleep). Nothing here needs a right the
// user lacks: the journal, which some users may not read, is not asked.

#include "Dormio/Core/System/HeldAwake.h"
#include "Dormio/Core/System/WakeSources.h"
#include "Dormio/Core/System/WakeupCounts.h"

#include <QDBusConnection>
#include <QString>
#include <optional>

namespace dormio {

struct SleepSight {
    KernelSleepCounts kernel;
    std::optional<bool> lidClosed; // as logind says; none where it does not answer
};

class SleepSightSource {
public:
    virtual ~SleepSightSource() = default;
    // What the machine says now. Blocks while logind answers (two seconds at most): call it off the main
    // thread.
    virtual SleepSight read() = 0;
    // Where the system describes the sources' devices.
    virtual WakeSources::Folders devices() const { return {}; }
};

// The kernel's files under the machine's folders (LinuxPower::machine()) and logind's LidClosed on the
// system bus.
class SystemSleepSights final : public SleepSightSource {
public:
    SystemSleepSights(QString wakeupFolder, QString powerFolder, WakeSources::Folders devices = {},
                      bool useBus = true)
        : wakeupFolder_(std::move(wakeupFolder)), powerFolder_(std::move(powerFolder)),
          devices_(std::move(devices)), useBus_(useBus) {}
    SleepSight read() override;
    WakeSources::Folders devices() const override { return devices_; }

private:
    QString wakeupFolder_;
    QString powerFolder_;
    WakeSources::Folders devices_;
    bool useBus_;
};

namespace SleepSights {

// The sleep that begins at `at` (seconds since 1970), as the machine said it then: the suspend mode in use,
// and the lid as the cause where logind said it was shut.
SeenSleep asleep(int64_t at, const SleepSight& seen);

// `sleep` once the machine is back at `at`: how it slept, as the kernel's counts of suspends tell it (a
// suspend counted, one failed, or neither: a hibernation), and the wakeup sources whose count moved, each
// with what the system says its device is. The lid's source counts only where the lid was shut at the sleep
// and open now: the kernel counts an event of an open lid at every resume. The system describes the
// devices under `folders` (WakeSources), and in the device's own folder, where a source's link leads.
SeenSleep awake(SeenSleep sleep, int64_t at, const SleepSight& before, const SleepSight& after,
                const WakeSources::Folders& folders = {});

} // namespace SleepSights
} // namespace dormio
