/*
 * Tests the update window's content, behaviour and drawing, driving a real updater from the shared
 * updater fixture through each phase. The fixture's make() builds an updater and its check() or
 * download() moves it along, while waitFor() blocks until a given phase is reached.
 * UpdateView::content() is the pure description of a phase (headline, body, indicator, note,
 * buttons), which the tests compare directly. The on-screen window is reached through WindowHost
 * by its ID and inspected by widget. Each phase is also rendered into a picture gallery, and URL
 * handlers for four schemes record what the window asks the desktop to open.
 */
#include "Gallery.h"
#include "OstrelKit/Ostrel.h"
#include "OstrelKit/Windows/BrandedButton.h"
#include "OstrelKit/Windows/UpdateView.h"
#include "OstrelKit/Windows/WindowHost.h"
#include "UpdaterFixture.h"

#include <QApplication>
#include <QDesktopServices>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <functional>

namespace dormio {
namespace {

using namespace test;
using Content = UpdateView::Content;
using Indicator = UpdateView::Indicator;
using Note = UpdateView::Note;

// Stands in for the desktop's web browser.
class Browser : public QObject {
    Q_OBJECT
public:
    // Every URL handed to the desktop for a registered scheme, in order; tests clear it before
    // each case and compare it as a whole.
    QList<QUrl> opened;
public slots:
    // Named "open" so that QDesktopServices::setUrlHandler can call it by that slot name.
    void open(const QUrl& url) { opened.append(url); }
};

// A stand-in application icon, so that the pictures show where it goes.
QIcon moonIcon() {
    // Drawn at 128 pixels on a transparent ground, so the shadow test below can tell the icon from
    // the white behind it.
    QPixmap pixmap(128, 128);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3A, 0x1C, 0x71));
    painter.drawRoundedRect(QRectF(4, 4, 120, 120), 28, 28);
    painter.setBrush(QColor(0xF4, 0xE9, 0xC8));
    painter.drawEllipse(QRectF(30, 28, 70, 70));
    // The second disc in the outer colour cuts into the first and leaves a crescent; the pixel
    // checks below read only the outer colour.
    painter.setBrush(QColor(0x3A, 0x1C, 0x71));
    painter.drawEllipse(QRectF(50, 18, 64, 64));
    return QIcon(pixmap);
}

class UpdateViewTest : public UpdaterTest {
protected:
    Browser browser;

