/*
 * Builds the default Linux platform, wiring each interface to its sysfs, /proc, logind or
 * log-chosen implementation.
 */
#include "Dormio/Core/Platform.h"

#include "Dormio/Core/System/LinuxPower.h"

namespace dormio {

Platform Platform::system() {
    const std::shared_ptr<AssertionSource> assertions = LogSources::assertions();
    // Display, dock and sleep sources are built only when the assertion listing reads this
    // machine's own inhibitor locks; otherwise they stay null.
    const bool ownLocks = assertions->fromInhibitors();
    const LinuxPower::Machine& where = LinuxPower::machine();
    // The same listing object becomes the platform's assertions, so named() asks the very source
    // this check used.
    return {std::make_shared<SysfsBattery>(where.powerSupplyFolder),
            std::make_shared<ProcRunningApps>(),
            std::make_shared<AutostartLoginItem>(),
            std::make_shared<SigtermQuit>(),
            std::make_shared<ProcEnergyProbe>(),
            LogSources::powerLog(),
            assertions,
            ownLocks ? std::make_shared<SystemDisplayPower>(std::nullopt, where.drmFolder) : nullptr,
            ownLocks ? std::make_shared<LogindDock>() : nullptr,
            ownLocks ? std::make_shared<SystemSleepSights>(
                           where.wakeupFolder, where.powerFolder,
                           WakeSources::Folders{where.pciFolder, where.usbFolder, where.interruptsFile},
                           where.useBus)
                     : nullptr};
}

} // namespace dormio
