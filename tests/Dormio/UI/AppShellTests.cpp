#include "Dormio/Core/SingleInstance.h"
#include "Dormio/UI/Shell/DesktopIdentity.h"
#include "TestHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using dormio::SingleInstance;

namespace {

using Outcome = SingleInstance::Claim::Outcome;

// The running copy answers from its own event loop: here a thread's, while the test's thread launches.
TEST(SingleInstance, ASecondLaunchAsksTheRunningCopyToShowItself) {
    QTemporaryDir dir;
    const QString path = dir.filePath("dormio.sock");
    QThread thread;
    thread.start();
    auto* running = new SingleInstance(path);
    running->moveToThread(&thread);
    Outcome first = Outcome::notAnswering;
    QMetaObject::invokeMethod(
        running, [&] { first = running->claim().outcome; }, Qt::BlockingQueuedConnection);
    ASSERT_EQ(first, Outcome::claimed);
    QSignalSpy shown(running, &SingleInstance::activationRequested);

    const SingleInstance::Claim second = SingleInstance(path).claim();
    EXPECT_EQ(second.outcome, Outcome::handedOver);
    EXPECT_EQ(second.runningPid, getpid());
    EXPECT_TRUE(shown.count() == 1 || shown.wait(2000));
    EXPECT_EQ(shown.count(), 1);
    QMetaObject::invokeMethod(
        running, [&] { delete running; }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}

// A copy that listens but never answers, stopped or hung, is told apart from one that answers: here the
// running copy's event loop does not run while the second launch waits.
TEST(SingleInstance, ARunningCopyThatDoesNotAnswerIsNotTakenToHaveShownItself) {
    QTemporaryDir dir;
    const QString path = dir.filePath("dormio.sock");
    SingleInstance running(path, 100);
    ASSERT_EQ(running.claim().outcome, Outcome::claimed);

    const SingleInstance::Claim second = SingleInstance(path, 100).claim();
    EXPECT_EQ(second.outcome, Outcome::notAnswering);
    EXPECT_EQ(second.runningPid, getpid());
    // It keeps its socket: the running copy is still the one.
    EXPECT_TRUE(QFile::exists(path));
}

TEST(SingleInstance, ASocketLeftBehindByAnEndedCopyIsTakenOver) {
    QTemporaryDir dir;
    const QString path = dir.filePath("dormio.sock");
    // The socket file of a copy that crashed: bound once, nobody listening now.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    ASSERT_TRUE(QFile::exists(path));

    SingleInstance next(path, 100);
    EXPECT_EQ(next.claim().outcome, Outcome::claimed);

    SingleInstance later(path, 100);
    EXPECT_NE(later.claim().outcome, Outcome::claimed);
}

TEST(SingleInstance, TheDefaultSocketIsPerUser) {
    dormio::TemporaryHome home;
    EXPECT_EQ(SingleInstance::defaultSocketPath(), home.path("runtime") + "/dormio.sock");
    home.unset("XDG_RUNTIME_DIR");
    EXPECT_TRUE(SingleInstance::defaultSocketPath().contains(QString::number(getuid())));
}

// The tests' settings are named as the application's own, and live in the run's own folder.
TEST(ApplicationIdentity, SettingsAreTheApplicationsAndStayOutOfTheRealHome) {
    const QSettings settings;
    EXPECT_EQ(QCoreApplication::organizationName(), "Dormio");
    EXPECT_EQ(QCoreApplication::applicationName(), "Dormio");
    EXPECT_TRUE(settings.fileName().endsWith("/Dormio/Dormio.conf")) << settings.fileName().toStdString();
    EXPECT_TRUE(settings.fileName().startsWith(QDir::tempPath() + "/")) << settings.fileName().toStdString();
    EXPECT_TRUE(QDir::homePath().startsWith(QDir::tempPath() + "/"));
}

} // namespace

#include "Dormio/Core/DemoData.h"
#include "Dormio/Core/Toast.h"
#include "Dormio/UI/Kit/Buttons.h"
#include "Dormio/UI/Kit/FloatingWindow.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Pages/SettingsForm.h"
#include "Dormio/UI/Shell/DormioApp.h"
#include "Dormio/UI/Shell/KeepsRunningNotice.h"
#include "Dormio/UI/Shell/MainWindow.h"
#include "Dormio/UI/Shell/MenuBarView.h"
#include "Dormio/UI/Shell/MenuCommands.h"
#include "Dormio/UI/Shell/PopupPlace.h"
#include "Dormio/UI/Shell/RootView.h"
#include "Dormio/UI/Shell/SettingsWindow.h"
#include "Dormio/UI/Shell/TrayIcon.h"
#include "Dormio/UI/Shell/TrayPresence.h"
#include "Dormio/UI/Shell/WelcomeView.h"
#include "FakeSessionBus.h"
#include "KitTest.h"
#include "OstrelKit/Ostrel.h"
#include "StoreTests.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTimer>

namespace dormio {
namespace {

using namespace std::chrono_literals;

class AppShellTest : public testing::StoreTest {
protected:
    std::unique_ptr<DormioApp> makeApp() {
        auto app = std::make_unique<DormioApp>(makeStore());
        return app;
    }

