/*
 * Turns UPower's charge history files into one time-ordered timeline of battery charge, and
 * answers what the charge was near a time or within a span. read() keeps only the files that name
 * one of the machine's own batteries in sysfs. combined() then merges them, weighting each battery
 * by what it holds when full. ChargeHistory keeps the batteries as read and, separately, the
 * readings given to add(). That lets onClock() rebuild the timeline with corrected times and put
 * the added readings back. present() gives the charge now from sysfs.
 */
#include "Dormio/Core/System/UPowerHistory.h"

#include "Dormio/Core/System/PowerSupplySysfs.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <map>

namespace dormio {

namespace {

constexpr int64_t reach = 600;     // seconds either way that a reading still tells the charge
constexpr int64_t holding = 86400; // seconds that a reading holds when no other comes

// Any other state word gives no answer about the power source.
std::optional<bool> onBattery(const QByteArray& state) {
    if (state == "discharging" || state == "empty" || state == "pending-discharge") return true;
    if (state == "charging" || state == "fully-charged" || state == "pending-charge") return false;
    return std::nullopt;
}

bool byTime(const ChargeReading& a, const ChargeReading& b) {
    return a.time < b.time;
}

std::vector<ChargeReading> sortedByTime(std::vector<ChargeReading> readings) {
    // A stable sort keeps equal times in their file order.
    std::stable_sort(readings.begin(), readings.end(), byTime);
    return readings;
}

// One timeline from several batteries (ChargeHistory).
std::vector<ChargeReading> combined(const std::vector<BatteryReadings>& sources) {
    // A single battery needs no weighting; its readings are only sorted.
    if (sources.size() == 1) return sortedByTime(sources.front().readings);
    // One battery of unknown size makes every battery weigh the same.
    const bool byEnergy = std::all_of(sources.begin(), sources.end(),
                                      [](const BatteryReadings& b) { return b.energyFull > 0; });
    std::vector<std::vector<ChargeReading>> batteries;
    for (const BatteryReadings& source : sources)
        batteries.push_back(sortedByTime(source.readings));
    std::vector<ChargeReading> all;
    for (const auto& readings : batteries)
        all.insert(all.end(), readings.begin(), readings.end());
    std::stable_sort(all.begin(), all.end(), byTime);
    // For each battery, the index just past its last reading at or before the current moment.
    // Moments only move forward, so each index only advances, and each battery is passed over
    // once.
    std::vector<std::size_t> next(batteries.size(), 0);
    std::vector<ChargeReading> result;
    // Each reading of any battery is a moment, so equal times give repeated moments.
    for (const ChargeReading& moment : all) {
        double sum = 0, weights = 0;
        std::optional<bool> anyOnBattery;
        for (std::size_t b = 0; b < batteries.size(); ++b) {
            while (next[b] < batteries[b].size() && batteries[b][next[b]].time <= moment.time)
                ++next[b];
            if (next[b] == 0) continue;
            const ChargeReading& latest = batteries[b][next[b] - 1];
            // A battery with no reading yet, or none within a day, is left out of this moment.
            if (moment.time - latest.time > holding) continue;
            const double weight = byEnergy ? sources[b].energyFull : 1;
            sum += double(latest.percent) * weight;
            weights += weight;
            // A moment is on battery if any counted battery says so, and unknown if none told.
            if (latest.onBattery) anyOnBattery = anyOnBattery.value_or(false) || *latest.onBattery;
        }
        // The moment's own battery always counts, so weights is never zero. A 40 Wh battery at 80%
        // and a 20 Wh one at 50% give (80·40 + 50·20) / 60 = 70.
        result.push_back({moment.time, std::lround(sum / weights), anyOnBattery});
    }
    return result;
}

} // namespace

// A bare list counts as one battery of unknown size.
ChargeHistory::ChargeHistory(std::vector<ChargeReading> readings)
    : ChargeHistory(std::vector<BatteryReadings>{{std::move(readings), 0}}) {}

ChargeHistory::ChargeHistory(std::vector<BatteryReadings> batteries)
    : batteries_(std::move(batteries)),
      readings_(batteries_.empty() ? std::vector<ChargeReading>() : combined(batteries_)) {}

// Readings given to add() are put back as they were, with their times unchanged; only the
// batteries' own readings are moved.
ChargeHistory ChargeHistory::onClock(const std::vector<ClockStretch>& stretches) const {
    std::vector<BatteryReadings> moved = batteries_;
    for (BatteryReadings& battery : moved) {
        std::vector<int64_t> stamps;
        for (const ChargeReading& reading : battery.readings)
            stamps.push_back(reading.time);
        // Stamp i is written back to reading i, so the order of the corrected stamps must match
        // the readings'.
        stamps = JournalClock::corrected(std::move(stamps), stretches);
        for (std::size_t i = 0; i < stamps.size(); ++i)
            battery.readings[i].time = stamps[i];
    }
    ChargeHistory history(std::move(moved));
    for (const ChargeReading& reading : added_)
        history.add(reading);
    return history;
}

void ChargeHistory::add(const ChargeReading& reading) {
    added_.push_back(reading);
    // Inserting after any equal times keeps the list sorted, with later additions last among
    // equals.
    readings_.insert(std::upper_bound(readings_.begin(), readings_.end(), reading, byTime), reading);
}

// The nearest reading within ten minutes on either side wins, and a tie goes to the later one.
// Failing that, the last earlier reading holds for a day, or for any length if taken since
// `upSince`. For readings at 1000 and 1500, time 1200 gives 1000. For a lone reading at 1000, time
// 5000 still gives it.
std::optional<ChargeReading> ChargeHistory::near(int64_t time, std::optional<int64_t> upSince) const {
    const auto after = std::lower_bound(readings_.begin(), readings_.end(), time,
                                        [](const ChargeReading& r, int64_t t) { return r.time < t; });
    std::optional<ChargeReading> best;
    if (after != readings_.end() && after->time - time <= reach) best = *after;
    if (after != readings_.begin()) {
        const ChargeReading& before = *std::prev(after);
        if (time - before.time <= reach && (!best || time - before.time < best->time - time)) best = before;
        if (!best && (time - before.time <= holding || (upSince && before.time >= *upSince))) best = before;
    }
    return best;
}

std::span<const ChargeReading> ChargeHistory::between(int64_t from, int64_t to) const {
    // Both ends are left out: from 100 to 200 over readings at 100, 150 and 200 gives only 150.
    const auto first = std::upper_bound(readings_.begin(), readings_.end(), from,
                                        [](int64_t t, const ChargeReading& r) { return t < r.time; });
    const auto last = std::lower_bound(first, readings_.end(), to,
                                       [](const ChargeReading& r, int64_t t) { return r.time < t; });
    return {first, last};
}

namespace UPowerHistory {

std::vector<ChargeReading> parse(const QByteArray& text) {
    std::vector<ChargeReading> readings;
    // Each line holds time, percent and an optional state, separated by tabs; a line that fails
    // any check is skipped. "100\t57.6\tcharging" gives 100, 58, not on battery.
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split('\t');
        if (fields.size() < 2) continue;
        bool timeOK = false, percentOK = false;
        const qlonglong time = fields[0].toLongLong(&timeOK);
        const double percent = fields[1].toDouble(&percentOK);
        // A percent that is not a number fails the range check, as every comparison with it is
        // false.
        if (!timeOK || !percentOK || time <= 0 || !(percent >= 0 && percent <= 100)) continue;
        readings.push_back(
            {time, std::lround(percent), fields.size() > 2 ? onBattery(fields[2]) : std::nullopt});
    }
    return readings;
}

// The id is matched as the model's part, then a dash and digits, then a dash and the serial's
// part, each piece optional. Model "ABC 12" and serial "99x" name both "ABC_12-50-99x" and
// "ABC_12-99x".
bool namesBattery(const QString& id, const QString& model, const QString& serial) {
    // UPower keeps a part only when it is longer than two characters, and replaces these characters.
    const auto part = [](QString text) {
        for (const QChar c : QStringLiteral("\\\t\"?' /,."))
            text.replace(c, QLatin1Char('_'));
        return text.size() > 2 ? text : QString();
    };
    const QString first = part(model), last = part(serial);
    // When both parts drop out, only "generic_id" or an id of digits alone names the battery.
    if (first.isEmpty() && last.isEmpty() && id == QStringLiteral("generic_id")) return true;
    QStringView rest(id);
    if (!first.isEmpty()) {
        if (!rest.startsWith(first)) return false;
        rest = rest.mid(first.size());
        if (!rest.isEmpty() && !rest.startsWith(QLatin1Char('-'))) return false;
        rest = rest.mid(rest.isEmpty() ? 0 : 1);
    }
    if (!last.isEmpty()) {
        if (!rest.endsWith(last)) return false;
        rest.chop(last.size());
        if (!rest.isEmpty() && !rest.endsWith(QLatin1Char('-'))) return false;
        rest.chop(rest.isEmpty() ? 0 : 1);
    }
    // What is left is the design capacity in watt-hours, when UPower knew it.
    return std::all_of(rest.begin(), rest.end(), [](QChar c) { return c.isDigit(); }) &&
           (!rest.isEmpty() || !first.isEmpty() || !last.isEmpty());
}

namespace {

struct Battery {
    QString model, serial;
    double energyFull; // µWh, 0 when not known
};

// The batteries of the machine itself, not those of attached devices (scope Device), with what each holds
// when full: its energy, or its charge at its design voltage.
std::vector<Battery> systemBatteries(const QString& powerSupplies) {
    std::vector<Battery> batteries;
    const QDir root(powerSupplies);
    const auto text = [&](const QString& supply, const char* attribute) {
        QFile file(root.filePath(supply + QLatin1Char('/') + QLatin1String(attribute)));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.read(4096).trimmed()) : QString();
    };
    const auto number = [&](const QString& supply, const char* attribute) {
        const double value = text(supply, attribute).toDouble();
        // Unreadable values, and any at or below zero or from 1e15 up, count as unknown.
        return value > 0 && value < 1e15 ? value : 0;
    };
    for (const QString& supply : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (text(supply, "type") != QStringLiteral("Battery") ||
            text(supply, "scope") == QStringLiteral("Device"))
            continue;
        double energyFull = number(supply, "energy_full");
        // Charge in µAh times voltage in µV, over 1e6, gives µWh: 4,000,000 µAh at 11,100,000 µV
        // gives 44,400,000 µWh.
        if (energyFull == 0)
            energyFull = number(supply, "charge_full") * number(supply, "voltage_min_design") / 1e6;
        batteries.push_back({text(supply, "model_name"), text(supply, "serial_number"), energyFull});
    }
    return batteries;
}

} // namespace

