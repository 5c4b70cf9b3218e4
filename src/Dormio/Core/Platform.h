#pragma once

// The machine as the store sees it: the battery, the running applications, the login item, the quit
// signal, the energy counters, the power log, the assertion listing and the panel's tray, each a small
// interface. The Linux layers are the defaults; tests, the sample data and the developer modes hand in fakes.

#include "Dormio/Core/System/BatteryReader.h"
#include "Dormio/Core/System/DataSources.h"
#include "Dormio/Core/System/DisplayPower.h"
#include "Dormio/Core/System/Dock.h"
#include "Dormio/Core/System/EnergyProbe.h"
#include "Dormio/Core/System/LogSources.h"
#include "Dormio/Core/System/LoginItem.h"
#include "Dormio/Core/System/PanelTray.h"
#include "Dormio/Core/System/RunningApps.h"
#include "Dormio/Core/System/SleepSights.h"

#include <memory>

namespace dormio {

struct Platform {
    std::shared_ptr<BatterySource> battery;
    std::shared_ptr<RunningAppsSource> apps;
    std::shared_ptr<LoginItemService> loginItem;
    std::shared_ptr<QuitSignal> quit;
    std::shared_ptr<EnergyProbe> energy;
    std::shared_ptr<PowerLogSource> log;
    std::shared_ptr<AssertionSource> assertions;
    // Where the listing is this machine's own inhibitor locks, whether the display is dark, and what each
    // live read sees is recorded for the log (HeldAwake); none otherwise.
    std::shared_ptr<DisplayPowerSource> display = {};
    // Whether logind says the machine is docked, read with the live holders where they are recorded.
    std::shared_ptr<DockSource> dock = {};
    // What the kernel and logind say as the machine goes to sleep and as it is back, recorded with the live
    // reads: the wakeup source that woke it and how it slept.
    std::shared_ptr<SleepSightSource> sleeps = {};
    // Whether the desktop has a tray for the moon, as the application learns it.
    std::shared_ptr<PanelTray> tray = std::make_shared<PanelTray>();

    // What the layers are, for the texts that name a source, a place or a remedy.
    DataSources named() const {
        return {log->fromJournal(), assertions->fromInhibitors(), loginItem->isAutostartEntry(),
                energy->fromProc(), tray->available()};
    }

    // The Linux layers: the batteries' folders (LinuxPower::machine()), /proc with the installed entries,
    // the autostart entry, SIGTERM, the log and listing that LogSources picks, and the session's screen
    // saver, logind's dock and the kernel's wakeup sources with logind's locks.
    static Platform system();
};

} // namespace dormio
