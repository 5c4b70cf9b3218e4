// The main window's shell: the sidebar and its footer, the page host, the toolbar's refresh button.

#include "Dormio/UI/Kit/StatusDot.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Shell/PageFactory.h"
#include "Dormio/UI/Shell/PageHost.h"
#include "Dormio/UI/Shell/RefreshButton.h"
#include "Dormio/UI/Shell/RootView.h"
#include "Dormio/UI/Shell/SettingsPage.h"
#include "Dormio/UI/Shell/Sidebar.h"
#include "Dormio/UI/Shell/SidebarFooter.h"
#include "Dormio/UI/Shell/SidebarRow.h"
#include "FakePlatform.h"
#include "KitTest.h"
#include "OstrelKit/Capture/DemoAnchors.h"
#include "StoreTests.h"

#include <QSplitter>
#include <QTest>
#include <map>

namespace dormio {
namespace {

using namespace std::chrono_literals;

// A live assertion that blocks system sleep, held by an app of that name.
LiveRow holder(int32_t pid, const std::string& app, const std::string& name = "Playing") {
    // The assertion type blocks system sleep, so a row built here counts towards the Right Now
    // badge; the screen-only row in the cases below uses a display-sleep type instead.
    return LiveRow{LiveAssertion{pid, app, "PreventUserIdleSystemSleep", name, 60},
                   AppIdentity{app, std::nullopt, std::nullopt, true}};
}

class ShellTest : public testing::StoreTest {
protected:
    test::InstantClock instant;
};

TEST_F(ShellTest, TheRightNowBadgeCountsTheAppsHoldingTheMacAwake) {
    Store& store = makeStore();
    Sidebar sidebar(store);
    SidebarRow* now = sidebar.row(Page::now);
    struct Case {
        const char* name;
        std::vector<LiveRow> live;
        std::optional<int> badge;
    };
    // The badge counts distinct apps, not assertions: two assertions of one app give 1, and four
    // rows from three apps give 3. A row that only keeps the display awake gives no badge at all.
    const Case cases[] = {
        {"nobody", {}, std::nullopt},
        {"two assertions of one app", {holder(1, "Music"), holder(1, "Music", "Other")}, 1},
        {"three apps", {holder(1, "Music"), holder(2, "Safari"), holder(3, "Zoom"), holder(3, "Zoom")}, 3},
        {"only a screen keeper",
         {LiveRow{LiveAssertion{4, "Safari", "PreventUserIdleDisplaySleep", "Video", 5},
                  AppIdentity{"Safari", std::nullopt, std::nullopt, true}}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.setLive(c.live);
        EXPECT_EQ(now->badge(), c.badge);
        // With the fixture's instant clock, the opacity is expected at its end value straight
        // away, unlike in the stepped-clock test below.
        EXPECT_EQ(now->badgeOpacity(), c.badge ? 1 : 0);
        // Only the Right Now row ever carries a badge.
        for (Page other : {Page::night, Page::history, Page::battery, Page::settings})
            EXPECT_EQ(sidebar.row(other)->badge(), std::nullopt);
    }
}

TEST_F(ShellTest, TheBadgeRollsItsDigitsAndFades) {
    // Here time moves only when advance is called, so the fade can be seen part way through.
    test::SteppedClock stepped;
    Store& store = makeStore();
    Sidebar sidebar(store);
    SidebarRow* now = sidebar.row(Page::now);
    store.setLive({holder(1, "Music")});
    EXPECT_EQ(now->badgeOpacity(), 0); // fading in
    stepped.advance(1s);
    EXPECT_EQ(now->badgeOpacity(), 1);
    store.setLive({});
    stepped.advance(50ms);
    // 50 ms after the count is cleared the opacity is still above zero, so the old badge fades out
    // instead of being dropped at once.
    EXPECT_GT(now->badgeOpacity(), 0); // the old count fades out rather than vanishing
    stepped.advance(1s);
    EXPECT_EQ(now->badgeOpacity(), 0);
}

// The count is rose whether or not its row is the page shown. On the selected row's accent its digits read
// at 4.5 : 1 at least against what they sit on, measured on the drawn pixels: the digits' rose, and the
// colour that fills most of the box round them.
TEST_F(ShellTest, TheBadgeIsRoseAndReadsOnTheSelectedRow) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const test::AppearanceScope scope(appearance);
        const QColor rose = Theme::rose.resolve(appearance);
        // Manhattan distance in RGB from the resolved rose colour; 0 means an exact match.
        const auto offRose = [&](const QColor& c) {
            return std::abs(c.red() - rose.red()) + std::abs(c.green() - rose.green()) +
                   std::abs(c.blue() - rose.blue());
        };
        for (const bool selected : {false, true})
            for (const int count : {8, 12}) {
                SCOPED_TRACE(std::string(test::nameOf(appearance)) +
                             (selected ? " selected " : " unselected ") + std::to_string(count));
                SidebarRow row(Page::now);
                row.resize(200, SidebarRow::height);
                row.setSelected(selected);
                row.setBadge(count);
                const QImage image = test::render(row, 2, Theme::panel.resolve(appearance));
                // The digits: the pixels nearest the rose at the row's trailing end, and the box round them.
                QColor digits;
                QRect box;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = image.width() - 2 * 30; x < image.width(); ++x) {
                        const QColor c = image.pixelColor(x, y);
                        // digits ends up as the pixel closest to rose, and box grows to take in
                        // every pixel within 40 of it.
                        if (!digits.isValid() || offRose(c) < offRose(digits)) digits = c;
                        if (offRose(c) <= 40) box |= QRect(x, y, 1, 1);
                    }
                // The closest pixel must be within 12 of rose in both states; the contrast check
                // that follows is made only for the selected row.
                ASSERT_LE(offRose(digits), 12);
                if (!selected) continue;
                std::map<QRgb, int> colours;
                // The box is widened by 2 px on each side so that the fill round the digits is
                // counted as well.
                for (int y = box.top() - 2; y <= box.bottom() + 2; ++y)
                    for (int x = box.left() - 2; x <= box.right() + 2; ++x)
                        colours[image.pixel(x, y)] += 1;
                // The most frequent colour in that area is taken as what the digits sit on.
                const QRgb ground =
                    std::max_element(colours.begin(), colours.end(), [](const auto& a, const auto& b) {
                        return a.second < b.second;
                    })->first;
                EXPECT_GE(test::contrast(digits, QColor(ground)), 4.5) << QColor(ground).name().toStdString();
            }
    }
}

TEST_F(ShellTest, TheFooterSaysWhetherAndHowOftenEnergyIsSampled) {
    testing::FakePlatform fake;
    Store& store = makeStore(fake.platform());
    SidebarFooter footer(store);
    footer.show();
    struct Case {
        const char* name;
        bool track;
        int minutes;
        bool demo;
        bool login;
        QString sampling;
        QString loginLine;
        QString tooltip;
        DynamicColor dot;
        bool live;
    };
    // Demo mode and tracking off both make the dot stop being live; the login setting changes only
    // the second line.
    const Case cases[] = {
        {"sampling", true, 5, false, false, "SAMPLING · 5 MIN", "Measures only while open",
         "Per-app energy is sampled every 5 minutes", Theme::indigo, true},
        {"every ten minutes, at login", true, 10, false, true, "SAMPLING · 10 MIN", "Opens at login",
         "Per-app energy is sampled every 10 minutes", Theme::indigo, true},
        {"sample data", true, 5, true, false, "SAMPLING · 5 MIN", "Measures only while open",
         "Per-app energy is sampled every 5 minutes", Theme::indigo, false},
        {"off", false, 5, false, true, "SAMPLING OFF", "Opens at login",
         "Turn on energy sampling in Settings", Theme::ink3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.setTrackEnergy(c.track);
        store.setSampleMinutes(c.minutes);
        store.dormioDemo().setDemo(c.demo);
        store.setLoginItem(c.login);
        EXPECT_EQ(footer.sampling()->text(), c.sampling);
        EXPECT_EQ(footer.login()->text(), c.loginLine);
        EXPECT_EQ(footer.toolTip(), c.tooltip);
        EXPECT_EQ(footer.dot()->live(), c.live);
        // The dot is drawn by its halo, a sibling: the footer's picture shows it.
        const QImage image = test::render(footer, 2);
        const QPointF centre = QRectF(footer.dot()->geometry()).center();
        EXPECT_TRUE(
            test::near(test::probe(image, centre.x(), centre.y()), c.dot.resolve(Theme::appearance()), 8));
    }
    // Tracking is switched off again so that no later test starts with it on.
    store.setTrackEnergy(false);
}

// The dot is the same one throughout: it starts and stops pulsing as sampling is switched while it shows.
TEST_F(ShellTest, TheFootersDotFollowsSamplingWhileShown) {
    // A running clock with Reduce Motion off lets the dot actually pulse; Reduce Motion goes back
    // to the system's choice at the end.
    test::ClockMode running(AnimationClock::Mode::running);
    Motion::setReduceMotion(false);
    Store& store = makeStore();
    RootView root(store);
    root.resize(1020, 680);
    root.show();
    StatusDot* dot = root.sidebar()->footer()->dot();
    EXPECT_TRUE(dot->pulsing());
    store.setTrackEnergy(false);
    // Switching sampling must keep the same dot rather than build a new one.
    EXPECT_EQ(root.sidebar()->footer()->dot(), dot);
    EXPECT_FALSE(dot->pulsing());
    store.setTrackEnergy(true);
    EXPECT_TRUE(dot->pulsing());
    root.hide();
    EXPECT_FALSE(dot->pulsing()); // a hidden window runs no animation
    store.setTrackEnergy(false);
    Motion::setReduceMotion(std::nullopt);
}

TEST_F(ShellTest, TheMarkedRowIsTheStoresPageBothWays) {
    Store& store = makeStore();
    RootView root(store);
    Sidebar* sidebar = root.sidebar();
    // The store opens on the Last Night page.
    EXPECT_EQ(sidebar->selected(), Page::night);
    for (Page page : {Page::history, Page::now, Page::battery, Page::settings, Page::night}) {
        SCOPED_TRACE(rawValue(page).data());
        QTest::mouseClick(sidebar->row(page), Qt::LeftButton);
        EXPECT_EQ(store.page(), page);
        EXPECT_EQ(sidebar->selected(), page);
        EXPECT_EQ(root.pageHost()->shownPage(), page);
    }
    // Changes made through the store move the mark too, and only one row is marked at a time.
    for (Page page : {Page::battery, Page::history}) {
        store.go(page);
        EXPECT_EQ(sidebar->selected(), page);
        for (Page other : Pages::allCases)
            EXPECT_EQ(sidebar->row(other)->selected(), other == page);
    }
    // A click on the sidebar's empty space below the rows selects nothing and keeps the page.
    root.resize(1020, 680);
    // After the resize, a point 60 px below the sidebar's middle is taken to lie under the last
    // row.
    QTest::mouseClick(sidebar, Qt::LeftButton, {}, QPoint(40, sidebar->height() / 2 + 60));
    EXPECT_EQ(store.page(), Page::history);
    EXPECT_EQ(sidebar->selected(), Page::history);
}

TEST_F(ShellTest, EachRowCarriesItsDemoAnchor) {
    Store& store = makeStore();
    Sidebar sidebar(store);
    sidebar.resize(Sidebar::idealWidth, 600);
    sidebar.show();
    // Events are run so the rows are laid out and their anchor frames are recorded before they are
    // read.
    QCoreApplication::processEvents();
    const std::pair<Page, const char*> anchors[] = {{Page::night, "side-night"},
                                                    {Page::history, "side-history"},
                                                    {Page::now, "side-now"},
                                                    {Page::battery, "side-battery"},
                                                    {Page::settings, "side-settings"}};
    for (auto [page, name] : anchors) {
        SCOPED_TRACE(name);
        SidebarRow* row = sidebar.row(page);
        const std::optional<QRectF> frame = DemoAnchors::shared().frame(name);
        ASSERT_TRUE(frame.has_value());
        // Each anchor's frame is its row's rectangle in global screen coordinates.
        EXPECT_EQ(*frame, QRect(row->mapToGlobal(QPoint()), row->size()));
    }
}

TEST_F(ShellTest, APageChangeMakesAFreshPage) {
    Store& store = makeStore();
    RootView root(store);
    QSignalSpy titles(&root, &RootView::titleChanged);
    store.go(Page::history);
    // QPointer turns null when the page is deleted, which is how the check below knows the old
    // page has gone.
    const QPointer<QWidget> first = root.pageHost()->page();
    store.go(Page::history); // no change, no new page
    EXPECT_EQ(root.pageHost()->page(), first);
    store.go(Page::now);
    store.go(Page::history);
    // The old page is deleted through a deferred delete, so those events are run before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()); // the old view went with its state
    ASSERT_NE(root.pageHost()->page(), nullptr);
    EXPECT_EQ(root.pageHost()->page()->parentWidget(), root.pageHost());
    EXPECT_EQ(root.title(), "History");
    // History, Right Now and History again give three title changes; the repeated go to History
    // adds none.
    ASSERT_EQ(titles.count(), 3);
    EXPECT_EQ(titles.at(1).at(0).toString(), "Right Now");
}

// The old page fades out over the new one as it shows: no frame of the change is bare paper, and half way
// through both pages' pixels are there, mixed.
TEST_F(ShellTest, APageChangeCrossFadesWithNoBlankFrame) {
    test::SteppedClock stepped;
    const test::AppearanceScope light(Appearance::light);
    Store& store = makeStore();
    store.setPage(Page::settings);
    PageHost host(store);
    host.resize(700, 500);
    host.show();
    // Two seconds let the host's first page finish appearing, so before is the settled Settings
    // page.
    stepped.advance(2s);
    const QColor paper = Theme::paper.resolve(Appearance::light);
    const QImage before = test::shownImage(host);

    store.go(Page::night);
    EXPECT_EQ(host.fade(), 0);
    EXPECT_TRUE(test::shownImage(host) == before) << "the first frame is the old page alone";
    QList<QImage> frames;
    // At most 40 steps of 16 ms are taken, 640 ms in all, which stops the loop if the fade never
    // reaches 1.
    for (int i = 0; i < 40 && host.fade() < 1; ++i) {
        stepped.advance(16ms);
        frames << test::shownImage(host);
    }
    EXPECT_EQ(host.fade(), 1);
    stepped.advance(2s);
    const QImage after = test::shownImage(host);
    const int least = std::min(test::inked(before, paper), test::inked(after, paper));
    // Both pages must have over 1000 inked pixels, so that the per-frame check below has something
    // to measure.
    ASSERT_GT(least, 1000);
    for (qsizetype i = 0; i < frames.size(); ++i)
        EXPECT_GT(test::inked(frames[i], paper), least / 2) << "frame " << i;

    // Half way: where only the old page had ink and where only the new one has, both show, faded.
    const QImage& middle = frames[frames.size() / 4];
    int oldOnly = 0, oldShown = 0, newOnly = 0, newShown = 0;
    for (int y = 0; y < middle.height(); ++y)
        for (int x = 0; x < middle.width(); ++x) {
            const bool was = before.pixelColor(x, y) != paper, is = after.pixelColor(x, y) != paper;
            const bool shows = middle.pixelColor(x, y) != paper;
            if (was && !is) oldOnly += 1, oldShown += shows;
            if (is && !was) newOnly += 1, newShown += shows;
        }
    // At least three quarters of the pixels inked only by the old page, and over half of those
    // inked only by the new one, must still show ink.
    EXPECT_GT(oldShown, oldOnly * 3 / 4);
    EXPECT_GT(newShown, newOnly / 2);
}

// The spring takes about 0.42 s; under Reduce Motion a 0.2 s ease-in-out takes its place.
TEST_F(ShellTest, UnderReduceMotionThePagesCrossFadeInAShortEase) {
    test::SteppedClock stepped;
    Store& store = makeStore();
    PageHost host(store);
    host.resize(400, 300);
    host.show();
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced" : "spring");
        Motion::setReduceMotion(reduced);
        // The page alternates between Right Now and Battery, so each pass is a real change that
        // starts a fade.
        store.go(store.page() == Page::now ? Page::battery : Page::now);
        EXPECT_EQ(host.fade(), 0);
        stepped.advance(100ms);
        EXPECT_GT(host.fade(), 0);
        // After 210 ms the 0.2 s ease has finished but the spring of about 0.42 s has not, so fade
        // is 1 only when reduced.
        stepped.advance(110ms);
        EXPECT_EQ(host.fade() == 1, reduced);
        stepped.advance(1s);
        EXPECT_EQ(host.fade(), 1);
    }
    Motion::setReduceMotion(std::nullopt);
}

// A page names itself; one that gives no title is called by its sidebar title.
TEST_F(ShellTest, TheTitleIsWhatThePageCallsItself) {
    Store& store = makeStore();
    PageHost host(store);
    QSignalSpy titles(&host, &PageHost::titleChanged);
    // The host takes its title from the page widget's window title and announces the change once.
    host.page()->setWindowTitle("Tuesday, 8 December night");
    EXPECT_EQ(host.title(), "Tuesday, 8 December night");
    ASSERT_EQ(titles.count(), 1);
    host.page()->setWindowTitle({});
    // With the title cleared, the host falls back to the sidebar title of the store's page, Last
    // Night by default.
    EXPECT_EQ(host.title(), "Last Night");
}

TEST_F(ShellTest, EveryPageHasAView) {
    Store& store = makeStore();
    QWidget parent;
    for (Page page : Pages::allCases) {
        SCOPED_TRACE(rawValue(page).data());
        // Each call makes a new widget parented to the given parent, even for a page already made.
        QWidget* view = makePage(page, store, &parent);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->parentWidget(), &parent);
        QWidget* other = makePage(page, store, &parent);
        EXPECT_NE(other, view);
    }
    EXPECT_NE(dynamic_cast<SettingsPage*>(makePage(Page::settings, store, &parent)), nullptr);
}