    static constexpr int exitedByTimeOut = 99;

    // Runs the application's event loop until something ends it, or for at most `limit`. The time-out
    // belongs to this call alone: left pending, it would end the event loop of a later test.
    static int runEventLoop(std::chrono::milliseconds limit) {
        QTimer timeOut;
        timeOut.setSingleShot(true);
        QObject::connect(&timeOut, &QTimer::timeout, [] { QCoreApplication::exit(exitedByTimeOut); });
        timeOut.start(limit);
        return QApplication::exec();
    }
};

TEST_F(AppShellTest, TheMainWindowIsTitledByItsPage) {
    auto app = makeApp();
    MainWindow* window = app->mainWindow();
    EXPECT_EQ(window->windowTitle(), "Last Night");
    EXPECT_EQ(window->objectName(), "main");
    window->show();
    // The least content is the whole client area, menu bar included, as the snapshots capture it.
    EXPECT_EQ(window->minimumSize(), QSize(1020, 680));
    EXPECT_GE(window->width(), 1020);
    EXPECT_GE(window->height(), 680);
    store->go(Page::battery);
    EXPECT_EQ(window->windowTitle(), "Battery");
}

// The kit's windows take the brand from the launch: the theme's own two colours, the same in either
// appearance.
TEST_F(AppShellTest, TheLaunchHandsTheKitTheThemesBrandColours) {
    const test::AppearanceScope dark(Appearance::dark);
    auto app = makeApp();
    app->launch();
    EXPECT_EQ(Ostrel::brand(), (QList<QColor>{QColor(Theme::brandIndigo), QColor(Theme::brandRose)}));
}

TEST_F(AppShellTest, ClosingTheLastWindowLeavesTheApplicationRunning) {
    auto app = makeApp();
    app->mainWindow()->show();
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
    QTimer::singleShot(0, app->mainWindow(), &QWidget::close);
    EXPECT_EQ(runEventLoop(300ms), exitedByTimeOut); // closing would have ended the loop with 0
    EXPECT_FALSE(app->mainWindow()->isVisible());

    app->showMainWindow();
    EXPECT_TRUE(app->mainWindow()->isVisible());
}

TEST_F(AppShellTest, AFirstNormalStartReadsTheLogAndShowsTheWelcome) {
    writeLog(testing::recentNights(2));
    auto app = makeApp();
    app->mainWindow()->show();
    app->start();
    EXPECT_TRUE(store->loading());
    EXPECT_TRUE(store->showWelcome());
    WelcomeView* welcome = app->mainWindow()->rootView()->welcome();
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(welcome->isVisible());
    waitForLogRead();
    EXPECT_EQ(store->nights().size(), 2u);

    // Finishing records the tour as seen before it stops being asked for.
    std::optional<bool> doneWhenClosed;
    QObject::connect(store.get(), &Store::showWelcomeChanged,
                     [&] { doneWhenClosed = QSettings().value("welcomeDone").toBool(); });
    welcome->skipButton()->click();
    EXPECT_EQ(doneWhenClosed, true);
    EXPECT_FALSE(store->showWelcome());
    EXPECT_TRUE(store->welcomeDone());
}

// "Welcome to Dormio" in the Help menu, and "Show Welcome Again" in the settings window with the main window
// closed: the settings window goes, and the tour shows over the main window, on screen again.
TEST_F(AppShellTest, TheTourAskedForFromAMenuOrTheSettingsWindowShowsOverTheMainWindow) {
    auto app = makeApp();
    store->setWelcomeDone(true);
    app->mainWindow()->show();
    app->mainWindow()->commands()->welcome->trigger();
    ASSERT_NE(app->mainWindow()->rootView()->welcome(), nullptr);
    EXPECT_TRUE(app->mainWindow()->rootView()->welcome()->isVisible());
    app->mainWindow()->rootView()->welcome()->skipButton()->click();
    EXPECT_FALSE(store->showWelcome());

    app->mainWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app->showSettings();
    const QPointer<SettingsWindow> settings = app->settingsWindow();
    QApplication::setActiveWindow(settings);
    settings->form()->showWelcomeAgain()->click();
    EXPECT_TRUE(store->showWelcome());
    EXPECT_TRUE(settings.isNull() || !settings->isVisible());
    ASSERT_NE(app->mainWindow(), nullptr);
    EXPECT_TRUE(app->mainWindow()->isVisible());
    ASSERT_NE(app->mainWindow()->rootView()->welcome(), nullptr);
    EXPECT_TRUE(app->mainWindow()->rootView()->welcome()->isVisible());
}

TEST_F(AppShellTest, ALaterStartShowsNoWelcome) {
    auto app = makeApp();
    store->setWelcomeDone(true);
    app->start();
    EXPECT_FALSE(store->showWelcome());
    EXPECT_EQ(app->mainWindow()->rootView()->welcome(), nullptr);
    waitForLogRead();
}

TEST_F(AppShellTest, TheMoonChangesWhileAnAppHoldsTheMacAwake) {
    auto app = makeApp();
    TrayIcon* tray = app->trayIcon();
    EXPECT_EQ(tray->symbol(), "moon.zzz");
    DemoData::apply(*store);
    EXPECT_EQ(tray->symbol(), "moon.haze");
    store->setLive({});
    EXPECT_EQ(tray->symbol(), "moon.zzz");
}

// The panel's colour is not the app's: the moon shows against a white panel and a black one alike, and a
// context click offers the panel's small menu.
TEST_F(AppShellTest, TheMoonReadsOnALightAndADarkPanelAndHasAMenu) {
    for (const QString& symbol : {TrayIcon::symbolName(false), TrayIcon::symbolName(true)}) {
        const QIcon moon = TrayIcon::moon(symbol);
        EXPECT_TRUE(moon.isMask());
        const QPixmap pixmap = moon.pixmap(22, 22, QIcon::Normal);
        for (const QColor panel : {QColor(Qt::white), QColor(Qt::black), QColor(0x30, 0x30, 0x30)}) {
            QImage image(pixmap.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(panel);
            QPainter painter(&image);
            painter.drawPixmap(0, 0, pixmap);
            painter.end();
            int standingOut = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor seen = image.pixelColor(x, y);
                    standingOut += std::abs(seen.lightness() - panel.lightness()) > 120;
                }
            EXPECT_GT(standingOut, 20) << symbol.toStdString() << " on " << panel.name().toStdString();
        }
    }
    auto app = makeApp();
    QStringList items;
    for (const QAction* action : app->trayIcon()->menu()->actions())
        if (!action->isSeparator()) items << action->text();
    EXPECT_EQ(items, (QStringList{"Open Dormio", "Refresh", "Quit"}));
}

// Under a tray at the top, above one at the bottom, and its card whole on the screen wherever the icon sits.
TEST_F(AppShellTest, TheMenuBarWindowOpensAtTheIconAndStaysOnScreen) {
    auto app = makeApp();
    TrayIcon* tray = app->trayIcon();
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize icon(22, 22);
    const QPoint corners[] = {room.topLeft(), room.topRight() - QPoint(icon.width() - 1, 0),
                              room.bottomLeft() - QPoint(0, icon.height() - 1),
                              room.bottomRight() - QPoint(icon.width() - 1, icon.height() - 1),
                              room.center()};
    for (const QPoint corner : corners) {
        SCOPED_TRACE(::testing::Message() << corner.x() << "," << corner.y());
        tray->togglePopup(QRect(corner, icon));
        FloatingWindow* popup = tray->popup();
        ASSERT_TRUE(popup->isVisible());
        const QRect card = popup->card().translated(popup->pos());
        EXPECT_TRUE(room.contains(card)) << card.x() << "," << card.y();
        EXPECT_EQ(card.width(), MenuBarView::fixedWidth);
        tray->togglePopup(QRect(corner, icon));
        EXPECT_FALSE(popup->isVisible());
    }
}

// The first click after the launch, the one every new user makes, at a tray in each corner: the whole card
// next to the icon, below a tray at the top and above one at the bottom, none of it off the screen.
TEST_F(AppShellTest, TheFirstClickOpensTheTraysWindowWholeNextToItsIcon) {
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size(22, 22);
    struct Case {
        const char* corner;
        QRect icon;
        bool below;
    };
    const Case cases[] = {
        {"top left", QRect(room.topLeft(), size), true},
        {"top right", QRect(QPoint(room.right() - 21, room.top()), size), true},
        {"bottom left", QRect(QPoint(room.left(), room.bottom() - 21), size), false},
        {"bottom right", QRect(room.bottomRight() - QPoint(21, 21), size), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.corner);
        auto app = makeApp();
        DemoData::apply(*store);
        TrayIcon* tray = app->trayIcon();
        tray->togglePopup(c.icon);
        FloatingWindow* popup = tray->popup();
        ASSERT_TRUE(popup->isVisible());
        const QRect card = popup->card().translated(popup->pos());
        EXPECT_EQ(card.size(), tray->content()->size());
        EXPECT_GT(card.height(), 200) << "the card holds the night and its holders";
        EXPECT_TRUE(room.contains(card))
            << card.x() << "," << card.y() << " " << card.width() << "x" << card.height();
        if (c.below)
            EXPECT_EQ(card.top(), c.icon.bottom() + 1 + PopupPlace::gap);
        else
            EXPECT_EQ(card.bottom(), c.icon.top() - 1 - PopupPlace::gap);
        app.reset();
        store.reset();
    }
}

// The screen here is smaller than the main window: with no room beside it, the window menu's window stands
// at the screen's top right corner, as a tray's window does, whole on the screen.
TEST_F(AppShellTest, TheWindowMenusWindowStandsAtTheScreensEdgeWhereNoneIsBesideTheMainWindow) {
    auto app = makeApp();
    MainWindow* main = app->mainWindow();
    main->show();
    const QRect room = main->screen()->availableGeometry();
    ASSERT_GT(main->frameGeometry().width() + 2 * MenuBarView::fixedWidth, room.width());
    main->commands()->menuBarWindow->trigger();
    FloatingWindow* popup = app->trayIcon()->popup();
    ASSERT_TRUE(popup->isVisible());
    const QRect card = popup->card().translated(popup->pos());
    EXPECT_EQ(card.topRight(), room.topRight());
    EXPECT_TRUE(room.contains(card));
}

TEST_F(AppShellTest, WithoutATrayTheSettingIsLeftAlone) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()); // the offscreen platform has none
    auto app = makeApp();
    EXPECT_EQ(store->platform().tray->available(), false) << "the application asks the desktop";
    EXPECT_FALSE(app->trayIcon()->isShown());
    EXPECT_TRUE(store->showMenuBar());
    store->setShowMenuBar(false);
    store->setShowMenuBar(true);
    EXPECT_TRUE(store->showMenuBar());
    EXPECT_FALSE(app->trayIcon()->isShown());
}

TEST_F(AppShellTest, WithoutATrayTheMenuBarWindowOpensFromTheMainWindow) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    auto app = makeApp();
    app->mainWindow()->show();
    DormioCommands* commands = app->mainWindow()->commands();
    EXPECT_TRUE(commands->windowMenu->isVisible());

