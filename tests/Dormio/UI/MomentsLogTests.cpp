// The night's logbook: each moment's row (mark, detail, duration), the raw records behind a moment, the cut
// of a long night behind "Show all", the closing line, and the demo's request to open one moment's records.
#include "ChartFixtures.h"
#include "Dormio/Core/DormioDemo.h"
#include "Dormio/UI/Kit/Badges.h"
#include "Dormio/UI/Kit/Buttons.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Pages/MomentRow.h"
#include "Dormio/UI/Pages/MomentsLog.h"
#include "DormioKit/Fmt.h"
#include "FakePlatform.h"
#include "KitTest.h"
#include "StoreTests.h"

#include <QLabel>
#include <QLayout>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace dormio::testing {
namespace {

using Kind = NightEvent::Kind;

// 23:00 UTC on 4 March 2024; the tests run in UTC.
constexpr Date nightStart = Date::fromUnix(1709593200);

// Builds one event dated minutesIn minutes after 23:00, so 10 gives 23:10. Its raw record ends
// with the whole minute, so events at different whole minutes have distinct raw text. The default
// is a 60-second "Dark wake".
NightEvent event(Kind kind, double minutesIn, std::string label = "Dark wake", double seconds = 60,
                 std::optional<std::string> scheduledBy = std::nullopt,
                 std::optional<std::string> culprit = std::nullopt) {
    NightEvent e;
    e.kind = kind;
    e.date = nightStart + minutesIn * 60;
    e.label = std::move(label);
    e.raw = "2024-03-04 23:00:00 +0000 DarkWake  record " + std::to_string(int(minutesIn));
    e.duration = seconds;
    e.scheduledBy = std::move(scheduledBy);
    e.culprit = std::move(culprit);
    return e;
}

// `count` dark wakes of one label: one story item.
StoryItem darkWakes(int count) {
    // Events run ten minutes apart under one label, so darkWakes(3) covers 23:00, 23:10 and 23:20.
    // That matches the expected detail "Between 23:00 and 23:20".
    StoryItem item;
    for (int i = 0; i < count; ++i)
        item.events.push_back(event(Kind::darkWake, 10.0 * i));
    return item;
}

// A night of `items` story items: each a single moment of its own label, the last `extra` events joining
// the final item as a run of like dark wakes.
Night nightOf(int items, int extra = 0, bool inProgress = false) {
    // The window runs eight hours, 23:00 to 07:00, as one asleep segment. Item i is labelled "Wake
    // i" at 10·i minutes. Extras continue the ten-minute steps under the last item's label, so
    // nightOf(18, 12) has 30 events but 18 distinct labels.
    Night night;
    night.id = "2024-03-04";
    night.start = nightStart;
    night.end = nightStart + 8 * 3600;
    night.inProgress = inProgress;
    night.segments = {Segment{night.start, night.end, PowerState::asleep}};
    for (int i = 0; i < items; ++i)
        night.events.push_back(event(Kind::darkWake, 10.0 * i, "Wake " + std::to_string(i)));
    for (int i = 0; i < extra; ++i)
        night.events.push_back(
            event(Kind::darkWake, 10.0 * (items + i), "Wake " + std::to_string(items - 1)));
    return night;
}

// Collects the text of every kit Label below the widget at any depth. Plain QLabels are skipped by
// the dynamic_cast.
QStringList labelTexts(const QWidget& widget) {
    QStringList found;
    for (const QWidget* child : widget.findChildren<QWidget*>())
        if (const auto* label = dynamic_cast<const Label*>(child)) found << label->text();
    return found;
}

// The rows' store is one of fakes, whose log is in pmset's words.
class MomentsTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The store is built from the fake platform before each test body, so `store` is ready in
        // every test.
        makeStore(fake.platform());
    }

    test::BritishUtcClock clock;
    FakePlatform fake;
};

