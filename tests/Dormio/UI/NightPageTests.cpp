// The "Last Night" page over a store of the test's making: which state it shows, the header's words and
// step buttons, the wide and narrow arrangements, the cross-fade between nights, the snapshot scroll
// targets, and the clock text of the night window's hours.
#include "ChartFixtures.h"
#include "Dormio/Core/DemoData.h"
#include "Dormio/Core/DormioDemo.h"
#include "Dormio/UI/Charts/HypnogramView.h"
#include "Dormio/UI/Kit/Badges.h"
#include "Dormio/UI/Kit/Buttons.h"
#include "Dormio/UI/Kit/EmptyState.h"
#include "Dormio/UI/Kit/Panel.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Pages/EnergyLedger.h"
#include "Dormio/UI/Pages/HourText.h"
#include "Dormio/UI/Pages/KeptAwakeLedger.h"
#include "Dormio/UI/Pages/MomentRow.h"
#include "Dormio/UI/Pages/MomentsLog.h"
#include "Dormio/UI/Pages/NightBody.h"
#include "Dormio/UI/Pages/NightHeader.h"
#include "Dormio/UI/Pages/NightPage.h"
#include "Dormio/UI/Pages/PageScroll.h"
#include "Dormio/UI/Pages/StateLegend.h"
#include "Dormio/UI/Shell/MenuBarView.h"
#include "DormioKit/NightJson.h"
#include "FakePlatform.h"
#include "FixedClock.h"
#include "KitTest.h"
#include "StoreTests.h"

#include <QBackingStore>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <memory>

namespace dormio::testing {
namespace {

// 06:00 UTC on 5 March 2024, a Tuesday.
constexpr Date morning = Date::fromUnix(1709618400);

// Every test here sees "now" through FixedClock at 06:00 on 5 March. The clocks and the fake
// platform are members, so they stay in force for the whole test, and clock can be stepped forward
// during it.
class NightPageTest : public StoreTest {
protected:
    test::BritishUtcClock britishClock;
    FixedClock clock{morning};
    FakePlatform fake;

    // Builds a store on the fake platform and hands it the nights directly, with no log read.
    Store& storeWith(std::vector<Night> nights) {
        Store& s = makeStore(fake.platform());
        s.setNights(std::move(nights));
        return s;
    }

    // Three nights ending two days, one day and one hour before the morning, each named by its end
    // date. A page over them shows the newest, 2024-03-05, first.
    static std::vector<Night> threeNights() {
        return {nightEnding("2024-03-03", morning - 2 * 86400), nightEnding("2024-03-04", morning - 86400),
                nightEnding("2024-03-05", morning - 3600)};
    }
};

TEST_F(NightPageTest, ShowsTheNightWhileThereIsOneElseReadingOrWhyNot) {
    Store& s = makeStore(fake.platform());
    NightPage page(s);
    EXPECT_EQ(page.showing(), NightPage::Showing::loading) << "before the first read has finished";
    EXPECT_EQ(page.windowTitle(), QStringLiteral("Last Night"));

    // A read of an empty log finds no nights, which turns the page to its empty state.
    writeLog("");
    readLogOnce();
    ASSERT_EQ(page.showing(), NightPage::Showing::empty);
    EXPECT_EQ(page.emptyState()->message()->text(),
              QStringLiteral(
                  "macOS keeps about a week of sleep history. Once your Mac spends a night between 23:00 "
                  "and 07:00 on record, its trace appears here."));
    // The empty state's button takes the store to the Right Now page.
    page.emptyState()->button()->click();
    EXPECT_EQ(s.page(), Page::now);

    s.setNights(threeNights());
    EXPECT_EQ(page.showing(), NightPage::Showing::night);
    EXPECT_EQ(page.body()->night().id, "2024-03-05");
    // refreshLog starts a new read; while it is loading, the page keeps showing the night rather
    // than going back to the loading state.
    s.refreshLog(); // a read while nights are held leaves the night in place
    EXPECT_TRUE(s.loading());
    EXPECT_EQ(page.showing(), NightPage::Showing::night);
    // Waits out the read started above before the test ends.
    waitForLogRead();
}

// With nothing on record, a journal it cannot read says so, and what to do, under "Nothing to read
// yet"; from the first read on, and until a read succeeds. With nights on record they stay shown.
TEST_F(NightPageTest, AJournalItCannotReadIsWhyThereIsNothingToShow) {
    // The log read fails as a damaged journal, and the empty state below carries that failure's
    // words.
    readDamagedJournal();
    Store& s = makeStore();
    NightPage page(s);
    readLogOnce();
    ASSERT_EQ(page.showing(), NightPage::Showing::empty);
    EXPECT_EQ(page.emptyState()->title()->text(), "Nothing to read yet");
    EXPECT_EQ(
        page.emptyState()->message()->text(),
        "The system journal’s files are all damaged. Check them with journalctl --verify, then refresh.");
    EXPECT_EQ(page.emptyState()->button()->text(), "See Right Now");
    // Draws gallery pictures of the failure in light and dark at scale 2; InstantClock makes any
    // animation land before the picture is taken.
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const test::AppearanceScope scope(appearance);
        const test::InstantClock instant;
        NightPage drawn(s);
        drawn.resize(1100, 600);
        drawn.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(test::writeGallery(
            test::render(drawn, 2),
            QStringLiteral("night-page-unreadable-journal-%1").arg(test::nameOf(appearance))));
    }

