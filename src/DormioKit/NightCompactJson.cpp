#include "DormioKit/NightCompactJson.h"

#include "DormioKit/CompactJson.h"
#include "DormioKit/EnumJson.h"
#include "DormioKit/NightFields.h"

#include <array>
#include <charconv>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

namespace dormio::NightCompactJson {

namespace {

// The compact reader, which when asked also notes whether every value read since `startRecord` is spelt as
// the writer spells it: numbers as the JSON library prints them, texts without escapes (the writer escapes
// only what must be, which the reader never takes unescaped). The texts of one read are interned as they
// come: equal texts share one copy.
class Reader : public CompactJson::Reader {
public:
    Reader(std::string_view text, bool noting) : CompactJson::Reader(text), noting_(noting) {}

    void startRecord() { asWritten_ = noting_; }
    bool asWritten() const { return asWritten_; }

    bool number(double& value) {
        const char* from = position();
        if (!CompactJson::Reader::number(value)) return false;
        if (asWritten_) {
            std::array<char, 64> written;
            const char* end =
                nlohmann::detail::to_chars(written.data(), written.data() + written.size(), value);
            asWritten_ = since(from) == std::string_view(written.data(), std::size_t(end - written.data()));
        }
        return true;
    }

    bool integer(int64_t& value) {
        const char* from = position();
        if (!CompactJson::Reader::integer(value)) return false;
        if (asWritten_) {
            std::array<char, 24> written;
            const auto end = std::to_chars(written.data(), written.data() + written.size(), value).ptr;
            asWritten_ = since(from) == std::string_view(written.data(), std::size_t(end - written.data()));
        }
        return true;
    }

    // Every escape is shorter than the character it stands for, so a text read as long as it is spelt
    // (less its quotes) held none.
    bool string(std::string& out) {
        const char* from = position();
        if (!CompactJson::Reader::string(out)) return false;
        asWritten_ = asWritten_ && since(from).size() == out.size() + 2;
        return true;
    }

    bool text(SharedText& value) {
        if (!string(scratch_)) return false;
        value = texts_.intern(scratch_);
        return true;
    }

    std::string_view since(const char* from) const { return {from, std::size_t(position() - from)}; }

private:
    bool noting_;
    bool asWritten_ = false;
    SharedTextPool texts_;
    std::string scratch_;
};

template <typename Record> bool record(Reader& in, Record& record);

void unheeded(const char*) {}

// `read` is told of each record read, with where its text starts.
template <typename Record, typename Read = void (*)(const char*)>
bool array(Reader& in, std::vector<Record>& records, Read read = unheeded) {
    if (!in.literal("[")) return false;
    if (in.literal("]")) return true;
    do {
        const char* from = in.position();
        if (!record(in, records.emplace_back())) return false;
        read(from);
    } while (in.literal(","));
    return in.literal("]");
}

bool value(Reader& in, Date& date) {
    return in.number(date.seconds);
}
bool value(Reader& in, double& number) {
    return in.number(number);
}
bool value(Reader& in, int64_t& number) {
    return in.integer(number);
}
bool value(Reader& in, bool& value) {
    return in.boolean(value);
}
bool value(Reader& in, std::string& text) {
    return in.string(text);
}
bool value(Reader& in, SharedText& text) {
    return in.text(text);
}
template <typename Record> bool value(Reader& in, std::vector<Record>& records) {
    return array(in, records);
}

template <typename Enum>
requires std::is_enum_v<Enum>
bool value(Reader& in, Enum& value) {
    std::string text;
    if (!in.string(text)) return false;
    const std::optional<Enum> read = fromRawValue<Enum>(text);
    if (read) value = *read;
    return read.has_value();
}

// A member the record always has; `first` until one is read.
template <typename Value> bool member(Reader& in, std::string_view name, bool& first, Value& read) {
    if (!in.member(first ? '{' : ',', name)) return false;
    first = false;
    return value(in, read);
}

// An optional member: absent unless the text goes on with its name.
template <typename Value>
bool member(Reader& in, std::string_view name, bool& first, std::optional<Value>& read) {
    if (!in.member(first ? '{' : ',', name)) return true;
    first = false;
    return value(in, read.emplace());
}

template <typename Record> bool record(Reader& in, Record& record) {
    bool first = true;
    const bool members = NightFields::all<Record>(
        [&](const auto& field) { return member(in, field.name, first, record.*field.member); });
    return members && in.literal(first ? "{}" : "}");
}

} // namespace

std::optional<std::vector<Night>> read(std::string_view json, std::vector<std::string_view>* texts) {
    Reader in(json, texts != nullptr);
    if (texts) texts->clear();
    in.startRecord();
    std::vector<Night> nights;
    const bool read = array(in, nights, [&](const char* from) {
        if (texts) texts->push_back(in.asWritten() ? in.since(from) : std::string_view());
        in.startRecord();
    });
    if (!read || !in.atEnd()) return std::nullopt;
    return nights;
}

} // namespace dormio::NightCompactJson