    commands->menuBarWindow->trigger();
    FloatingWindow* popup = app->trayIcon()->popup();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->isAncestorOf(app->trayIcon()->content()));
    commands->menuBarWindow->trigger();
    EXPECT_FALSE(popup->isVisible());

    // Its button brings the main window forward.
    commands->menuBarWindow->trigger();
    app->trayIcon()->content()->openButton()->click();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(app->mainWindow()->isVisible());
}

// The moon and the Window menu's window take turns as the desktop's tray comes and goes: the icon while
// there is a tray and the setting is on, the Window menu while there is none.
TEST_F(AppShellTest, TheWindowMenuStandsInForAMissingTray) {
    auto app = makeApp();
    app->mainWindow()->show();
    PanelTray& tray = *store->platform().tray;
    const QAction* windowMenu = app->mainWindow()->commands()->windowMenu;
    struct Case {
        bool tray, setting;
        bool icon, menu;
    };
    for (const Case c :
         {Case{true, true, true, false}, Case{true, false, false, false}, Case{false, true, false, true},
          Case{true, true, true, false}, Case{false, false, false, true}}) {
        SCOPED_TRACE(::testing::Message() << "tray " << c.tray << ", setting " << c.setting);
        store->setShowMenuBar(c.setting);
        tray.setAvailable(c.tray);
        EXPECT_EQ(app->trayIcon()->isShown(), c.icon);
        EXPECT_EQ(windowMenu->isVisible(), c.menu);
    }
}

