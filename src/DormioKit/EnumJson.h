#pragma once

// The enumerations the stored files hold, each written and read as the JSON string of its text value. A
// text outside the enumeration, or a value that is no string, fails to read (StoredJson::Malformed).

#include "DormioKit/Night.h"
#include "DormioKit/PowerLog.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace dormio {

// Each enumeration from its text value under one name, for code that reads them all alike.
template <typename Enum> std::optional<Enum> fromRawValue(std::string_view text);
template <> inline std::optional<PowerState> fromRawValue<PowerState>(std::string_view text) {
    return powerStateFromRaw(text);
}
template <> inline std::optional<PowerEventKind> fromRawValue<PowerEventKind>(std::string_view text) {
    return powerEventKindFromRaw(text);
}
template <> inline std::optional<NightEvent::Kind> fromRawValue<NightEvent::Kind>(std::string_view text) {
    return nightEventKindFromRaw(text);
}

void to_json(nlohmann::json& json, PowerState value);
void from_json(const nlohmann::json& json, PowerState& value);
// Before it had a form of its own, an event kind went into JSON as the JSON library writes any enumeration:
// as its place in the list, a whole number from 0 (sleep) to 5 (boot). Such a number still reads.
void to_json(nlohmann::json& json, PowerEventKind value);
void from_json(const nlohmann::json& json, PowerEventKind& value);
void to_json(nlohmann::json& json, NightEvent::Kind value);
void from_json(const nlohmann::json& json, NightEvent::Kind& value);

} // namespace dormio
