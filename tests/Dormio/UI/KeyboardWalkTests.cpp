// The main window under the keyboard alone, driven by key events as the platform delivers them to the
// window: Tab walks the sidebar, the toolbar and the page's controls, each showing a ring while it has the
// focus; Return and Space act on what has it.

#include "Dormio/UI/Kit/FocusRing.h"
#include "Dormio/UI/Shell/PageHost.h"
#include "Dormio/UI/Shell/PageLabels.h"
#include "Dormio/UI/Shell/RefreshButton.h"
#include "Dormio/UI/Shell/SidebarRow.h"
#include "ShownWindow.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QSignalSpy>
#include <algorithm>

namespace dormio {
namespace {

class KeyboardWalk : public testing::ShownWindow {
protected:
    // Tabs from where the focus is until it comes back round: every widget it stopped on, in order.
    QList<QWidget*> walk() {
        press(Qt::Key_Tab);
        QList<QWidget*> stops{focus()};
        for (int i = 0; i < 100; ++i) {
            press(Qt::Key_Tab);
            if (focus() == stops.front()) return stops;
            stops << focus();
        }
        ADD_FAILURE() << "the focus never came back round";
        return stops;
    }

    // Tabs until `target` has the focus.
    void tabTo(QWidget* target) {
        for (int i = 0; i < 100 && focus() != target; ++i)
            press(Qt::Key_Tab);
        ASSERT_EQ(focus(), target);
    }
};

QString nameOf(const QWidget* widget) {
    if (!widget) return QStringLiteral("nothing");
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') +
           (button && !button->text().isEmpty() ? button->text() : widget->toolTip());
}

TEST_F(KeyboardWalk, TabReachesEverySidebarRowTheToolbarAndThePagesButtons) {
    openWindow();
    const QList<QWidget*> stops = walk();
    QStringList names;
    for (const QWidget* stop : stops)
        names << nameOf(stop);
    SCOPED_TRACE(names.join(" | ").toStdString());
    for (const Page page : Pages::allCases)
        EXPECT_TRUE(stops.contains(row(page))) << PageLabels::title(page).toStdString();
    EXPECT_TRUE(stops.contains(window->rootView()->refreshButton()));
    int nightSteps = 0;
    for (const QWidget* stop : stops)
        nightSteps +=
            stop->toolTip().startsWith("Previous night") || stop->toolTip().startsWith("Next night");
    EXPECT_EQ(nightSteps, 2);

    // Shift+Tab walks the same stops the other way.
    QList<QWidget*> back;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        back.prepend(focus());
    }
    EXPECT_EQ(back, stops);
}

// The ring is drawn where the focus is, and only there: the widget's picture changes at its edge as the
// focus comes and goes.
TEST_F(KeyboardWalk, EveryStopShowsARingWhileItHasTheFocus) {
    openWindow();
    const QList<QWidget*> stops = walk();
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const test::AppearanceScope shown(appearance);
        const QString suffix = QLatin1Char('-') + QLatin1String(test::nameOf(appearance));
        for (QWidget* stop : stops) {
            SCOPED_TRACE(nameOf(stop).toStdString() + " " + test::nameOf(appearance));
            tabTo(stop);
            const QImage focused = stop->grab().toImage();
            if (stop == row(Page::night))
                test::writeGallery(window->grab().toImage(), "keyboard-focus-selected-row" + suffix);
            if (stop == window->rootView()->refreshButton())
                test::writeGallery(window->grab().toImage(), "keyboard-focus-refresh" + suffix);
            press(Qt::Key_Tab);
            const QImage unfocused = stop->grab().toImage();
            ASSERT_EQ(focused.size(), unfocused.size());
            // Across the edge at mid-height, a few pixels in: the ring's two lines.
            int change = 0;
            for (int x = 0; x < int(4 * focused.devicePixelRatio()); ++x) {
                const QColor with = focused.pixelColor(x, focused.height() / 2);
                const QColor without = unfocused.pixelColor(x, focused.height() / 2);
                change = std::max({change, std::abs(with.red() - without.red()),
                                   std::abs(with.green() - without.green()),
                                   std::abs(with.blue() - without.blue())});
            }
            EXPECT_GE(change, 48);
            if (const auto* ring = stop->findChild<FocusRing*>(QString(), Qt::FindDirectChildrenOnly)) {
                EXPECT_FALSE(ring->shown());
            }
        }
    }
}

// A focus indicator reads at 3 : 1 at least against what it stands on: measured on the window's own pixels,
// the ring's outer line at mid-height against the ground just outside the control, on the sidebar (a row
// that is not the selected one) and on the toolbar, in either appearance.
TEST_F(KeyboardWalk, TheRingReadsAtThreeToOneOnTheSidebarAndTheToolbar) {
    openWindow();
    const struct {
        const char* where;
        QWidget* stop;
    } stops[] = {{"sidebar", row(Page::history)}, {"toolbar", window->rootView()->refreshButton()}};
    for (const Appearance appearance : {Appearance::light, Appearance::dark})
        for (const auto& [where, stop] : stops) {
            SCOPED_TRACE(::testing::Message() << where << " " << test::nameOf(appearance));
            const test::AppearanceScope shown(appearance);
            tabTo(stop);
            const QImage image = window->grab().toImage();
            const qreal ratio = image.devicePixelRatio();
            const QPoint edge = stop->mapTo(window.get(), QPoint(0, stop->height() / 2)) * ratio;
            const QColor ground = image.pixelColor(edge.x() - 1, edge.y());
            double best = 1;
            for (int x = 0; x < int(Theme::Ring::width * ratio); ++x)
                best = std::max(best, test::contrast(image.pixelColor(edge.x() + x, edge.y()), ground));
            EXPECT_GE(best, 3.0) << "on " << ground.name().toStdString();
        }
}