// A tray that comes after the start, an extension switched on or a panel restarted, and goes again: the
// moon, the Window menu and the settings' tray card follow, without a restart. Qt shows no tray here; its
// answer is that of its tray on the session bus, a watcher with a tray registered as its host.
TEST_F(AppShellTest, TheMoonAndTheSettingsFollowATrayThatComesAndGoes) {
    testing::FakeSessionBus bus;
    ASSERT_TRUE(bus.running());
    auto app = makeApp();
    app->mainWindow()->show();
    app->showSettings();
    const SettingsForm* form = app->settingsWindow()->form();
    const QAction* windowMenu = app->mainWindow()->commands()->windowMenu;
    PanelTray& tray = *store->platform().tray;
    const TrayPresence presence(tray, nullptr, bus.connection(),
                                [&] { return bus.statusNotifierHost().value_or(false); });
    ASSERT_EQ(tray.available(), false);
    const QString noTray = form->moonNote()->text();
    struct Step {
        const char* what;
        std::optional<bool> host;
    };
    for (const Step& step : {Step{"a panel with a tray starts", true}, Step{"its tray leaves", false},
                             Step{"a tray registers again", true}, Step{"the panel ends", std::nullopt}}) {
        SCOPED_TRACE(step.what);
        const bool there = step.host.value_or(false);
        QSignalSpy told(&tray, &PanelTray::availableChanged);
        bus.statusNotifierWatcher(step.host);
        ASSERT_TRUE(told.wait(5000));
        EXPECT_EQ(tray.available(), there);
        EXPECT_EQ(app->trayIcon()->isShown(), there);
        EXPECT_EQ(windowMenu->isVisible(), !there);
        EXPECT_EQ(form->showMenuBar()->isEnabled(), there);
        EXPECT_EQ(form->moonNote()->text() == noTray, !there);
    }
}