// The form stays at the leading edge and no wider than 700 px with its insets, however wide the window.
TEST_F(ShellTest, TheSettingsPageKeepsToTheLeadingEdge) {
    auto* form = new QWidget;
    form->setMinimumHeight(120);
    SettingsPage page(form);
    page.resize(1600, 900);
    page.show();
    QCoreApplication::processEvents();
    const QRect shown(form->mapTo(&page, QPoint()), form->size());
    // The leading and top insets are 32 and 24 px, whatever the page's width.
    EXPECT_EQ(shown.left(), 32);
    EXPECT_EQ(shown.top(), 24);
    // right() + 1 is the form's far edge; adding the 32 px trailing inset must stay within
    // SettingsPage::maximumWidth.
    EXPECT_LE(shown.right() + 1 + 32, SettingsPage::maximumWidth);
    EXPECT_EQ(page.windowTitle(), "Settings");
}

TEST_F(ShellTest, TheSidebarKeepsItsWidthInBounds) {
    Store& store = makeStore();
    RootView root(store);
    root.resize(1400, 700);
    root.show();
    EXPECT_EQ(root.sidebar()->width(), Sidebar::idealWidth);
    // Sizes beyond the bounds are clamped: 600 gives the maximum width, 20 the minimum.
    root.splitter()->setSizes({600, 800});
    EXPECT_EQ(root.sidebar()->width(), Sidebar::maximumWidth);
    root.splitter()->setSizes({20, 1380});
    EXPECT_EQ(root.sidebar()->width(), Sidebar::minimumWidth);
}

