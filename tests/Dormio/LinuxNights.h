#pragma once

// Nights a Linux user lives through, written as the journal's writers log them, turned into real journal
// files, read by the app's own reader with UPower's history, the batteries' folders and what the app's live
// reads recorded beside them, and built into nights by the model. The week runs from Monday 11 March 2024
// in Berlin; the nights are read at noon on Thursday the 14th unless a test says otherwise.

#include "Dormio/Core/System/HeldAwake.h"
#include "Dormio/Core/System/LinuxPower.h"
#include "Dormio/Core/System/LogSources.h"
#include "Dormio/Core/System/SleepSights.h"
#include "Dormio/Core/System/SystemJournal.h"
#include "DormioKit/Calendar.h"
#include "DormioKit/NightBuilder.h"
#include "DormioKit/NightWindow.h"
#include "DormioKit/PowerLogParser.h"
#include "JournalRecording.h"
#include "KernelWakeups.h"
#include "LocalTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace dormio::testing {

using Writer = JournalRecording::Writer;
using Boot = JournalRecording::Boot;
using Kind = NightEvent::Kind;

// 2024-03-11 00:00 in Berlin (UTC+1), a Monday; the nights are read at noon on Thursday the 14th.
constexpr int64_t monday = 1710111600;
constexpr int64_t hour = 3600;
constexpr int64_t day = 24 * hour;
constexpr int64_t thursdayNoon = monday + 3 * day + 12 * hour;

inline int64_t at(int dayOfWeek, double hours) {
    return monday + dayOfWeek * day + int64_t(hours * hour);
}

inline const WakeTimer aptTimer{"apt-daily-upgrade.timer", "apt-daily-upgrade.service",
                                "Daily apt upgrade and clean activities"};

// The app's live reads, every 30 seconds while it runs.
class App {
public:
    explicit App(HeldAwake& seen) : seen_(seen) {}

    // Reads from `from` to `to`, both included, that saw the screen blanked or lit (none: no screen saver
    // answered), the dock as logind said and the battery.
    void reads(int64_t from, int64_t to, std::optional<bool> blanked, bool docked = false,
               std::optional<SeenCharge> charge = std::nullopt) {
        for (int64_t t = from; t <= to; t += 30) {
            seen_.record({t, {}, blanked, docked, charge}, previous_);
            previous_ = t;
        }
    }
    void quit() { previous_.reset(); }

    // A sleep logind announces at `sleep`, the machine back at `wake` (none: the app saw no wake), the app
    // running through it: what the kernel and logind say is read as the app reads it, both times; `meanwhile`
    // is what the kernel counts while the machine sleeps.
    void sleeps(int64_t sleep, std::optional<int64_t> wake, KernelWakeups& kernel,
                const std::function<void(KernelWakeups&)>& meanwhile, std::optional<bool> lidAtSleep = false,
                std::optional<bool> lidAtWake = false) {
        SystemSleepSights sights(kernel.wakeupFolder(), kernel.powerFolder(), {}, false);
        SleepSight before = sights.read();
        before.lidClosed = lidAtSleep;
        HeldAwake change;
        change.sleeps = {SleepSights::asleep(sleep, before)};
        meanwhile(kernel);
        if (wake) {
            SleepSight after = sights.read();
            after.lidClosed = lidAtWake;
            change.sleeps.front() = SleepSights::awake(change.sleeps.front(), *wake, before, after);
        }
        seen_.apply(change);
    }

private:
    HeldAwake& seen_;
    std::optional<int64_t> previous_;
};

class LinuxNights : public ::testing::Test {
protected:
    test::ScopedTZ berlin{"Europe/Berlin"};

    QString folder(const char* name) const {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        return path;
    }

    // A machine anew for the next case: no journal, batteries, UPower history, devices, interrupts or
    // recorded reads, and the desktop's settings as GNOME sets them.
    void forgetTheMachine() {
        for (const char* name : {"journal", "power_supply", "upower", "sys", "proc"})
            QDir(folder(name)).removeRecursively();
        seen = {};
        desktop = AutoSuspend{"anna"};
        journalClosed = false;
    }