// Without a tray nothing shows that Dormio still runs once its window is closed: the first close says so,
// and how to open the window again, and the settings keep that it was said. With a tray the moon says it.
TEST_F(AppShellTest, WithoutATrayTheFirstCloseSaysThatDormioKeepsRunning) {
    struct Case {
        const char* what;
        bool tray, saidBefore;
        bool says;
    };
    for (const Case& c :
         {Case{"no tray", false, false, true}, Case{"no tray, said before", false, true, false},
          Case{"a tray", true, false, false}}) {
        SCOPED_TRACE(c.what);
        QSettings().clear();
        auto app = makeApp();
        if (c.saidBefore) store->setKeepsRunningNoticeShown(true);
        store->platform().tray->setAvailable(c.tray);
        app->mainWindow()->show();
        app->mainWindow()->close();
        QMessageBox* box = app->keepsRunningNotice()->box();
        EXPECT_EQ(box != nullptr, c.says);
        EXPECT_EQ(QSettings().value("keepsRunningNoticeShown").toBool(), c.says || c.saidBefore);
        if (box) {
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(box->windowTitle(), "Dormio");
            EXPECT_EQ(box->windowModality(), Qt::NonModal) << "the settings window stays in reach beside it";
            EXPECT_EQ(box->text(), "Dormio is still running");
            EXPECT_EQ(
                box->informativeText(),
                "It keeps watching in the background, so that in the morning it can tell you what "
                "happened overnight. Your desktop’s panel has no tray to show it in: to see this window "
                "again, open Dormio from your desktop’s applications.");
            ASSERT_EQ(box->buttons().size(), 1);
            box->buttons().front()->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(app->keepsRunningNotice()->box(), nullptr);
        }
        EXPECT_FALSE(app->mainWindow()->isVisible());
        app.reset();
        store.reset();
    }
}

