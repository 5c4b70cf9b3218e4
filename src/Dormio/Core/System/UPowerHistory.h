#pragma once

// The battery's charge through time from UPower's history files ("history-charge-<device>.dat" in
// /var/lib/upower): one line per reading, "<seconds since 1970>\t<percent>\t<state>". UPower writes a line
// only when the charge or the state changes, and keeps the files of every device it ever saw: batteries
// long replaced, a mouse's, a headset's.

#include "Dormio/Core/System/JournalClock.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace dormio {

struct ChargeReading {
    int64_t time = 0;              // seconds since 1970
    int64_t percent = 0;           // whole percent, rounded
    std::optional<bool> onBattery; // from the state: discharging or empty; none when unknown
};

// One battery's readings in the order they were written, and what it holds when full (µWh; 0 when not
// known).
struct BatteryReadings {
    std::vector<ChargeReading> readings;
    double energyFull = 0;
};

class ChargeHistory {
public:
    ChargeHistory() = default;
    // One battery's readings, in the order they were written.
    explicit ChargeHistory(std::vector<ChargeReading> readings);
    // Several batteries' as one timeline: at each reading of any of them, their latest charges of the day
    // before, each weighed by what the battery holds when full as the desktop weighs them (evenly when that
    // is not known of every battery), on battery when any of them discharges.
    explicit ChargeHistory(std::vector<BatteryReadings> batteries);

    // The same history with the batteries' stamps taken onto the journal's corrected clock; the readings
    // added since stay as they are.
    ChargeHistory onClock(const std::vector<ClockStretch>& stretches) const;

    // The reading nearest to `time` within ten minutes either way (the later one on a tie): readings
    // stop while the machine sleeps, so the charge at a wake is the first reading after it. Else the last
    // reading before it, up to a day old, or from as far back as `upSince` when the machine is known to
    // have run since then: UPower writes a reading only when something changes, so the charge held.
    std::optional<ChargeReading> near(int64_t time, std::optional<int64_t> upSince = std::nullopt) const;
    bool empty() const { return readings_.empty(); }
    // A reading made now, on the clock as it is.
    void add(const ChargeReading& reading);
    // The readings strictly between `from` and `to`, oldest first.
    std::span<const ChargeReading> between(int64_t from, int64_t to) const;

private:
    std::vector<BatteryReadings> batteries_; // as written
    std::vector<ChargeReading> added_;
    std::vector<ChargeReading> readings_; // the timeline, sorted by time
};

namespace UPowerHistory {

// The charge history of the system's batteries under `folder`: the files of the batteries that
// `powerSupplies` (normally /sys/class/power_supply) holds now, told by the model and serial number that
// UPower names each file after. With several batteries, the charge at a moment is their readings of the
// day before it weighed by the energy each holds when full, as the desktop shows it, and the machine runs
// on battery when any of them discharges. Unreadable lines are passed over.
ChargeHistory read(const QString& folder = QStringLiteral("/var/lib/upower"),
                   const QString& powerSupplies = QStringLiteral("/sys/class/power_supply"));

// Whether the file UPower names `id` ("history-charge-<id>.dat") is that of the battery with this model
// and serial number, as UPower forms it: "<model>-<design capacity>-<serial>", each part left out when
// unknown or shorter than three characters, "generic_id" when all are.
bool namesBattery(const QString& id, const QString& model, const QString& serial);

// The batteries' charge and power source now, as the kernel's power_supply folders tell them: the charge
// of several batteries weighed by their energy, as the desktop shows it. None without a battery.
std::optional<ChargeReading> present(const QString& powerSupplies, int64_t now);

// The readings of one file's text, in the order written.
std::vector<ChargeReading> parse(const QByteArray& text);

} // namespace UPowerHistory
} // namespace dormio
