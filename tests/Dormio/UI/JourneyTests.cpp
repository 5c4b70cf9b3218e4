// Journeys through the main window on screen, by the keys and clicks a user gives it: stepping through the
// nights with Ctrl+[ and Ctrl+], opening a moment's records with a click and closing them with Escape, and
// the welcome tour walked with Return and left with Escape.

#include "Dormio/UI/Kit/Buttons.h"
#include "Dormio/UI/Pages/MomentRow.h"
#include "Dormio/UI/Pages/MomentsLog.h"
#include "Dormio/UI/Pages/NightBody.h"
#include "Dormio/UI/Pages/NightHeader.h"
#include "Dormio/UI/Pages/NightPage.h"
#include "Dormio/UI/Pages/PageScroll.h"
#include "Dormio/UI/Shell/PageHost.h"
#include "Dormio/UI/Shell/WelcomeView.h"
#include "ShownWindow.h"

#include <QPointer>

namespace dormio::testing {
namespace {

class Journey : public ShownWindow {
protected:
    NightPage* nightPage() const { return dynamic_cast<NightPage*>(window->rootView()->pageHost()->page()); }

    std::string night(std::size_t index) const { return store->nights().at(index).id; }
};

// From another page, Ctrl+[ opens the night before the one chosen; at either end of the record the step
// goes no further, and the header's step buttons say so.
TEST_F(Journey, CtrlBracketsStepThroughTheNightsAndStopAtTheEnds) {
    Store& store = openWindow();
    press(Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(store.page(), Page::history);

    const struct {
        Qt::Key key;
        std::size_t night;
        bool previous, next; // the header's step buttons
    } steps[] = {
        {Qt::Key_BracketLeft, 0, false, true},  {Qt::Key_BracketLeft, 0, false, true},
        {Qt::Key_BracketRight, 1, true, true},  {Qt::Key_BracketRight, 2, true, false},
        {Qt::Key_BracketRight, 2, true, false}, {Qt::Key_BracketLeft, 1, true, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::Message() << (step.key == Qt::Key_BracketLeft ? "Ctrl+[" : "Ctrl+]")
                                          << " to night " << step.night);
        press(step.key, Qt::ControlModifier);
        EXPECT_EQ(store.page(), Page::night);
        EXPECT_EQ(store.selectedNightID(), night(step.night));
        NightPage* page = nightPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->header()->previous()->isEnabled(), step.previous);
        EXPECT_EQ(page->header()->next()->isEnabled(), step.next);
    }
}

// A click on a moment's info button opens its records in a card; Escape closes the card, and the same
// click opens it again.
TEST_F(Journey, EscapeClosesAMomentsRecordCard) {
    openWindow();
    NightPage* page = nightPage();
    ASSERT_NE(page, nullptr);
    const std::vector<MomentRow*> rows = page->body()->moments()->rows();
    ASSERT_FALSE(rows.empty());
    MomentRow* moment = rows.front();
    page->scroller()->ensureWidgetVisible(moment);
    QCoreApplication::processEvents();

    click(moment->infoButton());
    ASSERT_TRUE(moment->showInfo());
    const QPointer<RawPopup> card = moment->popup();
    ASSERT_TRUE(card->isVisible());
    ASSERT_EQ(QApplication::activePopupWidget(), card.data());

    press(Qt::Key_Escape);
    EXPECT_FALSE(moment->showInfo());
    EXPECT_TRUE(card.isNull() || !card->isVisible());
    EXPECT_EQ(RawPopup::current(), nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    click(moment->infoButton());
    EXPECT_TRUE(moment->showInfo());
    press(Qt::Key_Escape);
    EXPECT_FALSE(moment->showInfo());
}

// The tour asked for again opens over the window and takes the keys: Return moves it on, Escape skips the
// rest, which records it as seen, and the keys go back to the window.
TEST_F(Journey, EscapeEndsTheWelcomeTourAndTheKeysReturnToTheWindow) {
    Store& store = openWindow();
    store.setShowWelcome(true);
    const QPointer<WelcomeView> tour = window->rootView()->welcome();
    ASSERT_FALSE(tour.isNull());
    ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == tour->windowHandle(); }));

    // The sheet opens with its focus on Continue, so Return moves the tour on rather than pressing Skip.
    press(Qt::Key_Return);
    ASSERT_FALSE(tour.isNull()) << "Return ended the tour";
    EXPECT_EQ(tour->step(), 1);
    press(Qt::Key_Return);
    EXPECT_EQ(tour->step(), 2);
    press(Qt::Key_Escape);
    EXPECT_FALSE(store.showWelcome());
    EXPECT_TRUE(store.welcomeDone());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tour.isNull() || !tour->isVisible());

    window->activateWindow(); // as the window manager hands the focus back
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    press(Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(store.page(), Page::history);
}

} // namespace
} // namespace dormio::testing
