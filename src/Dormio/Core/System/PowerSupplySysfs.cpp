#include "Dormio/Core/System/PowerSupplySysfs.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace dormio::PowerSupplySysfs {

namespace {

// One supply's folder, e.g. /sys/class/power_supply/BAT0; each attribute is a file of one line.
class Supply {
public:
    explicit Supply(QString folder)
        : dir(std::move(folder)), type(text("type").value_or(QString())),
          // Supplies of attached devices (a mouse's battery, a phone on USB) say scope Device.
          isDevice(text("scope") == QStringLiteral("Device")) {}

    std::optional<QString> text(const char* attribute) const {
        QFile file(dir + QLatin1Char('/') + QLatin1String(attribute));
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        const QByteArray line = file.read(4096).trimmed();
        if (line.isEmpty()) return std::nullopt;
        return QString::fromUtf8(line);
    }

    std::optional<qint64> number(const char* attribute) const {
        const auto value = text(attribute);
        if (!value) return std::nullopt;
        bool ok = false;
        const qint64 n = value->toLongLong(&ok);
        if (!ok) return std::nullopt;
        return n;
    }

    bool isInternalBattery() const { return type == QStringLiteral("Battery") && !isDevice; }
    bool isExternalSupply() const {
        return (type == QStringLiteral("Mains") || type.startsWith(QStringLiteral("USB"))) && !isDevice;
    }
    bool isPresent() const { return number("present") != 0; }

private:
    QString dir;
    QString type;
    bool isDevice;
};

// What one internal battery says. Batteries count either energy (µWh, µW) or charge (µAh, µA); an
// energy figure becomes a charge only through the battery's design voltage.
struct Battery {
    bool countsEnergy = false;
    std::optional<qint64> percent; // the kernel's own, 0–100
    std::optional<qint64> now, full, design, rate;
    std::optional<qint64> microvolts;
    QString status;
    std::optional<QString> health;
    std::optional<qint64> cycles;
    std::optional<qint64> tenthsOfADegree;

    explicit Battery(const Supply& supply) {
        countsEnergy = supply.number("energy_full") || supply.number("energy_full_design") ||
                       supply.number("energy_now");
        const auto amount = [&](const char* energy, const char* charge) {
            return supply.number(countsEnergy ? energy : charge);
        };
        now = amount("energy_now", "charge_now");
        full = amount("energy_full", "charge_full");
        design = amount("energy_full_design", "charge_full_design");
        // Some drivers give the drain as a negative current.
        if (const auto drain = amount("power_now", "current_now")) rate = *drain < 0 ? -*drain : *drain;
        microvolts = supply.number("voltage_min_design");
        if (const auto capacity = supply.number("capacity"); capacity && *capacity >= 0 && *capacity <= 100)
            percent = capacity;
        status = supply.text("status").value_or(QString());
        health = supply.text("health");
        // The kernel's 0 is "unknown".
        if (const auto count = supply.number("cycle_count"); count && *count > 0) cycles = count;
        tenthsOfADegree = supply.number("temp");
    }

    // An amount as a charge in µAh (a rate as a current in µA); none for energy without a design voltage.
    std::optional<qint64> charge(std::optional<qint64> amount) const {
        if (!amount || !countsEnergy) return amount;
        return throughVoltage(double(*amount) * 1e6, false);
    }

