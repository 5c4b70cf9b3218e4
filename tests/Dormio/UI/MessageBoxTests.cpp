// The app's message boxes as the user meets them: the question, its message and the buttons set on one
// edge, with no column kept for an icon, and a title bar that names the app instead of asking again: the
// confirmations and the note that Dormio keeps running without a window.
#include "Dormio/UI/Kit/Buttons.h"
#include "Dormio/UI/Kit/QuitConfirmation.h"
#include "Dormio/UI/Kit/Theme.h"
#include "Dormio/UI/Pages/SettingsForm.h"
#include "Dormio/UI/Shell/DesktopIdentity.h"
#include "Dormio/UI/Shell/KeepsRunningNotice.h"
#include "FakePlatform.h"
#include "KitTest.h"
#include "StoreTests.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <functional>

namespace dormio::testing {
namespace {

class MessageBoxTest : public StoreTest {
protected:
    test::InstantClock instant;
    FakePlatform fake;
};

// Where a widget of the box starts and ends, in the box's own coordinates.
int leftIn(const QMessageBox& box, const QWidget& widget) {
    return widget.mapTo(&box, QPoint(0, 0)).x();
}
int rightIn(const QMessageBox& box, const QWidget& widget) {
    return leftIn(box, widget) + widget.width();
}

TEST_F(MessageBoxTest, EveryBoxSetsItsTextsAndButtonsOnOneEdgeAndNamesTheApp) {
    Store& store = makeStore(fake.platform());
    QWidget window;
    window.resize(700, 500);
    window.show();
    SettingsForm form(store, false);
    form.show();
    // The note that Dormio keeps running shows once its window is gone, with the app's own picture.
    DesktopIdentity::install();
    store.platform().tray->setAvailable(false);
    QWidget closing;
    const KeepsRunningNotice notice(store, closing);
    struct Case {
        const char* what;
        const char* name;
        std::function<QMessageBox*()> open;
    };
    const Case cases[] = {
        {"the quit confirmation", "quit",
         [&] { return confirmQuit(&window, "Music", "Music is keeping your Mac awake.", [] {}); }},
        {"the energy data's deletion", "delete-energy",
         [&] {
             form.deleteEnergy()->click();
             return form.confirmation();
         }},
        {"the note that Dormio keeps running", "keeps-running",
         [&] {
             store.setKeepsRunningNoticeShown(false);
             closing.show();
             closing.close();
             return notice.box();
         }},
    };
    for (const Appearance appearance : {Appearance::light, Appearance::dark})
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << ", " << test::nameOf(appearance));
            const test::AppearanceScope scope(appearance);
            QMessageBox* box = c.open();
            ASSERT_NE(box, nullptr);
            QCoreApplication::processEvents();
            ASSERT_TRUE(box->isVisible());
            const auto* question = box->findChild<QLabel*>("qt_msgbox_label");
            const auto* message = box->findChild<QLabel*>("qt_msgbox_informativelabel");
            ASSERT_TRUE(question && message);
            ASSERT_FALSE(box->buttons().isEmpty());
            int buttonsLeft = box->width();
            int buttonsRight = 0;
            for (const QAbstractButton* button : box->buttons()) {
                buttonsLeft = std::min(buttonsLeft, leftIn(*box, *button));
                buttonsRight = std::max(buttonsRight, rightIn(*box, *button));
            }
            const int edge = int(Theme::Space::xl);
            EXPECT_EQ(leftIn(*box, *question), edge);
            EXPECT_EQ(leftIn(*box, *message), edge);
            EXPECT_EQ(buttonsLeft, edge) << "the buttons start where the texts do";
            EXPECT_LE(rightIn(*box, *message), box->width() - edge);
            EXPECT_LE(buttonsRight, box->width() - edge);
            // The message reads as a few lines, not a word or two to a line.
            EXPECT_GE(message->width(), 280);
            // A symbol the box shows stands on the same edge, and nothing lies over anything else.
            QList<QRect> parts;
            for (const QWidget* part : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!part->isVisible()) continue;
                if (part->objectName() == "qt_msgboxex_icon_label") {
                    EXPECT_EQ(leftIn(*box, *part), edge);
                }
                for (const QRect& other : parts)
                    EXPECT_FALSE(other.intersects(part->geometry())) << part->objectName().toStdString();
                parts << part->geometry();
            }

            EXPECT_EQ(box->windowTitle().toStdString(),
                      QGuiApplication::applicationDisplayName().toStdString());
            EXPECT_FALSE(box->windowTitle().contains(box->text()))
                << "the question is asked once, in the box";
            EXPECT_TRUE(test::writeGallery(
                box->grab().toImage(),
                QStringLiteral("message-box-%1-%2").arg(c.name, test::nameOf(appearance))));
            box->reject();
            QCoreApplication::processEvents();
        }
}

} // namespace
} // namespace dormio::testing
