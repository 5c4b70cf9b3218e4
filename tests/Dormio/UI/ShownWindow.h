#pragma once

// The main window on screen and active over three recent nights, driven by key and mouse events as the
// platform delivers them: a key goes to the active window (a sheet or a pop-up card when one is up), a click
// to the window under the pointer, and Qt takes each from there to the widget that should have it.

#include "Dormio/UI/Shell/MainWindow.h"
#include "Dormio/UI/Shell/RootView.h"
#include "Dormio/UI/Shell/Sidebar.h"
#include "KitTest.h"
#include "StoreTests.h"

#include <QApplication>
#include <QTest>
#include <QWindow>
#include <memory>

namespace dormio::testing {

class ShownWindow : public StoreTest {
protected:
    test::InstantClock instant;
    std::unique_ptr<MainWindow> window;

    // The window on the night page, with the middle night, one before it and one after, selected.
    Store& openWindow() {
        writeLog(recentNights(3));
        Store& store = makeStore();
        readLogOnce();
        store.setSelectedNightID(store.nights().at(1).id);
        window = std::make_unique<MainWindow>(store);
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return store;
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWindow* active = QGuiApplication::focusWindow();
        QTest::keyClick(active ? active : window->windowHandle(), key, modifiers);
    }

    // A left click at `at` in the widget (its middle by default), on the window it lies in.
    static void click(QWidget* widget, std::optional<QPoint> at = std::nullopt) {
        QWidget* shown = widget->window();
        QTest::mouseClick(shown->windowHandle(), Qt::LeftButton, {},
                          widget->mapTo(shown, at.value_or(widget->rect().center())));
    }

    static QWidget* focus() { return QApplication::focusWidget(); }

    SidebarRow* row(Page page) const { return window->rootView()->sidebar()->row(page); }
};

} // namespace dormio::testing