    // The window icon is set before any test draws, so every picture and AppIconView shows the
    // same icon.
    void SetUp() override {
        UpdaterTest::SetUp();
        QGuiApplication::setWindowIcon(moonIcon());
        // Handlers are registered for javascript and file as well as the web schemes, so a refused
        // page would still show up in Browser::opened if the window ever tried to open it.
        for (const char* scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::setUrlHandler(scheme, &browser, "open");
    }
    // Handlers are removed and the shared window closed before the base tear-down, so no window
    // outlives the updater it shows.
    void TearDown() override {
        for (const char* scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(scheme);
        UpdateView::closeWindow();
        UpdaterTest::TearDown();
    }

    // Renders a fresh UpdateView at the window's own width into the "update-window" gallery under
    // the given name.
    void picture(const QString& name) {
        EXPECT_TRUE(writeGallery("update-window", name, UpdateView::width,
                                 [this] { return new UpdateView(*updater); }));
    }

    // The update window on screen, showing this test's updater.
    UpdateView* window() {
        // show() creates or raises the window for this updater; the lookup then finds the view
        // inside the host window, or null if none was made.
        UpdateView::show(*updater);
        QWidget* window = WindowHost::window(UpdateView::windowID);
        return window ? window->findChild<UpdateView*>() : nullptr;
    }
    // True only while the host exists and is visible, so a closed or hidden window counts as not
    // open.
    static bool windowOpen() {
        QWidget* window = WindowHost::window(UpdateView::windowID);
        return window && window->isVisible();
    }
    // Only buttons visible within the view count, because buttons for other phases can still exist
    // while hidden. The replace turns "&&" back into "&", so a caller can ask for "Download &
    // Install" as the user reads it.
    static QPushButton* button(UpdateView* view, const QString& text) {
        for (auto* button : view->findChildren<QPushButton*>())
            if (button->isVisibleTo(view) && QString(button->text()).replace("&&", "&") == text)
                return button;
        return nullptr;
    }

    // Install rules that report no path as writable; an available update then carries the
    // move-to-install note and offers its page instead of a download.
    InstallRules unwritable() {
        InstallRules rules;
        rules.writable = [](const QString&) { return false; };
        return rules;
    }
};

// The application's icon at 64 points over a soft shadow that falls below it, drawn anew when the
// application changes its icon.
TEST_F(UpdateViewTest, TheIconIsTheApplicationsWithASoftShadowBelow) {
    // The window is 120 × 110 with a white palette, so any pixel that is neither the icon nor its
    // shadow reads plain white.
    QWidget window;
    window.resize(120, 110);
    window.setAutoFillBackground(true);
    window.setPalette(QPalette(Qt::white));
    auto* icon = new AppIconView(64, &window);
    icon->move(28, 20);
    const auto shown = [&] {
        QImage image(window.size(), QImage::Format_RGB32);
        window.render(&image);
        return image;
    };
    QImage image = shown();
    // With the icon at (28, 20), pixel (60, 30) lies 32 across and 10 down inside its 64-point
    // square, on the outer colour of the drawn icon.
    EXPECT_EQ(image.pixelColor(60, 30), QColor(0x3A, 0x1C, 0x71)) << "inside the icon";
    // Row 86 is two pixels below the icon's bottom edge at 84; anything darker than pure white
    // there is the shadow.
    EXPECT_LT(image.pixelColor(60, 20 + 64 + 2).lightness(), 255) << "the shadow below";
    EXPECT_EQ(image.pixelColor(60, 20 - 3), QColor(Qt::white)) << "none above";

    // Counts the icon's paint events without consuming them, so painting goes on as normal.
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            count += event->type() == QEvent::Paint;
            return false;
        }
    } paints;
    window.show();
    QApplication::processEvents();
    // The filter goes in only after the first show has been painted, so the count below holds just
    // the repaints that follow the icon change.
    icon->installEventFilter(&paints);
    QPixmap other(64, 64);
    other.fill(QColor(0xD7, 0x6D, 0x77));
    QGuiApplication::setWindowIcon(QIcon(other));
    QApplication::processEvents();
    EXPECT_GE(paints.count, 1);
    // Reading the same pixel again shows the new icon drawn, and not just a repaint of the cached
    // old one.
    EXPECT_EQ(shown().pixelColor(60, 30), QColor(0xD7, 0x6D, 0x77));
}

