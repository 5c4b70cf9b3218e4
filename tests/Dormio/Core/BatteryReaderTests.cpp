/*
 * Tests BatteryReader's two ways of reading a battery and BatteryInfo's health figure. One way
 * reads power-source key maps together with an optional registry map; the other reads a folder of
 * sysfs power-supply attributes, either a fixture under DORMIO_TEST_DATA or one written per case.
 * `battery` builds the expected records in field order, and `internalBattery` marks a key map as
 * the battery the reader looks for. UPowerHistory::present is read from the same written folders
 * and has to give the same charge. PrintTo lets a failed comparison show every field.
 */
#include "Dormio/Core/System/BatteryReader.h"
#include "Dormio/Core/System/UPowerHistory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <utility>

namespace dormio {

// It sits in namespace dormio, next to BatteryInfo, so gtest finds it through argument-dependent
// lookup. An empty optional prints as "none".
void PrintTo(const BatteryInfo& info, std::ostream* out) {
    // A generic lambda, because the optional fields hold different types.
    const auto optional = [out](const auto& value) {
        if (value)
            *out << *value;
        else
            *out << "none";
    };
    *out << "{percent " << info.percent << ", charging " << info.isCharging << ", AC " << info.onAC
         << ", minutes ";
    optional(info.minutesRemaining);
    *out << ", cycles ";
    optional(info.cycleCount);
    *out << ", design ";
    optional(info.designCapacity);
    *out << ", max ";
    optional(info.maxCapacity);
    *out << ", temperature ";
    optional(info.temperature);
    *out << ", condition ";
    optional(info.condition);
    *out << "}";
}

namespace {

// Fields in order: percent, isCharging, onAC, minutesRemaining, cycleCount, designCapacity, maxCapacity,
// temperature, condition.
BatteryInfo battery(int64_t percent, bool isCharging = false, bool onAC = false,
                    std::optional<int64_t> minutesRemaining = {}, std::optional<int64_t> cycleCount = {},
                    std::optional<int64_t> designCapacity = {}, std::optional<int64_t> maxCapacity = {},
                    std::optional<double> temperature = {}, std::optional<std::string> condition = {}) {
    // Aggregate initialisation, so the argument order has to stay the same as the order of
    // BatteryInfo's fields.
    return {percent,        isCharging,  onAC,        minutesRemaining, cycleCount,
            designCapacity, maxCapacity, temperature, condition};
}

// Takes the map by value and returns the changed copy. Any Type already in it is overwritten.
QVariantMap internalBattery(QVariantMap keys) {
    keys.insert(QStringLiteral("Type"), QStringLiteral("InternalBattery"));
    return keys;
}

// Shared by the registry tests. Temperature is read in hundredths of a degree (3050 gives 30.5, 1
// gives 0.01).
const QVariantMap registry{{QStringLiteral("CycleCount"), 212},
                           {QStringLiteral("DesignCapacity"), 4500},
                           {QStringLiteral("AppleRawMaxCapacity"), 4382},
                           {QStringLiteral("Temperature"), 3050}};

// With no internal battery there is no record, whatever the registry holds. Here that covers an
// empty list, a UPS alone, and an internal battery whose Is Present is false.
TEST(BatteryReaderRules, NoInternalBatteryGivesNoRecord) {
    EXPECT_EQ(BatteryReader::read({}, registry), std::nullopt);
    const QVariantMap ups{{QStringLiteral("Type"), QStringLiteral("UPS")},
                          {QStringLiteral("Current Capacity"), 90}};
    EXPECT_EQ(BatteryReader::read({ups}, registry), std::nullopt);
    EXPECT_EQ(BatteryReader::read({internalBattery({{QStringLiteral("Is Present"), false}})}, registry),
              std::nullopt);
}

TEST(BatteryReaderRules, SourceKeys) {
    struct Case {
        const char* what;
        QVariantMap keys;
        BatteryInfo expected;
    };
    const QString current = QStringLiteral("Current Capacity");
    const QString max = QStringLiteral("Max Capacity");
    const QString timeToEmpty = QStringLiteral("Time to Empty");
    const QString state = QStringLiteral("Power Source State");
    // The percent is current × 100 / max, truncated (2 of 3 gives 66). A maximum of 0, or none at
    // all, takes the current value as the percent. The result is clamped to 0–100, and a value of
    // the wrong type counts as missing. The cases at the 64-bit limits expect 100 and 99, so the
    // division must not overflow.
    const Case cases[] = {
        {"57 of 100", {{current, 57}, {max, 100}}, battery(57)},
        {"57 of 0 stays 57", {{current, 57}, {max, 0}}, battery(57)},
        {"2 of 3 truncates", {{current, 2}, {max, 3}}, battery(66)},
        {"max defaults to 100", {{current, 41}}, battery(41)},
        {"nothing at all", {}, battery(0)},
        {"present when said so", {{QStringLiteral("Is Present"), true}, {current, 5}}, battery(5)},
        {"presence of another type counts as present",
         {{QStringLiteral("Is Present"), 0}, {current, 5}},
         battery(5)},
        {"charging", {{QStringLiteral("Is Charging"), true}}, battery(0, true)},
        {"charging as a string is missing",
         {{QStringLiteral("Is Charging"), QStringLiteral("true")}},
         battery(0)},
        {"on AC", {{state, QStringLiteral("AC Power")}}, battery(0, false, true)},
        {"on battery", {{state, QStringLiteral("Battery Power")}}, battery(0)},
        {"time -1", {{timeToEmpty, -1}}, battery(0)},
        {"time 0", {{timeToEmpty, 0}}, battery(0)},
        {"time 135", {{timeToEmpty, 135}}, battery(0, false, false, 135)},
        {"time as a string is missing", {{timeToEmpty, QStringLiteral("135")}}, battery(0)},
        {"capacity as a string is missing", {{current, QStringLiteral("57")}}, battery(0)},
        {"more than full is full", {{current, 102}, {max, 100}}, battery(100)},
        {"more than full without a maximum is full", {{current, 102}, {max, 0}}, battery(100)},
        {"less than empty is empty", {{current, -3}, {max, 100}}, battery(0)},
        {"a charge at the edge of the 64-bit range",
         {{current, std::numeric_limits<qint64>::max()}, {max, 1}},
         battery(100)},
        {"just below full in units beyond any battery's",
         {{current, std::numeric_limits<qint64>::max() - 1}, {max, std::numeric_limits<qint64>::max()}},
         battery(99)},
        {"a negative one", {{current, std::numeric_limits<qint64>::min()}, {max, 1}}, battery(0)},
        {"health word",
         {{QStringLiteral("BatteryHealth"), QStringLiteral("Good")}},
         battery(0, false, false, {}, {}, {}, {}, {}, "Good")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No registry is passed, so cycle count, capacities and temperature stay empty in every
        // expectation.
        EXPECT_EQ(BatteryReader::read({internalBattery(c.keys)}, std::nullopt), c.expected);
    }
}

TEST(BatteryReaderRules, LastInternalBatteryWins) {
    const QString current = QStringLiteral("Current Capacity");
    // The UPS entry between the two batteries is skipped. Of the internal batteries, the later one
    // (20) is the one read, not the first (10).
    const auto info = BatteryReader::read({internalBattery({{current, 10}}),
                                           {{QStringLiteral("Type"), QStringLiteral("UPS")}, {current, 99}},
                                           internalBattery({{current, 20}})},
                                          std::nullopt);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->percent, 20);
}

TEST(BatteryReaderRules, RegistryKeys) {
    struct Case {
        const char* what;
        std::optional<QVariantMap> registry;
        BatteryInfo expected;
    };
    // The raw maximum capacity wins over the nominal one, and the nominal one is used only without
    // it. A temperature of 0 is no reading. A value of another type is dropped even when its
    // number fits; 4500.0 as a double is one such case.
    const Case cases[] = {
        {"no registry entry", std::nullopt, battery(57)},
        {"all keys", registry, battery(57, false, false, {}, 212, 4500, 4382, 30.5)},
        {"nominal capacity stands in for the raw one",
         QVariantMap{{QStringLiteral("NominalChargeCapacity"), 4382}},
         battery(57, false, false, {}, {}, {}, 4382)},
        {"raw capacity wins over the nominal one",
         QVariantMap{{QStringLiteral("NominalChargeCapacity"), 4000},
                     {QStringLiteral("AppleRawMaxCapacity"), 4100}},
         battery(57, false, false, {}, {}, {}, 4100)},
        {"temperature 0 is no reading", QVariantMap{{QStringLiteral("Temperature"), 0}}, battery(57)},
        {"temperature 1 is a reading", QVariantMap{{QStringLiteral("Temperature"), 1}},
         battery(57, false, false, {}, {}, {}, {}, 0.01)},
        {"mistyped values are missing",
         QVariantMap{{QStringLiteral("CycleCount"), QStringLiteral("212")},
                     {QStringLiteral("DesignCapacity"), 4500.0},
                     {QStringLiteral("Temperature"), true}},
         battery(57)},
    };
    const QVariantMap source = internalBattery({{QStringLiteral("Current Capacity"), 57}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BatteryReader::read({source}, c.registry), c.expected);
    }
}

// Health is max / design × 100, rounded half away from zero and capped at 100. It is empty when
// either capacity is missing or the design capacity is not positive. For example, 4382 / 4500 is
// 97.38, which gives 97.
TEST(BatteryHealth, RoundsAndCaps) {
    struct Case {
        std::optional<int64_t> design, max, expected;
    };
    const Case cases[] = {
        {4500, 4382, 97},        // 97.38
        {4500, 4700, 100},       // more than designed shows 100
        {1000, 995, 100},        // 99.5 rounds away from zero
        {1000, 994, 99},         // 99.4
        {1000, 5, 1},            // 0.5
        {0, 4382, std::nullopt}, // no design capacity
        {-10, 4382, std::nullopt},
        {std::nullopt, 4382, std::nullopt},
        {4500, std::nullopt, std::nullopt},
        {1, std::numeric_limits<int64_t>::max(), 100},
        {1, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::min()},
    };
    for (const Case& c : cases) {
        BatteryInfo info;
        info.designCapacity = c.design;
        info.maxCapacity = c.max;
        EXPECT_EQ(info.healthPercent(), c.expected) << c.design.value_or(-1) << " / " << c.max.value_or(-1);
    }
}

// A folder that lists no battery, one whose battery is not present, and one that does not exist
// all give no record.
TEST(BatteryReaderSysfs, FakeSupplyFolders) {
    struct Case {
        const char* folder;
        std::optional<BatteryInfo> expected;
    };
    const Case cases[] = {
        // Energy in µWh becomes charge in mAh through the design voltage (11.4 V): 45 Wh is 3947 mAh.
        {"laptop-discharging", battery(57, false, false, 225, 212, 3947, 3843, 30.5, "Good")},
        // Energy without a design voltage says nothing in mAh.
        {"charging-on-mains", battery(80, true, true)},
        {"full-on-usb-c", battery(100, false, true)},
        {"desktop", std::nullopt},
        {"battery-not-present", std::nullopt},
        // No percentage file: 2000 of 3000 mAh, truncated; the drain is given as a negative current.
        {"charge-based", battery(66, false, false, 80, 7, 4382, 3000)},
        {"missing-files", battery(0)},
        {"no-adapter-listed", battery(33, true, true)},
        {"no-such-folder", std::nullopt},
        // Figures out of any range: a percentage over 100 is left out for what the battery holds against
        // what it holds when full; time, temperature and the capacities without a voltage are left out.
        {"out-of-range", battery(100, false, false)},
        // Two batteries, one counting energy (its cycle count 0 is unknown), one charge (its percentage
        // out of range): capacities added up in mAh, the charge and the time left from the sums, the
        // higher cycle count.
        {"two-batteries", battery(50, false, false, 180, 35, 6700, 6000, 30.0)},
        // Two that count energy without a voltage: the charge from the sums, rounded as the desktop shows
        // it (40 of 60 Wh, 67 %), no capacities.
        {"two-energy-batteries", battery(67, true, true)},
        // A full 22.1 Wh battery beside one of 66.8 Wh at 60 %: 70 % by energy, as the desktop shows it, not
        // the 80 % of the two percentages nor the 72 % of the two charges at their voltages.
        {"two-batteries-by-energy",
         battery(70, false, false, std::nullopt, std::nullopt, std::nullopt, 6277)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(BatteryReader::read(QStringLiteral(DORMIO_TEST_DATA "/sysfs/") + QLatin1String(c.folder)),
                  c.expected);
    }
}

// After a calibration a battery often says it holds more than it holds when full; its own percentage may be
// missing or out of range. Whatever the batteries say, the charge reads between 0 and 100 %, in the app's
// battery read and in the charge the power log is written with.
TEST(BatteryReaderSysfs, AChargeReadsFromEmptyToFull) {
    using Attributes = std::vector<std::pair<const char*, QByteArray>>;
    // Each battery is a list of attribute-file names with their contents. The case adds them to
    // the attributes every battery here shares.
    struct Case {
        const char* what;
        std::vector<Attributes> batteries;
        int64_t percent;
    };
    // In the last case the first battery is held above full, but the charge counts what both hold:
    // 22 + 20 = 42 of 20 + 40 = 60 Wh, which is 70 %. That is neither 100 nor the average of two
    // clamped percentages.
    const Case cases[] = {
        {"energy above full, with its percentage",
         {{{"energy_now", "51000000"}, {"energy_full", "50000000"}, {"capacity", "100"}}},
         100},
        {"energy above full, without a percentage",
         {{{"energy_now", "51000000"}, {"energy_full", "50000000"}}},
         100},
        {"energy above full, its percentage out of range",
         {{{"energy_now", "51000000"}, {"energy_full", "50000000"}, {"capacity", "102"}}},
         100},
        {"charge above full, with its percentage",
         {{{"charge_now", "4100000"}, {"charge_full", "4000000"}, {"capacity", "100"}}},
         100},
        {"charge above full, without a percentage",
         {{{"charge_now", "4100000"}, {"charge_full", "4000000"}}},
         100},
        {"energy below empty, without a percentage",
         {{{"energy_now", "-2000000"}, {"energy_full", "50000000"}}},
         0},
        {"two in energy above full, with their percentages",
         {{{"energy_now", "23000000"}, {"energy_full", "22100000"}, {"capacity", "100"}},
          {{"energy_now", "68000000"}, {"energy_full", "66800000"}, {"capacity", "100"}}},
         100},
        {"two in energy above full, without percentages",
         {{{"energy_now", "23000000"}, {"energy_full", "22100000"}},
          {{"energy_now", "68000000"}, {"energy_full", "66800000"}}},
         100},
        {"two in charge above full",
         {{{"charge_now", "2100000"}, {"charge_full", "2000000"}, {"capacity", "100"}},
          {{"charge_now", "4100000"}, {"charge_full", "4000000"}}},
         100},
        {"one in energy, one in charge at its voltage, both above full",
         {{{"energy_now", "41000000"}, {"energy_full", "40000000"}},
          {{"charge_now", "2100000"}, {"charge_full", "2000000"}, {"voltage_min_design", "11400000"}}},
         100},
        {"one above full beside one at half: what they hold together",
         {{{"energy_now", "22000000"}, {"energy_full", "20000000"}},
          {{"energy_now", "20000000"}, {"energy_full", "40000000"}}},
         70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        for (std::size_t i = 0; i < c.batteries.size(); ++i) {
            // Batteries go into folders BAT0, BAT1, … under a fresh temporary root, so no case
            // sees the files of another.
            const QString folder = root.filePath(QStringLiteral("BAT") + QString::number(i));
            ASSERT_TRUE(QDir().mkpath(folder));
            // The shared attributes come first and the case's own follow them, each attribute
            // written to a file of its name.
            Attributes attributes{{"type", "Battery"}, {"present", "1"}, {"status", "Discharging"}};
            attributes.insert(attributes.end(), c.batteries[i].begin(), c.batteries[i].end());
            for (const auto& [attribute, value] : attributes) {
                QFile file(folder + QLatin1Char('/') + QLatin1String(attribute));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                // Each value gets a trailing newline, as the attribute files a kernel exposes
                // have.
                file.write(value + '\n');
            }
        }
        const auto info = BatteryReader::read(root.path());
        // A missing record compares as empty, so it fails against the case's percent, which is
        // always given.
        EXPECT_EQ(info ? std::optional(info->percent) : std::nullopt, c.percent);
        // The same folder is read a second time, through the power log's reader, and it must give
        // the same clamped charge.
        const auto present = UPowerHistory::present(root.path(), 1000);
        EXPECT_EQ(present ? std::optional(present->percent) : std::nullopt, c.percent);
    }
}

TEST(BatteryReaderSysfs, HealthOfAWornBattery) {
    const auto info = BatteryReader::read(QStringLiteral(DORMIO_TEST_DATA "/sysfs/laptop-discharging"));
    ASSERT_TRUE(info);
    // From the fixture's capacities: 3843 / 3947 is 97.37 %, which rounds to 97.
    EXPECT_EQ(info->healthPercent(), 97);
}

} // namespace
} // namespace dormio
