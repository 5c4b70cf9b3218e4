/*
 * Checks the empty-state panel: its button appears only when both a button title and an action are
 * given, and a click runs the action; its message wraps within a narrow measure on a wide panel
 * and keeps every word; and it fades in and drops into place as it first shows. Each test builds
 * an EmptyState from a kicker, a title, a message, an optional button title and an optional
 * action. The reduce-motion setting is process-wide, so the fixture puts it back after every test.
 */
#include "Dormio/UI/Kit/Buttons.h"
#include "Dormio/UI/Kit/EmptyState.h"
#include "Dormio/UI/Kit/Text.h"
#include "KitTest.h"

#include <QTest>
#include <gtest/gtest.h>

namespace dormio {
namespace {

using namespace std::chrono_literals;

class EmptyStateTest : public testing::Test {
protected:
    // Reset to nullopt after every test, so a reduce-motion setting made in one test cannot change
    // how the next one animates.
    void TearDown() override { Motion::setReduceMotion(std::nullopt); }
};

TEST_F(EmptyStateTest, ShowsAButtonOnlyWithBothATitleAndAnAction) {
    int pressed = 0;
    // One counter is shared by all four cases, but only the first case has a button and clicks it,
    // so the counter should read exactly 1 after that click.
    const std::function<void()> action = [&] { ++pressed; };
    struct Case {
        std::optional<QString> title;
        std::function<void()> action;
        bool button;
    };
    const Case cases[] = {
        {"See Right Now", action, true},
        {"See Right Now", nullptr, false},
        {std::nullopt, action, false},
        {std::nullopt, nullptr, false},
    };
    for (const Case& c : cases) {
        EmptyState state("No nights on record", "Nothing to read yet", "Message", c.title, c.action);
        ASSERT_EQ(state.button() != nullptr, c.button);
        if (c.button) {
            EXPECT_EQ(state.button()->text(), "See Right Now");
            // The button must have the quiet style's height, not just be present.
            const ButtonStyle quiet = QuietButtonStyle{Theme::ink, true};
            EXPECT_EQ(state.button()->style().height, quiet.height);
            QTest::mouseClick(state.button(), Qt::LeftButton);
            EXPECT_EQ(pressed, 1);
        }
    }
}

TEST_F(EmptyStateTest, WrapsItsMessageWithinItsMeasure) {
    const QString message =
        "Nights appear here as macOS records them. Dormio also keeps each night it reads, so "
        "history grows past the week macOS keeps.";
    EmptyState state("Actogram empty", "No history yet", message, std::nullopt, nullptr);
    test::resizeToWidth(state, 900);
    state.show();
    const Label* text = state.message();
    // The panel is 900 wide, yet the message label stays at most 420 wide, which forces at least
    // two lines.
    EXPECT_LE(text->width(), 420);
    EXPECT_GE(text->shownLines().size(), 2);
    // Joining the shown lines with spaces and simplifying whitespace must give back the whole
    // message, so wrapping neither drops nor cuts a word.
    EXPECT_EQ(text->shownLines().join(' ').simplified(), message);
}

TEST_F(EmptyStateTest, FadesInAndRisesIntoPlaceAsItComesOnScreen) {
    struct Case {
        bool reduceMotion;
        std::chrono::milliseconds length;
        qreal drop;
    };
    const Case cases[] = {
        {false, 422ms, 6}, {true, 200ms, 0}, // only a fade, in place
    };
    for (const Case& c : cases) {
        Motion::setReduceMotion(c.reduceMotion);
        const test::SteppedClock time;
        EmptyState state("Kicker", "Title", "Message", std::nullopt, nullptr);
        EXPECT_EQ(state.entrance(), 0);
        state.show();
        EXPECT_EQ(state.drop(), c.drop) << c.reduceMotion;
        time.advance(c.length / 2);
        EXPECT_GT(state.entrance(), 0.3) << c.reduceMotion;
        EXPECT_LT(state.drop(), c.drop + 1e-9);
        // Half of the length plus half again plus 1 ms passes the end even when halving rounds
        // down: 211 + 212 ms for 422 ms, and 100 + 101 ms for 200 ms.
        time.advance(c.length / 2 + 1ms);
        EXPECT_EQ(state.entrance(), 1) << c.reduceMotion;
        EXPECT_EQ(state.drop(), 0);
    }
}

} // namespace
} // namespace dormio