    void write(const QString& path, const QByteArray& text) const {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // A link as the kernel makes them in its buses' folders, to the device's own folder.
    void link(const QString& device, const char* bus, const QString& name) const {
        QDir().mkpath(device);
        const QString at = folder(bus) + QLatin1Char('/') + name;
        ASSERT_TRUE(QFile::link(QDir(folder(bus)).relativeFilePath(device), at));
    }

    // The laptop's USB controller, 0000:00:14.0, as the kernel lists it with its root hub usb1, which may
    // wake the machine.
    QString usbController() const {
        const QString controller = folder("sys/devices/pci0000:00") + QStringLiteral("/0000:00:14.0");
        if (QFile::exists(controller)) return controller;
        write(controller + QStringLiteral("/class"), "0x0c0330\n");
        link(controller, "sys/bus/pci/devices", QStringLiteral("0000:00:14.0"));
        write(controller + QStringLiteral("/usb1/bDeviceClass"), "09\n");
        write(controller + QStringLiteral("/usb1/power/wakeup"), "enabled\n");
        link(controller + QStringLiteral("/usb1"), "sys/bus/usb/devices", QStringLiteral("usb1"));
        return controller;
    }

    // A USB device at the port `port` ("1-3") behind that controller, with interfaces of the classes given
    // ("03": a keyboard's or a mouse's, "e0": a Bluetooth radio's), allowed to wake the machine or not, as
    // the kernel lists it.
    void usbDevice(const QString& port, std::initializer_list<const char*> interfaceClasses,
                   bool wakes = true) const {
        const QString device = usbController() + QStringLiteral("/usb1/") + port;
        write(device + QStringLiteral("/bDeviceClass"), "00\n");
        write(device + QStringLiteral("/power/wakeup"), wakes ? "enabled\n" : "disabled\n");
        link(device, "sys/bus/usb/devices", port);
        int number = 0;
        for (const char* interfaceClass : interfaceClasses) {
            const QString interface = port + QStringLiteral(":1.") + QString::number(number++);
            write(device + QLatin1Char('/') + interface + QStringLiteral("/bInterfaceClass"),
                  QByteArray(interfaceClass) + '\n');
            link(device + QLatin1Char('/') + interface, "sys/bus/usb/devices", interface);
        }
    }

    // A USB keyboard at the port `port` ("1-3").
    void usbKeyboard(const QString& port) const { usbDevice(port, {"03"}); }

    // The interrupts as a PC with a built-in keyboard lists them.
    void pcInterrupts() const {
        write(folder("proc") + QStringLiteral("/interrupts"),
              "            CPU0       CPU1       CPU2       CPU3       \n"
              "   0:         46          0          0          0  IR-IO-APIC    2-edge      timer\n"
              "   1:          0       2207          0          0  IR-IO-APIC    1-edge      i8042\n"
              "   8:          0          0          1          0  IR-IO-APIC    8-edge      rtc0\n"
              "   9:          0      14380          0          0  IR-IO-APIC    9-fasteoi   acpi\n"
              "  12:          0          0      51204          0  IR-IO-APIC   12-edge      i8042\n"
              " 120:          0          0          0     382116  IR-PCI-MSI 327680-edge      xhci_hcd\n"
              " NMI:          2          2          2          2   Non-maskable interrupts\n");
    }

    // The laptop's own battery, as the kernel lists it and as UPower names its history file.
    void laptopBattery() const {
        write(folder("power_supply") + QStringLiteral("/BAT0/type"), "Battery\n");
        write(folder("power_supply") + QStringLiteral("/BAT0/model_name"), "5B10W13975\n");
        write(folder("power_supply") + QStringLiteral("/BAT0/serial_number"), "2164\n");
    }

    // A supply's attributes as the kernel's files hold them, one value a line.
    void supply(const char* name, const std::vector<std::pair<const char*, QByteArray>>& attributes) const {
        for (const auto& [attribute, value] : attributes)
            write(folder("power_supply") + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('/') +
                      QLatin1String(attribute),
                  value + '\n');
    }

    void upowerFile(const char* id,
                    const std::vector<std::tuple<int64_t, int, const char*>>& readings) const {
        QByteArray text;
        for (const auto& [time, percent, state] : readings)
            text += QByteArray::number(qlonglong(time)) + '\t' + QByteArray::number(percent) + ".000\t" +
                    state + '\n';
        write(folder("upower") + QStringLiteral("/history-charge-") + QString::fromLatin1(id) +
                  QStringLiteral(".dat"),
              text);
    }

    // The journal written into two files, as journald rotates it: the entries before `rotated` in an
    // archived file, the rest in the one it writes now.
    void rotate(const JournalRecording& older, const JournalRecording& newer) const {
        const QString journal = folder("journal");
        ASSERT_TRUE(older.writeInto(journal, QStringLiteral("archived.journal")));
        ASSERT_TRUE(QFile::rename(
            journal + QStringLiteral("/archived.journal"),
            journal + QStringLiteral("/system@6b1e2a6f0c7d4b3e9a2f5c8d1e4b7a90-0000000000000001-"
                                     "000613a1b2c3d4e5.journal")));
        ASSERT_TRUE(newer.writeInto(journal));
    }

    // The log as the app writes it: from the journal, or where `journalClosed`, from what the app watched.
    LinuxPower::LogText logText(const JournalRecording& journal, int64_t now,
                                const std::vector<WakeTimer>& timers = {}) {
        const QString journalFolder = folder("journal");
        if (!QFile::exists(journalFolder + QStringLiteral("/system.journal"))) {
            EXPECT_TRUE(journal.writeInto(journalFolder));
        }
        LinuxPower::Machine where;
        where.journalFolder = journalFolder.toStdString();
        where.upowerFolder = folder("upower");
        where.powerSupplyFolder = folder("power_supply");
        where.pciFolder = folder("sys/bus/pci/devices");
        where.usbFolder = folder("sys/bus/usb/devices");
        where.interruptsFile = folder("proc") + QStringLiteral("/interrupts");
        SystemJournal reader(where.journalFolder);
        ClosedJournal closed;
        const LinuxPower::LogText text =
            LinuxPower::powerLog(journalClosed ? static_cast<JournalSource&>(closed) : reader, where, {},
                                 timers, now, seen, desktop);
        EXPECT_EQ(text.access, journalClosed ? JournalAccess::unreadable : JournalAccess::read);
        return text;
    }

    std::string log(const JournalRecording& journal, int64_t now, const std::vector<WakeTimer>& timers = {}) {
        return logText(journal, now, timers).text;
    }

    // The nights the app tells of the log: all it holds, or where it tells only what the app watched, those
    // the app watched from end to end.
    std::vector<Night> nights(const JournalRecording& journal, int64_t now,
                              const std::vector<WakeTimer>& timers = {}, NightWindow window = {23, 7}) {
        const PowerLogParser::SystemLog read = LogSources::fromJournal(logText(journal, now, timers));
        EXPECT_EQ(read.log.skippedLines, 0);
        std::vector<Night> built =
            NightBuilder::build(read.log, window, Date::fromUnix(double(now)), Calendar("Europe/Berlin"));
        std::erase_if(built, [&](const Night& night) { return !read.tells(night.start, night.end); });
        return built;
    }

    static const Night& night(const std::vector<Night>& nights, const std::string& id) {
        const auto found =
            std::find_if(nights.begin(), nights.end(), [&](const Night& n) { return n.id == id; });
        if (found == nights.end()) throw std::runtime_error("no night " + id);
        return *found;
    }

    static std::vector<std::pair<Kind, std::string>> moments(const Night& night) {
        std::vector<std::pair<Kind, std::string>> found;
        for (const NightEvent& event : night.events)
            found.emplace_back(event.kind, event.label);
        return found;
    }

    // A journal whose every file the user may not open, as SystemJournal finds it for a user in neither adm
    // nor systemd-journal.
    class ClosedJournal final : public JournalSource {
    public:
        JournalRead read(int64_t) override { return {JournalAccess::unreadable}; }
    };

    QTemporaryDir dir;
    bool journalClosed = false;  // the user may not read the journal
    HeldAwake seen;              // what the app's live reads recorded
    AutoSuspend desktop{"anna"}; // the settings of the user the app runs as, GNOME's defaults
};

inline bool skipped() {
    return !JournalRecording::canConvert();
}

// Another program's lines every few hours from `from` up to a minute before `to`, as a running machine's
// journal always has them.
inline void chatter(JournalRecording& journal, const Boot& boot, int64_t from, int64_t to) {
    for (int64_t t = from; t < to - 60; t += 5 * hour + 17 * 60)
        journal.add(boot, double(t), Writer::other,
                    "Window manager warning: last user time is in the future");
    journal.add(boot, double(to - 60), Writer::other,
                "Window manager warning: last user time is in the future");
}

inline std::vector<std::string> ids(const std::vector<Night>& nights) {
    std::vector<std::string> found;
    for (const Night& night : nights)
        if (!night.inProgress) found.push_back(night.id);
    return found;
}

} // namespace dormio::testing
