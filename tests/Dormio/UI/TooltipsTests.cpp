// Tooltips as the user meets them over the app's own controls and over the kit's windows: the theme's card
// with its strong rule, rounded, the ink in the small type, in both appearances, on a desktop that blends
// translucent windows and on one that does not.
#include "Dormio/UI/Kit/ControlLook.h"
#include "Dormio/UI/Kit/Tooltips.h"
#include "KitTest.h"
#include "OstrelKit/Windows/WindowHost.h"

#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <functional>

namespace dormio {
namespace {

QWidget* shownTooltip() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->windowType() == Qt::ToolTip && window->isVisible()) return window;
    return nullptr;
}

// Gone at once, rather than after the short wait in which Qt would reuse it for the next tooltip.
void hideTooltip() {
    delete shownTooltip();
}

// The colour that stands out most from `ground` among the image's pixels.
double strongestContrast(const QImage& image, const QColor& ground) {
    double strongest = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            strongest = std::max(strongest, test::contrast(image.pixelColor(x, y), ground));
    return strongest;
}

TEST(Tooltips, TakeTheAppsLookInItsWindowsAndTheKits) {
    test::InstantClock instant;
    // One of the app's controls, in the app's look, and a button of the kit's own in one of its windows.
    QWidget appWindow;
    auto* appControl = new QPushButton(QStringLiteral("Refresh"), &appWindow);
    ControlLook::adopt(appControl);
    appWindow.show();
    WindowHost::show("tooltips", "Kit Window", {300, 0},
                     [] { return new QPushButton(QStringLiteral("Later")); });
    QWidget* kitWindow = WindowHost::window("tooltips");
    ASSERT_TRUE(kitWindow);
    auto* kitControl = kitWindow->findChild<QPushButton*>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(kitWindow));

    struct Host {
        const char* what;
        const char* name;
        QWidget* control;
    };
    for (const Host& host :
         {Host{"an app window", "app", appControl}, Host{"a kit window", "kit", kitControl}})
        for (const Appearance appearance : {Appearance::light, Appearance::dark})
            for (const bool blended : {true, false}) {
                SCOPED_TRACE(::testing::Message() << host.what << ", " << test::nameOf(appearance)
                                                  << (blended ? ", blended" : ", not blended"));
                const test::AppearanceScope scope(appearance);
                Tooltips::install([blended] { return blended; });
                QToolTip::showText(host.control->mapToGlobal(host.control->rect().center()),
                                   QStringLiteral("Read the power log again"), host.control);
                QWidget* tip = shownTooltip();
                ASSERT_TRUE(tip);
                const QImage shot = tip->grab().toImage();
                const QColor panel = Theme::panel.resolve(appearance);
                const int middle = shot.height() / 2;

                EXPECT_TRUE(test::near(test::probe(shot, 0, middle), test::over(Theme::ruleStrong, panel)))
                    << "the rule round the card";
                EXPECT_TRUE(test::near(test::probe(shot, 2, middle), panel)) << "the card inside it";
                EXPECT_GE(strongestContrast(shot, panel), 7) << "the text in ink";
                EXPECT_EQ(tip->font().pixelSize(), Theme::Typo::small().nearest().pixelSize());
                if (blended) {
                    EXPECT_TRUE(tip->mask().isEmpty());
                    EXPECT_EQ(test::probe(shot, 0, 0).alpha(), 0)
                        << "the corner lets through what is under it";
                } else {
                    EXPECT_FALSE(tip->mask().contains(QPoint(0, 0))) << "the corner is cut away";
                    EXPECT_TRUE(tip->mask().contains(QPoint(0, middle)));
                    EXPECT_TRUE(tip->mask().contains(QPoint(int(Tooltips::radius), 0)));
                }
                if (blended) {
                    EXPECT_TRUE(test::writeGallery(
                        shot, QStringLiteral("tooltip-%1-%2").arg(host.name, test::nameOf(appearance))));
                }
                hideTooltip();
            }
    Tooltips::install();
    kitWindow->close();
}

} // namespace
} // namespace dormio
