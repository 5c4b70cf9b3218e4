// "holders.json" as text: one JSON object a line, its lists in the order of their names, each stretch an
// array ([first, last] for a span; [first, last, pid, process, type, name] for a holder; [first, last,
// percent, onAC] for a charge; [first, last, kind, cause, [[name, words], …], irq] for a sleep). A line is
// read first by a reader of that one form, which is several times faster than the general reader: the log
// read reads the file whole on every refresh, and sixty days of reads are some hundreds of kilobytes.
// Anything else (a file of an earlier layout, whose stretches were objects; one edited by hand) goes to the
// general reader, which both accept alike.

#include "Dormio/Core/System/HeldAwake.h"
#include "DormioKit/CompactJson.h"
#include "DormioKit/StoredJson.h"

namespace dormio {

namespace {

using CompactJson::Reader;
using StoredJson::Json;
using StoredJson::Malformed;

// --- What a stretch may be ---------------------------------------------------------------------

bool inTime(int64_t first, int64_t last) {
    return 0 <= first && first <= last && last <= HeldAwake::latestSeconds;
}

bool valid(const SeenSpan& span) {
    return inTime(span.first, span.last);
}
bool valid(const SeenHold& hold) {
    return inTime(hold.first, hold.last);
}
bool valid(const SeenCharge& charge) {
    return inTime(charge.first, charge.last) && charge.percent >= 0 && charge.percent <= 100;
}

bool valid(const SeenSleep& sleep) {
    return inTime(sleep.first, sleep.last) && sleep.irq >= 0;
}

bool fitsPid(int64_t pid) {
    return pid >= INT32_MIN && pid <= INT32_MAX;
}

// --- Writing -----------------------------------------------------------------------------------

Json itemJson(const SeenSpan& span) {
    return Json::array({span.first, span.last});
}
Json itemJson(const SeenHold& hold) {
    return Json::array({hold.first, hold.last, hold.pid, hold.process, hold.type, hold.name});
}
Json itemJson(const SeenCharge& charge) {
    return Json::array({charge.first, charge.last, charge.percent, charge.onAC});
}

Json itemJson(const SeenSleep& sleep) {
    Json woke = Json::array();
    for (const SeenWaker& waker : sleep.woke)
        woke.push_back(Json::array({waker.name, waker.words}));
    return Json::array({sleep.first, sleep.last, sleep.kind, sleep.cause, std::move(woke), sleep.irq});
}

// --- The general reader ------------------------------------------------------------------------

// A stretch as an array, or as the object of the earlier layouts.
const Json& field(const Json& item, std::size_t index, const char* name) {
    if (!item.is_array()) return StoredJson::member(item, name);
    if (index >= item.size()) throw Malformed{};
    return item[index];
}

void checkArity(const Json& item, std::size_t fields) {
    if (item.is_array() && item.size() != fields) throw Malformed{};
}

void readItem(const Json& item, SeenSpan& span) {
    checkArity(item, 2);
    span = {StoredJson::wholeNumber(field(item, 0, "first")),
            StoredJson::wholeNumber(field(item, 1, "last"))};
}

void readItem(const Json& item, SeenHold& hold) {
    checkArity(item, 6);
    const int64_t pid = StoredJson::wholeNumber(field(item, 2, "pid"));
    if (!fitsPid(pid)) throw Malformed{};
    hold = {int32_t(pid),
            StoredJson::string(field(item, 3, "process")),
            StoredJson::string(field(item, 4, "type")),
            StoredJson::string(field(item, 5, "name")),
            StoredJson::wholeNumber(field(item, 0, "first")),
            StoredJson::wholeNumber(field(item, 1, "last"))};
}

void readItem(const Json& item, SeenCharge& charge) {
    checkArity(item, 4);
    charge = {StoredJson::wholeNumber(field(item, 2, "percent")), StoredJson::boolean(field(item, 3, "onAC")),
              StoredJson::wholeNumber(field(item, 0, "first")),
              StoredJson::wholeNumber(field(item, 1, "last"))};
}

void readItem(const Json& item, SeenSleep& sleep) {
    checkArity(item, 6);
    const int64_t irq = StoredJson::wholeNumber(field(item, 5, "irq"));
    if (!fitsPid(irq)) throw Malformed{};
    sleep = {StoredJson::wholeNumber(field(item, 0, "first")),
             StoredJson::wholeNumber(field(item, 1, "last")),
             StoredJson::string(field(item, 2, "kind")),
             StoredJson::string(field(item, 3, "cause")),
             {},
             int32_t(irq)};
    for (const Json& waker : StoredJson::array(field(item, 4, "woke"))) {
        checkArity(waker, 2);
        sleep.woke.push_back(
            {StoredJson::string(field(waker, 0, "name")), StoredJson::string(field(waker, 1, "words"))});
    }
}

// A line's lists; a stretch that cannot be is dropped, and a list that is no list fails the line. A list
// this layout does not know is passed over.
HeldAwake readLine(const Json& line) {
    HeldAwake held;
    const Json::object_t& members = StoredJson::object(line);
    HeldAwake::eachList(
        [&](const char* name, auto& items) {
            const auto list = members.find(name);
            if (list == members.end()) return;
            for (const Json& value : StoredJson::array(list->second)) {
                typename std::decay_t<decltype(items)>::value_type item;
                try {
                    readItem(value, item);
                } catch (const Malformed&) {
                    continue;
                }
                if (valid(item)) items.push_back(std::move(item));
            }
        },
        held);
    return held;
}

// --- The reader of the form written ------------------------------------------------------------

// Each gives false on anything outside the form written; `keep` says whether the values can be.
// The wakers of a sleep, after their list's opening bracket, up to its closing one.
bool compactWakers(Reader& in, std::vector<SeenWaker>& woke) {
    if (in.literal("]")) return true;
    do {
        SeenWaker waker;
        if (!in.literal("[") || !in.string(waker.name) || !in.literal(",") || !in.string(waker.words) ||
            !in.literal("]"))
            return false;
        woke.push_back(std::move(waker));
    } while (in.literal(","));
    return in.literal("]");
}

bool compactItem(Reader& in, SeenSpan& span, bool& keep) {
    if (!in.literal("[") || !in.integer(span.first) || !in.literal(",") || !in.integer(span.last) ||
        !in.literal("]"))
        return false;
    keep = valid(span);
    return true;
}

bool compactItem(Reader& in, SeenHold& hold, bool& keep) {
    int64_t pid = 0;
    if (!in.literal("[") || !in.integer(hold.first) || !in.literal(",") || !in.integer(hold.last) ||
        !in.literal(",") || !in.integer(pid) || !in.literal(",") || !in.string(hold.process) ||
        !in.literal(",") || !in.string(hold.type) || !in.literal(",") || !in.string(hold.name) ||
        !in.literal("]"))
        return false;
    hold.pid = fitsPid(pid) ? int32_t(pid) : 0;
    keep = fitsPid(pid) && valid(hold);
    return true;
}

bool compactItem(Reader& in, SeenCharge& charge, bool& keep) {
    if (!in.literal("[") || !in.integer(charge.first) || !in.literal(",") || !in.integer(charge.last) ||
        !in.literal(",") || !in.integer(charge.percent) || !in.literal(",") || !in.boolean(charge.onAC) ||
        !in.literal("]"))
        return false;
    keep = valid(charge);
    return true;
}

bool compactItem(Reader& in, SeenSleep& sleep, bool& keep) {
    int64_t irq = 0;
    if (!in.literal("[") || !in.integer(sleep.first) || !in.literal(",") || !in.integer(sleep.last) ||
        !in.literal(",") || !in.string(sleep.kind) || !in.literal(",") || !in.string(sleep.cause) ||
        !in.literal(",[") || !compactWakers(in, sleep.woke) || !in.literal(",") || !in.integer(irq) ||
        !in.literal("]"))
        return false;
    sleep.irq = fitsPid(irq) ? int32_t(irq) : 0;
    keep = fitsPid(irq) && valid(sleep);
    return true;
}

template <typename Item> bool compactList(Reader& in, std::vector<Item>& items) {
    if (!in.literal("[")) return false;
    if (in.literal("]")) return true;
    do {
        Item item;
        bool keep = false;
        if (!compactItem(in, item, keep)) return false;
        if (keep) items.push_back(std::move(item));
    } while (in.literal(","));
    return in.literal("]");
}

// A line in the form written, its lists in the order of their names; none for anything else.
std::optional<HeldAwake> compactLine(std::string_view text) {
    Reader in(text);
    HeldAwake held;
    if (!in.literal("{")) return std::nullopt;
    if (in.literal("}")) return in.atEnd() ? std::optional(held) : std::nullopt;
    std::string name, before;
    do {
        if (!in.string(name) || name <= before || !in.literal(":")) return std::nullopt;
        bool read = false;
        HeldAwake::eachList(
            [&](const char* list, auto& items) {
                if (name == list) read = compactList(in, items);
            },
            held);
        if (!read) return std::nullopt;
        before = name;
    } while (in.literal(","));
    if (!in.literal("}") || !in.atEnd()) return std::nullopt;
    return held;
}

std::optional<HeldAwake> decodeLine(std::string_view text) {
    if (auto held = compactLine(text)) return held;
    return StoredJson::decode(text, readLine);
}

bool blank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

} // namespace

std::string HeldAwake::encode() const {
    Json line = Json::object();
    eachList(
        [&](const char* name, const auto& items) {
            if (items.empty()) return;
            Json& list = line[name] = Json::array();
            for (const auto& item : items)
                list.push_back(itemJson(item));
        },
        *this);
    // Names from the system that are not UTF-8 are written with U+FFFD rather than failing the file.
    return StoredJson::compact(line) + '\n';
}

HeldAwake::Decoded HeldAwake::decode(const std::string_view file) {
    Decoded decoded;
    bool readOne = false;
    for (std::string_view text = file; !text.empty();) {
        const std::size_t feed = text.find('\n');
        const bool whole = feed != std::string_view::npos;
        const std::string_view line = text.substr(0, feed);
        text.remove_prefix(whole ? feed + 1 : text.size());
        if (blank(line)) continue;
        std::optional<HeldAwake> read = decodeLine(line);
        if (!read) {
            // A last line cut short by a kill or a full disk, after lines that read: nothing more is lost.
            // The file of an earlier layout ended without a line feed, so a line alone is not forgiven.
            if (!whole && readOne) break;
            decoded.damaged = true;
            continue;
        }
        if (readOne)
            decoded.held.apply(*read);
        else
            decoded.held = std::move(*read);
        readOne = true;
    }
    // One document laid out over several lines, as an editor leaves a file of an earlier layout.
    if (decoded.damaged && !readOne) {
        if (auto whole = StoredJson::decode(file, readLine)) return {std::move(*whole), false};
    }
    return decoded;
}

} // namespace dormio