TEST_F(KeyboardWalk, AClickGivesNoRing) {
    openWindow();
    click(row(Page::history));
    for (const FocusRing* ring : window->findChildren<FocusRing*>())
        EXPECT_FALSE(ring->shown());
}

// The rows hold the focus as a list does: a page changed by a shortcut while a row has the focus takes the
// focus, and the ring, to the selected row; a click in the page takes both out of the sidebar.
TEST_F(KeyboardWalk, TheRingFollowsTheFocusThroughAPageChange) {
    Store& store = openWindow();
    const auto ringOn = [](QWidget* widget) {
        const auto* ring = widget->findChild<FocusRing*>(QString(), Qt::FindDirectChildrenOnly);
        return ring && ring->shown();
    };
    const auto rings = [&] {
        QList<QWidget*> shown;
        for (FocusRing* ring : window->findChildren<FocusRing*>())
            if (ring->shown()) shown << ring->parentWidget();
        return shown;
    };
    press(Qt::Key_Tab); // away from where the window put its focus, and round again
    tabTo(row(Page::night));
    ASSERT_TRUE(ringOn(row(Page::night)));
    // Ctrl+1 to Ctrl+4 each show their page and take the focus and the ring along.
    const std::pair<Qt::Key, Page> shortcuts[] = {{Qt::Key_2, Page::history},
                                                  {Qt::Key_4, Page::battery},
                                                  {Qt::Key_3, Page::now},
                                                  {Qt::Key_1, Page::night}};
    for (const auto& [key, page] : shortcuts) {
        SCOPED_TRACE(PageLabels::title(page).toStdString());
        press(key, Qt::ControlModifier);
        EXPECT_EQ(store.page(), page);
        EXPECT_EQ(focus(), row(page));
        EXPECT_EQ(rings(), QList<QWidget*>{row(page)});
    }

    // The focus a click gave moves with the selection too, still without a ring.
    click(row(Page::battery));
    press(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(focus(), row(Page::now));
    EXPECT_TRUE(rings().isEmpty());

    tabTo(row(Page::settings));
    press(Qt::Key_1, Qt::ControlModifier);
    ASSERT_EQ(rings(), QList<QWidget*>{row(Page::night)});
    QWidget* page = window->rootView()->pageHost()->page();
    click(page, QPoint(page->width() - 40, page->height() - 10));
    EXPECT_TRUE(rings().isEmpty());
    EXPECT_FALSE(window->rootView()->sidebar()->isAncestorOf(focus()));
}

// A click in a page puts the focus there; when the page goes with it, Qt moves the focus on by itself,
// and that shows no ring.
TEST_F(KeyboardWalk, AFocusQtMovesOnWhenAPageGoesShowsNoRing) {
    Store& store = openWindow();
    store.go(Page::history);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const auto* scroller = window->rootView()->pageHost()->page()->findChild<QAbstractScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    QWidget* ground = scroller->viewport();
    click(ground, QPoint(ground->width() - 4, 4));
    ASSERT_TRUE(window->rootView()->pageHost()->page()->isAncestorOf(focus()));
    press(Qt::Key_1, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const FocusRing* ring : window->findChildren<FocusRing*>())
        EXPECT_FALSE(ring->shown()) << nameOf(ring->parentWidget()).toStdString();
}

TEST_F(KeyboardWalk, ReturnAndSpaceActOnWhatHasTheFocus) {
    Store& store = openWindow();
    tabTo(row(Page::history));
    press(Qt::Key_Return);
    EXPECT_EQ(store.page(), Page::history);
    tabTo(row(Page::battery));
    press(Qt::Key_Space);
    EXPECT_EQ(store.page(), Page::battery);
    tabTo(row(Page::night));
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(store.page(), Page::night);

    const std::string before = *store.selectedNightID();
    QWidget* previous = nullptr;
    for (QWidget* widget : window->findChildren<QAbstractButton*>())
        if (widget->toolTip().startsWith("Previous night") && widget->isVisible()) previous = widget;
    ASSERT_NE(previous, nullptr);
    tabTo(previous);
    press(Qt::Key_Space);
    EXPECT_EQ(store.selectedNightID(), store.nights().at(0).id) << "from " << before;

    QSignalSpy reads(&store, &Store::loadingChanged);
    tabTo(window->rootView()->refreshButton());
    press(Qt::Key_Return);
    EXPECT_GE(reads.count(), 1) << "a read of the log began";
}

} // namespace
} // namespace dormio
