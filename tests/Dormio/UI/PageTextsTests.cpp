// The History kicker and the Battery page's words, from nights and battery readings alone.
#include "Dormio/UI/Pages/BatteryTexts.h"
#include "Dormio/UI/Pages/HistoryTexts.h"
#include "DormioKit/Fmt.h"

#include <gtest/gtest.h>
#include <limits>

namespace dormio {
namespace {

// Gives the day text through Fmt::day itself, so the kicker expectations follow that formatter
// instead of fixing a written date.
QString dayOf(Date date) {
    return QString::fromStdString(Fmt::day(date));
}

// Each night runs eight hours, 8 * 3600 = 28800 s from its start; the expected kickers below are
// built only from the start days.
std::vector<Night> nightsStarting(std::initializer_list<double> starts) {
    std::vector<Night> nights;
    for (double start : starts) {
        Night night;
        night.start = Date{start};
        night.end = Date{start + 8 * 3600};
        nights.push_back(night);
    }
    return nights;
}

TEST(HistoryKicker, NamesTheCountAndTheFirstAndLastDays) {
    // With one day as 86400 s, last is 29 days after first, so thirty consecutive nights starting
    // at first end on last.
    const double day = 86400;
    const Date first{800000000}, last{800000000 + 29 * day};
    // An empty history gets a plain title with no count and no days.
    EXPECT_EQ(HistoryTexts::kicker({}), QStringLiteral("Nightly record"));
    EXPECT_EQ(HistoryTexts::kicker(nightsStarting({first.seconds})),
              QStringLiteral("1 night \u00B7 ") + dayOf(first));
    EXPECT_EQ(HistoryTexts::kicker(nightsStarting({first.seconds, last.seconds})),
              QStringLiteral("2 nights \u00B7 ") + dayOf(first) + QStringLiteral(" \u2192 ") + dayOf(last));
    // Only the ends count, whatever lies between.
    std::vector<Night> month;
    // Night i starts at first + i days, so i = 0 gives first and i = 29 gives last; the
    // expectation names only these two of the thirty.
    for (int i = 0; i < 30; ++i)
        month.push_back(nightsStarting({first.seconds + i * day}).front());
    EXPECT_EQ(HistoryTexts::kicker(month),
              QStringLiteral("30 nights \u00B7 ") + dayOf(first) + QStringLiteral(" \u2192 ") + dayOf(last));
}

// Charge is fixed at 64 so that only the capacities and the charging flag vary between cases;
// either capacity can be left empty.
BatteryInfo withCapacities(std::optional<int64_t> max, std::optional<int64_t> design, bool charging = false) {
    BatteryInfo info;
    info.percent = 64;
    info.isCharging = charging;
    info.maxCapacity = max;
    info.designCapacity = design;
    return info;
}

// raw is what rawHealth should return, word what healthWord should return, and line what
// healthLine should return for info.
struct HealthCase {
    const char* what;
    BatteryInfo info;
    std::optional<int64_t> raw;
    const char* word;
    QString line;
};

// Builds the sentence healthLine should give for a known ratio: the rounded percent first, then
// the full-charge and design figures in mAh.
QString holds(const char* percent, const char* rest) {
    return QStringLiteral("Holds ") + QString::fromUtf8(percent) +
           QStringLiteral("\u202F% of its design capacity \u2014 ") + QString::fromUtf8(rest) +
           QStringLiteral(" mAh.");
}

// Expected from healthLine whenever rawHealth has no value: no design capacity, a design of zero
// or below, or no maximum.
const QString noDetails = QStringLiteral("Health details aren\u2019t available on this Mac.");

// The words change at 90, 80 and 70. 895 of 1000 is 89.5, which rounds to 90 before the word is
// chosen and so reads "Like new". 5200 of 5000 keeps a raw 104 but the sentence shows 100. Without
// a usable ratio, the word comes from the charging flag instead.
TEST(BatteryHealth, WordAndSentenceAtTheirThresholds) {
    const std::vector<HealthCase> cases{
        {"above design", withCapacities(5200, 5000), 104, "Like new", holds("100", "5200 of 5000")},
        {"exactly 90", withCapacities(90, 100), 90, "Like new", holds("90", "90 of 100")},
        {"89.5 rounds up", withCapacities(895, 1000), 90, "Like new", holds("90", "895 of 1000")},
        {"89", withCapacities(89, 100), 89, "Good", holds("89", "89 of 100")},
        {"exactly 80", withCapacities(80, 100), 80, "Good", holds("80", "80 of 100")},
        {"79", withCapacities(79, 100), 79, "Worn", holds("79", "79 of 100")},
        {"exactly 70", withCapacities(70, 100), 70, "Worn", holds("70", "70 of 100")},
        {"69", withCapacities(69, 100), 69, "Consider a service", holds("69", "69 of 100")},
        {"nothing left", withCapacities(0, 5000), 0, "Consider a service", holds("0", "0 of 5000")},
        {"design of 1", withCapacities(1, 1), 100, "Like new", holds("100", "1 of 1")},
        {"design 0, charging", withCapacities(4000, 0, true), std::nullopt, "Charging", noDetails},
        {"negative design", withCapacities(4000, -5), std::nullopt, "Charged", noDetails},
        {"no maximum", withCapacities(std::nullopt, 5000), std::nullopt, "Charged", noDetails},
        {"no design, charging", withCapacities(4000, std::nullopt, true), std::nullopt, "Charging",
         noDetails},
    };
    // All three functions are checked on the same info, so the raw figure, the word and the
    // sentence must agree; SCOPED_TRACE names the failing case.
    for (const HealthCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BatteryTexts::rawHealth(c.info), c.raw);
        EXPECT_EQ(BatteryTexts::healthWord(c.info), QString::fromUtf8(c.word));
        EXPECT_EQ(BatteryTexts::healthLine(c.info), c.line);
    }
}

// max * 100 does not fit in int64_t, so the raw figure is only required to exceed 100; the
// sentence still shows 100.
TEST(BatteryHealth, AbsurdCapacitiesStillReadWithoutOverflow) {
    const int64_t most = std::numeric_limits<int64_t>::max();
    const BatteryInfo huge = withCapacities(most, 1);
    ASSERT_TRUE(BatteryTexts::rawHealth(huge));
    EXPECT_GT(*BatteryTexts::rawHealth(huge), 100);
    EXPECT_EQ(BatteryTexts::healthWord(huge), QStringLiteral("Like new"));
    EXPECT_TRUE(BatteryTexts::healthLine(huge).startsWith(QStringLiteral("Holds 100\u202F%")));
    // A negative maximum gives a ratio below every threshold, so it takes the lowest word.
    EXPECT_EQ(BatteryTexts::healthWord(withCapacities(-most, 1)), QStringLiteral("Consider a service"));
}

// Each SpecRow is a pair: first holds the label and second holds the value.
std::vector<QString> labels(const std::vector<BatteryTexts::SpecRow>& rows) {
    std::vector<QString> out;
    for (const auto& row : rows)
        out.push_back(row.first);
    return out;
}

std::vector<QString> values(const std::vector<BatteryTexts::SpecRow>& rows) {
    std::vector<QString> out;
    for (const auto& row : rows)
        out.push_back(row.second);
    return out;
}

// Every field has a value here. 312 minutes is 5 * 60 + 12 and reads "5 h 12 m". A temperature of
// 31.46 reads as 31.5 with one decimal. maxCapacity appears under "Full charge".
TEST(BatterySpecs, EightRowsInOrderWithEveryValue) {
    BatteryInfo info;
    info.percent = 87;
    info.onAC = false;
    info.minutesRemaining = 312;
    info.cycleCount = 143;
    info.maxCapacity = 4550;
    info.designCapacity = 5000;
    info.temperature = 31.46;
    info.condition = "Service Recommended";
    const auto rows = BatteryTexts::specs(info);
    const std::vector<QString> expectedLabels{"Charge now",  "Power",           "Time left",   "Cycle count",
                                              "Full charge", "Design capacity", "Temperature", "Condition"};
    EXPECT_EQ(labels(rows), expectedLabels);
    const std::vector<QString> expectedValues{
        QStringLiteral("87\u202F%"),    "On battery",         "5 h 12 m", "143", "4550 mAh", "5000 mAh",
        QStringLiteral("31.5 \u00B0C"), "Service Recommended"};
    EXPECT_EQ(values(rows), expectedValues);
}

// With only the percent set, each absent reading shows a dash, and the power and condition rows
// still read "On battery" and "Normal".
TEST(BatterySpecs, MissingValuesShowAnEmDashAndTheRowCountStaysEight) {
    BatteryInfo info;
    info.percent = 5;
    const auto rows = BatteryTexts::specs(info);
    const QString dash = QStringLiteral("\u2014");
    const std::vector<QString> expected{
        QStringLiteral("5\u202F%"), "On battery", dash, dash, dash, dash, dash, "Normal"};
    EXPECT_EQ(values(rows), expected);

    // A NaN temperature counts as absent and shows the dash. The largest minute count is still
    // formatted in hours rather than dropped, and the list keeps all eight rows.
    info.temperature = std::numeric_limits<double>::quiet_NaN();
    info.minutesRemaining = std::numeric_limits<int64_t>::max();
    const auto odd = BatteryTexts::specs(info);
    ASSERT_EQ(odd.size(), 8u);
    EXPECT_EQ(odd[6].second, dash);
    EXPECT_TRUE(odd[2].second.contains(QStringLiteral(" h "))) << odd[2].second.toStdString();
}

// "Charging" needs both mains power and charging; off mains the row reads "On battery" whatever
// isCharging says.
TEST(BatterySpecs, PowerRowFollowsMainsAndCharging) {
    struct Case {
        bool onAC, charging;
        const char* power;
    };
    for (const Case& c : {Case{true, true, "Charging"}, Case{true, false, "Plugged in"},
                          Case{false, true, "On battery"}, Case{false, false, "On battery"}}) {
        BatteryInfo info;
        info.onAC = c.onAC;
        info.isCharging = c.charging;
        EXPECT_EQ(BatteryTexts::specs(info)[1].second, QString::fromUtf8(c.power)) << c.onAC << c.charging;
    }
}

// Zero minutes reads "0 s". Whole hours drop the minutes, so 60 reads "1 h" and 61 reads "1 h 1
// m".
TEST(BatterySpecs, TimeLeftInTheLongDurationForm) {
    for (const auto& [minutes, text] : {std::pair{int64_t(0), "0 s"}, std::pair{int64_t(45), "45 m"},
                                        std::pair{int64_t(60), "1 h"}, std::pair{int64_t(61), "1 h 1 m"}}) {
        BatteryInfo info;
        info.minutesRemaining = minutes;
        EXPECT_EQ(BatteryTexts::specs(info)[2].second, QString::fromUtf8(text)) << minutes;
    }
}

} // namespace
} // namespace dormio
