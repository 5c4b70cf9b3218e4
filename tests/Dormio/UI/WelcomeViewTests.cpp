// The welcome tour over a store of the test's making: what each step shows, its buttons and keys, the
// direction pages move in, the login switch, the ways it ends, and each step drawn for a person to look at.
#include "ChartFixtures.h"
#include "Dormio/UI/Kit/Buttons.h"
#include "Dormio/UI/Kit/Switch.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Pages/SourceTexts.h"
#include "Dormio/UI/Shell/TourParts.h"
#include "Dormio/UI/Shell/WelcomePage.h"
#include "Dormio/UI/Shell/WelcomeView.h"
#include "FakePlatform.h"
#include "KitTest.h"
#include "StoreTests.h"

namespace dormio::testing {
namespace {

using namespace std::chrono_literals;

// Builds a WelcomeView over a store made on a FakePlatform, so tests can steer the tray and the
// login item; the two clocks are members, so they last as long as each test.
class WelcomeViewTest : public StoreTest {
protected:
    const test::BritishUtcClock clock;
    const test::InstantClock motion;
    FakePlatform fake;
    // Counts calls of the tour's finish callback; nothing else reacts to them.
    int finished = 0;

    std::unique_ptr<WelcomeView> makeTour() {
        Store& store = makeStore(fake.platform());
        // The callback only counts, so ending the tour neither hides nor destroys it, which lets
        // tests look at what stays on screen afterwards.
        auto tour = std::make_unique<WelcomeView>(store, [this] { ++finished; });
        tour->show();
        return tour;
    }

    // dynamic_cast yields null when the current page is no WelcomePage, so tests assert it before
    // reading its title or message.
    static WelcomePage* shownPage(const WelcomeView& tour) {
        return dynamic_cast<WelcomePage*>(tour.pages()->current());
    }

