/*
 * Checks that text written by encodeNights reads back through both readers. NightCompactJson::read
 * takes only the exact form the writer produces and otherwise returns no value. decodeNights also
 * takes other valid JSON and returns no value only for a document it cannot read. Either reader
 * can report each night's own text, and the tests compare that text with the night written by
 * itself minus the enclosing brackets. The fixed-form cases edit one spot of the sample night's
 * written text and check what each reader makes of the result.
 */
#include "DormioKit/NightCompactJson.h"
#include "DormioKit/NightFields.h"
#include "DormioKit/NightJson.h"
#include "TestEnvironment.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

using namespace dormio;
using namespace dormio::test;

namespace {

// The sample night with each optional member of an event on its own, and texts beyond ASCII.
std::vector<Night> variedNights() {
    Night night = sampleNight();
    // Three copies of the first event follow, each keeping just one of charge, scheduledBy and
    // culprit, so each optional member is written and read with the other two absent.
    NightEvent onlyCulprit = night.events[0];
    onlyCulprit.charge.reset();
    onlyCulprit.scheduledBy.reset();
    NightEvent onlyScheduled = night.events[0];
    onlyScheduled.charge.reset();
    onlyScheduled.culprit.reset();
    // The middle dot is a two-byte UTF-8 sequence inside a text the fast reader has to carry
    // through unescaped.
    onlyScheduled.scheduledBy = "com.apple.powermanagement.wakeschedule \u00b7 maintenance";
    NightEvent onlyCharge = night.events[0];
    onlyCharge.culprit.reset();
    onlyCharge.scheduledBy.reset();
    // A negative charge exercises the minus sign on the integer path.
    onlyCharge.charge = -7;
    night.events.insert(night.events.end(), {onlyCulprit, onlyScheduled, onlyCharge});
    // The accented letter, the approximately-equal sign and the last character take two, three and
    // four bytes in UTF-8, covering each multi-byte length.
    night.keptAwake[0].process = "Caf\u00e9 \u2248 \U0001F319";
    // A night with no records, a negative fractional date and a date small enough to be printed
    // with an exponent, which the "as written, exponents" case relies on; its id is empty and all
    // three flags are true.
    Night bare = emptyNight(Date{-0.5}, Date{1e-7});
    bare.id = "";
    bare.inProgress = bare.isDemo = bare.pluggedIn = true;
    return {night, bare};
}

// A night with no field of any record at its default: every optional present, every flag true, every array
// holding a record, every enumeration off its first case.
Night everyFieldSet() {
    Night night = sampleNight();
    // The first test checks that these edits leave no field at its default, in the night or in the
    // first record of each array. A field added to NightFields but left at its default in the
    // sample therefore fails there instead of going untested.
    night.events[0].kind = NightEvent::Kind::darkWake;
    night.pluggedIn = night.isDemo = night.inProgress = true;
    return night;
}

// Walks NightFields' list for Record, where each entry pairs a name with a member pointer. It
// compares that member with the same member of Record{}, and a match fails with the field's name.
// Record needs a default constructor and == on every listed member.
template <typename Record> void expectNoFieldAtItsDefault(const Record& record) {
    NightFields::forEach<Record>([&](const auto& field) {
        EXPECT_FALSE(record.*field.member == Record{}.*field.member) << field.name << " is at its default";
    });
}

// The writer and both readers go through one list of fields: a night with every field set reads back whole
// through the fast reader and through the general one, and its text as read is the very text written.
TEST(NightCodecs, ANightWithEveryFieldSetSurvivesEachReader) {
    const Night night = everyFieldSet();
    expectNoFieldAtItsDefault(night);
    expectNoFieldAtItsDefault(night.segments[0]);
    expectNoFieldAtItsDefault(night.battery[0]);
    expectNoFieldAtItsDefault(night.events[0]);
    expectNoFieldAtItsDefault(night.keptAwake[0]);

    // The optional from encodeNights is dereferenced unchecked, so the test relies on it holding a
    // value.
    const std::string text = *encodeNights({night});
    std::vector<std::string_view> texts;
    EXPECT_EQ(NightCompactJson::read(text, &texts), std::vector<Night>{night}) << text;
    // A one-night document is '[' plus the object plus ']', so the night's text is the whole minus
    // its first and last characters. The views point into text and are only valid while it lives.
    EXPECT_EQ(texts, std::vector<std::string_view>{std::string_view(text).substr(1, text.size() - 2)});

    // dump(1) rewrites the same JSON with newlines and one-space indents. That whitespace alone
    // makes the fast reader decline, while decodeNights must still give back the whole night.
    const std::string spaced = nlohmann::json::parse(text).dump(1);
    EXPECT_FALSE(NightCompactJson::read(spaced));
    EXPECT_EQ(decodeNights(spaced), std::vector<Night>{night}) << spaced;
}

TEST(NightCompactJson, ReadsWhatTheWriterWrites) {
    // Covers the empty list, one sample night and the varied pair, the last bringing absent
    // optionals, an empty id and exponent dates.
    for (const std::vector<Night>& nights : {std::vector<Night>{}, {sampleNight()}, variedNights()}) {
        const std::string text = *encodeNights(nights);
        EXPECT_EQ(NightCompactJson::read(text), nights) << text;
    }
}

// What the writer escapes reads back; a surrogate pair, which the writer never writes, is the general
// reader's to read.
TEST(NightCompactJson, ReadsEscapes) {
    Night night = sampleNight();
    // The NUL is appended as a char because a literal turned into std::string stops at its first
    // NUL. DEL and non-ASCII characters ride along, and all must survive the fast reader.
    night.events[1].raw = std::string("Quote \" backslash \\ tab \t nul ") + '\0' + " \x7f\u00e9\u2248";
    const std::string text = *encodeNights({night});
    EXPECT_EQ(NightCompactJson::read(text), std::vector<Night>{night}) << text;

    std::string escaped = text;
    escaped.replace(escaped.find("Sleep"), 5, R"(S\u006c\/\b\f\n\r\u00E9\u2248)");
    night.events[0].raw = "Entering Sl/\b\f\n\r\u00e9\u2248";
    EXPECT_EQ(NightCompactJson::read(escaped), std::vector<Night>{night}) << escaped;

    std::string paired = text;
    paired.replace(paired.find("Sleep"), 5, R"(\ud83c\udf19)");
    night.events[0].raw = "Entering \U0001F319";
    // Only the surrogate pair differs from the case above, and that alone sends the document to
    // the general reader.
    EXPECT_FALSE(NightCompactJson::read(paired));
    EXPECT_EQ(decodeNights(paired), std::vector<Night>{night});
}

// A night's text is given where writing the night again gives that very text, and only there: every number
// spelt as the writer prints it, no escape in any text.
TEST(NightCompactJson, GivesTheTextsTheWriterWouldWriteAgain) {
    Night escaped = sampleNight();
    escaped.events[1].raw = "Quote \" and tab \t";
    Night zeroCharge = sampleNight();
    zeroCharge.events[0].charge = 0;
    struct Case {
        const char* what;
        std::vector<Night> nights;
        std::string from, to; // a change to the first night's written text
        // given[i] says whether night i should come back with its own text.
        std::vector<bool> given;
    };
    // Each edit lands on the first match, which lies in the first night. The untouched second
    // sample night shows that texts are judged per night, since it keeps its text beside an edited
    // neighbour. The last case adds a space between the nights, so the fast reader declines the
    // whole document and no night gets a text, though each night's own bytes are unchanged.
    const Case cases[] = {
        {"as written, exponents and text beyond ASCII too", variedNights(), "", "", {true, true}},
        {"a text the writer escapes", {escaped, sampleNight()}, "", "", {false, true}},
        {"a date spelt otherwise",
         {sampleNight(), sampleNight()},
         "\"start\":731800800.0}",
         "\"start\":7.318008E8}",
         {false, true}},
        {"a date spelt without its fraction",
         {sampleNight()},
         "\"end\":731842200.0,\"events",
         "\"end\":731842200,\"events",
         {false}},
        {"a duration with a trailing zero",
         {sampleNight()},
         "\"duration\":45.5",
         "\"duration\":45.50",
         {false}},
        {"a charge spelt otherwise",
         {zeroCharge, sampleNight()},
         "\"charge\":0,",
         "\"charge\":-0,",
         {false, true}},
        {"an escape the writer would not write",
         {sampleNight()},
         "\"Fell asleep\"",
         "\"Fell\\u0020asleep\"",
         {false}},
        {"read by the general reader", {sampleNight(), sampleNight()}, "},{", "}, {", {false, false}},
    };
    for (const Case& c : cases) {
        std::string text = *encodeNights(c.nights);
        if (!c.from.empty()) {
            const auto at = text.find(c.from);
            ASSERT_NE(at, std::string::npos) << c.what;
            text.replace(at, c.from.size(), c.to);
        }
        std::vector<std::string_view> texts;
        // Every case still decodes to its nights; only whether each text is given varies.
        EXPECT_EQ(decodeNights(text, &texts), c.nights) << c.what;
        ASSERT_EQ(texts.size(), c.nights.size()) << c.what;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(!texts[i].empty(), c.given[i]) << c.what << ", night " << i;
            // A given text must equal that night written on its own minus the brackets, so it
            // cannot depend on the night's place in the document.
            const std::string alone = *encodeNights({c.nights[i]});
            if (!texts[i].empty()) {
                EXPECT_EQ(texts[i], alone.substr(1, alone.size() - 2)) << c.what;
            }
        }
    }
}