// Said once, never again: not at the next close, nor at a close in the next run.
TEST_F(AppShellTest, ThatDormioKeepsRunningIsSaidOnlyOnce) {
    for (const int run : {1, 2}) {
        SCOPED_TRACE(::testing::Message() << "run " << run);
        auto app = makeApp();
        for (const int close : {1, 2}) {
            SCOPED_TRACE(::testing::Message() << "close " << close);
            app->showMainWindow();
            app->mainWindow()->close();
            QMessageBox* box = app->keepsRunningNotice()->box();
            EXPECT_EQ(box != nullptr, run == 1 && close == 1);
            if (box) box->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        app.reset();
        store.reset();
    }
}

// The window closed or only hidden: "Open Dormio" shows the one main window, never a second one.
TEST_F(AppShellTest, OpenDormioShowsTheMainWindowHiddenOrClosed) {
    auto app = makeApp();
    MainWindow* main = app->mainWindow();
    MenuBarView* menu = app->trayIcon()->content();
    const auto mainWindows = [] {
        int count = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            count += qobject_cast<MainWindow*>(window) != nullptr;
        return count;
    };
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "hidden");
        main->show();
        closed ? void(main->close()) : main->hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(main->isVisible());
        menu->openButton()->click();
        EXPECT_EQ(app->mainWindow(), main);
        EXPECT_TRUE(main->isVisible());
        EXPECT_EQ(mainWindows(), 1);
    }
}

} // namespace
} // namespace dormio

// The application icon is the icon theme's entry for the app where one is installed (here a plain red square
// of one size, so that it is told from the app's own), else the app's own moon at the window icon's sizes.
TEST(ApplicationIdentity, TheWindowIconIsTheInstalledIconElseTheAppsOwn) {
    QTemporaryDir installed;
    const QString folder = installed.filePath("hicolor/48x48/apps");
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage red(48, 48, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(folder + "/" + dormio::DesktopIdentity::entryName() + ".png"));
    // What the system's hicolor theme says of its folders, in short.
    QFile index(installed.filePath("hicolor/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
    index.close();
    QTemporaryDir empty;
    struct Case {
        const char* name;
        QString searched;
        QColor centre; // the middle of the 48-pixel picture
        int largest;
    };
    for (const Case& c : {Case{"installed", installed.path(), Qt::red, 48},
                          Case{"not installed", empty.path(), QColor(0xf8, 0xdd, 0x8e), 256}}) {
        const QIcon icon = dormio::DesktopIdentity::applicationIcon({c.searched});
        int largest = 0;
        for (const QSize size : icon.availableSizes())
            largest = std::max(largest, size.width());
        EXPECT_EQ(largest, c.largest) << c.name;
        const QImage picture = icon.pixmap(48).toImage();
        ASSERT_EQ(picture.size(), QSize(48, 48)) << c.name;
        // The moon's lit part covers the middle of the app's own picture.
        const QColor centre = picture.pixelColor(20, 30);
        EXPECT_LT(std::abs(centre.red() - c.centre.red()) + std::abs(centre.green() - c.centre.green()) +
                      std::abs(centre.blue() - c.centre.blue()),
                  60)
            << c.name << ": " << centre.name().toStdString();
    }
}

TEST(ApplicationIdentity, TheWindowsBelongToTheDesktopEntry) {
    dormio::DesktopIdentity::install();
    EXPECT_EQ(QGuiApplication::desktopFileName(), "app.dormio.Dormio");
    EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
    EXPECT_EQ(QGuiApplication::windowIcon().availableSizes().size(), 8);
}
