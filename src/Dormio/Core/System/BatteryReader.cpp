/*
 * Turns the power-supply reading from `PowerSupplySysfs` into one `BatteryInfo`, or none when no
 * internal battery is present. The reading gives a list of typed key–value maps, one per power
 * source, and an optional extra map. `read` keeps the last internal battery that is not marked
 * absent, fills the charge, charging and time fields from that source's map, then adds cycle
 * count, capacities and temperature from the extra map. The small typed getters make a value of
 * the wrong type count as missing instead of being converted.
 */
#include "Dormio/Core/System/BatteryReader.h"

#include "Dormio/Core/System/PowerSupplySysfs.h"

#include <algorithm>

namespace dormio::BatteryReader {

namespace {

// The system's dictionaries are typed: a value of another type than the one asked for counts as missing.
std::optional<int64_t> integer(const QVariantMap& map, const QString& key) {
    // Only integer types are accepted; a string or a floating value under this key gives none.
    const auto it = map.find(key);
    if (it == map.end()) return std::nullopt;
    switch (it->typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return it->toLongLong();
    default:
        return std::nullopt;
    }
}

std::optional<bool> boolean(const QVariantMap& map, const QString& key) {
    const auto it = map.find(key);
    if (it == map.end() || it->typeId() != QMetaType::Bool) return std::nullopt;
    return it->toBool();
}

std::optional<QString> string(const QVariantMap& map, const QString& key) {
    const auto it = map.find(key);
    if (it == map.end() || it->typeId() != QMetaType::QString) return std::nullopt;
    return it->toString();
}

// A charge in whole percent, never outside 0–100 whatever the source says. In whole numbers, and wide
// enough for any amount: in floating point 57 / 100 × 100 is 56.99…, which would truncate to 56.
int64_t percentOf(int64_t current, int64_t max) {
    // A maximum below 1 cannot be divided by, so the current value is taken as the percent itself,
    // clamped.
    if (max < 1) return std::clamp<int64_t>(current, 0, 100);
    // The 128-bit product cannot overflow for any two 64-bit inputs: with current 57 and max 100
    // it is 5700 / 100 = 57; current 300 over max 200 gives 150, clamped to 100.
    __extension__ typedef __int128 Wide;
    return int64_t(std::clamp<Wide>(Wide(current) * 100 / max, 0, 100));
}

BatteryInfo fromSource(const QVariantMap& source) {
    BatteryInfo info;
    // A missing charge reads as 0 of 100, so the percent is 0 rather than absent.
    const int64_t current = integer(source, QStringLiteral("Current Capacity")).value_or(0);
    const int64_t max = integer(source, QStringLiteral("Max Capacity")).value_or(100);
    info.percent = percentOf(current, max);
    info.isCharging = boolean(source, QStringLiteral("Is Charging")).value_or(false);
    // On AC power only when the state is exactly "AC Power"; a missing or other state counts as
    // off AC.
    info.onAC = string(source, QStringLiteral("Power Source State")) == QStringLiteral("AC Power");
    const auto minutes = integer(source, QStringLiteral("Time to Empty"));
    // Zero or a negative time is left unset instead of being reported as no time left.
    if (minutes && *minutes > 0) info.minutesRemaining = minutes;
    if (const auto health = string(source, QStringLiteral("BatteryHealth")))
        info.condition = health->toStdString();
    return info;
}

void addRegistry(BatteryInfo& info, const QVariantMap& registry) {
    info.cycleCount = integer(registry, QStringLiteral("CycleCount"));
    info.designCapacity = integer(registry, QStringLiteral("DesignCapacity"));
    info.maxCapacity = integer(registry, QStringLiteral("AppleRawMaxCapacity"));
    // The second capacity key is only a fallback, read when the first is missing or not an
    // integer.
    if (!info.maxCapacity) info.maxCapacity = integer(registry, QStringLiteral("NominalChargeCapacity"));
    const auto hundredths = integer(registry, QStringLiteral("Temperature"));
    // The stored integer is in hundredths: 3050 gives 30.5; a value below 1 leaves the temperature
    // unset.
    if (hundredths && *hundredths >= 1) info.temperature = double(*hundredths) / 100.0;
}

} // namespace

std::optional<BatteryInfo> read(const std::vector<QVariantMap>& sources,
                                const std::optional<QVariantMap>& registry) {
    std::optional<BatteryInfo> info;
    for (const QVariantMap& source : sources) {
        // Sources of any other type, or with no type, are passed over.
        if (string(source, QStringLiteral("Type")) != QStringLiteral("InternalBattery")) continue;
        // Only an explicit false skips a source; a missing or untyped "Is Present" counts as
        // present.
        if (boolean(source, QStringLiteral("Is Present")) == false) continue;
        // With several internal batteries the last one is reported.
        info = fromSource(source);
    }
    // The extra map is used only once a battery was found; without one the result stays none.
    if (info && registry) addRegistry(*info, *registry);
    return info;
}

std::optional<BatteryInfo> read(const QString& powerSupplyRoot) {
    const PowerSupplySysfs::Reading reading = PowerSupplySysfs::read(powerSupplyRoot);
    return read(reading.sources, reading.registry);
}

} // namespace dormio::BatteryReader
