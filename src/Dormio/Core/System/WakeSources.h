#pragma once

// What the kernel's wakeup sources are, where the system describes them: a PCI device by its class
// ("0000:00:14.0" is a USB controller), a USB device by the classes of its interfaces ("1-3" is a keyboard).

#include "Dormio/Core/System/JournalEntry.h"

#include <QString>
#include <map>
#include <string>

namespace dormio::WakeSources {

// The cause words ("USB device", "WLAN", "Bluetooth", "USB keyboard or mouse") of the devices among the
// wakeup sources the journal's entries name: a PCI device by its class under `pciDevices`, a USB device
// whose interfaces are a keyboard's or a mouse's under `usbDevices`.
std::map<std::string, std::string>
described(const JournalRead& journal, const QString& pciDevices = QStringLiteral("/sys/bus/pci/devices"),
          const QString& usbDevices = QStringLiteral("/sys/bus/usb/devices"));

} // namespace dormio::WakeSources
