// Pictures of the main window on each page and of the menu bar extra, in both appearances, for a person
// to look at under the build folder's gallery/.

#include "Dormio/Core/DemoData.h"
#include "Dormio/UI/Kit/FloatingWindow.h"
#include "Dormio/UI/Kit/QuitConfirmation.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Shell/AboutBox.h"
#include "Dormio/UI/Shell/MenuBarView.h"
#include "Dormio/UI/Shell/RootView.h"
#include "KitTest.h"
#include "StoreTests.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTest>

namespace dormio {
namespace {

using namespace std::chrono_literals;

// Each test here runs once per Appearance value given to INSTANTIATE_TEST_SUITE_P at the end of
// the file, so every picture is made in light and in dark.
class ShellGallery : public testing::StoreTest, public ::testing::WithParamInterface<Appearance> {
protected:
    // Adds the appearance's name to the picture's name, so the light and dark pictures of the same
    // subject are written to different files.
    QString name(const QString& what) const { return what + "-" + test::nameOf(GetParam()); }

    test::InstantClock instant;
};

TEST_P(ShellGallery, TheMainWindowOnEachPage) {
    // The scope is made before any widget so that everything built afterwards in the test draws in
    // the parameter's appearance.
    const test::AppearanceScope appearance(GetParam());
    Store& store = makeStore();
    DemoData::apply(store);
    RootView root(store);
    root.resize(1020, 680);
    root.show();
    for (Page page : Pages::allCases) {
        store.go(page);
        QTest::qWait(50); // the page's layouts settle as the event loop runs

        // At scale 2 the 1020 × 680 window gives a 2040 × 1360 picture, which the next line
        // checks.
        const QImage image = test::render(root, 2);
        EXPECT_EQ(image.size(), QSize(2040, 1360));
        EXPECT_TRUE(test::writeGallery(image, name(QStringLiteral("window-") + rawValue(page).data())));
    }
}

TEST_P(ShellGallery, TheMenuBarExtra) {
    const test::AppearanceScope appearance(GetParam());
    Store& store = makeStore();
    MenuBarView view(store);
    view.show();
    const auto shoot = [&](const char* what) {
        QCoreApplication::processEvents();
        view.adjustSize();
        // Paper is passed as the background, so the view's edges sit on the colour the menu bar
        // window shows it on.
        const QImage image = test::render(view, 2, QColor(Theme::paper));
        // Only the width is fixed; the height grows with the rows shown, so it is left unchecked.
        EXPECT_EQ(image.width(), 2 * MenuBarView::fixedWidth);
        EXPECT_TRUE(test::writeGallery(image, name(QStringLiteral("menubar-") + what)));
    };
    shoot("empty");
    DemoData::apply(store);
    // The first demo row is copied under a new pid and a long name to show how a long name lays
    // out; this relies on the demo data having at least one live row, since front() needs one.
    std::vector<LiveRow> live = store.live();
    LiveRow longName = live.front();
    longName.assertion.pid = 77;
    longName.identity.name = "An Application With A Very Long Name Indeed";
    live.push_back(longName);
    store.setLive(live);
    shoot("holders");
    store.setLive({});
    shoot("clear");
}

// The menu bar window as it floats over the main window's paper, with its rule and shadow.
TEST_P(ShellGallery, TheMenuBarWindow) {
    const test::AppearanceScope appearance(GetParam());
    Store& store = makeStore();
    DemoData::apply(store);
    FloatingWindow window(new MenuBarView(store), Theme::paper);
    window.show();
    QCoreApplication::processEvents();
    // The window is drawn with a 20 px margin of paper on each side, so the shadow and rule
    // outside its edges show in the picture.
    QImage shot(window.size() + QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
    shot.fill(QColor(Theme::paper));
    QPainter(&shot).drawImage(20, 20, window.grab().toImage());
    EXPECT_TRUE(test::writeGallery(shot, name(QStringLiteral("menubar-window"))));
}

// The About box and a confirmation in the app's type and buttons, none with a stock icon.
TEST_P(ShellGallery, TheDialogs) {
    const test::AppearanceScope appearance(GetParam());
    // A plain one-colour icon and a fixed version make the About box's labels and the probed icon
    // pixel predictable; both are application-wide and are cleared again at the end of the test.
    QPixmap icon(128, 128);
    icon.fill(QColor(0x3A, 0x1C, 0x71));
    QGuiApplication::setWindowIcon(QIcon(icon));
    QCoreApplication::setApplicationVersion("1.0.0");
    AboutBox about;
    about.show();
    QCoreApplication::processEvents();
    QStringList texts;
    for (const QWidget* child : about.findChildren<QWidget*>())
        if (const auto* label = dynamic_cast<const Label*>(child)) texts << label->text();
    EXPECT_EQ(texts,
              (QStringList{"Dormio", "Version 1.0.0", "Dormio tells you what your Mac did overnight."}));
    const QImage shot = test::render(about, 2, QColor(Theme::paper));
    // The probe point is expected to fall inside the icon, so its colour must be the fill colour
    // set above.
    EXPECT_EQ(test::probe(shot, AboutBox::width / 2.0, 30 + 32), QColor(0x3A, 0x1C, 0x71)) << "the icon";
    EXPECT_TRUE(test::writeGallery(shot, name(QStringLiteral("about"))));

    QWidget window;
    window.resize(600, 400);
    window.show();
    // The callback does nothing because the confirmation is never answered here; it is only looked
    // at and closed.
    QMessageBox* box = confirmQuit(&window, "Music", "Music is keeping your Mac awake.", [] {});
    QCoreApplication::processEvents();
    for (const QAbstractButton* button : box->buttons())
        EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
    // The button Return presses is filled with the brand as the kit's primary button, the other is quiet.
    QPushButton* chosen = nullptr;
    for (QAbstractButton* button : box->buttons())
        if (auto* push = qobject_cast<QPushButton*>(button); push && push->isDefault()) chosen = push;
    ASSERT_NE(chosen, nullptr);
    // The probe is 4 px in from the button's leading edge at half its height, a spot in its fill
    // rather than its text.
    EXPECT_EQ(test::probe(test::render(*chosen, 2, QColor(Theme::paper)), 4, chosen->height() / 2.0),
              Theme::brandIndigo.resolve(GetParam()));
    EXPECT_TRUE(test::writeGallery(box->grab().toImage(), name(QStringLiteral("quit-confirmation"))));
    box->close();
    QGuiApplication::setWindowIcon(QIcon());
    QCoreApplication::setApplicationVersion(QString());
}

// The name generator gives each instance its appearance's name as a suffix, in place of a bare
// index.
INSTANTIATE_TEST_SUITE_P(Appearances, ShellGallery, ::testing::Values(Appearance::light, Appearance::dark),
                         [](const auto& info) { return std::string(test::nameOf(info.param)); });

} // namespace
} // namespace dormio
