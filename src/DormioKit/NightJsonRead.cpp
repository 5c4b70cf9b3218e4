#include "DormioKit/EnumJson.h"
#include "DormioKit/NightCompactJson.h"
#include "DormioKit/NightFields.h"
#include "DormioKit/NightJson.h"
#include "DormioKit/StoredJson.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

namespace dormio {

namespace {

using namespace StoredJson;

template <typename Value> struct IsList : std::false_type {};
template <typename Record> struct IsList<std::vector<Record>> : std::true_type {};

template <typename Field>
constexpr bool holdsRecords = IsList<typename std::remove_cvref_t<Field>::Value>::value;

constexpr std::size_t mostFields =
    std::max({NightFields::count<Night>, NightFields::count<Segment>, NightFields::count<BatteryPoint>,
              NightFields::count<NightEvent>, NightFields::count<KeptAwake>});

// The values of one object's members by field, in the order of the record's fields; a member that is
// missing is null, which fails a member the record needs and leaves an optional one absent.
using Slots = std::array<Json, mostFields>;

// The place of `name` among the record's fields; -1 for a name the record does not know.
template <typename Record> int fieldIndex(std::string_view name) {
    int index = -1, i = 0;
    NightFields::forEach<Record>([&](const auto& field) {
        if (field.name == name) index = i;
        ++i;
    });
    return index;
}

// Calls `visit` with the night's field at `index`.
template <typename Visit> void atNightField(int index, Visit&& visit) {
    int i = 0;
    NightFields::forEach<Night>([&](const auto& field) {
        if (i++ == index) visit(field);
    });
}

// Whether the night's field at `index` holds records.
bool isList(int index) {
    bool list = false;
    atNightField(index, [&](const auto& field) { list = holdsRecords<decltype(field)>; });
    return list;
}

// A record from its slots. Texts are moved out of them; equal texts of the read share one copy.
class Records {
public:
    template <typename Record> Record record(Slots& slots) {
        Record record;
        int i = 0;
        NightFields::forEach<Record>(
            [&](const auto& field) { read(slots[std::size_t(i++)], record.*field.member); });
        return record;
    }

    template <typename Value> void read(Json& json, Value& value) { this->value(json, value); }

    // Missing or null reads as absent.
    template <typename Value> void read(Json& json, std::optional<Value>& value) {
        if (!json.is_null()) this->value(json, value.emplace());
    }

private:
    void value(Json& json, Date& value) { value = date(json); }
    void value(Json& json, double& value) { value = number(json); }
    void value(Json& json, int64_t& value) { value = wholeNumber(json); }
    void value(Json& json, bool& value) { value = boolean(json); }
    void value(Json& json, SharedText& value) { value = texts_.intern(string(json)); }
    void value(Json& json, std::string& value) {
        string(json); // the check
        value = std::move(json.get_ref<std::string&>());
    }

    template <typename Enum>
    requires std::is_enum_v<Enum>
    void value(Json& json, Enum& value) { value = json.get<Enum>(); }

    SharedTextPool texts_;
};

// Reads the document as the parser meets its values, straight into nights, without a tree: a night's
// scalars and one record's wait in slots until their object closes. It reads exactly what reading the
// whole document's tree read: a member named twice counts with its last value, members nobody knows are
// passed over, and anything wrong anywhere fails the whole document.
class NightsReader final : public nlohmann::json_sax<Json> {
public:
    std::vector<Night> nights;

    bool null() override { return scalar(nullptr); }
    bool boolean(bool value) override { return scalar(value); }
    bool number_integer(number_integer_t value) override { return scalar(value); }
    bool number_unsigned(number_unsigned_t value) override { return scalar(value); }
    bool number_float(number_float_t value, const string_t&) override { return scalar(value); }
    bool string(string_t& value) override { return scalar(std::move(value)); }
    bool binary(binary_t&) override { return false; }

    bool key(string_t& name) override {
        if (level() == Level::night) slot_ = fieldIndex<Night>(name);
        if (level() == Level::record)
            atNightField(list_, [&](const auto& field) { slot_ = recordField(night_.*field.member, name); });
        return true;
    }

    bool start_object(std::size_t) override {
        switch (level()) {
        case Level::none: // the document is no array
            return false;
        case Level::document:
            night_ = Night{};
            nightSlots_ = {};
            lists_ = {};
            return enter(Level::night);
        case Level::records:
            recordSlots_ = {};
            return enter(Level::record);
        default:
            wrongContainer();
            return enter(Level::skip);
        }
    }

