// "holders.json" as text. Written compact, members in the order of their names, and read first by a reader
// of that one form, which is several times faster than the general reader: the log read reads the file
// whole on every refresh, and a month of reads is some 400 kB. Anything else (a file of an older layout,
// one edited by hand) goes to the general reader, which both accept alike.

#include "Dormio/Core/System/HeldAwake.h"
#include "DormioKit/CompactJson.h"
#include "DormioKit/StoredJson.h"

namespace dormio {

namespace {

using CompactJson::Reader;
using StoredJson::Json;
using StoredJson::Malformed;

// --- Writing -----------------------------------------------------------------------------------

Json spanJson(const SeenSpan& span) {
    return {{"first", span.first}, {"last", span.last}};
}

Json holdJson(const SeenHold& hold) {
    return {{"pid", hold.pid},   {"process", hold.process}, {"type", hold.type},
            {"name", hold.name}, {"first", hold.first},     {"last", hold.last}};
}

Json chargeJson(const SeenCharge& charge) {
    return {
        {"percent", charge.percent}, {"onAC", charge.onAC}, {"first", charge.first}, {"last", charge.last}};
}

template <typename Item, typename Write> Json listJson(const std::vector<Item>& items, Write write) {
    Json list = Json::array();
    for (const Item& item : items)
        list.push_back(write(item));
    return list;
}

// --- The general reader ------------------------------------------------------------------------

SeenSpan readSpan(const Json& value) {
    const SeenSpan span{StoredJson::wholeNumber(StoredJson::member(value, "first")),
                        StoredJson::wholeNumber(StoredJson::member(value, "last"))};
    if (span.last < span.first) throw Malformed{};
    return span;
}

SeenHold readHold(const Json& value) {
    const int64_t pid = StoredJson::wholeNumber(StoredJson::member(value, "pid"));
    if (pid < INT32_MIN || pid > INT32_MAX) throw Malformed{};
    const SeenSpan span = readSpan(value);
    return {int32_t(pid),
            StoredJson::string(StoredJson::member(value, "process")),
            StoredJson::string(StoredJson::member(value, "type")),
            StoredJson::string(StoredJson::member(value, "name")),
            span.first,
            span.last};
}

SeenCharge readCharge(const Json& value) {
    const int64_t percent = StoredJson::wholeNumber(StoredJson::member(value, "percent"));
    if (percent < 0 || percent > 100) throw Malformed{};
    const SeenSpan span = readSpan(value);
    return {percent, StoredJson::boolean(StoredJson::member(value, "onAC")), span.first, span.last};
}

// The list `key` of the file; a list that may be absent holds nothing then.
template <typename Item>
std::vector<Item> readList(const Json& file, const char* key, Item (*read)(const Json&)) {
    std::vector<Item> items;
    for (const Json& value : StoredJson::array(StoredJson::member(file, key)))
        items.push_back(read(value));
    return items;
}

template <typename Item>
std::vector<Item> readOptionalList(const Json& file, const char* key, Item (*read)(const Json&)) {
    if (!StoredJson::object(file).contains(key)) return {};
    return readList(file, key, read);
}

HeldAwake readFile(const Json& file) {
    HeldAwake held;
    // The holders and the blanked screen were all a file held before it kept the rest.
    held.blanked = readList(file, "blanked", readSpan);
    held.charges = readOptionalList(file, "charges", readCharge);
    held.docked = readOptionalList(file, "docked", readSpan);
    held.holds = readList(file, "holds", readHold);
    held.lit = readOptionalList(file, "lit", readSpan);
    held.watched = readOptionalList(file, "watched", readSpan);
    return held;
}

// --- The reader of the form written ------------------------------------------------------------

// `"first":F,"last":L` with L not before F, after the member before it.
bool compactSpan(Reader& in, char separator, int64_t& first, int64_t& last) {
    return in.member(separator, "first") && in.integer(first) && in.member(',', "last") && in.integer(last) &&
           first <= last;
}

bool compactSpan(Reader& in, SeenSpan& span) {
    return compactSpan(in, '{', span.first, span.last) && in.literal("}");
}

bool compactHold(Reader& in, SeenHold& hold) {
    int64_t pid = 0;
    if (!compactSpan(in, '{', hold.first, hold.last) || !in.member(',', "name") || !in.string(hold.name) ||
        !in.member(',', "pid") || !in.integer(pid) || pid < INT32_MIN || pid > INT32_MAX ||
        !in.member(',', "process") || !in.string(hold.process) || !in.member(',', "type") ||
        !in.string(hold.type))
        return false;
    hold.pid = int32_t(pid);
    return in.literal("}");
}

bool compactCharge(Reader& in, SeenCharge& charge) {
    return compactSpan(in, '{', charge.first, charge.last) && in.member(',', "onAC") &&
           in.boolean(charge.onAC) && in.member(',', "percent") && in.integer(charge.percent) &&
           charge.percent >= 0 && charge.percent <= 100 && in.literal("}");
}

template <typename Item>
bool compactList(Reader& in, char separator, std::string_view key, std::vector<Item>& items,
                 bool (*read)(Reader&, Item&)) {
    if (!in.member(separator, key) || !in.literal("[")) return false;
    if (in.literal("]")) return true;
    do {
        if (!read(in, items.emplace_back())) return false;
    } while (in.literal(","));
    return in.literal("]");
}

} // namespace

std::optional<HeldAwake> HeldAwake::decodeWritten(std::string_view text) {
    Reader in(text);
    HeldAwake held;
    const bool read = compactList(in, '{', "blanked", held.blanked, compactSpan) &&
                      compactList(in, ',', "charges", held.charges, compactCharge) &&
                      compactList(in, ',', "docked", held.docked, compactSpan) &&
                      compactList(in, ',', "holds", held.holds, compactHold) &&
                      compactList(in, ',', "lit", held.lit, compactSpan) &&
                      compactList(in, ',', "watched", held.watched, compactSpan) && in.literal("}") &&
                      in.atEnd();
    if (!read) return std::nullopt;
    return held;
}

std::string HeldAwake::encode() const {
    // Names from the system that are not UTF-8 are written with U+FFFD rather than failing the file.
    return StoredJson::compact({{"holds", listJson(holds, holdJson)},
                                {"blanked", listJson(blanked, spanJson)},
                                {"lit", listJson(lit, spanJson)},
                                {"watched", listJson(watched, spanJson)},
                                {"docked", listJson(docked, spanJson)},
                                {"charges", listJson(charges, chargeJson)}});
}

std::optional<HeldAwake> HeldAwake::decode(std::string_view text) {
    if (auto held = decodeWritten(text)) return held;
    return StoredJson::decode(text, readFile);
}

} // namespace dormio