TEST_F(MomentsTest, ARowExplainsItsMomentInPlainWords) {
    struct Case {
        StoryItem item;
        const char* detail;
    };
    // Each case gives one moment and the detail line its row shows. A culprit, when present, is
    // named in preference to the scheduler. A dasd task scheduler is shortened to "dasd ·
    // refresh", while an unrecognised one such as "com.apple.dasd:x" appears as written. A run of
    // three shows its first and last times.
    const Case cases[] = {
        {{{event(Kind::awakeAtStart, 0, "Awake")}}, "When the night window began"},
        {{{event(Kind::fellAsleep, 0, "Fell asleep", 47 * 60)}}, "Slept 47 m before anything stirred"},
        {{{event(Kind::darkWake, 0, "Dark wake", 60, "com.apple.dasd:task:refresh")}},
         "Requested by dasd \u00B7 refresh"},
        {{{event(Kind::darkWake, 0)}}, "Screen stayed off"},
        {{{event(Kind::stayedAwake, 0, "Stayed up", 60, "backupd", "coreaudiod")}},
         "Held up by Audio (coreaudiod)"},
        {{{event(Kind::stayedAwake, 0, "Stayed up", 60, "com.apple.dasd:x")}}, "com.apple.dasd:x"},
        {{{event(Kind::stayedAwake, 0, "Stayed up")}}, "Nothing obvious was holding it"},
        {{{event(Kind::screenOn, 0, "Screen on", 60, "Lid opened")}}, "Lid opened"},
        {{{event(Kind::screenOn, 0, "Screen on")}}, "Display turned on"},
        {darkWakes(3), "Between 23:00 and 23:20"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MomentRow::detail(c.item), QString::fromUtf8(c.detail)) << c.detail;
    }
}

TEST_F(MomentsTest, TheMarkTagAndDurationFollowTheKindAndTheRun) {
    struct Case {
        StoryItem item;
        DynamicColor mark;
        std::optional<QString> tag;
        bool duration;
    };
    // The mark colour follows the kind, and only a run gets a count tag, "×13" for 13 wakes.
    // Falling asleep is the one kind without a separate duration label, since its detail line
    // already states how long the sleep lasted.
    const Case cases[] = {
        {{{event(Kind::awakeAtStart, 0)}}, Theme::ink3, std::nullopt, true},
        {{{event(Kind::fellAsleep, 0, "Fell asleep", 3600)}}, Theme::indigo, std::nullopt, false},
        {{{event(Kind::darkWake, 0)}}, Theme::rose, std::nullopt, true},
        {{{event(Kind::stayedAwake, 0)}}, Theme::rose.opacity(0.55), std::nullopt, true},
        {{{event(Kind::screenOn, 0)}}, Theme::amber, std::nullopt, true},
        {darkWakes(13), Theme::rose, QStringLiteral("\u00D713"), true},
    };
    for (const Case& c : cases) {
        // Each mark is resolved in both appearances and compared within a tolerance of 1, because
        // a DynamicColor can resolve differently in light and dark.
        for (const Appearance appearance : {Appearance::light, Appearance::dark})
            EXPECT_TRUE(test::near(MomentRow::mark(c.item.first()).resolve(appearance),
                                   c.mark.resolve(appearance), 1))
                << test::nameOf(appearance);
        const MomentRow row(*store, c.item);
        const QStringList texts = labelTexts(row);
        const QString duration = QString::fromStdString(Fmt::duration(c.item.totalDuration(), false));
        // A duration counts as shown when some label's text equals the formatted total of the
        // item's events, for example "13 m" for thirteen 60-second wakes.
        EXPECT_EQ(texts.contains(duration), c.duration) << texts.join(" | ").toStdString();
        bool tagged = false;
        for (const QWidget* child : row.findChildren<QWidget*>())
            if (const auto* tag = dynamic_cast<const Tag*>(child)) tagged = c.tag && tag->text() == *c.tag;
        EXPECT_EQ(tagged, c.tag.has_value());
        EXPECT_EQ(row.infoButton()->toolTip(), QStringLiteral("Show what pmset recorded"));
    }
}