// One edit to the sample night's written text, with what each reader should make of the result.
struct Document {
    const char* what;
    std::string from, to;                         // the change made to the sample night's written text
    bool compact;                                 // the fast reader takes it
    std::function<void(Night&)> change = nullptr; // what the night then reads as; none: the same night
    bool fails = false;                           // the document reads as nothing at all
};

// GoogleTest prints a parameter through PrintTo in failure messages; only the label is shown.
void PrintTo(const Document& d, std::ostream* out) {
    *out << d.what;
}

class NightDocuments : public testing::TestWithParam<Document> {};

// Whichever reader takes a document, the file reads the same.
TEST_P(NightDocuments, BothReadersAgree) {
    const Document& d = GetParam();
    std::string text = *encodeNights({sampleNight()});
    // find takes the first match. The "as written" case replaces '[' with itself, leaving the text
    // unedited.
    const auto at = text.find(d.from);
    ASSERT_NE(at, std::string::npos) << d.from;
    text.replace(at, d.from.size(), d.to);
    // expected stays empty for a failing document, matching decodeNights returning no value.
    std::optional<std::vector<Night>> expected;
    if (!d.fails) {
        Night night = sampleNight();
        if (d.change) d.change(night);
        expected = std::vector<Night>{night};
    }
    // Only whether the fast reader takes the text is checked here; ReadsWhatTheWriterWrites
    // compares what it reads.
    EXPECT_EQ(NightCompactJson::read(text).has_value(), d.compact) << text;
    EXPECT_EQ(decodeNights(text), expected) << text;
}

