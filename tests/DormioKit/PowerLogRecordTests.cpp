/*
 * Tests the power-log record types: state and event-kind text values are matched exactly, so case
 * and spacing matter. They also check labels, levels taken from each state's place in allCases,
 * the state each event kind leads to, and event kinds written to JSON as strings and read back
 * from a string or an index. Last comes an empty log and a release whose start is its end minus
 * its duration.
 */
#include "DormioKit/EnumJson.h"
#include "DormioKit/PowerLog.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>

using namespace dormio;

TEST(PowerState, TextValuesAreExactAndLabelsAreTheViewsWords) {
    EXPECT_EQ(powerStateFromRaw("awake"), PowerState::awake);
    EXPECT_EQ(powerStateFromRaw("Asleep"), std::nullopt);
    EXPECT_EQ(powerStateFromRaw("screen on"), std::nullopt);
    EXPECT_EQ(rawValue(PowerState::screenOn), "screenOn");
    EXPECT_EQ(label(PowerState::awake), "Awake, screen off");
    // Each of the first four states in allCases must have its index as its level, so levels rise
    // in list order from 0 to 3.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(level(PowerStates::allCases[i]), i);
}

TEST(PowerEventKind, StateAfterEachKind) {
    EXPECT_EQ(stateAfter(PowerEventKind::sleep), PowerState::asleep);
    EXPECT_EQ(stateAfter(PowerEventKind::enterDark), PowerState::dark);
    EXPECT_EQ(stateAfter(PowerEventKind::darkWake), PowerState::dark);
    EXPECT_EQ(stateAfter(PowerEventKind::darkToFull), PowerState::awake);
    EXPECT_EQ(stateAfter(PowerEventKind::boot), PowerState::awake);
    EXPECT_EQ(powerEventKindFromRaw("darkToFull"), PowerEventKind::darkToFull);
    EXPECT_EQ(powerEventKindFromRaw("DarkToFull"), std::nullopt);
}

// Written as its text value; read from it, or from the place in the list that the JSON library's own form of
// an enumeration gave before; anything else fails.
TEST(PowerEventKind, WrittenAndReadAsAJsonString) {
    using Json = nlohmann::json;
    EXPECT_EQ(Json(PowerEventKind::darkToFull).dump(), R"("darkToFull")");
    EXPECT_EQ(Json(std::vector{PowerEventKind::sleep, PowerEventKind::boot}).dump(), R"(["sleep","boot"])");
    // Indexes 0, 3 and 5 read as sleep, wake and boot. 6 and -1 lie outside the list, and 3.0, the
    // string "3", null and an array must all fail even where their value looks like an index.
    const std::pair<Json, std::optional<PowerEventKind>> cases[] = {
        {"sleep", PowerEventKind::sleep},
        {"enterDark", PowerEventKind::enterDark},
        {"boot", PowerEventKind::boot},
        {0, PowerEventKind::sleep},
        {3, PowerEventKind::wake},
        {5, PowerEventKind::boot},
        {"Sleep", std::nullopt},
        {"3", std::nullopt},
        {6, std::nullopt},
        {-1, std::nullopt},
        {3.0, std::nullopt},
        {nullptr, std::nullopt},
        {Json::array({"wake"}), std::nullopt},
    };
    for (const auto& [json, kind] : cases) {
        std::optional<PowerEventKind> read;
        // A failed read throws; catching it leaves read empty, so the check compares it with
        // nullopt.
        try {
            read = json.get<PowerEventKind>();
        } catch (...) {
        }
        EXPECT_EQ(read, kind) << json.dump();
    }
}

TEST(PowerLogRecords, EmptyLogAndReleaseStart) {
    PowerLog log;
    EXPECT_FALSE(log.firstDate.has_value());
    EXPECT_EQ(log.skippedLines, 0);
    AssertionRelease r{Date{500}, 0, 1, "p", "PreventSystemSleep", ""};
    // With duration 0 the start is the end itself.
    EXPECT_EQ(r.start(), r.end);
    r.duration = 120;
    // start is end minus duration: 500 − 120 = 380.
    EXPECT_EQ(r.start(), Date{380});
}