// The row hangs every cell from its top, 7 points down: the time, the mark and the duration 1 point lower so
// that their text sits with the label's, however tall the text column makes the row.
TEST_F(MomentsTest, EveryCellOfARowHangsFromTheRowsTop) {
    for (const StoryItem& item : {StoryItem{{event(Kind::stayedAwake, 0, "Stayed up", 600)}}, darkWakes(3)}) {
        MomentRow row(*store, item);
        // The row is sized to its own height hint and its layout activated, so the child positions
        // are settled before they are read.
        row.resize(640, row.sizeHint().height());
        row.layout()->activate();
        const QString time = QString::fromStdString(Fmt::clockTime(item.first().date));
        const QString lasted = QString::fromStdString(Fmt::duration(item.totalDuration(), false));
        const QString label = QString::fromStdString(item.first().label.str());
        std::map<QString, int> tops;
        for (const QWidget* child : row.findChildren<QWidget*>()) {
            if (const auto* text = dynamic_cast<const Label*>(child)) tops[text->text()] = child->y();
            // The mark carries no text, so it is found by having exactly the mark's width.
            if (child->width() == int(MomentRow::markWidth)) tops[QStringLiteral("mark")] = child->y();
        }
        // The row must be at least two lines tall; otherwise the checks could not tell cells hung
        // from the top apart from centred ones.
        ASSERT_GT(row.height(), 40) << "a row two lines high";
        EXPECT_EQ(tops[label], 7);
        EXPECT_EQ(tops[time], 8);
        EXPECT_EQ(tops[QStringLiteral("mark")], 8);
        EXPECT_EQ(tops[lasted], 8);
        EXPECT_EQ(row.infoButton()->y(), 7);
    }
}

TEST_F(MomentsTest, TheRawRecordsShowTheMomentsFactsAndItsDistinctRecords) {
    struct Case {
        const char* what;
        StoryItem item;
        std::vector<std::pair<QString, QString>> facts;
        qsizetype records;
    };
    // The second event's raw text is overwritten with the first's, giving two events but one
    // distinct record.
    StoryItem twoAlike{{event(Kind::darkWake, 0), event(Kind::darkWake, 10)}};
    twoAlike.events[1].raw = twoAlike.events[0].raw;
    // Thirteen wakes list the first twelve times and then an ellipsis, while twelve list them all.
    // Both keep six records although every raw line differs. Durations add up, so 13 × 60 s is "13
    // m". A backupd culprit is shown as "Time Machine (backupd)". With no scheduler or culprit,
    // only "Lasted" remains.
    const Case cases[] = {
        {"thirteen wakes",
         darkWakes(13),
         {{"Times",
           "13\u00D7 \u00B7 23:00 23:10 23:20 23:30 23:40 23:50 00:00 00:10 00:20 00:30 00:40 00:50 \u2026"},
          {"Lasted", "13 m"}},
         6},
        {"twelve wakes",
         darkWakes(12),
         {{"Times",
           "12\u00D7 \u00B7 23:00 23:10 23:20 23:30 23:40 23:50 00:00 00:10 00:20 00:30 00:40 00:50"},
          {"Lasted", "12 m"}},
         6},
        {"identical records", twoAlike, {{"Times", "2\u00D7 \u00B7 23:00 23:10"}, {"Lasted", "2 m"}}, 1},
        {"scheduler and culprit",
         {{event(Kind::stayedAwake, 0, "Stayed up", 120, "com.apple.dasd:task:refresh", "backupd")}},
         {{"Asked by", "com.apple.dasd:task:refresh"},
          {"Held by", "Time Machine (backupd)"},
          {"Lasted", "2 m"}},
         1},
        {"neither", {{event(Kind::stayedAwake, 0, "Stayed up", 30)}}, {{"Lasted", "30 s"}}, 1},
    };
    for (const Case& c : cases) {
        // The facts are compared as an ordered list, so both their order and their labels matter.
        EXPECT_EQ(RawPopover::facts(c.item), c.facts) << c.what;
        const QStringList records = RawPopover::records(c.item);
        EXPECT_EQ(records.size(), c.records) << c.what;
        QStringList sorted = records;
        sorted.sort();
        // The records must already come back sorted.
        EXPECT_EQ(records, sorted) << c.what;
    }
}

