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

void to_json(nlohmann::json& json, NightEvent::Kind value) {
    json = rawValue(value);
}

void from_json(const nlohmann::json& json, NightEvent::Kind& value) {
    value = fromText<NightEvent::Kind>(json);
}

} // namespace dormio