    // Sends the key to the tour widget itself, the way a key press reaches its shortcuts.
    static void press(WelcomeView& tour, Qt::Key key) { QTest::keyClick(&tour, key); }
};

TEST_F(WelcomeViewTest, EachStepShowsItsPlaceWordsAndButtons) {
    struct Step {
        const char* kicker;
        qreal fraction;
        bool skipShown, backShown;
        const char* primary;
        const char* title;
        const char* message;
    };
    // Step i shows "i / 4" and a progress of i quarters, for example 0.75 on the third; Skip is
    // hidden on the last step and Back on the first.
    const Step steps[] = {
        {"Dormio · 1 / 4", 0.25, true, false, "Continue", "What your Mac did overnight",
         "Dormio reads macOS’s own power log and draws each night as a trace: when it slept, every time it "
         "woke, "
         "and what kept it up."},
        {"Dormio · 2 / 4", 0.5, true, true, "Continue", "Four levels, one line",
         "Each morning: a hypnogram of the night, a rest grade out of 100, and every wake in plain words — "
         "with the "
         "raw log one click away."},
        {"Dormio · 3 / 4", 0.75, true, true, "Continue", "Catch what keeps it awake",
         "Right Now lists every app holding your Mac awake, with a quiet Quit button. The moon in the menu "
         "bar "
         "changes when one is."},
        {"Dormio · 4 / 4", 1, false, true, "Get Started", "Measure every night",
         "Dormio needs no permissions or admin password. To estimate energy per app it has to be running "
         "overnight."},
    };
    auto tour = makeTour();
    EXPECT_EQ(tour->size(), WelcomeView::fixedSize);
    EXPECT_EQ(tour->skipButton()->toolTip(), "Skip the introduction (Esc)");
    for (int step = 0; step < 4; ++step) {
        const Step& s = steps[step];
        SCOPED_TRACE(s.kicker);
        EXPECT_EQ(tour->step(), step);
        EXPECT_EQ(tour->kicker()->text(), s.kicker);
        // The kicker keeps its text as written but shows it in capitals on a single line.
        EXPECT_EQ(tour->kicker()->shownLines(), QStringList{QString(s.kicker).toUpper()});
        EXPECT_DOUBLE_EQ(tour->progress()->shownFraction(), s.fraction);
        EXPECT_EQ(tour->skipButton()->isVisible(), s.skipShown);
        EXPECT_TRUE(tour->skipButton()->isEnabled()); // never disabled: Esc works on every step
        EXPECT_EQ(tour->backButton()->isVisible(), s.backShown);
        // Back is enabled exactly when it is visible, so a hidden Back can't be triggered either.
        EXPECT_EQ(tour->backButton()->isEnabled(), s.backShown);
        EXPECT_EQ(tour->primaryButton()->text(), s.primary);
        ASSERT_NE(shownPage(*tour), nullptr);
        EXPECT_EQ(shownPage(*tour)->title()->text(), s.title);
        EXPECT_EQ(shownPage(*tour)->message()->text(), s.message);
        // The primary button moves on from the first three steps; on the fourth the same click
        // must call the finish callback instead of moving.
        if (step < 3) tour->primaryButton()->click();
    }
    EXPECT_EQ(finished, 0);
    tour->primaryButton()->click();
    EXPECT_EQ(finished, 1);
}

// The third step says where the moon is as the desktop answers, on the page shown and on a page made
// afterwards; without a tray it sends the user to the Window menu's window.
TEST_F(WelcomeViewTest, TheThirdStepSaysWhereTheMoonIs) {
    // The sentence the three cases share, before the part about the moon.
    const QString lists = "Right Now lists every app holding your Mac awake, with a quiet Quit button. ";
    struct Case {
        std::optional<bool> tray;
        QString message;
    };
    // The first case leaves the tray as the fake platform starts it; the others set it available
    // and not available.
    const Case cases[] = {
        {std::nullopt, lists + "The moon in the menu bar changes when one is."},
        {true, lists + "The moon in the panel’s tray changes when one is."},
        {false, lists + "Your desktop’s panel has no tray for the moon: Window\u00A0›\u00A0Tray\u00A0Window "
                        "shows instead whether an "
                        "app is holding your Mac awake."},
    };
    auto tour = makeTour();
    // Two moves forward reach the third step, index 2.
    tour->go(1);
    tour->go(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Changing the tray must rewrite the page already shown, and the round trip forward and
        // back makes a fresh page that has to read the same.
        if (c.tray) store->platform().tray->setAvailable(*c.tray);
        EXPECT_EQ(shownPage(*tour)->message()->text(), c.message);
        tour->go(1);
        tour->go(-1);
        EXPECT_EQ(shownPage(*tour)->message()->text(), c.message);
    }
    Label* message = shownPage(*tour)->message();
    // nullopt from widthSplitting means no width splits the path across lines; the no-break spaces
    // in it keep it together.
    EXPECT_EQ(test::widthSplitting(*message, SourceTexts::windowMenuPath(store->dataSources())), std::nullopt)
        << "the menu path on one line";
    // The other steps keep their own words.
    tour->go(-1);
    // From the second step, a tray change must leave that page's message alone.
    store->platform().tray->setAvailable(true);
    EXPECT_TRUE(shownPage(*tour)->message()->text().startsWith("Each morning: a hypnogram"));
}

TEST_F(WelcomeViewTest, BackGoesToThePreviousStepAndNeverBeforeTheFirst) {
    auto tour = makeTour();
    // Neither the button nor go(-1) can go before step 0.
    tour->backButton()->click(); // inert on the first step
    EXPECT_EQ(tour->step(), 0);
    tour->go(-1);
    EXPECT_EQ(tour->step(), 0);
    tour->primaryButton()->click();
    tour->primaryButton()->click();
    EXPECT_EQ(tour->step(), 2);
    // forward() reports the direction of the last move: true after moving on, false after Back,
    // and true again after the next move on.
    EXPECT_TRUE(tour->forward());
    tour->backButton()->click();
    EXPECT_EQ(tour->step(), 1);
    EXPECT_FALSE(tour->forward());
    EXPECT_EQ(shownPage(*tour)->title()->text(), "Four levels, one line");
    tour->primaryButton()->click();
    EXPECT_TRUE(tour->forward());
    EXPECT_EQ(finished, 0);
}

// Esc is Skip on every step, the last one too where Skip is clear; Return is the primary button.
TEST_F(WelcomeViewTest, EscEndsTheTourFromAnyStepAndReturnMovesOnOrEnds) {
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        // A fresh tour and store for each step, since ending it leaves the tour in place; both are
        // reset at the end so the next makeTour starts clean.
        auto tour = makeTour();
        for (int k = 0; k < step; ++k)
            press(*tour, Qt::Key_Return);
        EXPECT_EQ(tour->step(), step);
        EXPECT_EQ(finished, 0);
        press(*tour, Qt::Key_Escape);
        EXPECT_EQ(finished, 1);
        // The host ends the tour; one that does nothing leaves it on screen.
        EXPECT_TRUE(tour->isVisible());
        EXPECT_EQ(tour->step(), step);
        finished = 0;
        tour.reset();
        store.reset();
    }
    auto tour = makeTour();
    for (int k = 0; k < 3; ++k)
        press(*tour, Qt::Key_Enter);
    EXPECT_EQ(tour->step(), 3);
    EXPECT_EQ(finished, 0);
    press(*tour, Qt::Key_Return);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(tour->step(), 3);
}

// Onward, the new page comes in from the trailing (right) edge; back, from the leading edge. With Reduce
// Motion on the pages stay in place and only fade.
TEST_F(WelcomeViewTest, PagesSlideFromTheSideTheUserMovesTowardOrFadeWithReduceMotion) {
    // Runs once with motion and once with Reduce Motion; the setting goes back to the system's
    // with nullopt at the end so later tests are unaffected.
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "Reduce Motion" : "motion");
        Motion::setReduceMotion(reduce);
        auto tour = makeTour();
        const test::SteppedClock stepped;
        for (const int delta : {1, -1, 1}) {
            tour->go(delta);
            // 100 ms stops the change part way, so both pages are present and the entering one is
            // only partly opaque.
            stepped.advance(100ms);
            QWidget* entering = tour->pages()->current();
            QWidget* leaving = tour->pages()->leaving();
            ASSERT_NE(leaving, nullptr);
            if (reduce) {
                EXPECT_EQ(entering->x(), 0);
                EXPECT_EQ(leaving->x(), 0);
            } else {
                // Onward, the entering page sits at positive x and the leaving one at negative x;
                // backward, both signs swap.
                EXPECT_EQ(entering->x() > 0, delta > 0) << entering->x();
                EXPECT_EQ(leaving->x() < 0, delta > 0) << leaving->x();
            }
            const qreal fading = TourPages::opacity(entering);
            EXPECT_GT(fading, 0);
            EXPECT_LT(fading, 1);
            EXPECT_GT(tour->progress()->shownFraction(), 0);
            // By 1000 ms the change has ended: the leaving page is gone, and the progress shows
            // step plus one quarters, for example 0.5 on index 1.
            stepped.advance(1000ms);
            EXPECT_EQ(tour->pages()->leaving(), nullptr);
            EXPECT_EQ(entering->x(), 0);
            EXPECT_EQ(TourPages::opacity(entering), 1);
            EXPECT_DOUBLE_EQ(tour->progress()->shownFraction(), (tour->step() + 1) * 0.25);
        }
        tour.reset();
        store.reset();
    }
    Motion::setReduceMotion(std::nullopt);
}