    // With a history file on disk, the same failing read still shows the stored nights, and
    // logFailure stays set.
    writeFile(historyPath(), *encodeNights(threeNights()));
    Store& recorded = makeStore();
    NightPage shown(recorded);
    readLogOnce();
    EXPECT_EQ(shown.showing(), NightPage::Showing::night);
    EXPECT_EQ(shown.body()->night().id, "2024-03-05");
    EXPECT_TRUE(recorded.logFailure());

    // The fixture log is now readable but empty and the history is removed, so a read that works
    // yet finds nothing brings back the ordinary empty message.
    qputenv("DORMIO_LOG_FIXTURE", path("power.log").toUtf8());
    writeLog("");
    QFile::remove(historyPath());
    Store& readable = makeStore();
    NightPage after(readable);
    readLogOnce();
    ASSERT_EQ(after.showing(), NightPage::Showing::empty);
    EXPECT_EQ(after.emptyState()->title()->text(), "Nothing to read yet");
    EXPECT_TRUE(after.emptyState()->message()->text().startsWith("macOS keeps about a week"));
}

// The night that ended this morning is "Last Night" for 20 hours, then its day's: the page, the window's
// title and the menu bar extra say so at the next live read, with no new night read.
TEST_F(NightPageTest, LastNightTakesItsDaysNameAsTheClockRuns) {
    using std::chrono::hours;
    // One night's lines ending on the morning's day; the clock is then stepped to 08:00 before the
    // store reads them.
    writeLog(nightLines(startOfDay(morning)) + futureStartUp());
    clock.step(hours(2)); // 08:00, an hour after the night's end
    Store& s = makeStore(fake.platform());
    readLogOnce();
    ASSERT_EQ(s.nights().size(), 1u);
    NightPage page(s);
    MenuBarView menu(s);
    QSignalSpy titles(&s, &Store::titlesChanged);
    struct Case {
        int hoursOn;
        const char* title;
        int changes;
    };
    // Steps add up: 08:00 plus 18 h is 02:00 on 6 March, still "Last Night"; 2 h more is 04:00,
    // past the 20 hours, so the day's name takes over. 24 h more keeps that name.
    for (const Case c : {Case{18, "Last Night", 0}, Case{2, "Monday, 4 March night", 1},
                         Case{24, "Monday, 4 March night", 1}}) {
        SCOPED_TRACE(c.title);
        clock.step(hours(c.hoursOn));
        // A fresh spy for each case waits for the live read that refreshNow starts before the
        // titles are checked.
        QSignalSpy live(&s, &Store::lastLiveReadChanged);
        s.refreshNow();
        ASSERT_TRUE(live.wait(10000));
        EXPECT_EQ(page.windowTitle(), c.title);
        EXPECT_EQ(page.header()->title()->text(), c.title);
        EXPECT_EQ(menu.title()->text(), c.title);
        // The titles spy runs over the whole loop, so changes is a running total: 0, then 1, and
        // still 1 when the name does not change again.
        EXPECT_EQ(titles.count(), c.changes);
    }
}

TEST_F(NightPageTest, TheHeaderNamesTheNightAndStepsWithinTheRecord) {
    struct Case {
        const char* what;
        std::vector<Night> nights;
        std::string selected;
        bool previous, next;
        const char* kicker;
        const char* title;
    };
    // Previous is enabled except on the oldest night and next except on the newest; a single night
    // still being recorded has neither, its kicker ends with "recording" and its title is
    // "Tonight, so far".
    const Case cases[] = {
        {"newest", threeNights(), "2024-03-05", true, false, "Night of Mon, 4 Mar \u00B7 21:00 \u2192 05:00",
         "Last Night"},
        {"middle", threeNights(), "2024-03-04", true, true, "Night of Sun, 3 Mar \u00B7 22:00 \u2192 06:00",
         "Sunday, 3 March night"},
        {"oldest", threeNights(), "2024-03-03", false, true, "Night of Sat, 2 Mar \u00B7 22:00 \u2192 06:00",
         "Saturday, 2 March night"},
        {"only one, in progress",
         {nightEnding("2024-03-05", morning, true)},
         "2024-03-05",
         false,
         false,
         "Night of Mon, 4 Mar \u00B7 22:00 \u2192 06:00 \u00B7 recording",
         "Tonight, so far"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store& s = storeWith(c.nights);
        s.setSelectedNightID(c.selected);
        const NightHeader header(s, *s.selectedNight());
        EXPECT_EQ(header.previous()->isEnabled(), c.previous);
        EXPECT_EQ(header.next()->isEnabled(), c.next);
        // fromUtf8 because the expected kicker holds a middle dot and an arrow.
        EXPECT_EQ(header.kicker()->text(), QString::fromUtf8(c.kicker));
        EXPECT_EQ(header.title()->text(), QString::fromUtf8(c.title));
        EXPECT_EQ(header.previous()->toolTip(), QStringLiteral("Previous night (Ctrl+[)"));
        EXPECT_EQ(header.next()->toolTip(), QStringLiteral("Next night (Ctrl+])"));
        // Nights that are not demo nights never show the sample tag.
        EXPECT_TRUE(header.sampleTag()->isHidden());
    }

    Store& s = storeWith(threeNights());
    s.setSelectedNightID("2024-03-04");
    NightHeader header(s, *s.selectedNight());
    // Next and previous move the store's selection one night along the record.
    header.next()->click();
    EXPECT_EQ(s.selectedNightID(), "2024-03-05");
    header.previous()->click();
    EXPECT_EQ(s.selectedNightID(), "2024-03-04");
}

TEST_F(NightPageTest, ASampleNightIsTaggedUnlessTheDemoRecords) {
    Night sample = nightEnding("2024-03-05", morning - 3600);
    sample.isDemo = true;
    Store& s = storeWith({sample});
    {
        const NightHeader header(s, sample);
        EXPECT_FALSE(header.sampleTag()->isHidden());
        EXPECT_EQ(header.sampleTag()->text(), QStringLiteral("SAMPLE DATA"));
    }
    // With DORMIO_DEMO_DIR set, even to an empty value, the same demo night shows no tag; the
    // variable is unset again afterwards.
    qputenv("DORMIO_DEMO_DIR", "");
    const NightHeader header(s, sample);
    EXPECT_TRUE(header.sampleTag()->isHidden());
    qunsetenv("DORMIO_DEMO_DIR");
}

TEST_F(NightPageTest, TheLowerBlocksStandSideBySideFrom964PointsAndTheColumnStopsAt1180) {
    Store& s = storeWith(threeNights());
    NightPage page(s);
    // The page starts out wide before it has been measured.
    EXPECT_TRUE(page.wide()) << "before the first measurement";
    page.show();
    struct Case {
        int width;
        bool wide;
    };
    // 964 is the narrowest wide width and 963 the widest narrow one.
    for (const Case c : {Case{964, true}, Case{963, false}, Case{1400, true}, Case{700, false}}) {
        page.resize(c.width, 800);
        QCoreApplication::processEvents();
        EXPECT_EQ(page.wide(), c.wide) << c.width;
        EXPECT_EQ(page.body()->wide(), c.wide) << c.width;
        // Activates the layout so the block geometries follow the new width before they are read.
        page.scroller()->widget()->layout()->activate();
        const QRect log = page.body()->moments()->geometry();
        const QRect energy = page.body()->energy()->geometry();
        // Wide puts the energy block beside the moments log, tops aligned and 320 points wide;
        // narrow puts it below the log at the log's width.
        if (c.wide) {
            EXPECT_EQ(energy.top(), log.top()) << c.width;
            EXPECT_EQ(energy.width(), 320) << c.width;
        } else {
            EXPECT_GT(energy.top(), log.bottom()) << c.width;
            EXPECT_EQ(energy.width(), log.width()) << c.width;
        }
    }
    page.resize(1400, 800);
    page.scroller()->widget()->layout()->activate();
    const QRect header = page.header()->geometry();
    // At 1400 the column is capped at 1180 with 64 points of padding in all, so the header is 1116
    // wide and centered in the viewport to within a point.
    EXPECT_EQ(header.width(), 1180 - 64) << "the column stops at 1180 points, its padding included";
    EXPECT_NEAR(header.center().x(), page.scroller()->viewport()->width() / 2, 1);
}

// Inside the trace's panel the trace and its legend stand a panel's spacing apart, 12 points.
TEST_F(NightPageTest, TheLegendStandsAPanelsSpacingBelowTheTrace) {
    Store& s = storeWith(threeNights());
    NightPage page(s);
    page.resize(1000, 800);
    page.show();
    QCoreApplication::processEvents();
    const auto* trace = page.body()->findChild<HypnogramView*>();
    const StateLegend* legend = nullptr; // not a Q_OBJECT: findChild would take any widget
    for (const QWidget* child : page.body()->findChildren<QWidget*>())
        if (const auto* found = dynamic_cast<const StateLegend*>(child)) legend = found;
    ASSERT_TRUE(trace && legend);
    // The trace's bottom edge in body coordinates; the legend's top minus this is the gap between
    // them.
    const int traceBottom = trace->mapTo(page.body(), QPoint(0, trace->height())).y();
    EXPECT_EQ(legend->mapTo(page.body(), QPoint(0, 0)).y() - traceBottom, 12);
}

// A window the new body fills (400 high) shows nothing of the old one once the new one is in: the old night
// is taken as it showed before, so it still fades out there.
TEST_F(NightPageTest, AnotherNightFadesInRisingSixPointsOrOnlyFadesUnderReduceMotion) {
    // Full motion and Reduce Motion at 800 high, then full motion at 400 high, where the new body
    // fills the window.
    for (const auto& [reduce, height] : {std::pair{false, 800}, {true, 800}, {false, 400}}) {
        SCOPED_TRACE(::testing::Message() << (reduce ? "reduce motion, " : "full motion, ") << height);
        Motion::setReduceMotion(reduce);
        const test::SteppedClock steps;
        Store& s = storeWith(threeNights());
        NightPage page(s);
        page.resize(1000, height);
        page.show();
        page.scroller()->widget()->layout()->activate();
        // The body's resting place before the step, which it must return to when the fade is over.
        const QPoint home = page.body()->pos();

        const NightHeader* header = page.header();
        // step(-1) moves to the older night, from 2024-03-05 to 2024-03-04.
        s.step(-1);
        EXPECT_EQ(page.header(), header) << "the same header, showing another night";
        EXPECT_EQ(page.header()->title()->text(), QStringLiteral("Sunday, 3 March night"));
        EXPECT_NE(page.header()->title()->isTransitioning(), reduce) << "the title cross-fades";
        EXPECT_EQ(page.body()->night().id, "2024-03-04");
        EXPECT_TRUE(page.crossFading());
        // With full motion the new body starts 6 points below its place and rises; under Reduce
        // Motion it only fades, with no offset.
        EXPECT_EQ(page.body()->pos().y() - home.y(), reduce ? 0 : 6);
        // 1000 ms outlasts the fade; delivering the deferred deletions removes anything the fade
        // queued for deletion before the checks.
        steps.advance(std::chrono::milliseconds(1000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(page.crossFading());
        EXPECT_EQ(page.body()->pos(), home);
    }
    // Hands Reduce Motion back to the desktop after the loop.
    Motion::setReduceMotion(std::nullopt);
}

// Counts the paints a widget receives.
class PaintCount : public QObject {
public:
    // Installs itself as the widget's event filter; it returns false, so every paint still reaches
    // the widget.
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// The window's last frame, as the screen shows it.
QImage lastFrame(const QWidget& window) {
    // The backing store paints into a QImage here; copy() takes the frame by value, so the next
    // paint cannot change a frame already taken.
    return static_cast<const QImage*>(window.backingStore()->paintDevice())->copy();
}

// On a painted window a step's first frame shows the old body exactly as it stood, copied from the frame
// before, with nothing of the new one painted under it; the new body is painted from the next frame on.
TEST_F(NightPageTest, AStepsFirstFrameShowsTheOldBodyAsItStoodAndPaintsTheNewOneNext) {
    const test::SteppedClock steps;
    Store& s = storeWith(threeNights());
    NightPage page(s);
    page.resize(1000, 700);
    page.show();
    // Waits until the window is exposed so the backing store holds a real frame; repaint paints it
    // at once.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.repaint();
    const QImage before = lastFrame(page);
    // The header's rectangle in page coordinates, used to split each frame into the header and
    // what lies below it.
    const QRect header(page.header()->mapTo(&page, QPoint(0, 0)), page.header()->size());

    s.step(-1);
    // Only layout requests are delivered, as before a paint, so the counter is installed once the
    // layouts have settled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const PaintCount bodyPaints(page.body());
    page.repaint();
    const QImage first = lastFrame(page);
    // Everything under the header's last row, across the page's full width.
    const QRect below(0, header.bottom() + 1, page.width(), page.height() - header.bottom() - 1);
    EXPECT_EQ(first.copy(below), before.copy(below)) << "below the header, the first frame is the one before";
    EXPECT_NE(first.copy(header), before.copy(header)) << "the header tells the new night";
    // No paint event reached the new body in the first frame.
    EXPECT_EQ(bodyPaints.paints, 0);

    // 16 ms, about one frame, later the new body is painted and the region below the header
    // changes.
    steps.advance(std::chrono::milliseconds(16));
    page.repaint();
    EXPECT_GT(bodyPaints.paints, 0);
    EXPECT_NE(lastFrame(page).copy(below), before.copy(below));
}

TEST_F(NightPageTest, TheLiveReadAndTheSameNightAgainLeaveTheBodyInPlace) {
    Store& s = storeWith(threeNights());
    NightPage page(s);
    const NightBody* body = page.body();
    // An empty live value, the night already selected, and the same nights again each leave the
    // body pointer unchanged, so none of them rebuilds the body.
    s.setLive({});
    s.setSelectedNightID("2024-03-05");
    EXPECT_EQ(page.body(), body);
    s.setNights(threeNights());
    EXPECT_EQ(page.body(), body) << "the same nights again";
}

// The night's column goes whole when the night gives way, and nothing of it is reached afterwards: not its
// blocks, not its scroll targets; a night shown again builds a column of its own.
TEST_F(NightPageTest, ANightThatGivesWayLeavesNothingOfItsColumnBehind) {
    Store& s = storeWith(threeNights());
    NightPage page(s);
    // The top, the bottom, the kept-awake block and the selected night's id all have scroll
    // targets while a night is shown.
    const QStringList targets = {"top", "bottom", "kept", "2024-03-05"};
    for (const QString& id : targets)
        ASSERT_NE(page.scrollTarget(id), nullptr) << id.toStdString();

    // With no nights the column is taken down, and every accessor into it returns null.
    s.setNights({});
    ASSERT_NE(page.showing(), NightPage::Showing::night);
    EXPECT_EQ(page.scroller(), nullptr);
    EXPECT_EQ(page.header(), nullptr);
    EXPECT_EQ(page.body(), nullptr);
    for (const QString& id : targets)
        EXPECT_EQ(page.scrollTarget(id), nullptr) << id.toStdString();
    // With no column, this must find no target and do nothing.
    s.dormioDemo().setSnapshotScroll("bottom"); // finds nothing to scroll to

    s.setNights(threeNights());
    ASSERT_EQ(page.showing(), NightPage::Showing::night);
    // The rebuilt column's target sits in the page's own window, and the empty state is gone.
    EXPECT_EQ(page.scrollTarget(QStringLiteral("bottom"))->window(), page.window());
    EXPECT_EQ(page.emptyState(), nullptr);
}

TEST_F(NightPageTest, SnapshotScrollBringsItsTargetIntoViewOnlyWhenItChanges) {
    Store& s = storeWith(threeNights());
    NightPage page(s);
    page.resize(1000, 500);
    page.show();
    QScrollBar* bar = page.scroller()->verticalScrollBar();
    QCoreApplication::processEvents();
    // Several event passes so the scroll area's range is up to date before its maximum is checked.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    ASSERT_GT(bar->maximum(), 0);

    s.dormioDemo().setSnapshotScroll("bottom");
    QWidget* strip = page.scrollTarget(QStringLiteral("bottom"));
    // Scrolling to "bottom" puts the last strip's bottom edge exactly on the viewport's bottom
    // edge.
    EXPECT_EQ(strip->mapTo(page.scroller()->viewport(), QPoint(0, strip->height())).y(),
              page.scroller()->viewport()->height())
        << "the page's last strip at the bottom edge";
    s.dormioDemo().setSnapshotScroll("kept");
    const int keptTop = page.body()->kept()->mapTo(page.scroller()->widget(), QPoint(0, 0)).y();
    // Scrolled to the kept block's top, clamped to the bar's maximum when the block sits near the
    // end.
    EXPECT_EQ(bar->value(), std::min(keptTop, bar->maximum()));
    bar->setValue(0);
    s.dormioDemo().setSnapshotScroll("kept");
    // A target equal to the last one does not scroll, even after the bar was moved by hand;
    // clearing the target with nullopt does not scroll either.
    EXPECT_EQ(bar->value(), 0) << "the same target again does not scroll";
    s.dormioDemo().setSnapshotScroll(std::nullopt);
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(NightPageTest, SnapshotScrollGivenATimeEasesThereAndAnotherTargetTakesOver) {
    const test::SteppedClock steps;
    Store& s = storeWith(threeNights());
    NightPage page(s);
    page.resize(1000, 500);
    page.show();
    QScrollBar* bar = page.scroller()->verticalScrollBar();
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
    ASSERT_GT(bar->maximum(), 0);
    // The same clamped position as above; over 40 so that a quarter of it still leaves room for an
    // early value above 0.
    const int keptTop = page.body()->kept()->mapTo(page.scroller()->widget(), QPoint(0, 0)).y();
    const int kept = std::min(keptTop, bar->maximum());
    ASSERT_GT(kept, 40);

    // A 0.9 s eased scroll: at 150 ms it is under a quarter of the way, at 450 ms further on but
    // short, and at 1050 ms, past 900 ms, exactly there.
    s.dormioDemo().setSnapshotScroll("kept", 0.9);
    EXPECT_EQ(bar->value(), 0) << "nothing moves before the clock does";
    steps.advance(std::chrono::milliseconds(150));
    const int early = bar->value();
    EXPECT_GT(early, 0);
    EXPECT_LT(early, kept / 4) << "eased in: slow at first";
    steps.advance(std::chrono::milliseconds(300));
    EXPECT_GT(bar->value(), early);
    EXPECT_LT(bar->value(), kept);
    steps.advance(std::chrono::milliseconds(600));
    EXPECT_EQ(bar->value(), kept);

    // The eased scroll to the bottom runs for 300 ms, then "top" with no time jumps at once and
    // cancels it, so 900 ms later the bar has not moved.
    s.dormioDemo().setSnapshotScroll("bottom", 0.9);
    steps.advance(std::chrono::milliseconds(300));
    s.dormioDemo().setSnapshotScroll("top");
    const int top = bar->value();
    EXPECT_LT(top, kept) << "a jump to the top at once";
    steps.advance(std::chrono::milliseconds(900));
    EXPECT_EQ(bar->value(), top) << "the jump stopped the eased scroll";
}

TEST_F(NightPageTest, TheTracePanelAndItsDemoHooks) {
    Store& s = storeWith(threeNights());
    NightPage page(s);
    page.resize(1000, 800);
    page.show();
    Panel* trace = page.body()->trace();
    EXPECT_EQ(trace->header()->title(), QStringLiteral("Hypnogram"));
    EXPECT_EQ(trace->header()->note(), QStringLiteral("hover to scrub any minute"));
    EXPECT_EQ(page.body()->kept(), page.scrollTarget(QStringLiteral("kept")));

    // Four hours before the morning is 02:00; the demo scrub puts the hypnogram's cursor there.
    const Date scrub = morning - 4 * 3600;
    s.dormioDemo().setDemoScrub(scrub);
    EXPECT_EQ(page.body()->hypnogram()->cursor(), scrub);
    QCoreApplication::processEvents();
    // After events are processed, the page has reported a plot frame to its store, while a
    // separate store the page does not use keeps an empty one.
    EXPECT_FALSE(s.dormioDemo().plotFrame().isEmpty());
    // The page reports to its own store.
    Toast otherToast;
    const Store other(fake.platform(), otherToast);
    EXPECT_TRUE(other.dormioDemo().plotFrame().isEmpty());
}

// A step keeps the page's body and tells the new night in the same blocks: once the layouts have settled
// it reads and looks as a body built for that night, whatever the night before it showed.
TEST_F(NightPageTest, ABodyToldAnotherNightLooksAsOneBuiltForIt) {
    // At least eight nights are needed, since indices 0 to 7 are changed below.
    std::vector<Night> nights = DemoData::makeNights();
    ASSERT_GE(nights.size(), 8u);
    // Many moments, a list cut behind "Show all", and holders.
    const auto makeBusy = [](Night& night, int wakes) {
        for (int i = 0; i < wakes; ++i) {
            NightEvent wake;
            wake.kind = NightEvent::Kind::darkWake;
            wake.date = night.start + 300.0 * i;
            wake.label = "Wake request " + std::to_string(i);
            wake.duration = 40;
            night.events.push_back(wake);
        }
        for (int i = 0; i < 3; ++i)
            night.keptAwake.push_back(
                {"holder" + std::to_string(i), "reason", "PreventUserIdleSystemSleep", 600.0});
    };
    Night& busy = nights[0];
    makeBusy(busy, 30);
    Night& long2 = nights[7];
    makeBusy(long2, 12);
    Night& run = nights[1]; // one run of like moments, told as a single counted row
    run.events.clear();
    // Five wakes 600 s apart with the same label and length.
    for (int i = 0; i < 5; ++i) {
        NightEvent wake;
        wake.kind = NightEvent::Kind::darkWake;
        wake.date = run.start + 600.0 * i;
        wake.label = "Wake request";
        wake.duration = 30;
        run.events.push_back(wake);
    }
    Night& quiet = nights[2]; // nothing recorded and nothing held
    quiet.events.clear();
    quiet.keptAwake.clear();
    // Night 3 is still in progress and night 4 has its battery flag flipped; night 5 is left as it
    // was and night 6 is the stop in between.
    nights[3].inProgress = true; // no closing line yet
    nights[4].hasBattery = !nights[4].hasBattery;
    const std::string plain = nights[5].id;
    const std::string between = nights[6].id;

    struct Case {
        std::string from, to;
        int width;
    };
    // Each case goes from one kind of night to another, busy, run, quiet, in progress or plain, at
    // 1000 points wide, and two cases at 700, which is narrow.
    const Case cases[] = {
        {plain, busy.id, 1000},      {busy.id, plain, 1000},
        {busy.id, run.id, 1000},     {busy.id, long2.id, 1000},
        {run.id, quiet.id, 1000},    {quiet.id, busy.id, 1000},
        {plain, nights[3].id, 1000}, {nights[3].id, nights[4].id, 1000},
        {busy.id, quiet.id, 700},    {quiet.id, run.id, 700},
    };
    Store& s = storeWith(nights);
    const test::InstantClock instant;
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    const auto shown = [&](int width) {
        auto page = std::make_unique<NightPage>(s);
        page->resize(width, 800);
        page->show();
        settle();
        return page;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + " to " + c.to + " at " + std::to_string(c.width));
        // The page keeps the body of the night before last for the next step: the body `to` is told in
        // is the one that showed `from`.
        s.setSelectedNightID(c.from);
        // A page built on `from` with its moments list shown whole, so a long expanded list
        // precedes the step.
        const auto stepped = shown(c.width);
        stepped->body()->moments()->setShowAll(true); // a long list shown whole; the next night's is cut

        settle();
        // Passes through `between` so that, as noted above, the body told `to` is the one that
        // showed `from`.
        s.setSelectedNightID(between);
        settle();
        // What the first frame after the step shows: the layouts settled once, as before painting.
        s.setSelectedNightID(c.to);
        // Only layout requests are delivered, as before the first frame is painted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // A fresh page built directly on `to`, for comparison.
        const auto built = shown(c.width);
        NightBody* told = stepped->body();

        ASSERT_EQ(told->night().id, c.to);
        // The stepped body must match the fresh one in geometry and in pixels rendered at scale 1.
        EXPECT_EQ(told->geometry(), built->body()->geometry());
        EXPECT_EQ(test::render(*told, 1), test::render(*built->body(), 1));
    }
}

TEST_F(NightPageTest, AStepClosesTheRecordCardOfTheNightItLeaves) {
    Store& s = storeWith(DemoData::makeNights());
    NightPage page(s);
    page.resize(1000, 800);
    page.show();
    QCoreApplication::processEvents();
    // The first moment row's record card is opened; the row is read after the step, so it must
    // outlive the step, and its card is closed by it.
    MomentRow* row = page.body()->moments()->rows().front();
    row->setShowInfo(true);
    ASSERT_TRUE(row->showInfo());
    s.step(-1);
    EXPECT_FALSE(row->showInfo());
}

TEST(HourText, NamesAWholeHourOfTodayOnTheLocalesClock) {
    const test::BritishUtcClock british;
    struct Case {
        const char* zone;
        double unix;
        int hour;
        const char* text;
    };
    // 1709618415 is 15 s after 06:00 UTC, so the impossible hour 25 gives "06:00"; in Kolkata hour
    // 0 is "00:00" on the local clock.
    const Case cases[] = {
        {"UTC", 1709618400, 23, "23:00"},
        {"UTC", 1709618400, 7, "07:00"},
        {"Europe/London", 1711846800, 1, "02:00"}, // skipped on 31 March 2024: the next time that exists
        {"Asia/Kolkata", 1709618400, 0, "00:00"},
        {"UTC", 1709618415, 25, "06:00"}, // no such hour: the current time
    };
    for (const Case& c : cases) {
        const test::ScopedTZ zone(c.zone);
        const FixedClock clock(Date::fromUnix(c.unix));
        // Formatters are reset so they pick up each case's zone, and reset again after the loop so
        // later tests do not keep the last zone.
        Fmt::resetFormatters();
        EXPECT_EQ(hourText(c.hour), QString::fromUtf8(c.text)) << c.zone << " " << c.hour;
    }
    Fmt::resetFormatters();
}

TEST_F(NightPageTest, DrawsIntoTheGallery) {
    Store& s = makeStore(fake.platform());
    // Fills the store with the demo nights before drawing.
    DemoData::apply(s);
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const test::AppearanceScope scope(appearance);
        const test::InstantClock instant;
        for (const int width : {1100, 760}) {
            NightPage page(s);
            // First laid out 2400 high to measure the whole content, then resized to that height,
            // at least 600, so the picture holds the full page.
            page.resize(width, 2400);
            page.show();
            page.scroller()->widget()->layout()->activate();
            const int full = page.scroller()->widget()->sizeHint().height();
            page.resize(width, std::max(600, full));
            QCoreApplication::processEvents();
            // Pictures are named by width against the 964-point wide threshold, and by appearance.
            EXPECT_TRUE(test::writeGallery(test::render(page, 2), QStringLiteral("night-page-%1-%2")
                                                                      .arg(width > 964 ? "wide" : "narrow")
                                                                      .arg(test::nameOf(appearance))));
        }
    }
}

} // namespace
} // namespace dormio::testing
