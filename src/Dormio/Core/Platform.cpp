#include "Dormio/Core/Platform.h"

#include "Dormio/Core/System/LinuxPower.h"

namespace dormio {

Platform Platform::system() {
    const std::shared_ptr<AssertionSource> assertions = LogSources::assertions();
    const bool ownLocks = assertions->fromInhibitors();
    return {std::make_shared<SysfsBattery>(LinuxPower::machine().powerSupplyFolder),
            std::make_shared<ProcRunningApps>(),
            std::make_shared<AutostartLoginItem>(),
            std::make_shared<SigtermQuit>(),
            std::make_shared<ProcEnergyProbe>(),
            LogSources::powerLog(),
            assertions,
            ownLocks ? std::make_shared<SystemDisplayPower>(QDBusConnection::sessionBus(),
                                                            LinuxPower::machine().drmFolder)
                     : nullptr,
            ownLocks ? std::make_shared<LogindDock>() : nullptr};
}

} // namespace dormio
