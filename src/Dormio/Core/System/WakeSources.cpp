#include "Dormio/Core/System/WakeSources.h"

#include "Dormio/Core/System/JournalFacts.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace dormio::WakeSources {

namespace {

// The words of a PCI class ("0x0c0330": base class, subclass, interface) in the terms the model's wake
// reasons know; empty for the others.
std::string causeWords(const QByteArray& classCode) {
    const QByteArray code = classCode.trimmed().toLower();
    if (code.startsWith("0x0c03")) return "USB device";
    if (code.startsWith("0x0280")) return "WLAN";
    if (code.startsWith("0x0d11")) return "Bluetooth";
    return {};
}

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

} // namespace

std::map<std::string, std::string> described(const JournalRead& journal, const QString& pciDevices,
                                             const QString& usbDevices) {
    std::map<std::string, std::string> found;
    for (const JournalEntry& entry : journal.entries) {
        const auto fact = JournalFacts::classify(entry.source, entry.message);
        if (!fact || fact->kind != FactKind::wakeDevice || found.contains(fact->detail)) continue;
        const QString name = QString::fromStdString(fact->detail);
        // A device's own folder name, never a path elsewhere.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.'))) continue;
        if (std::string words =
                causeWords(attribute(QDir(pciDevices).filePath(name + QStringLiteral("/class"))));
            !words.empty())
            found[fact->detail] = words;
        else if (const QDir usb(usbDevices);
                 usb.exists(name) && isHumanInterface(QDir(usb.filePath(name)), name))
            found[fact->detail] = "USB keyboard or mouse";
    }
    return found;
}

} // namespace dormio::WakeSources
