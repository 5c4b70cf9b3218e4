#include "Dormio/Core/System/WakeSources.h"

#include "Dormio/Core/System/JournalFacts.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace dormio::WakeSources {

namespace {

constexpr const char* usbDevice = "USB device";
constexpr const char* keyboardOrMouse = "USB keyboard or mouse";

// The first bytes of a small file the kernel keeps; empty where there is none.
QByteArray attribute(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(64) : QByteArray();
}

// A USB device that a person touches to wake the machine: one of its interfaces is of the human interface
// class (a keyboard, a mouse, a trackpad), kept by the kernel as "<device>:<config>.<interface>".
bool isHumanInterface(const QDir& device, const QString& name) {
    const QStringList interfaces = device.entryList({name + QStringLiteral(":*")}, QDir::Dirs);
    return std::any_of(interfaces.begin(), interfaces.end(), [&](const QString& interface) {
        return attribute(device.filePath(interface + QStringLiteral("/bInterfaceClass"))).trimmed() == "03";
    });
}

// A USB controller's wake: a person's where the devices behind it that may wake the machine are all
// keyboards or mice, hubs aside (a hub wakes it when something is plugged in or out). The bus lists every
// device as a link into the controller's own folder.
std::string usbControllerWords(const QString& controller, const QString& usbDevices) {
    const QDir usb(usbDevices);
    bool person = false;
    for (const QString& name : usb.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir device(usb.filePath(name));
        // An interface ("1-3:1.0") is no device of its own.
        if (name.contains(QLatin1Char(':')) ||
            !device.canonicalPath().split(QLatin1Char('/')).contains(controller))
            continue;
        if (attribute(device.filePath(QStringLiteral("power/wakeup"))).trimmed() != "enabled" ||
            attribute(device.filePath(QStringLiteral("bDeviceClass"))).trimmed() == "09")
            continue;
        if (!isHumanInterface(device, name)) return usbDevice;
        person = true;
    }
    return person ? keyboardOrMouse : usbDevice;
}

// The words of a PCI device, whose folder is `device`, by its class ("0x0c0330": base class, subclass,
// interface) in the terms the model's wake reasons know; empty for the others.
std::string pciWords(const QString& device, const QString& name, const Folders& folders) {
    const QByteArray code = attribute(device + QStringLiteral("/class")).trimmed().toLower();
    if (code.startsWith("0x0c03")) return usbControllerWords(name, folders.usbDevices);
    if (code.startsWith("0x0280")) return "WLAN";
    if (code.startsWith("0x0200")) return "Ethernet";
    if (code.startsWith("0x0d11")) return "Bluetooth";
    return {};
}

// Whether the kernel lists the i8042 controller's handler on the interrupt `number` (its lines read
// "  1:   0   1234   IR-IO-APIC   1-edge   i8042", the handlers last, separated by commas).
bool handledByI8042(const QByteArray& interrupts, const std::string& number) {
    const QByteArray label = QByteArray::fromStdString(number) + ':';
    for (const QByteArray& line : interrupts.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.first() != label) continue;
        return std::any_of(fields.begin() + 1, fields.end(),
                           [](const QByteArray& field) { return field == "i8042" || field == "i8042,"; });
    }
    return false;
}

// The words of a port of the i8042 controller, the built-in keyboard's and touchpad's, from its
// description ("i8042 KBD port").
std::string portWords(const QByteArray& description) {
    if (description.startsWith("i8042 KBD")) return "Built-in keyboard";
    if (description.startsWith("i8042 AUX")) return "Built-in trackpad";
    return {};
}

// A real-time clock as PNP lists it ("PNP0b00"): its alarm.
bool isClock(const QByteArray& pnpIds) {
    const QByteArray ids = pnpIds.toUpper();
    return ids.contains("PNP0B00") || ids.contains("PNP0B01") || ids.contains("PNP0B02");
}

} // namespace

std::string describe(const std::string& source, const QString& device, const Folders& folders) {
    const QString name = QString::fromStdString(source);
    if (std::string words =
            pciWords(device.isEmpty() ? QDir(folders.pciDevices).filePath(name) : device, name, folders);
        !words.empty())
        return words;
    const QDir usb(device.isEmpty() ? QDir(folders.usbDevices).filePath(name) : device);
    if (usb.exists() && isHumanInterface(usb, name)) return keyboardOrMouse;
    if (device.isEmpty()) return {};
    if (std::string words = portWords(attribute(device + QStringLiteral("/description"))); !words.empty())
        return words;
    if (isClock(attribute(device + QStringLiteral("/id")))) return "RTC alarm";
    return {};
}

std::map<std::string, std::string> described(const JournalRead& journal, const Folders& folders) {
    std::map<std::string, std::string> found;
    std::optional<QByteArray> interrupts;
    for (const JournalEntry& entry : journal.entries) {
        const auto fact = JournalFacts::classify(entry.source, entry.message);
        if (!fact) continue;
        // IRQ 1 is the keyboard's on every PC; the kernel's list of handlers says whether this one has it.
        if (fact->kind == FactKind::wakeIrq && fact->detail == "1" && !found.contains("IRQ 1")) {
            if (!interrupts) {
                QFile file(folders.interrupts);
                interrupts = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            }
            if (handledByI8042(*interrupts, fact->detail)) found["IRQ 1"] = "Built-in keyboard";
        }
        if (fact->kind != FactKind::wakeDevice || found.contains(fact->detail)) continue;
        const QString name = QString::fromStdString(fact->detail);
        // A device's own folder name, never a path elsewhere.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.'))) continue;
        if (std::string words = describe(fact->detail, {}, folders); !words.empty())
            found[fact->detail] = words;
    }
    return found;
}

} // namespace dormio::WakeSources
