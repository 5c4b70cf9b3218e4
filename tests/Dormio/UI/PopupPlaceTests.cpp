// Where the tray's window stands: next to its icon on whichever edge the tray's panel lies, and, opened from
// the main window, beside that window where the screen has room for it.
#include "Dormio/UI/Shell/PopupPlace.h"

#include <gtest/gtest.h>

namespace dormio {
namespace {

using PopupPlace::gap;

constexpr QSize card{290, 284};
constexpr QRect screen{0, 0, 1920, 1080};
constexpr QSize icon{22, 22};

TEST(PopupPlace, TheCardStandsNextToTheIconOnTheSideAwayFromItsPanel) {
    struct Case {
        const char* what;
        QRect screen, room;
        QPoint icon;
        QPoint at;
    };
    const Case cases[] = {
        // Panels that keep their strip from the windows.
        {"a top panel's right end", screen, {0, 32, 1920, 1048}, {1890, 5}, {1920 - 290, 32}},
        {"a top panel's left end", screen, {0, 32, 1920, 1048}, {4, 5}, {0, 32}},
        {"a top panel's middle", screen, {0, 32, 1920, 1048}, {950, 5}, {960 - 145, 32}},
        {"a bottom panel's right end", screen, {0, 0, 1920, 1048}, {1890, 1053}, {1920 - 290, 1048 - 284}},
        {"a bottom panel's left end", screen, {0, 0, 1920, 1048}, {4, 1053}, {0, 1048 - 284}},
        {"a left panel's foot", screen, {48, 0, 1872, 1080}, {13, 1050}, {48, 1080 - 284}},
        {"a right panel's head", screen, {0, 0, 1872, 1080}, {1885, 10}, {1872 - 290, 0}},
        // A tray that keeps no strip: the nearest edge is its panel's, a top or bottom one in a corner.
        {"a bare tray in the bottom left corner", screen, screen, {0, 1058}, {0, 1058 - gap - 284}},
        {"a bare tray in the top right corner", screen, screen, {1898, 0}, {1920 - 290, 22 + gap}},
        {"a bare tray on the right edge", screen, screen, {1898, 500}, {1898 - gap - 290, 510 - 142}},
        // A second screen to the right of the first, its panel at the top.
        {"a second screen's top panel",
         {1920, 0, 1280, 800},
         {1920, 28, 1280, 772},
         {3170, 3},
         {3200 - 290, 29}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = PopupPlace::atIcon(QRect(c.icon, icon), card, c.screen, c.room);
        EXPECT_EQ(at, c.at);
        EXPECT_TRUE(c.room.contains(QRect(at, card)));
        EXPECT_FALSE(QRect(at, card).intersects(QRect(c.icon, icon))) << "the card leaves the icon in sight";
    }
}

// A screen smaller than the card keeps its top left corner on the screen, where the card can be read from.
TEST(PopupPlace, ACardLargerThanTheRoomStartsAtItsTopLeft) {
    const QRect room(0, 0, 200, 200);
    EXPECT_EQ(PopupPlace::atIcon(QRect(QPoint(178, 178), icon), card, room, room), QPoint(0, 0));
}

TEST(PopupPlace, OpenedFromTheMainWindowTheCardStandsBesideIt) {
    const QRect room(0, 32, 1920, 1048);
    struct Case {
        const char* what;
        QRect frame;
        int contentTop;
        QPoint at;
    };
    const Case cases[] = {
        {"room to its right", {100, 100, 1022, 712}, 130, {1122 + gap, 130}},
        {"room to its left only", {800, 100, 1022, 712}, 130, {800 - gap - 290, 130}},
        {"low on the screen", {100, 900, 1022, 712}, 930, {1122 + gap, 1080 - 284}},
        {"no room beside it", {200, 60, 1600, 900}, 90, {1920 - 290, 32}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = PopupPlace::besideWindow(c.frame, c.contentTop, card, room);
        EXPECT_EQ(at, c.at);
        EXPECT_TRUE(room.contains(QRect(at, card)));
    }
}

} // namespace
} // namespace dormio
