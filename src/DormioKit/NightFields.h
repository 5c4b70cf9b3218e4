#pragma once

// The members of a stored night and of the records it holds, named as "nights.json" names them. The writer
// and both readers go through these lists, so a field is stored, and read back by either reader, by adding
// it here. A list is in the order of its names, which is the order of a JSON object's members in the
// compact text the library gives: the writer writes them so, and the fast reader expects them so.

#include "DormioKit/Night.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>
#include <tuple>

namespace dormio::NightFields {

template <typename R, typename V> struct Field {
    using Record = R;
    using Value = V;
    std::string_view name;
    V R::*member;
};

template <typename Record, typename Value>
constexpr Field<Record, Value> field(std::string_view name, Value Record::*member) {
    return {name, member};
}

template <typename Record> struct Of;

template <> struct Of<Segment> {
    static constexpr std::tuple fields{field("end", &Segment::end), field("start", &Segment::start),
                                       field("state", &Segment::state)};
};

template <> struct Of<BatteryPoint> {
    static constexpr std::tuple fields{field("charge", &BatteryPoint::charge),
                                       field("date", &BatteryPoint::date)};
};

// "charge", "culprit" and "scheduledBy" are optional: written only when present, absent when missing.
template <> struct Of<NightEvent> {
    static constexpr std::tuple fields{
        field("charge", &NightEvent::charge), field("culprit", &NightEvent::culprit),
        field("date", &NightEvent::date),     field("duration", &NightEvent::duration),
        field("kind", &NightEvent::kind),     field("label", &NightEvent::label),
        field("raw", &NightEvent::raw),       field("scheduledBy", &NightEvent::scheduledBy),
        field("symbol", &NightEvent::symbol)};
};

template <> struct Of<KeptAwake> {
    static constexpr std::tuple fields{
        field("detail", &KeptAwake::detail), field("process", &KeptAwake::process),
        field("seconds", &KeptAwake::seconds), field("type", &KeptAwake::type)};
};

template <> struct Of<Night> {
    static constexpr std::tuple fields{field("battery", &Night::battery),
                                       field("end", &Night::end),
                                       field("events", &Night::events),
                                       field("hasBattery", &Night::hasBattery),
                                       field("id", &Night::id),
                                       field("inProgress", &Night::inProgress),
                                       field("isDemo", &Night::isDemo),
                                       field("keptAwake", &Night::keptAwake),
                                       field("pluggedIn", &Night::pluggedIn),
                                       field("segments", &Night::segments),
                                       field("start", &Night::start)};
};

template <typename Record> constexpr std::size_t count = std::tuple_size_v<decltype(Of<Record>::fields)>;

// Calls `visit` with each field of `Record`, in the list's order.
template <typename Record, typename Visit> constexpr void forEach(Visit&& visit) {
    std::apply([&](const auto&... fields) { (visit(fields), ...); }, Of<Record>::fields);
}

// The same, up to the first field for which `visit` gives false; whether none did.
template <typename Record, typename Visit> constexpr bool all(Visit&& visit) {
    return std::apply([&](const auto&... fields) { return (visit(fields) && ...); }, Of<Record>::fields);
}

template <typename Record> constexpr bool namesAscend() {
    return std::apply(
        [](const auto&... fields) {
            const std::array<std::string_view, sizeof...(fields)> names{fields.name...};
            return std::adjacent_find(names.begin(), names.end(), std::greater_equal<>()) == names.end();
        },
        Of<Record>::fields);
}

static_assert(namesAscend<Segment>() && namesAscend<BatteryPoint>() && namesAscend<NightEvent>() &&
              namesAscend<KeptAwake>() && namesAscend<Night>());

} // namespace dormio::NightFields