    // An amount as an energy in µWh (a rate as a power in µW); none for a charge without a design voltage.
    std::optional<qint64> energy(std::optional<qint64> amount) const {
        if (!amount || countsEnergy) return amount;
        return throughVoltage(double(*amount) / 1e6, true);
    }

private:
    std::optional<qint64> throughVoltage(double amount, bool times) const {
        if (!microvolts || *microvolts <= 0) return std::nullopt;
        const double converted = times ? amount * double(*microvolts) : amount / double(*microvolts);
        if (!(std::abs(converted) < 0x1p62)) return std::nullopt;
        return qint64(converted);
    }
};

// Amounts of several batteries added up in one unit: energy where every battery can say it (the desktop
// weighs batteries by what they hold, and a charge means more energy at a higher voltage), else charge;
// none when an amount is missing or cannot be said in either.
std::optional<qint64> total(const std::vector<Battery>& batteries, std::optional<qint64> Battery::*amount) {
    if (batteries.size() == 1) return batteries.front().*amount;
    for (auto unit : {&Battery::energy, &Battery::charge}) {
        double sum = 0;
        bool every = true;
        for (const Battery& battery : batteries) {
            const auto value = (battery.*unit)(battery.*amount);
            every = every && value.has_value();
            sum += double(value.value_or(0));
        }
        if (!every) continue;
        if (!(std::abs(sum) < 0x1p62)) return std::nullopt;
        return qint64(sum);
    }
    return std::nullopt;
}

// The charge of all batteries together in mAh, only when every battery can say it.
std::optional<qint64> totalCharge(const std::vector<Battery>& batteries,
                                  std::optional<qint64> Battery::*amount) {
    double sum = 0;
    for (const Battery& battery : batteries) {
        const auto value = battery.charge(battery.*amount);
        if (!value) return std::nullopt;
        sum += double(*value);
    }
    return qint64(sum / 1000);
}

bool anyStatus(const std::vector<Battery>& batteries, std::initializer_list<const char*> statuses) {
    return std::any_of(batteries.begin(), batteries.end(), [&](const Battery& battery) {
        return std::any_of(statuses.begin(), statuses.end(),
                           [&](const char* status) { return battery.status == QLatin1String(status); });
    });
}

// What batteries hold as a charge, between empty and full: after a calibration a battery often says it
// holds more than it holds when full, and it is then full.
std::optional<qint64> charged(std::optional<qint64> now, std::optional<qint64> full) {
    if (!now || !full || *full <= 0) return now;
    return std::clamp<qint64>(*now, 0, *full);
}

// One description for all internal batteries, as the system of a single battery gives it.
QVariantMap source(const std::vector<Battery>& batteries, bool onAC) {
    QVariantMap map;
    map.insert(QStringLiteral("Type"), QStringLiteral("InternalBattery"));
    const auto put = [&](const QString& key, const std::optional<qint64>& value) {
        if (value) map.insert(key, *value);
    };
    const auto now = total(batteries, &Battery::now);
    const auto full = total(batteries, &Battery::full);
    const auto charge = charged(now, full);
    if (batteries.size() == 1 && batteries.front().percent) {
        map.insert(QStringLiteral("Current Capacity"), *batteries.front().percent);
        map.insert(QStringLiteral("Max Capacity"), qint64(100));
    } else if (batteries.size() > 1 && charge && full && *full > 0) {
        // What the batteries hold against what they hold when full, in whole percent as the desktop rounds
        // it: 22.1 Wh full and 40.1 of 66.8 Wh is 70 %.
        map.insert(QStringLiteral("Current Capacity"),
                   qint64(std::lround(double(*charge) / double(*full) * 100)));
        map.insert(QStringLiteral("Max Capacity"), qint64(100));
    } else {
        put(QStringLiteral("Current Capacity"), charge);
        put(QStringLiteral("Max Capacity"), full);
    }
    map.insert(QStringLiteral("Is Charging"), anyStatus(batteries, {"Charging"}));
    map.insert(QStringLiteral("Power Source State"),
               onAC ? QStringLiteral("AC Power") : QStringLiteral("Battery Power"));
    if (anyStatus(batteries, {"Discharging"}) && !anyStatus(batteries, {"Charging"})) {
        const auto rate = total(batteries, &Battery::rate);
        if (now && rate && *rate != 0) {
            const double minutes = std::floor(double(*now) / double(*rate) * 60.0);
            // A figure beyond any battery's life is no estimate.
            if (std::abs(minutes) < 0x1p62) map.insert(QStringLiteral("Time to Empty"), qint64(minutes));
        }
    }
    for (const Battery& battery : batteries)
        if (battery.health) {
            map.insert(QStringLiteral("BatteryHealth"), *battery.health);
            break;
        }
    return map;
}

QVariantMap registry(const std::vector<Battery>& batteries) {
    QVariantMap map;
    const auto put = [&](const QString& key, const std::optional<qint64>& value) {
        if (value) map.insert(key, *value);
    };
    // The most worn and the warmest battery speak for the pair.
    std::optional<qint64> cycles, tenths;
    for (const Battery& battery : batteries) {
        if (battery.cycles) cycles = std::max(cycles.value_or(0), *battery.cycles);
        if (battery.tenthsOfADegree)
            tenths = std::max(tenths.value_or(std::numeric_limits<qint64>::min()), *battery.tenthsOfADegree);
    }
    put(QStringLiteral("CycleCount"), cycles);
    put(QStringLiteral("DesignCapacity"), totalCharge(batteries, &Battery::design));
    put(QStringLiteral("AppleRawMaxCapacity"), totalCharge(batteries, &Battery::full));
    constexpr qint64 tenthsLimit = std::numeric_limits<qint64>::max() / 10;
    if (tenths && *tenths <= tenthsLimit && *tenths >= -tenthsLimit)
        map.insert(QStringLiteral("Temperature"), *tenths * 10);
    return map;
}

} // namespace

Reading read(const QString& root) {
    std::vector<Battery> batteries;
    bool hasExternalSupply = false;
    bool externalOnline = false;
    const QDir dir(root);
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        Supply supply(dir.filePath(name));
        if (supply.isInternalBattery() && supply.isPresent()) batteries.emplace_back(supply);
        if (supply.isExternalSupply()) {
            hasExternalSupply = true;
            externalOnline = externalOnline || supply.number("online") == 1;
        }
    }
    if (batteries.empty()) return {};
    // A machine that lists no adapter still tells from its batteries whether it is plugged in.
    const bool onAC =
        hasExternalSupply ? externalOnline : anyStatus(batteries, {"Charging", "Full", "Not charging"});
    return {{source(batteries, onAC)}, registry(batteries)};
}

} // namespace dormio::PowerSupplySysfs