TEST_F(ShellTest, RefreshReadsTheLogAndSpinsWhileItReads) {
    // The log is written before the store is made, so the read started by the refresh finds two
    // nights.
    writeLog(testing::recentNights(2));
    Store& store = makeStore();
    RootView root(store);
    RefreshButton* refresh = root.refreshButton();
    EXPECT_FALSE(refresh->spinning());
    EXPECT_EQ(refresh->toolTip(), "Read the power log again (Ctrl+R)");
    refresh->click();
    EXPECT_TRUE(store.loading());
    EXPECT_TRUE(refresh->spinning());
    // A click while a read is running is still taken; the test then checks that the read ends with
    // two nights.
    refresh->click(); // still pressable: one more read is remembered
    waitForLogRead();
    EXPECT_FALSE(refresh->spinning());
    EXPECT_EQ(store.nights().size(), 2u);
    EXPECT_TRUE(toastText().startsWith("Power log read ·")) << toastText().toStdString();
}

TEST_F(ShellTest, TheSpinnerTurnsOnlyWhileShownAndMotionIsAllowed) {
    test::SteppedClock stepped;
    Motion::setReduceMotion(false);
    writeLog(testing::recentNights(1));
    Store& store = makeStore();
    RefreshButton refresh(store);
    refresh.show();
    store.refresh(false);
    stepped.advance(300ms);
    // After 300 ms of stepped time, a button that is shown and loading has turned.
    EXPECT_GT(refresh.turn(), 0);
    refresh.hide();
    stepped.advance(100ms);
    // Hiding the button puts the turn back to 0 even though the read is still going.
    EXPECT_EQ(refresh.turn(), 0);
    // The read is waited for so that it does not outlive the test.
    waitForLogRead();
    Motion::setReduceMotion(std::nullopt);
}

} // namespace
} // namespace dormio
