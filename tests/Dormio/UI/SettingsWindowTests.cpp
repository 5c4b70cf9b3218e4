// The settings window as the application opens it: where it stands on the screen and the keys that close it,
// sent to the shown window as the platform delivers them.

#include "Dormio/UI/Pages/SettingsForm.h"
#include "Dormio/UI/Shell/DormioApp.h"
#include "Dormio/UI/Shell/SettingsWindow.h"
#include "StoreTests.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

namespace dormio {
namespace {

class SettingsWindowTest : public testing::StoreTest {
protected:
    std::unique_ptr<DormioApp> app;

    SettingsWindow* openSettings() {
        if (!app) app = std::make_unique<DormioApp>(makeStore());
        app->showSettings();
        SettingsWindow* window = app->settingsWindow();
        QApplication::setActiveWindow(window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }
};

// Escape and Close Window's key close it wherever the focus is in it, as they close the app's other windows;
// a key that closes nothing leaves it open.
TEST_F(SettingsWindowTest, EscapeAndCloseWindowsKeyCloseTheShownWindow) {
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    };
    struct Focus {
        const char* name;
        std::function<QWidget*(SettingsWindow&)> widget; // none: the focus stays where the window put it
    };
    const Focus focuses[] = {
        {"as opened", nullptr},
        {"on the Starts menu", [](SettingsWindow& w) -> QWidget* { return w.form()->startHour(); }},
        {"on the tabs", [](SettingsWindow& w) -> QWidget* { return w.tabs()->tabBar(); }},
    };
    for (const Key& key :
         {Key{"Escape", Qt::Key_Escape, Qt::NoModifier, true},
          Key{"Ctrl+W", Qt::Key_W, Qt::ControlModifier, true}, Key{"W", Qt::Key_W, Qt::NoModifier, false},
          Key{"Ctrl+Escape", Qt::Key_Escape, Qt::ControlModifier, false}})
        for (const Focus& focus : focuses) {
            SCOPED_TRACE(::testing::Message() << key.name << ", focus " << focus.name);
            const QPointer<SettingsWindow> window = openSettings();
            if (focus.widget) focus.widget(*window)->setFocus(Qt::TabFocusReason);
            QTest::keyClick(window->windowHandle(), key.key, key.modifiers);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(window.isNull() || !window->isVisible(), key.closes);
            if (window) window->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
}

// Escape in an open menu closes the menu only: the window stays, with its menu's choice.
TEST_F(SettingsWindowTest, EscapeInAnOpenMenuClosesTheMenuOnly) {
    const QPointer<SettingsWindow> window = openSettings();
    QComboBox* starts = window->form()->startHour();
    const int chosen = starts->currentIndex();
    starts->showPopup();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup->windowHandle(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(starts->view()->isVisible());
    EXPECT_EQ(starts->currentIndex(), chosen);
}

// A new window stands in the middle of the screen's free area, frame included, where About and Software
// Update open; asked for again while open, it stays where the user moved it.
TEST_F(SettingsWindowTest, ItOpensCentredAndStaysWhereItWasMoved) {
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    SettingsWindow* window = openSettings();
    const QPoint centre = window->frameGeometry().center();
    EXPECT_LE((centre - free.center()).manhattanLength(), 1)
        << centre.x() << "," << centre.y() << " on a screen of " << free.width() << "×" << free.height();

    window->move(free.topLeft() + QPoint(40, 30));
    const QPoint moved = window->pos();
    EXPECT_EQ(openSettings(), window);
    EXPECT_EQ(window->pos(), moved);

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LE((openSettings()->frameGeometry().center() - free.center()).manhattanLength(), 1)
        << "a window opened again opens centred";
}

} // namespace
} // namespace dormio