TEST_F(UpdateViewTest, EveryPhaseHasItsWordsAndButtons) {
    const QStringList ok{"OK"};
    // Automatic download is off, so an available update stops at available and is not downloaded
    // on its own.
    QSettings().setValue("OstrelAutoUpdate", false);
    QJsonObject loose = installedInfo();
    // Without a feed address the copy cannot update, and the content says so with only an OK
    // button.
    loose.remove("OstrelUpdateFeedURL");
    make(loose);
    EXPECT_EQ(UpdateView::content(*updater),
              (Content{"Updates aren’t available", "This copy of Dormio isn’t set up to update itself.",
                       Indicator::none, Note::none, ok}));
    picture("unavailable");

    make();
    const Content checking{"Checking for updates…", "", Indicator::spinner, Note::none, ok};
    EXPECT_EQ(UpdateView::content(*updater), checking); // idle looks like checking
    // This response keeps the check pending, so content is read while the phase is checking and
    // matches the idle view.
    server.serve("/feed.json", {200, "{}", std::nullopt, 0});
    updater->check(true);
    EXPECT_EQ(UpdateView::content(*updater), checking);
    picture("checking");

    serveFeed({"2.0.0", "u"});
    make().check(true);
    ASSERT_TRUE(waitFor(Kind::upToDate));
    EXPECT_EQ(UpdateView::content(*updater),
              (Content{"You’re up to date", "Dormio 2.0.0 is the newest version.", Indicator::none,
                       Note::none, ok}));
    picture("up-to-date");

    server.serve("/feed.json", {404});
    make().check(true);
    ASSERT_TRUE(waitFor(Kind::failed));
    EXPECT_EQ(UpdateView::content(*updater),
              (Content{"Update problem", UpdateMessage::checkFailed, Indicator::none, Note::none, ok}));
    picture("failed");

    UpdateFeed feed = publish("2.1.0");
    make().check(true);
    ASSERT_TRUE(waitFor(Kind::available));
    const QStringList download{"Later", "Download & Install"};
    EXPECT_EQ(UpdateView::content(*updater), (Content{"Dormio 2.1.0 is available", "You have 2.0.0.",
                                                      Indicator::none, Note::none, download}));
    // Once the feed carries notes, they take the place of the "You have" line as the body.
    feed.notes = "Nights now show the moon’s phase.\nThe history reads twice as fast.";
    serveFeed(feed);
    make().check(true);
    ASSERT_TRUE(waitFor(Kind::available));
    EXPECT_EQ(UpdateView::content(*updater),
              (Content{"Dormio 2.1.0 is available", *feed.notes, Indicator::none, Note::none, download}));
    picture("available");

    // A fresh environment from the fixture with only the install rules swapped, so the target
    // folder reads as unwritable.
    make(installedInfo(),
         [&] {
             UpdaterEnvironment environment = UpdaterTest::environment();
             environment.installRules = unwritable();
             return environment;
         }())
        .check(true);
    ASSERT_TRUE(waitFor(Kind::available));
    EXPECT_EQ(UpdateView::content(*updater), (Content{"Dormio 2.1.0 is available",
                                                      *feed.notes,
                                                      Indicator::none,
                                                      Note::moveToInstall,
                                                      {"Later", "Open Download Page"}}));
    EXPECT_EQ(UpdateView::noteText(Note::moveToInstall, "Dormio"),
              "Move Dormio to a folder of your own on this computer, such as Applications in your home "
              "folder, to get updates automatically.");
    picture("available-elsewhere");

    // A paced archive keeps the download running, so content is read in the downloading phase with
    // a bar and no buttons.
    server.serve("/Dormio-2.1.0.zip", {200, "PK", 5000, 2});
    make().download(feed);
    EXPECT_EQ(UpdateView::content(*updater),
              (Content{"Downloading Dormio 2.1.0…", "", Indicator::bar, Note::none, {}}));
    picture("downloading");

    // A second publish serves an archive that completes, so this download reaches ready.
    feed = publish("2.1.0");
    make().download(feed);
    ASSERT_TRUE(waitFor(Kind::ready));
    EXPECT_EQ(UpdateView::content(*updater), (Content{"Dormio 2.1.0 is ready",
                                                      "You have 2.0.0.",
                                                      Indicator::none,
                                                      Note::installsAtQuit,
                                                      {"Later", "Restart Now"}}));
    EXPECT_EQ(UpdateView::noteText(Note::installsAtQuit, "Dormio"),
              "It installs automatically the next time you quit Dormio.");
    picture("ready");
}

// Without an archive, or without the key to check it, an update is only ever a web page.
TEST_F(UpdateViewTest, AnUpdateThatCannotBeCheckedIsOfferedAsItsPage) {
    QSettings().setValue("OstrelAutoUpdate", false);
    UpdateFeed feed = publish("2.1.0");
    // With no download entry the feed offers the update only as its web page, with no note.
    feed.download.reset();
    serveFeed(feed);
    make().check(false);
    ASSERT_TRUE(waitFor(Kind::available));
    EXPECT_EQ(UpdateView::content(*updater).buttons, (QStringList{"Later", "Open Download Page"}));
    EXPECT_EQ(UpdateView::content(*updater).note, Note::none);

    publish("2.1.0");
    QJsonObject keyless = installedInfo();
    // Without the public key no archive can be checked, so again only the page is offered.
    keyless.remove("OstrelUpdatePublicKey");
    make(keyless).check(false);
    ASSERT_TRUE(waitFor(Kind::available));
    EXPECT_EQ(UpdateView::content(*updater).buttons, (QStringList{"Later", "Open Download Page"}));
}