constexpr int64_t int64Min = std::numeric_limits<int64_t>::min();

// The fast reader takes exponent dates, "-0", the 64-bit floor and escapes it never writes. It
// declines added spacing, reordered or unknown members and non-integer spellings. The general
// reader gives the floor for a charge below it but fails above the ceiling. It reads "80.0" as the
// integer 80, fails on a real fraction and reads null as no charge.
INSTANTIATE_TEST_SUITE_P(
    Forms, NightDocuments,
    testing::Values(
        Document{"as written", "[", "[", true},
        Document{"date with exponent", "\"start\":731800800.0}", "\"start\":7.318008E8}", true},
        Document{"charge negative zero", "\"charge\":80", "\"charge\":-0", true,
                 [](Night& n) { n.events[0].charge = 0; }},
        Document{"charge at the 64-bit floor", "\"charge\":80", "\"charge\":-9223372036854775808", true,
                 [](Night& n) { n.events[0].charge = int64Min; }},
        Document{"charge below the 64-bit floor", "\"charge\":80", "\"charge\":-9223372036854775809", false,
                 [](Night& n) { n.events[0].charge = int64Min; }},
        Document{"charge above the 64-bit ceiling", "\"charge\":90", "\"charge\":9223372036854775808", false,
                 nullptr, true},
        Document{"charge with a zero fraction", "\"charge\":80", "\"charge\":80.0", false},
        Document{"charge with a fraction", "\"charge\":80", "\"charge\":80.5", false, nullptr, true},
        Document{"charge null", "\"charge\":80,", "\"charge\":null,", false,
                 [](Night& n) { n.events[0].charge.reset(); }},
        Document{"space", "[{", "[ {", false},
        Document{"escaped text", "\"raw\":\"Entering Sleep\"", "\"raw\":\"Entering\\u0020Sleep\"", true},
        Document{"lone low surrogate", "\"raw\":\"Entering Sleep\"", "\"raw\":\"Entering\\udf19Sleep\"",
                 false, nullptr, true},
        Document{"lone high surrogate", "\"raw\":\"Entering Sleep\"", "\"raw\":\"Entering\\ud83cSleep\"",
                 false, nullptr, true},
        Document{"unknown escape", "\"raw\":\"Entering Sleep\"", "\"raw\":\"Entering\\xSleep\"", false,
                 nullptr, true},
        Document{"short escape", "\"raw\":\"Entering Sleep\"", "\"raw\":\"Entering\\u00eSleep\"", false,
                 nullptr, true},
        Document{"members in another order", "{\"end\":731810000.0,\"start\":731800800.0,",
                 "{\"start\":731800800.0,\"end\":731810000.0,", false},
        Document{"unknown member", "\"start\":731800800.0}", "\"start\":731800800.0,\"note\":1}", false},
        Document{"leading zero", "\"duration\":45.5", "\"duration\":045.5", false, nullptr, true},
        Document{"state unknown", "\"state\":\"asleep\"", "\"state\":\"Asleep\"", false, nullptr, true},
        Document{"text not UTF-8", "\"label\":\"Dark wake\"", "\"label\":\"Dark \xE9wake\"", false, nullptr,
                 true},
        Document{"text with a control byte", "\"label\":\"Dark wake\"", "\"label\":\"Dark\twake\"", false,
                 nullptr, true},
        Document{"cut short", "}]", "}", false, nullptr, true},
        Document{"text after", "}]", "}]x", false, nullptr, true}),
    [](const auto& info) {
        // GoogleTest parameter names may hold only letters, digits and underscores, so spaces and
        // hyphens, as in "64-bit" or "UTF-8", become underscores.
        std::string name = info.param.what;
        for (char& c : name)
            if (c == ' ' || c == '-') c = '_';
        return name;
    });

} // namespace