    bool start_array(std::size_t) override {
        switch (level()) {
        case Level::none:
            return enter(Level::document);
        case Level::document: // a night that is no object
            return false;
        case Level::night:
            if (slot_ >= 0 && isList(slot_)) {
                list_ = slot_;
                lists_[std::size_t(list_)] = List::read;
                atNightField(list_, [&](const auto& field) { clear(night_.*field.member); });
                return enter(Level::records);
            }
            wrongContainer();
            return enter(Level::skip);
        default:
            wrongContainer();
            return enter(Level::skip);
        }
    }

    bool end_object() override { return leave(); }
    bool end_array() override { return leave(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    enum class Level { none, document, night, records, record, skip };
    enum class List { missing, read, wrong };

    template <typename Value> static int recordField(const Value&, std::string_view) { return -1; }
    template <typename Record> static int recordField(const std::vector<Record>&, std::string_view name) {
        return fieldIndex<Record>(name);
    }

    template <typename Value> static void clear(Value&) {}
    template <typename Record> static void clear(std::vector<Record>& records) { records.clear(); }

    template <typename Value> void add(Value&) {}
    template <typename Record> void add(std::vector<Record>& records) {
        records.push_back(records_.record<Record>(recordSlots_));
    }

    Level level() const { return levels_.empty() ? Level::none : levels_.back(); }

    bool enter(Level level) {
        levels_.push_back(level);
        slot_ = -1;
        return true;
    }

    bool scalar(Json value) {
        switch (level()) {
        case Level::none:
        case Level::document: // the document, or a night, that is no container
            return false;
        case Level::night:
            if (slot_ >= 0 && isList(slot_))
                lists_[std::size_t(slot_)] = List::wrong;
            else if (slot_ >= 0)
                nightSlots_[std::size_t(slot_)] = std::move(value);
            return true;
        case Level::records: // a record that is no object
            lists_[std::size_t(list_)] = List::wrong;
            return true;
        case Level::record:
            if (slot_ >= 0) recordSlots_[std::size_t(slot_)] = std::move(value);
            return true;
        case Level::skip:
            return true;
        }
        return true;
    }

    // An object or array where a scalar or a record belongs: that member is wrong until named again.
    void wrongContainer() {
        if (level() == Level::records) lists_[std::size_t(list_)] = List::wrong;
        if (slot_ < 0) return;
        if (level() == Level::night && isList(slot_)) lists_[std::size_t(slot_)] = List::wrong;
        if (level() == Level::night && !isList(slot_)) nightSlots_[std::size_t(slot_)] = Json::object();
        if (level() == Level::record) recordSlots_[std::size_t(slot_)] = Json::object();
    }

    bool leave() {
        const Level closed = level();
        levels_.pop_back();
        if (closed == Level::record) {
            try {
                atNightField(list_, [&](const auto& field) { add(night_.*field.member); });
            } catch (const Malformed&) {
                lists_[std::size_t(list_)] = List::wrong;
            }
        }
        if (closed == Level::night) nights.push_back(readNight());
        slot_ = -1;
        return true;
    }

    Night readNight() {
        int i = 0;
        NightFields::forEach<Night>([&](const auto& field) {
            const std::size_t index = std::size_t(i++);
            if constexpr (holdsRecords<decltype(field)>) {
                if (lists_[index] != List::read) throw Malformed{};
            } else {
                records_.read(nightSlots_[index], night_.*field.member);
            }
        });
        return std::move(night_);
    }

    std::vector<Level> levels_;
    int slot_ = -1; // the field of the member being read, or -1 for one nobody knows
    int list_ = -1; // the night's field whose records are being read
    Night night_;
    Slots nightSlots_;
    Slots recordSlots_;
    Records records_;
    std::array<List, mostFields> lists_{};
};

} // namespace

std::optional<std::vector<Night>> decodeNights(std::string_view json, std::vector<std::string_view>* texts) {
    if (auto nights = NightCompactJson::read(json, texts)) return nights;
    NightsReader reader;
    try {
        if (!Json::sax_parse(json, &reader)) return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
    // A document the compact reader does not take is written anew, every night of it.
    if (texts) texts->assign(reader.nights.size(), std::string_view());
    return std::move(reader.nights);
}

} // namespace dormio