TEST_F(WelcomeViewTest, TheLoginSwitchShowsWhatTheSystemHolds) {
    auto tour = makeTour();
    // Three moves forward reach the last step, which carries the login switch.
    for (int k = 0; k < 3; ++k)
        tour->go(1);
    auto* art = tour->pages()->current()->findChild<LoginArt*>();
    ASSERT_NE(art, nullptr);
    Switch* login = art->loginSwitch();
    EXPECT_EQ(login->accessibleName(), "Open Dormio at login");
    EXPECT_FALSE(login->isChecked());
    EXPECT_FALSE(art->message()->isVisible());

    // One try at turning the switch on: the system's refusal if any, the status the fake reports
    // after registering, and the switch state and message expected afterwards.
    struct Attempt {
        std::optional<std::string> refusal;
        LoginItemStatus after;
        bool on;
        QString message;
    };
    // The switch shows what the system holds, not the click: a refusal leaves it off and quotes
    // the error even when the status reads enabled, requiresApproval leaves it off and points to
    // the settings, and only a clean enable turns it on with no message.
    for (const Attempt& a : {Attempt{"Operation not permitted", LoginItemStatus::enabled, false,
                                     "macOS didn’t accept the change (Operation not permitted). You can add "
                                     "Dormio in System Settings › "
                                     "General › Login Items."},
                             Attempt{std::nullopt, LoginItemStatus::requiresApproval, false,
                                     "Approve Dormio in System Settings › General › Login Items."},
                             Attempt{std::nullopt, LoginItemStatus::enabled, true, QString()}}) {
        SCOPED_TRACE(a.message.toStdString());
        fake.loginItem->refusal = a.refusal;
        fake.loginItem->afterRegistering = a.after;
        login->click();
        // requests records every registration asked for, so its last entry shows whether the click
        // asked to turn login on.
        EXPECT_EQ(fake.loginItem->requests.back(), true);
        EXPECT_EQ(login->isChecked(), a.on);
        EXPECT_EQ(art->message()->isVisible(), !a.message.isEmpty());
        EXPECT_EQ(art->message()->text(), a.message);
    }
    // Turning the switch off asks to unregister and leaves it off.
    login->click();
    EXPECT_EQ(fake.loginItem->requests.back(), false);
    EXPECT_FALSE(login->isChecked());
    EXPECT_EQ(finished, 0);
}