TEST_F(MomentsTest, ALongNightIsCutToFourteenBehindShowAll) {
    struct Case {
        const char* what;
        int items, extra;
        bool inProgress;
        QString note;
        std::size_t shown;
        std::optional<QString> toggle;
        bool closing;
    };
    // Sixteen items are all shown, while seventeen are cut to fourteen, so the cut starts above
    // sixteen. The header note counts events and the toggle counts items, as in the case with 30
    // entries and 18 items. A night in progress gets no closing line. An empty night gets the
    // empty message and no closing line.
    const Case cases[] = {
        {"no events", 0, 0, false, "0 entries", 0, std::nullopt, false},
        {"sixteen", 16, 0, false, "16 entries", 16, std::nullopt, true},
        {"seventeen", 17, 0, false, "17 entries", 14, "Show all 17 entries", true},
        {"in progress", 17, 0, true, "17 entries", 14, "Show all 17 entries", false},
        {"events counted, items shown", 18, 12, false, "30 entries", 14, "Show all 18 entries", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MomentsLog log(*store, nightOf(c.items, c.extra, c.inProgress));
        EXPECT_EQ(log.header()->title(), QStringLiteral("Logbook"));
        EXPECT_EQ(log.header()->note(), c.note);
        EXPECT_EQ(log.rows().size(), c.shown);
        EXPECT_EQ(labelTexts(log).contains(QStringLiteral("Nothing was recorded in this window.")),
                  c.items == 0);
        // The closing line and 07:00, which is 23:00 plus eight hours, appear only for a finished
        // night with items.
        EXPECT_EQ(labelTexts(log).contains(QStringLiteral("Morning \u2014 still asleep")), c.closing);
        EXPECT_EQ(labelTexts(log).contains(QStringLiteral("07:00")), c.closing);
        ASSERT_EQ(log.toggle() != nullptr, c.toggle.has_value());
        if (!c.toggle) continue;
        EXPECT_EQ(log.toggle()->text(), *c.toggle);
        // The rows that come are there at once and revealed as the list grows; those that go stay until
        // the list has shrunk over them.
        const test::SteppedClock steps;
        log.resize(640, 900);
        log.show();
        QCoreApplication::processEvents();
        log.toggle()->click();
        // Expanding puts every row in place at once, before any time passes.
        EXPECT_EQ(log.rows().size(), std::size_t(c.items));
        EXPECT_EQ(log.toggle()->text(), QStringLiteral("Show fewer"));
        steps.advance(std::chrono::seconds(1));
        log.toggle()->click();
        EXPECT_EQ(log.toggle()->text(), *c.toggle);
        // Straight after collapsing, the rows stay while the clock has not moved. Advancing it by
        // a second leaves only fourteen.
        EXPECT_EQ(log.rows().size(), std::size_t(c.items)) << "while the list shrinks";
        steps.advance(std::chrono::seconds(1));
        EXPECT_EQ(log.rows().size(), 14u);
    }
}

// In a narrow logbook the morning line takes a second line rather than losing its end.
TEST_F(MomentsTest, TheMorningLineWrapsInANarrowLog) {
    MomentsLog log(*store, nightOf(3));
    // 220 points is narrow enough that the morning line must wrap.
    log.resize(220, 600);
    log.show();
    QCoreApplication::processEvents();
    const Label* morning = nullptr;
    for (const QWidget* child : log.findChildren<QWidget*>())
        if (const auto* label = dynamic_cast<const Label*>(child);
            label && label->text().startsWith(QStringLiteral("Morning")))
            morning = label;
    ASSERT_NE(morning, nullptr);
    const QStringList lines = morning->shownLines();
    EXPECT_GE(lines.size(), 2);
    // Joining the shown lines with spaces must rebuild the whole text, so wrapping drops no words.
    EXPECT_EQ(lines.join(QLatin1Char(' ')), morning->text());
    // The label must be tall enough for at least two lines of its font.
    EXPECT_GE(morning->height(), int(2 * morning->textFont().lineSpacing()));
}

TEST_F(MomentsTest, TheInfoButtonAndTheDemoOpenOneMomentsRecordsAtATime) {
    QWidget page;
    page.resize(700, 300);
    // The first row is a run of thirteen wakes. The second is a single screen-on 100 minutes in,
    // placed 60 points lower.
    auto* first = new MomentRow(*store, darkWakes(13), &page);
    auto* second = new MomentRow(*store, {{event(Kind::screenOn, 100, "Screen on")}}, &page);
    second->move(0, 60);
    page.show();

    QTest::mouseClick(first->infoButton(), Qt::LeftButton);
    ASSERT_TRUE(first->showInfo());
    // Opened by its button, the card appears on the trailing side with content 440 points wide.
    EXPECT_EQ(first->popup()->shownEdge(), RawPopup::Edge::trailing);
    EXPECT_EQ(first->popup()->content()->width(), 440);
    first->popup()->close();
    EXPECT_FALSE(first->showInfo()) << "closing the card clears the row's state";

    struct Step {
        std::optional<QString> id;
        bool firstOpen, secondOpen;
    };
    // A demo request opens only the row whose moment id matches and closes the other. An unknown
    // id or nullopt leaves both closed.
    const Step steps[] = {
        {QString::fromStdString(first->item().id()), true, false},
        {QString::fromStdString(second->item().id()), false, true},
        {QStringLiteral("no such moment"), false, false},
        {QString::fromStdString(first->item().id()), true, false},
        {std::nullopt, false, false},
    };
    for (const Step& step : steps) {
        store->dormioDemo().postShowInfo(step.id);
        EXPECT_EQ(first->showInfo(), step.firstOpen) << step.id.value_or("none").toStdString();
        EXPECT_EQ(second->showInfo(), step.secondOpen) << step.id.value_or("none").toStdString();
    }

    // A row listens to its own store's demo alone.
    Toast otherToast;
    // A second store, with its own toast, whose demo posts the first row's id. The row must ignore
    // it.
    Store other(fake.platform(), otherToast);
    other.dormioDemo().postShowInfo(QString::fromStdString(first->item().id()));
    EXPECT_FALSE(first->showInfo());

    // A row off screen does not listen.
    second->hide();
    // The hidden row ignores a request even for its own id.
    store->dormioDemo().postShowInfo(QString::fromStdString(second->item().id()));
    EXPECT_FALSE(second->showInfo());
}

TEST_F(MomentsTest, WhileTheDemoRecordsTheCardOpensOnTheLeadingSide) {
    // The variable is set here and unset before the test ends, so later tests do not see it.
    qputenv("DORMIO_DEMO_DIR", "");
    QWidget page;
    page.resize(700, 300);
    auto* row = new MomentRow(*store, darkWakes(2), &page);
    // The row is placed 300 points in, leaving room on its left for the card.
    row->move(300, 0);
    page.show();
    row->setShowInfo(true);
    ASSERT_TRUE(row->showInfo());
    EXPECT_EQ(row->popup()->shownEdge(), RawPopup::Edge::leading);
    // The card's right edge lies no further right than the info button's left edge.
    EXPECT_LT(row->popup()->geometry().right(), row->infoButton()->mapToGlobal(QPoint(0, 0)).x() + 1);
    qunsetenv("DORMIO_DEMO_DIR");
    // Closes the card so no popup is left open after the test.
    row->setShowInfo(false);
}

TEST_F(MomentsTest, DrawsIntoTheGallery) {
    Night night = nightOf(5, 3);
    // A fall-asleep event 20 minutes before the start, at 22:40, is inserted at the front so the
    // events stay in time order.
    night.events.insert(night.events.begin(), event(Kind::fellAsleep, -20, "Fell asleep", 42 * 60));
    // Eight wakes are followed by a stayed-up at 04:00 with scheduler and culprit, then a
    // screen-on at 06:50.
    night.events.push_back(
        event(Kind::stayedAwake, 300, "Stayed up", 25 * 60, "com.apple.dasd:task:backup", "backupd"));
    night.events.push_back(event(Kind::screenOn, 470, "Screen on", 600));
    StoryItem wakes = darkWakes(13);
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const test::AppearanceScope scope(appearance);
        MomentsLog log(*store, night);
        test::resizeToWidth(log, 640);
        log.show();
        EXPECT_TRUE(test::writeGallery(test::render(log, 2, QColor(Theme::paper)),
                                       QStringLiteral("moments-log-%1").arg(test::nameOf(appearance))));
        // A popover for a thirteen-wake run is sized to its own hint, so the image shows its
        // natural size in each appearance.
        RawPopover popover(wakes, store->dataSources());
        popover.resize(popover.sizeHint());
        popover.show();
        EXPECT_TRUE(test::writeGallery(test::render(popover, 2, QColor(Theme::panel)),
                                       QStringLiteral("raw-popover-%1").arg(test::nameOf(appearance))));
    }
}

} // namespace
} // namespace dormio::testing
