/*
 * Writes each stored enumeration as its text value and reads it back through `fromText`, which
 * maps the string through `fromRawValue` and throws `StoredJson::Malformed` when no value matches.
 * The event kind also takes the place number it was once written as.
 */
#include "DormioKit/EnumJson.h"

#include "DormioKit/StoredJson.h"

namespace dormio {

namespace {

template <typename Enum> Enum fromText(const nlohmann::json& json) {
    if (const auto value = fromRawValue<Enum>(StoredJson::string(json))) return *value;
    throw StoredJson::Malformed{};
}

} // namespace

void to_json(nlohmann::json& json, PowerState value) {
    json = rawValue(value);
}

void from_json(const nlohmann::json& json, PowerState& value) {
    value = fromText<PowerState>(json);
}

void to_json(nlohmann::json& json, PowerEventKind value) {
    json = rawValue(value);
}

void from_json(const nlohmann::json& json, PowerEventKind& value) {
    // Anything but a whole JSON number takes the text path, where only a string can succeed.
    if (!json.is_number_integer()) {
        value = fromText<PowerEventKind>(json);
        return;
    }
    constexpr auto last = static_cast<int64_t>(PowerEventKind::boot);
    const int64_t place = StoredJson::wholeNumber(json);
    // With boot as the last place, 6 or -1 throws, while 3 reads as the kind in that place of the
    // list.
    if (place < 0 || place > last) throw StoredJson::Malformed{};
    value = static_cast<PowerEventKind>(place);
}

void to_json(nlohmann::json& json, NightEvent::Kind value) {
    json = rawValue(value);
}

void from_json(const nlohmann::json& json, NightEvent::Kind& value) {
    value = fromText<NightEvent::Kind>(json);
}

} // namespace dormio
