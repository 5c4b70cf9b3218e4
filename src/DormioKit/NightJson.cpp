#include "DormioKit/NightJson.h"

#include "DormioKit/NightFields.h"
#include "DormioKit/StoredJson.h"

#include <algorithm>

namespace dormio {

namespace {

using namespace StoredJson;

// A night's text exactly as the compact text of its tree would read, written without the tree: members in
// the order the tree keeps them (by name, as the field lists are), every number through the library's own
// serializer, and text that needs no escaping copied as it is.
class NightWriter {
public:
    explicit NightWriter(std::string& out)
        : out_(out), values_(nlohmann::detail::output_adapter<char, std::string>(out), ' ',
                             Json::error_handler_t::replace) {}

    template <typename Record> void write(const Record& record) {
        bool first = true;
        out_ += '{';
        NightFields::forEach<Record>([&](const auto& field) {
            const auto& value = record.*field.member;
            if (!present(value)) return;
            if (!first) out_ += ',';
            first = false;
            out_ += '"';
            out_ += field.name;
            out_ += "\":";
            put(value);
        });
        out_ += '}';
    }

private:
    template <typename Value> static bool present(const Value&) { return true; }
    template <typename Value> static bool present(const std::optional<Value>& value) {
        return value.has_value();
    }

    template <typename Value> void put(const std::optional<Value>& value) { put(*value); }

    template <typename Record> void put(const std::vector<Record>& records) {
        out_ += '[';
        for (std::size_t i = 0; i < records.size(); ++i) {
            if (i > 0) out_ += ',';
            write(records[i]);
        }
        out_ += ']';
    }

    void put(Date date) { put(date.seconds); }
    void put(double number) { values_.dump(finite(number), false, false, 0); }
    void put(int64_t number) { values_.dump(Json(number), false, false, 0); }
    void put(bool value) { out_ += value ? "true" : "false"; }
    void put(PowerState state) { put(rawValue(state)); }
    void put(NightEvent::Kind kind) { put(rawValue(kind)); }
    void put(const SharedText& text) { put(text.view()); }
    void put(const std::string& text) { put(std::string_view(text)); }

    // Printable ASCII other than a quote or a backslash stands in the text as it is.
    void put(std::string_view text) {
        const bool plain = std::all_of(text.begin(), text.end(),
                                       [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; });
        if (!plain) return values_.dump(Json(text), false, false, 0);
        out_ += '"';
        out_ += text;
        out_ += '"';
    }

    std::string& out_;
    nlohmann::detail::serializer<Json> values_;
};

} // namespace

bool writeNights(const std::vector<const Night*>& nights, const std::function<bool(std::string_view)>& put,
                 const std::vector<std::string_view>& texts) {
    // The array's own text around each night's, as the whole array's compact text would have them.
    if (!put("[")) return false;
    std::string written;
    for (std::size_t i = 0; i < nights.size(); ++i) {
        std::string_view text = i < texts.size() ? texts[i] : std::string_view();
        if (text.empty()) {
            written.clear();
            try {
                NightWriter(written).write(*nights[i]);
            } catch (const Malformed&) {
                return false;
            }
            text = written;
        }
        if ((i > 0 && !put(",")) || !put(text)) return false;
    }
    return put("]");
}

std::optional<std::string> encodeNights(const std::vector<Night>& nights) {
    std::vector<const Night*> all;
    for (const Night& night : nights)
        all.push_back(&night);
    std::string text;
    const bool written = writeNights(all, [&](std::string_view part) {
        text += part;
        return true;
    });
    if (!written) return std::nullopt;
    return text;
}

} // namespace dormio
