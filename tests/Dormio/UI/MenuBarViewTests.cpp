// The menu bar extra's content: the default night, who holds the Mac awake, and its buttons.

#include "Dormio/UI/Charts/MiniHypnogramView.h"
#include "Dormio/UI/Kit/Buttons.h"
#include "Dormio/UI/Kit/Figures.h"
#include "Dormio/UI/Kit/StatusDot.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Shell/MenuBarView.h"
#include "DormioKit/Fmt.h"
#include "DormioKit/NightSummary.h"
#include "FixedClock.h"
#include "KitTest.h"
#include "StoreTests.h"

#include <QLayout>

namespace dormio {
namespace {

using testing::hour;

// Builds one live row: a PreventUserIdleSystemSleep assertion held by `pid` under `app`, named
// `name` (default "Playing") and `age` seconds old (default 60), paired with an identity that
// carries the same app name.
LiveRow holder(int32_t pid, const std::string& app, const std::string& name = "Playing", double age = 60) {
    return LiveRow{LiveAssertion{pid, app, "PreventUserIdleSystemSleep", name, age},
                   AppIdentity{app, std::nullopt, std::nullopt, true}};
}

// Reads the name label of each holder line in the order the view returns them, so a case can
// compare the shown lines against an expected list in one check.
std::vector<QString> names(const MenuBarView& view) {
    std::vector<QString> shown;
    for (const MenuBarView::HolderLine* line : view.holderLines())
        shown.push_back(line->name()->text());
    return shown;
}

// Animations jump to their end under the instant clock, and the fixed clock pins the current date;
// `now` must be declared after `clock` so that `currentDate()` already reads the fixed time.
class MenuBarViewTest : public testing::StoreTest {
protected:
    test::InstantClock instant;
    testing::FixedClock clock{Date::fromUnix(1765000000)}; // 2025-12-06 05:46:40 UTC
    Date now = currentDate();
};

// Before the first read the summary says the log is being read; once the store reports it has
// loaded, the same label says no nights exist. The grade and the night stay hidden either way.
TEST_F(MenuBarViewTest, WithoutNightsItSaysWhetherTheLogWasRead) {
    Store& store = makeStore();
    MenuBarView view(store);
    EXPECT_EQ(view.title()->text(), "Last Night");
    EXPECT_TRUE(view.grade()->isHidden());
    EXPECT_TRUE(view.night()->isHidden());
    EXPECT_FALSE(view.summary()->isHidden());
    EXPECT_EQ(view.summary()->text(), "Reading the power log…");
    store.setLoadedOnce(true);
    EXPECT_EQ(view.summary()->text(), "No nights recorded yet");
}

// The damaged journal is set up before the store exists, and the log is read after the view is
// built, so the view must update its summary from the store's change.
TEST_F(MenuBarViewTest, WithoutNightsAJournalItCannotReadSaysWhatToDo) {
    readDamagedJournal();
    Store& store = makeStore();
    MenuBarView view(store);
    readLogOnce();
    EXPECT_FALSE(view.summary()->isHidden());
    EXPECT_EQ(
        view.summary()->text(),
        "The system journal’s files are all damaged. Check them with journalctl --verify, then refresh.");
}

// The cases trace which night is chosen: tonight alone shows as "so far"; with a night that ended
// two hours ago, that one wins over the in-progress one; a night ending exactly twenty hours ago
// falls back to its weekday title.
TEST_F(MenuBarViewTest, TheTitleNamesTheDefaultNight) {
    Store& store = makeStore();
    MenuBarView view(store);
    Night earlier = testing::nightEnding("2025-12-04", now - 26 * hour);
    Night finished = testing::nightEnding("2025-12-05", now - 2 * hour);
    Night tonight = testing::storedNight("2025-12-06", now - 1 * hour, now);
    tonight.inProgress = true;
    struct Case {
        const char* name;
        std::vector<Night> nights;
        const Night* shown;
        QString title;
    };
    // A copy of `finished`, moved earlier so that it is the latest finished night in its case
    // while `earlier` ended 26 hours ago.
    Night old = finished;
    old.start = now - 28 * hour;
    old.end = now - 20 * hour; // ended 20 hours ago exactly: no longer last night
    const Case cases[] = {
        {"in progress only", {tonight}, &tonight, "Tonight, so far"},
        {"ended two hours ago", {earlier, finished, tonight}, &finished, "Last Night"},
        {"ended twenty hours ago",
         {earlier, old},
         &old,
         QString::fromStdString(Fmt::longDay(old.start)) + " night"},
    };
    // One view serves every case, so each `setNights` must refresh the title, grade, times and
    // summary line in place and hide the empty-state summary.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.setNights(c.nights);
        EXPECT_EQ(view.title()->text(), c.title);
        EXPECT_FALSE(view.grade()->isHidden());
        EXPECT_EQ(view.grade()->score(), c.shown->score());
        EXPECT_FALSE(view.night()->isHidden());
        EXPECT_TRUE(view.summary()->isHidden());
        EXPECT_EQ(view.startTime()->text(), QString::fromStdString(Fmt::clockTime(c.shown->start)));
        EXPECT_EQ(view.endTime()->text(), QString::fromStdString(Fmt::clockTime(c.shown->end)));
        EXPECT_EQ(view.line()->text(), QString::fromStdString(NightSummary::line(*c.shown)));
    }
}

// "Last Night" and "REST 57" stand on one baseline, as the title row aligns its first text baselines.
TEST_F(MenuBarViewTest, TheTitleAndTheGradeShareTheirFirstBaseline) {
    Store& store = makeStore();
    store.setNights({testing::nightEnding("2025-12-05", now - 2 * hour)});
    MenuBarView view(store);
    view.show();
    view.layout()->activate();
    const Label* title = view.title();
    // Both baselines are taken in the view's coordinates: each widget's top-left mapped into the
    // view, plus the title's text baseline or the y of the grade's kicker from its geometry at the
    // same score.
    const qreal titleBaseline = title->mapTo(&view, QPoint(0, 0)).y() + title->baseline();
    const qreal gradeBaseline = view.grade()->mapTo(&view, QPoint(0, 0)).y() +
                                RestGrade::geometry(view.grade()->score(), true).kicker.y();
    EXPECT_NEAR(titleBaseline, gradeBaseline, 1); // whole pixels of a layout
}

TEST_F(MenuBarViewTest, TheHeadlineCountsAppsAndTheLinesShowTheFirstFourRows) {
    Store& store = makeStore();
    MenuBarView view(store);
    struct Case {
        const char* name;
        std::vector<LiveRow> live;
        QString headline;
        std::vector<QString> lines;
    };
    // The headline counts distinct apps while the lines count rows. Two Music rows give one app
    // and two lines. Five rows from four apps give "4 apps", and only the first four rows are
    // listed, so Mail is left out. A name that looks like markup is shown as literal text.
    const Case cases[] = {
        {"nobody", {}, "Nothing is keeping your Mac awake", {}},
        {"one app", {holder(1, "Music")}, "Music is holding it awake", {"Music"}},
        {"two assertions of one app",
         {holder(1, "Music"), holder(1, "Music", "Other")},
         "Music is holding it awake",
         {"Music", "Music"}},
        {"five rows of four apps",
         {holder(1, "Zoom"), holder(2, "Music"), holder(3, "Safari"), holder(3, "Safari", "Two"),
          holder(4, "Mail")},
         "4 apps are holding it awake",
         {"Zoom", "Music", "Safari", "Safari"}},
        {"a name that looks like markup",
         {holder(1, "<b>Bold</b>")},
         "<b>Bold</b> is holding it awake",
         {"<b>Bold</b>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.setLive(c.live);
        EXPECT_EQ(view.headline()->text(), c.headline);
        EXPECT_EQ(names(view), c.lines);
        // The dot is live exactly when at least one holder line is shown.
        EXPECT_EQ(view.dot()->live(), !c.lines.empty());
    }
}

// Two assertions of one process with the same type and name are two lines, and a later read that only
// ages them keeps both lines as they were.
TEST_F(MenuBarViewTest, LinesAreKeptByTheirRowsAcrossReads) {
    Store& store = makeStore();
    MenuBarView view(store);
    // The two Music rows share pid, type and name and differ only in age: 60 seconds shows as "1
    // m", and 90 as whatever `Fmt::duration` gives.
    store.setLive({holder(1, "Music", "Playing", 60), holder(1, "Music", "Playing", 90), holder(2, "Mail")});
    const std::vector<MenuBarView::HolderLine*> before = view.holderLines();
    ASSERT_EQ(before.size(), 3u);
    EXPECT_EQ(before[0]->age()->text(), "1 m");
    EXPECT_EQ(before[1]->age()->text(), QString::fromStdString(Fmt::duration(90)));

    // This read only ages every row, so the same line widgets must come back in the same order,
    // with their age text updated.
    store.setLive(
        {holder(1, "Music", "Playing", 3600), holder(1, "Music", "Playing", 3630), holder(2, "Mail")});
    EXPECT_EQ(view.holderLines(), before);
    EXPECT_EQ(before[0]->age()->text(), QString::fromStdString(Fmt::duration(3600)));

    // Here Mail moves first and one Music row drops out: the lines are expected to be the earlier
    // widgets, reordered, not new ones.
    store.setLive({holder(2, "Mail"), holder(1, "Music", "Playing", 3660)});
    const std::vector<MenuBarView::HolderLine*> after = view.holderLines();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], before[2]);
    EXPECT_EQ(after[1], before[0]);
}

// The dot is one widget throughout: rose and pulsing while someone holds the Mac awake, indigo and still
// otherwise, as the live reads come in while the view shows.
TEST_F(MenuBarViewTest, TheDotFollowsTheLiveStateWhileShown) {
    // The running clock replaces the fixture's instant one for this scope, and motion is allowed,
    // because otherwise a pulse would never start.
    test::ClockMode running(AnimationClock::Mode::running);
    Motion::setReduceMotion(false);
    Store& store = makeStore();
    MenuBarView view(store);
    view.show();
    StatusDot* dot = view.dot();
    EXPECT_FALSE(dot->pulsing());
    store.setLive({holder(1, "Music")});
    EXPECT_EQ(view.dot(), dot);
    EXPECT_TRUE(dot->pulsing());
    const QImage held = test::render(view, 2);
    // The dot's geometry is in its parent's coordinates, so the parent's offset in the view is
    // added before probing the image rendered at ratio 2.
    const QPointF centre =
        QRectF(dot->geometry()).center() + QPointF(dot->parentWidget()->mapTo(&view, QPoint()));
    EXPECT_TRUE(test::near(test::probe(held, centre.x(), centre.y()), QColor(Theme::rose), 8));
    store.setLive({});
    EXPECT_FALSE(dot->pulsing());
    const QImage clear = test::render(view, 2);
    EXPECT_TRUE(test::near(test::probe(clear, centre.x(), centre.y()), QColor(Theme::indigo), 8));
    // Gives Reduce Motion back to the system setting so later tests are not affected.
    Motion::setReduceMotion(std::nullopt);
}

TEST_F(MenuBarViewTest, TheButtonsOpenTheWindowAndQuit) {
    Store& store = makeStore();
    MenuBarView view(store);
    EXPECT_EQ(view.width(), MenuBarView::fixedWidth);
    QSignalSpy open(&view, &MenuBarView::openMainWindow);
    QSignalSpy quit(&view, &MenuBarView::quitApplication);
    view.openButton()->click();
    EXPECT_EQ(open.count(), 1);
    EXPECT_EQ(quit.count(), 0);
    EXPECT_EQ(view.quitButton()->toolTip(), "Quit Dormio (sampling stops)");
    view.quitButton()->click();
    EXPECT_EQ(quit.count(), 1);

    view.show();
    view.activateWindow();
    // Window shortcuts reach only an active window, so the key clicks below wait for activation.
    // Return then opens the window and Ctrl+Q quits, bringing each count to two.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(open.count(), 2);
    QTest::keyClick(&view, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quit.count(), 2);
}

} // namespace
} // namespace dormio
