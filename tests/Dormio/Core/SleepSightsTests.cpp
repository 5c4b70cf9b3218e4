// What the app sees of a sleep as logind announces it, read as the app reads it: the kernel's wakeup
// sources and counts of sleeps in sysfs as a Debian 12 laptop lists them, read as the machine goes to sleep
// and again as it is back, and logind's LidClosed both times.

#include "Dormio/Core/System/SleepSights.h"
#include "KernelWakeups.h"
#include "SeenSleepPrint.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dormio::testing {
namespace {

using Device = KernelWakeups::Device;

constexpr int64_t asleepAt = 1'710'371'700; // 2024-03-14 00:15 in Berlin
constexpr int64_t backAt = asleepAt + 6 * 3600;

// What happened while the machine slept, as the kernel counts it and logind tells the lid.
struct Night {
    const char* what;
    std::function<void(KernelWakeups&)> sleep;
    std::optional<bool> lidAtSleep, lidAtWake;
    SeenSleep expected;
};

SeenSleep seen(std::string kind, std::string cause, std::vector<SeenWaker> woke, int32_t irq = 0) {
    return {asleepAt, backAt, std::move(kind), std::move(cause), std::move(woke), irq};
}

TEST(SleepSights, TheSourceWhoseCountMovedIsWhatWokeTheMachine) {
    const std::optional<bool> shut = true, open = false, untold = std::nullopt;
    const auto events = [](std::initializer_list<Device> list) {
        return [devices = std::vector<Device>(list)](KernelWakeups& kernel) {
            for (const Device device : devices)
                kernel.event(device);
            kernel.suspended();
        };
    };
    const Night nights[] = {
        {"the lid shut, then opened", events({Device::lid}), shut, open,
         seen("deep", "Clamshell Sleep", {{"PNP0C0D:00", ""}})},
        {"a key on the built-in keyboard", events({Device::keyboard}), open, open,
         seen("deep", "", {{"serio0", "Built-in keyboard"}})},
        {"a key on a USB keyboard, its controller's count moving too",
         events({Device::usbController, Device::usbKeyboard}), open, open,
         seen("deep", "", {{"1-3", "USB keyboard or mouse"}, {"0000:00:14.0", "USB device"}})},
        {"the Wi-Fi card", events({Device::wifi}), open, open, seen("deep", "", {{"0000:00:14.3", "WLAN"}})},
        {"the Ethernet card's wake-on-LAN", events({Device::ethernet}), open, open,
         seen("deep", "", {{"0000:00:1f.6", "Ethernet"}})},
        {"the clock's alarm", events({Device::clock, Device::alarmTimer}), open, open,
         seen("deep", "", {{"00:01", "RTC alarm"}, {"alarmtimer.0.auto", ""}})},
        {"the power button", events({Device::powerButton}), shut, shut,
         seen("deep", "Clamshell Sleep", {{"LNXPWRBN:00", ""}})},
        // The kernel counts an event of an open lid at every resume: that is no wake by the lid.
        {"the clock's alarm with the lid open", events({Device::lid, Device::alarmTimer}), open, open,
         seen("deep", "", {{"alarmtimer.0.auto", ""}})},
        {"the lid opened on a laptop whose lid has no wakeup source", events({}), shut, open,
         seen("deep", "Clamshell Sleep", {{"logind", "Lid open"}})},
        {"a wakeup counted as such beside other events",
         [](KernelWakeups& kernel) {
             kernel.event(Device::usbController);
             kernel.event(Device::keyboard, true);
             kernel.suspended();
         },
         untold, untold, seen("deep", "", {{"serio0", "Built-in keyboard"}})},
        {"the keyboard's interrupt named, no source counted",
         [](KernelWakeups& kernel) {
             kernel.wakeupIrq(1);
             kernel.suspended();
         },
         open, open, seen("deep", "", {}, 1)},
        {"an attempt that failed", [](KernelWakeups& kernel) { kernel.failed(); }, open, open,
         seen("failed", "", {})},
        {"a hibernation, woken by the power button",
         [](KernelWakeups& kernel) { kernel.event(Device::powerButton); }, untold, untold,
         seen("hibernate", "", {{"LNXPWRBN:00", ""}})},
        {"a USB keyboard that woke the machine and was unplugged before the app read it",
         [](KernelWakeups& kernel) {
             kernel.event(Device::usbKeyboard);
             kernel.unplug(Device::usbKeyboard);
             kernel.suspended();
         },
         open, open, seen("deep", "", {})},
    };
    for (const Night& night : nights) {
        SCOPED_TRACE(night.what);
        QTemporaryDir root;
        KernelWakeups kernel(root.path());
        kernel.event(Device::lid); // the day's events are no part of the night
        SystemSleepSights sights(kernel.wakeupFolder(), kernel.powerFolder(), {}, false);
        SleepSight before = sights.read();
        before.lidClosed = night.lidAtSleep;
        const SeenSleep began = SleepSights::asleep(asleepAt, before);
        EXPECT_EQ(began, (SeenSleep{asleepAt, asleepAt, "deep", night.expected.cause, {}, 0}));
        EXPECT_FALSE(began.woken());
        night.sleep(kernel);
        SleepSight after = sights.read();
        after.lidClosed = night.lidAtWake;
        EXPECT_EQ(SleepSights::awake(began, backAt, before, after), night.expected);
    }
}

// A kernel that keeps no counts of sleeps, and a folder that is not there, tell what they can: nothing.
TEST(SleepSights, WhatTheKernelDoesNotKeepIsNotClaimed) {
    QTemporaryDir root;
    KernelWakeups kernel(root.path());
    QDir(kernel.powerFolder()).removeRecursively();
    SystemSleepSights sights(kernel.wakeupFolder(), kernel.powerFolder(), {}, false);
    const SleepSight before = sights.read();
    EXPECT_FALSE(before.kernel.suspended);
    EXPECT_EQ(before.kernel.mode, "");
    kernel.event(Device::wifi);
    const SeenSleep sleep =
        SleepSights::awake(SleepSights::asleep(asleepAt, before), asleepAt, before, sights.read());
    // A wake in the second it slept is still after it.
    EXPECT_EQ(sleep, (SeenSleep{asleepAt, asleepAt + 1, "", "", {{"0000:00:14.3", "WLAN"}}, 0}));
    EXPECT_TRUE(sleep.woken());

    const SleepSight nothing =
        SystemSleepSights(root.filePath("none"), root.filePath("none"), {}, false).read();
    EXPECT_EQ(nothing.kernel, KernelSleepCounts{});
}

} // namespace
} // namespace dormio::testing