ChargeHistory read(const QString& folder, const QString& powerSupplies) {
    const std::vector<Battery> system = systemBatteries(powerSupplies);
    std::vector<BatteryReadings> batteries;
    const QString prefix = QStringLiteral("history-charge-"), suffix = QStringLiteral(".dat");
    const QStringList files = QDir(folder).entryList({prefix + QLatin1Char('*') + suffix},
                                                     QDir::Files | QDir::Readable, QDir::Name);
    for (const QString& name : files) {
        // "history-charge-ABC_12-50-99x.dat" gives the id "ABC_12-50-99x".
        const QString id = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
        const auto battery = std::find_if(system.begin(), system.end(), [&](const Battery& b) {
            return namesBattery(id, b.model, b.serial);
        });
        // Files of attached devices and of batteries no longer present match no system battery and
        // are skipped; so is a file with no valid line.
        if (battery == system.end()) continue;
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::ReadOnly)) continue;
        std::vector<ChargeReading> readings = parse(file.readAll());
        if (!readings.empty()) batteries.push_back({std::move(readings), battery->energyFull});
    }
    return ChargeHistory(std::move(batteries));
}

std::optional<ChargeReading> present(const QString& powerSupplies, int64_t now) {
    const PowerSupplySysfs::Reading reading = PowerSupplySysfs::read(powerSupplies);
    if (reading.sources.empty()) return std::nullopt;
    // Only the first power source is read.
    const QVariantMap& source = reading.sources.front();
    const double current = source.value(QStringLiteral("Current Capacity")).toDouble();
    const double max = source.value(QStringLiteral("Max Capacity")).toDouble();
    // An unknown or zero full capacity, or a current capacity outside 0 to full, gives no reading.
    // Otherwise 30 of 40 gives 75%.
    if (!(max > 0) || !(current >= 0 && current <= max)) return std::nullopt;
    return ChargeReading{now, std::lround(current / max * 100),
                         source.value(QStringLiteral("Power Source State")) ==
                             QStringLiteral("Battery Power")};
}

} // namespace UPowerHistory
} // namespace dormio
