// A floating window over the others, as the menu bar window is: its card's rule and ground and the shadow
// below it where the desktop blends translucent windows, and the card alone, cut to its rounded shape, where
// it does not, in both appearances.
#include "Dormio/UI/Kit/FloatingWindow.h"
#include "Dormio/UI/Kit/Shadow.h"
#include "KitTest.h"

#include <QPainter>
#include <QVBoxLayout>

namespace dormio {
namespace {

constexpr QSize contentSize{240, 160};

// Content that draws nothing of its own where the card shows, as the menu bar view's margins do.
QWidget* content() {
    auto* widget = new QWidget;
    widget->setFixedSize(contentSize);
    widget->setAutoFillBackground(true);
    return widget;
}

TEST(FloatingWindow, StandsOutByItsRuleAndShadowOrIsCutToItsCard) {
    for (const Appearance appearance : {Appearance::light, Appearance::dark})
        for (const bool blended : {true, false}) {
            SCOPED_TRACE(::testing::Message()
                         << test::nameOf(appearance) << (blended ? ", blended" : ", cut"));
            const test::AppearanceScope scope(appearance);
            FloatingWindow window(content(), Theme::paper);
            window.setBlended(blended);
            window.show();
            const QRect card = window.card();
            const QMargins room = blended ? Shadow::reach() : QMargins();
            EXPECT_EQ(card, QRect(QPoint(room.left(), room.top()), contentSize));
            EXPECT_EQ(window.size(), contentSize.grownBy(room));

            const QImage shot = window.grab().toImage();
            const QColor paper = Theme::paper.resolve(appearance);
            const int middle = card.center().y();
            EXPECT_TRUE(
                test::near(test::probe(shot, card.left(), middle), test::over(Theme::ruleStrong, paper)))
                << "the rule round the card";
            EXPECT_TRUE(
                test::near(test::probe(shot, card.right(), middle), test::over(Theme::ruleStrong, paper)));
            EXPECT_TRUE(test::near(test::probe(shot, card.left() + 2, middle), paper)) << "the card's ground";
            if (blended) {
                EXPECT_TRUE(window.mask().isEmpty());
                const auto shade = [&](int y) { return test::probe(shot, card.center().x(), y).alpha(); };
                EXPECT_GT(shade(card.bottom() + 3), 0) << "a shadow falls below the card";
                EXPECT_GT(shade(card.bottom() + 3), shade(card.top() - 3)) << "more below than above";
                EXPECT_EQ(shade(window.height() - 1), 0) << "and fades out within the window";
                EXPECT_LT(test::probe(shot, card.left(), card.top()).alpha(), 255) << "the corner is rounded";
            } else {
                const QRegion cut = window.mask();
                EXPECT_FALSE(cut.contains(card.topLeft())) << "the corner is cut away";
                EXPECT_FALSE(cut.contains(card.bottomRight()));
                for (const QPoint kept :
                     {QPoint(card.left(), middle), QPoint(card.right(), middle),
                      QPoint(card.center().x(), card.top()), QPoint(card.center().x(), card.bottom())})
                    EXPECT_TRUE(cut.contains(kept)) << kept.x() << "," << kept.y();
                EXPECT_EQ(test::probe(shot, card.left() + 2, middle).alpha(), 255);
            }
        }
}

// The card's place is known before the window first shows, also where the content grew inside after the
// window was made, as the menu bar view does once it has a night: it stands where it is put from the first
// show on.
TEST(FloatingWindow, ItsCardIsLaidOutBeforeItFirstShows) {
    for (const bool blended : {true, false}) {
        SCOPED_TRACE(blended ? "blended" : "cut");
        auto* inside = new QWidget;
        auto* column = new QVBoxLayout(inside);
        column->setSizeConstraint(QLayout::SetFixedSize);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* rows = new QWidget;
        auto* rowList = new QVBoxLayout(rows);
        rowList->setContentsMargins(0, 0, 0, 0);
        rowList->setSpacing(0);
        column->addWidget(content());
        column->addWidget(rows);
        FloatingWindow window(inside, Theme::paper);
        window.setBlended(blended);
        for (int row = 0; row < 3; ++row) {
            auto* line = new QWidget;
            line->setFixedSize(contentSize.width(), 40);
            rowList->addWidget(line);
        }
        window.layOut();
        const QSize grown(contentSize.width(), contentSize.height() + 3 * 40);
        const QMargins room = blended ? Shadow::reach() : QMargins();
        EXPECT_EQ(window.card(), QRect(QPoint(room.left(), room.top()), grown));
        window.moveCard(QPoint(300, 200));
        window.show();
        EXPECT_EQ(window.card().translated(window.pos()), QRect(QPoint(300, 200), grown));
    }
}

} // namespace
} // namespace dormio
