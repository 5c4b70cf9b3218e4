#pragma once

// What the kernel's wakeup sources are, where the system describes them: a PCI device by its class
// ("0000:00:14.0" is a USB controller), a USB device by the classes of its interfaces ("1-3" is a keyboard),
// a USB controller by the devices behind it that may wake the machine, an interrupt by the handler the kernel
// lists for it (IRQ 1's "i8042" is the built-in keyboard); and where the device's own folder is known, the
// built-in keyboard's port and the clock.

#include "Dormio/Core/System/JournalEntry.h"

#include <QString>
#include <map>
#include <string>

namespace dormio::WakeSources {

// Where the system describes its devices and interrupts.
struct Folders {
    QString pciDevices = QStringLiteral("/sys/bus/pci/devices");
    QString usbDevices = QStringLiteral("/sys/bus/usb/devices");
    QString interrupts = QStringLiteral("/proc/interrupts");
};

// The cause words ("USB device", "WLAN", "Bluetooth", "USB keyboard or mouse", "Built-in keyboard") of the
// wakeup sources the journal's entries name: a device by its name, an interrupt as "IRQ " and its number.
// A PCI device by its class; a USB controller as a keyboard's or a mouse's where every device behind it that
// may wake the machine, hubs aside, is one; a USB device whose interfaces are a keyboard's or a mouse's.
std::map<std::string, std::string> described(const JournalRead& journal, const Folders& folders = {});

// The cause words of the wakeup source the kernel names `name`, as `described` gives them; where the folder
// of its device is known (`device`, "/sys/devices/platform/i8042/serio0"), read there first, and the
// i8042 controller's keyboard or touchpad port ("Built-in keyboard") and a PNP real-time clock ("RTC alarm")
// too. Empty for any other.
std::string describe(const std::string& name, const QString& device = {}, const Folders& folders = {});

} // namespace dormio::WakeSources