TEST_F(UpdateViewTest, TheViewFollowsThePhaseAndOkClosesTheWindow) {
    serveFeed({"2.0.0", "u"});
    make();
    UpdateView* view = window();
    ASSERT_TRUE(view);
    QWidget* host = WindowHost::window(UpdateView::windowID);
    EXPECT_EQ(host->windowTitle(), "Software Update");
    EXPECT_EQ(host->width(), UpdateView::width);
    // The first label is the headline; the tests read it before and after the phase changes.
    const auto labels = view->findChildren<QLabel*>();
    auto* progress = view->findChild<QProgressBar*>();

    updater->check(true);
    EXPECT_EQ(labels.at(0)->text(), "Checking for updates…");
    // The checking phase shows a spinner, so the progress bar stays hidden.
    EXPECT_FALSE(progress->isVisibleTo(view));
    ASSERT_TRUE(waitFor(Kind::upToDate));
    EXPECT_EQ(labels.at(0)->text(), "You’re up to date");
    // Up to date shows only OK; a missing "Later" button returns null here.
    EXPECT_FALSE(button(view, "Later"));

    button(view, "OK")->click();
    EXPECT_FALSE(windowOpen());
    // OK only closes the window; the updater's phase stays as it was.
    EXPECT_EQ(updater->phase(), Updater::Phase::upToDate());
}

// The default button carries the brand the application handed the kit, with a label that reads on it.
TEST_F(UpdateViewTest, TheDefaultButtonWearsTheBrandColour) {
    // The brand colours are kept and restored at the end, so later tests see the brand they
    // started with.
    const QList<QColor> saved = BrandStore::colors();
    struct Case {
        QColor brand;
        QColor ink;
    };
    for (const Case& shade : {Case{QColor(0x3A, 0x1C, 0x71), Qt::white},
                              Case{QColor(0xF4, 0xE9, 0xC8), QColor(0x1C, 0x1C, 0x1E)}}) {
        SCOPED_TRACE(shade.brand.name().toStdString());
        BrandStore::set({shade.brand, Qt::red});
        EXPECT_EQ(BrandedButton::ink(shade.brand), shade.ink);
        serveFeed({"2.0.0", "u"});
        make().check(true);
        ASSERT_TRUE(waitFor(Kind::upToDate));
        QPushButton* ok = button(window(), "OK");
        ASSERT_TRUE(ok);
        QImage image(ok->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        ok->render(&image);
        // Five pixels in from the left edge at mid-height falls on the button face, clear of the
        // label.
        EXPECT_EQ(image.pixelColor(5, ok->height() / 2), shade.brand) << "the face, left of the label";
    }
    BrandStore::set(saved);
}

TEST_F(UpdateViewTest, DownloadAndInstallKeepsTheWindowOpenThroughTheDownload) {
    QSettings().setValue("OstrelAutoUpdate", false);
    const UpdateFeed feed = publish("2.1.0");
    make().check(true);
    ASSERT_TRUE(waitFor(Kind::available));
    UpdateView* view = window();
    // Clicking starts the download at once, so the phase reads downloading straight away.
    button(view, "Download & Install")->click();
    EXPECT_EQ(updater->phase().kind, Kind::downloading);
    EXPECT_TRUE(view->findChild<QProgressBar*>()->isVisibleTo(view));
    // While downloading no button is shown, so the window can be left only by closing it.
    for (auto* each : view->findChildren<QPushButton*>())
        EXPECT_FALSE(each->isVisibleTo(view)) << each->text().toStdString();
    ASSERT_TRUE(waitFor(Kind::ready));
    EXPECT_TRUE(windowOpen());
    // The bar holds 1000 once the archive has fully arrived.
    EXPECT_EQ(view->findChild<QProgressBar*>()->value(), 1000);

    // Return presses the default button: here "Restart Now", which quits to install and start again.
    QTest::keyClick(view, Qt::Key_Return);
    // quits is counted by the fixture; Restart Now should quit exactly once and ask for a relaunch
    // after install.
    EXPECT_TRUE(QTest::qWaitFor([&] { return quits == 1; }, 2000));
    EXPECT_TRUE(updater->relaunchAfterInstall());
    EXPECT_EQ(feed.version, updater->phase().feed->version);
}

TEST_F(UpdateViewTest, OpenDownloadPageOpensOnlyAWebPage) {
    QSettings().setValue("OstrelAutoUpdate", false);
    // Each page is paired with whether it should reach the browser; only the http and https
    // entries are expected to open.
    const std::pair<const char*, bool> pages[] = {
        {"https://dormio.example/release", true},
        {"http://dormio.example/release", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"not a page", false},
    };
    for (const auto& [page, opens] : pages) {
        browser.opened.clear();
        serveFeed({"2.1.0", page});
        make().check(true);
        ASSERT_TRUE(waitFor(Kind::available)) << page;
        UpdateView* view = window();
        button(view, "Open Download Page")->click();
        EXPECT_EQ(browser.opened, opens ? QList<QUrl>{QUrl(page)} : QList<QUrl>{}) << page;
        // The window closes whether or not the page opened, and the update stays available.
        EXPECT_FALSE(windowOpen()) << page;
        EXPECT_EQ(updater->phase().kind, Kind::available) << page;
    }
}

TEST_F(UpdateViewTest, LaterClosesTheWindowAndLeavesTheUpdateWhereItIs) {
    // Automatic download is on here, so a background check downloads on its own and reaches ready.
    publish("2.1.0");
    make().check(false);
    ASSERT_TRUE(waitFor(Kind::ready));
    button(window(), "Later")->click();
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(updater->phase().kind, Kind::ready);
    // Later neither installs nor quits, and the staged update stays ready.
    EXPECT_EQ(quits, 0);
}

// Escape on the window, wherever its focus is, closes it as "Later" and "OK" do: the update stays where it
// is, a download runs on, and nothing quits.
TEST_F(UpdateViewTest, EscapeClosesTheWindowAndLeavesTheUpdateWhereItIs) {
    struct Case {
        const char* what;
        std::function<void()> reach;
        Kind phase;
    };
    const UpdateFeed feed = publish("2.1.0");
    const Case cases[] = {
        {"up to date",
         [&] {
             serveFeed({"2.0.0", "u"});
             make().check(true);
         },
         Kind::upToDate},
        {"ready",
         [&] {
             publish("2.1.0");
             make().check(false);
         },
         Kind::ready},
        {"downloading",
         [&] {
             server.serve("/Dormio-2.1.0.zip", {200, "PK", 5000, 2});
             make().download(feed);
         },
         Kind::downloading},
    };
    // Each case runs twice: once with focus left where the window puts it, and once on the branded
    // default button when one is visible.
    for (const Case& c : cases)
        for (const bool onButton : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.what << (onButton ? ", focus on its button" : ""));
            c.reach();
            ASSERT_TRUE(waitFor(c.phase));
            UpdateView* view = window();
            QWidget* host = WindowHost::window(UpdateView::windowID);
            // The host is made active and awaited first, so Escape reaches this window rather than
            // another.
            QApplication::setActiveWindow(host);
            ASSERT_TRUE(QTest::qWaitForWindowActive(host));
            if (QPushButton* button = onButton ? view->findChild<BrandedButton*>() : nullptr;
                button && button->isVisible())
                button->setFocus();
            QTest::keyClick(host->windowHandle(), Qt::Key_Escape);
            EXPECT_FALSE(windowOpen());
            EXPECT_EQ(updater->phase().kind, c.phase);
            EXPECT_EQ(quits, 0);
        }
}

