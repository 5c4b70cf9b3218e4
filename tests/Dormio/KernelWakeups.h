#pragma once

// The kernel's wakeup sources and its counts of sleeps as sysfs lists them on a Debian 12 laptop, under a
// folder of the test's that stands for the machine's root: each source a folder /sys/class/wakeup/wakeupN
// with its name, its counts and a link to its device's folder, and the devices' own files the system
// describes them by; /sys/power with suspend_stats, mem_sleep and pm_wakeup_irq.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace dormio::testing {

class KernelWakeups {
public:
    // The devices of a ThinkPad that wake it, by the name the kernel gives their wakeup source.
    enum class Device {
        lid,
        powerButton,
        keyboard,
        usbKeyboard,
        usbController,
        wifi,
        ethernet,
        clock,
        alarmTimer
    };

    explicit KernelWakeups(QString root) : root_(std::move(root)) {
        write("sys/power/suspend_stats/success", "0");
        write("sys/power/suspend_stats/fail", "0");
        write("sys/power/mem_sleep", "s2idle [deep]");
        for (const Device device :
             {Device::lid, Device::powerButton, Device::keyboard, Device::usbKeyboard, Device::usbController,
              Device::wifi, Device::ethernet, Device::clock, Device::alarmTimer})
            add(device);
    }

    QString wakeupFolder() const { return root_ + QStringLiteral("/sys/class/wakeup"); }
    QString powerFolder() const { return root_ + QStringLiteral("/sys/power"); }

    static std::string name(Device device) {
        switch (device) {
        case Device::lid:
            return "PNP0C0D:00";
        case Device::powerButton:
            return "LNXPWRBN:00";
        case Device::keyboard:
            return "serio0";
        case Device::usbKeyboard:
            return "1-3";
        case Device::usbController:
            return "0000:00:14.0";
        case Device::wifi:
            return "0000:00:14.3";
        case Device::ethernet:
            return "0000:00:1f.6";
        case Device::clock:
            return "00:01";
        case Device::alarmTimer:
            return "alarmtimer.0.auto";
        }
        return {};
    }

    // An event of the device's, which the kernel counts on its wakeup source; one that could end a sleep
    // under way counts as a wakeup too.
    void event(Device device, bool wakeup = false) {
        const QString source = sources_.at(device);
        bump(source + QStringLiteral("/event_count"));
        bump(source + QStringLiteral("/active_count"));
        if (wakeup) bump(source + QStringLiteral("/wakeup_count"));
    }

    // A suspend the kernel counts as done, or as failed.
    void suspended() { bump(QStringLiteral("sys/power/suspend_stats/success")); }
    void failed() { bump(QStringLiteral("sys/power/suspend_stats/fail")); }
    // The interrupt the kernel says woke the machine last; none: it names none.
    void wakeupIrq(std::optional<int> irq) {
        if (irq)
            write("sys/power/pm_wakeup_irq", QByteArray::number(*irq));
        else
            QFile::remove(path("sys/power/pm_wakeup_irq"));
    }

    // Sources of `count` other devices besides, as a laptop lists them (some forty in all: its batteries,
    // hubs, buses and the kernel's own), whose counts never move.
    void others(int count) {
        for (int i = 0; i < count; ++i) {
            const QString source =
                QStringLiteral("sys/class/wakeup/wakeup") + QString::number(sources_.size() + i);
            const QString folder = QStringLiteral("sys/devices/platform/device.%1").arg(i);
            QDir().mkpath(path(folder));
            for (const char* count : {"event_count", "active_count", "wakeup_count"})
                write(source + QLatin1Char('/') + QLatin1String(count), "0");
            write(source + QStringLiteral("/name"), QStringLiteral("device.%1").arg(i).toUtf8());
            QFile::link(QDir(path(source)).relativeFilePath(path(folder)),
                        path(source + QStringLiteral("/device")));
        }
    }

    // The source and its device gone (a USB keyboard unplugged).
    void unplug(Device device) { QDir(path(sources_.at(device))).removeRecursively(); }

private:
    // The device's folder under /sys/devices, its files, and its wakeup source.
    void add(Device device) {
        const QString name = QString::fromStdString(KernelWakeups::name(device));
        QString folder;
        switch (device) {
        case Device::lid:
            folder = QStringLiteral("sys/devices/LNXSYSTM:00/LNXSYBUS:00/PNP0C0D:00");
            break;
        case Device::powerButton:
            folder = QStringLiteral("sys/devices/LNXSYSTM:00/LNXPWRBN:00");
            break;
        case Device::keyboard:
            folder = QStringLiteral("sys/devices/platform/i8042/serio0");
            write(folder + QStringLiteral("/description"), "i8042 KBD port");
            break;
        case Device::usbKeyboard:
            folder = QStringLiteral("sys/devices/pci0000:00/0000:00:14.0/usb1/1-3");
            write(folder + QStringLiteral("/1-3:1.0/bInterfaceClass"), "03");
            write(folder + QStringLiteral("/1-3:1.1/bInterfaceClass"), "03");
            break;
        case Device::usbController:
            folder = QStringLiteral("sys/devices/pci0000:00/0000:00:14.0");
            write(folder + QStringLiteral("/class"), "0x0c0330");
            break;
        case Device::wifi:
            folder = QStringLiteral("sys/devices/pci0000:00/0000:00:14.3");
            write(folder + QStringLiteral("/class"), "0x028000");
            break;
        case Device::ethernet:
            folder = QStringLiteral("sys/devices/pci0000:00/0000:00:1f.6");
            write(folder + QStringLiteral("/class"), "0x020000");
            break;
        case Device::clock:
            folder = QStringLiteral("sys/devices/pnp0/00:01");
            write(folder + QStringLiteral("/id"), "PNP0b00");
            break;
        case Device::alarmTimer:
            folder = QStringLiteral("sys/devices/platform/alarmtimer.0.auto");
            break;
        }
        QDir().mkpath(path(folder));
        const QString source = QStringLiteral("sys/class/wakeup/wakeup") + QString::number(sources_.size());
        for (const char* count : {"event_count", "active_count", "wakeup_count"})
            write(source + QLatin1Char('/') + QLatin1String(count), "0");
        write(source + QStringLiteral("/name"), name.toUtf8());
        // The kernel's links are relative, so that the folder reads the same wherever it stands.
        QFile::link(QDir(path(source)).relativeFilePath(path(folder)),
                    path(source + QStringLiteral("/device")));
        sources_[device] = source;
    }

    QString path(const QString& relative) const { return root_ + QLatin1Char('/') + relative; }

    void write(const QString& relative, const QByteArray& value) const {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        if (out.open(QIODevice::WriteOnly)) out.write(value + '\n');
    }
    void write(const char* relative, const QByteArray& value) const {
        write(QString::fromLatin1(relative), value);
    }

    void bump(const QString& relative) const {
        QFile in(path(relative));
        const qlonglong count = in.open(QIODevice::ReadOnly) ? in.readAll().trimmed().toLongLong() : 0;
        in.close();
        write(relative, QByteArray::number(count + 1));
    }

    QString root_;
    std::map<Device, QString> sources_;
};

} // namespace dormio::testing