// The window manager's close is the system's dismissal: the tour is no longer asked for, and not recorded
// as seen. The host's own close says nothing.
TEST_F(WelcomeViewTest, ClosingTheSheetStopsAskingWithoutRecordingItSeen) {
    auto tour = makeTour();
    store->setShowWelcome(true);
    // close() is the window manager's path: it must clear showWelcome without setting welcomeDone
    // or writing it to the settings.
    tour->close();
    EXPECT_FALSE(store->showWelcome());
    EXPECT_FALSE(store->welcomeDone());
    EXPECT_FALSE(QSettings().contains("welcomeDone"));
    EXPECT_EQ(finished, 0);

    // A second tour on the same store tests the host's path: dismiss hides it and leaves the store
    // alone.
    auto again = std::make_unique<WelcomeView>(*store, [this] { ++finished; });
    again->show();
    store->setShowWelcome(true);
    // The spy is attached after the store is asked for the tour, so a count of zero means dismiss
    // never changed showWelcome.
    QSignalSpy asked(store.get(), &Store::showWelcomeChanged);
    again->dismiss();
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(asked.count(), 0);
    EXPECT_TRUE(store->showWelcome());
}

TEST_F(WelcomeViewTest, DrawsEachStepIntoTheGallery) {
    auto tour = makeTour();
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const test::AppearanceScope scope(appearance);
        for (int step = 0; step < 4; ++step) {
            // Both loops are needed since each appearance starts where the last one left off, on
            // the fourth step.
            while (tour->step() > step)
                tour->go(-1);
            while (tour->step() < step)
                tour->go(1);
            EXPECT_TRUE(test::writeGallery(
                test::render(*tour, 2),
                QStringLiteral("welcome-step-%1-%2").arg(step + 1).arg(test::nameOf(appearance))));
        }
    }
    // The third step on a desktop with a tray and on one without.
    while (tour->step() > 2)
        tour->go(-1);
    for (const bool tray : {true, false}) {
        // Steps to index 2 first, then redraws that page with and without a tray in each
        // appearance.
        store->platform().tray->setAvailable(tray);
        QCoreApplication::processEvents(); // the page lays its longer words out, as the event loop would
        for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
            const test::AppearanceScope scope(appearance);
            EXPECT_TRUE(test::writeGallery(test::render(*tour, 2),
                                           QStringLiteral("welcome-step-3-%1-%2")
                                               .arg(tray ? "tray" : "no-tray", test::nameOf(appearance))));
        }
    }
    // Moves on to the last step.
    tour->go(1);
    // The last step with the system's refusal under the switch.
    fake.loginItem->refusal = "Operation not permitted";
    // The click meets the refusal set just above, so the message under the switch shows in the
    // picture.
    tour->pages()->current()->findChild<LoginArt*>()->loginSwitch()->click();
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const test::AppearanceScope scope(appearance);
        EXPECT_TRUE(
            test::writeGallery(test::render(*tour, 2),
                               QStringLiteral("welcome-step-4-refused-%1").arg(test::nameOf(appearance))));
    }
}

} // namespace
} // namespace dormio::testing