// Notes come from the feed: shown as they are written, never as markup, and scrolling when long.
TEST_F(UpdateViewTest, LongNotesScrollAndMarkupIsShownAsText) {
    // With automatic download off, the check stops at available, where the notes are shown.
    QSettings().setValue("OstrelAutoUpdate", false);
    UpdateFeed feed = publish("2.1.0");
    QStringList lines;
    for (int line = 1; line <= 40; ++line)
        lines << QStringLiteral("%1. <b>Faster</b> nights & <a href='x'>calmer</a> mornings.").arg(line);
    feed.notes = lines.join('\n');
    serveFeed(feed);
    make().check(true);
    ASSERT_TRUE(waitFor(Kind::available));
    UpdateView* view = window();
    auto* notes = view->findChild<QScrollArea*>();
    ASSERT_TRUE(notes);
    // The notes area stops at its maximum height and scrolls, keeping the host under 500 pixels
    // tall.
    EXPECT_EQ(notes->height(), UpdateView::maxNotesHeight);
    auto* text = qobject_cast<QLabel*>(notes->widget());
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    // Plain text format with the text unchanged means the markup shows as written.
    EXPECT_EQ(text->text(), *feed.notes);
    QWidget* host = WindowHost::window(UpdateView::windowID);
    EXPECT_LT(host->height(), 500);
    picture("available-long-notes");
}

} // namespace
} // namespace dormio

#include "UpdateViewTests.moc"
