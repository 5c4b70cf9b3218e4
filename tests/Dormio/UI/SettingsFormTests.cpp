// The settings form and the settings window over a store of the test's making: every control's binding,
// what the form shows of settings edited elsewhere, the login item the system refuses, the energy data's
// deletion, "Show Welcome Again", and the window's two layouts drawn for a person to look at.
#include "ChartFixtures.h"
#include "Dormio/Core/EnergyRecorder.h"
#include "Dormio/UI/Kit/Buttons.h"
#include "Dormio/UI/Kit/Headers.h"
#include "Dormio/UI/Kit/Panel.h"
#include "Dormio/UI/Kit/Switch.h"
#include "Dormio/UI/Pages/EnergyLedger.h"
#include "Dormio/UI/Pages/HourText.h"
#include "Dormio/UI/Pages/SettingsForm.h"
#include "Dormio/UI/Pages/SourceTexts.h"
#include "Dormio/UI/Shell/SettingsWindow.h"
#include "DormioKit/EnergyJson.h"
#include "FakePlatform.h"
#include "KitTest.h"
#include "OstrelKit/Ostrel.h"
#include "OstrelKit/Updater/AppBundle.h"
#include "OstrelKit/Updater/Updater.h"
#include "OstrelKit/Windows/UpdateSettingsRows.h"
#include "StoreTests.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace dormio::testing {
namespace {

class SettingsFormTest : public StoreTest {
protected:
    const test::BritishUtcClock clock;
    FakePlatform fake;

    Store& makeFakeStore() { return makeStore(fake.platform()); }

    // The user opens the menu and clicks the entry `steps` below the shown one.
    static void pick(QComboBox* box, int steps) {
        box->showPopup();
        QAbstractItemView* menu = box->view();
        const QModelIndex entry = box->model()->index(box->currentIndex() + steps, 0);
        menu->scrollTo(entry);
        QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, menu->visualRect(entry).center());
        ASSERT_FALSE(menu->isVisible());
    }

    static QStringList entries(const QComboBox* box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }

    static QString note(const SettingsForm& form) { return *form.nightCard()->header()->note(); }

    // An updater over a bundle that names a feed, as an installed copy that updates itself has.
    static std::unique_ptr<Updater> updatableCopy(const QTemporaryDir& folder) {
        const QString bundle = folder.filePath("Dormio.app");
        EXPECT_TRUE(QDir().mkpath(bundle));
        QFile info(bundle + "/Info.json");
        EXPECT_TRUE(info.open(QIODevice::WriteOnly));
        info.write(
            R"({"CFBundleName": "Dormio", "OstrelUpdateFeedURL": "https://dormio.example/feed.json"})");
        info.close();
        return std::make_unique<Updater>(*AppBundle::open(bundle));
    }
};

TEST(HourText, IsTheLocalesClockTextOfTheHour) {
    const test::BritishUtcClock clock;
    for (const auto& [hour, text] : {std::pair{23, "23:00"}, {0, "00:00"}, {7, "07:00"}})
        EXPECT_EQ(hourText(hour), text);
}

TEST_F(SettingsFormTest, TheHeaderStandsAboveTheCardsOnlyWhenAskedFor) {
    Store& store = makeFakeStore();
    for (const bool showHeader : {false, true}) {
        SettingsForm form(store, showHeader);
        QWidget* first = form.layout()->itemAt(0)->widget();
        if (showHeader) {
            ASSERT_EQ(first, form.header());
            EXPECT_EQ(form.header()->kicker()->text(), "Preferences");
            EXPECT_EQ(form.header()->title()->text(), "Settings");
        } else {
            EXPECT_EQ(form.header(), nullptr);
            EXPECT_EQ(first, form.nightCard());
        }
        EXPECT_EQ(form.nightCard()->header()->title(), "Your night");
    }
}

TEST_F(SettingsFormTest, ThePickersOfferTheirHoursAndShowTheDefaultWindow) {
    Store& store = makeFakeStore();
    SettingsForm form(store, false);
    EXPECT_EQ(entries(form.startHour()), QStringList({"17:00", "18:00", "19:00", "20:00", "21:00", "22:00",
                                                      "23:00", "00:00", "01:00", "02:00"}));
    EXPECT_EQ(entries(form.endHour()),
              QStringList({"04:00", "05:00", "06:00", "07:00", "08:00", "09:00", "10:00", "11:00"}));
    EXPECT_EQ(entries(form.sampleMinutes()), QStringList({"2 minutes", "5 minutes", "10 minutes"}));
    EXPECT_EQ(form.startHour()->currentData().toInt(), 23);
    EXPECT_EQ(form.endHour()->currentData().toInt(), 7);
    EXPECT_EQ(form.sampleMinutes()->currentData().toInt(), 5);
    EXPECT_EQ(note(form), "23:00 → 07:00 · 8 h");
}

// One choice is one write of the setting and one read of the log; the form showing the new value writes
// nothing back.
TEST_F(SettingsFormTest, AnHourPickWritesOnceAndReadsTheLogOnce) {
    struct Case {
        const char* key;
        bool start;
        int steps;
        int hour;
        const char* note;
    };
    for (const Case c : {Case{"nightStartHour", true, 2, 1, "01:00 → 07:00 · 6 h"},
                         Case{"nightEndHour", false, 3, 10, "23:00 → 10:00 · 11 h"}}) {
        SCOPED_TRACE(c.key);
        QSettings().clear();
        Store& store = makeFakeStore();
        SettingsForm form(store, false);
        QSignalSpy written(&store, c.start ? &Store::nightStartHourChanged : &Store::nightEndHourChanged);
        int reads = 0;
        QObject::connect(&store, &Store::loadingChanged, [&] { reads += store.loading(); });

        pick(c.start ? form.startHour() : form.endHour(), c.steps);
        EXPECT_EQ(QSettings().value(c.key).toInt(), c.hour);
        EXPECT_EQ(note(form), c.note);
        waitForLogRead();
        EXPECT_EQ(written.count(), 1);
        EXPECT_EQ(reads, 1);
    }
}

TEST_F(SettingsFormTest, AChangeMadeElsewhereIsShownWithoutBeingWrittenAgain) {
    Store& store = makeFakeStore();
    SettingsForm form(store, false);
    QSignalSpy written(&store, &Store::sampleMinutesChanged);
    store.setSampleMinutes(10);
    store.setShowMenuBar(false);
    EXPECT_EQ(written.count(), 1);
    EXPECT_EQ(form.sampleMinutes()->currentData().toInt(), 10);
    EXPECT_FALSE(form.showMenuBar()->isChecked());
}

// Settings edited outside the app: a value no menu offers is the one in use, so its menu shows no entry and
// the note names it; a value that is none shows as the default. Showing either writes nothing, and choosing
// an entry afterwards stores it.
TEST_F(SettingsFormTest, AStoredValueNoMenuOffersSelectsNoEntry) {
    struct Case {
        const char* key;
        QVariant stored;
        const char *start, *end, *minutes; // the entry each menu shows, "" for none
        const char* note;
    };
    for (const Case& c : {
             Case{"nightStartHour", 5, "", "07:00", "5 minutes", "05:00 → 07:00 · 2 h"},
             Case{"nightStartHour", "16", "", "07:00", "5 minutes", "16:00 → 07:00 · 15 h"},
             Case{"nightStartHour", "07:00", "23:00", "07:00", "5 minutes", "23:00 → 07:00 · 8 h"},
             Case{"nightStartHour", "1", "01:00", "07:00", "5 minutes", "01:00 → 07:00 · 6 h"},
             Case{"nightEndHour", 12, "23:00", "", "5 minutes", "23:00 → 12:00 · 13 h"},
             Case{"nightEndHour", "3", "23:00", "", "5 minutes", "23:00 → 03:00 · 4 h"},
             Case{"nightEndHour", 24, "23:00", "07:00", "5 minutes", "23:00 → 07:00 · 8 h"},
             Case{"sampleMinutes", 15, "23:00", "07:00", "", "23:00 → 07:00 · 8 h"},
             Case{"sampleMinutes", 1440, "23:00", "07:00", "5 minutes", "23:00 → 07:00 · 8 h"},
             Case{"sampleMinutes", 2147483647, "23:00", "07:00", "5 minutes", "23:00 → 07:00 · 8 h"},
             Case{"sampleMinutes", "ten", "23:00", "07:00", "5 minutes", "23:00 → 07:00 · 8 h"},
             Case{"sampleMinutes", " 10 ", "23:00", "07:00", "10 minutes", "23:00 → 07:00 · 8 h"},
         }) {
        SCOPED_TRACE(c.key + (" stored as " + c.stored.toString().toStdString()));
        QSettings().clear();
        QSettings().setValue(c.key, c.stored);
        Store& store = makeFakeStore();
        SettingsForm form(store, false);
        for (const auto& [menu, shown] : {std::pair{form.startHour(), c.start},
                                          {form.endHour(), c.end},
                                          {form.sampleMinutes(), c.minutes}}) {
            EXPECT_EQ(menu->currentText(), shown);
            EXPECT_EQ(menu->currentIndex() == -1, *shown == '\0');
        }
        EXPECT_EQ(note(form), c.note);
        EXPECT_EQ(QSettings().value(c.key), c.stored);
        waitForLogRead();
    }

    // From no entry, the first entry of the menu is a choice like any other.
    QSettings().clear();
    QSettings().setValue("nightStartHour", 5);
    Store& store = makeFakeStore();
    SettingsForm form(store, false);
    pick(form.startHour(), 1);
    EXPECT_EQ(QSettings().value("nightStartHour").toInt(), 17);
    EXPECT_EQ(form.startHour()->currentText(), "17:00");
    EXPECT_EQ(note(form), "17:00 → 07:00 · 14 h");
    waitForLogRead();
}

TEST_F(SettingsFormTest, TheIntervalIsGreyedOutWhileEnergyIsNotMeasuredAndKeepsItsValue) {
    Store& store = makeFakeStore();
    SettingsForm form(store, false);
    pick(form.sampleMinutes(), 1);
    EXPECT_EQ(store.sampleMinutes(), 10);

    form.trackEnergy()->click();
    EXPECT_FALSE(store.trackEnergy());
    EXPECT_FALSE(QSettings().value("trackEnergy").toBool());
    EXPECT_FALSE(form.sampleMinutes()->isEnabled());
    EXPECT_EQ(form.sampleMinutes()->currentData().toInt(), 10);

    form.trackEnergy()->click();
    EXPECT_TRUE(store.trackEnergy());
    EXPECT_TRUE(form.sampleMinutes()->isEnabled());
    EXPECT_EQ(form.sampleMinutes()->currentData().toInt(), 10);
    store.energy().stop();
}

TEST_F(SettingsFormTest, TheMenuBarToggleWritesTheSetting) {
    Store& store = makeFakeStore();
    SettingsForm form(store, false);
    EXPECT_TRUE(form.showMenuBar()->isChecked());
    form.showMenuBar()->click();
    EXPECT_FALSE(store.showMenuBar());
    EXPECT_FALSE(QSettings().value("showMenuBar").toBool());
    form.showMenuBar()->click();
    EXPECT_TRUE(store.showMenuBar());
}

// The moon's card follows the desktop's answer while it is shown: the menu bar's words before any, the
// panel's tray where there is one, and without a tray a toggle that rests, keeping its value, beside a note
// that sends the user to the Window menu's window.
TEST_F(SettingsFormTest, TheMoonsCardFollowsTheDesktopsTray) {
    Store& store = makeFakeStore();
    SettingsForm form(store, false);
    form.show();
    store.setShowMenuBar(false);
    struct Case {
        std::optional<bool> tray;
        const char* title;
        const char* toggle;
        bool enabled;
        const char* note;
    };
    const Case cases[] = {
        {std::nullopt, "Menu bar", "Show last night’s trace in the menu bar", true,
         "The moon changes when an app is keeping your Mac awake."},
        {false, "Tray", "Show last night’s trace in the panel’s tray", false,
         "Your desktop’s panel has no tray, so the moon can’t show there. "
         "Window\u00A0›\u00A0Tray\u00A0Window opens last night’s "
         "trace instead."},
        {true, "Tray", "Show last night’s trace in the panel’s tray", true,
         "The moon changes when an app is keeping your Mac awake."},
        {false, "Tray", "Show last night’s trace in the panel’s tray", false,
         "Your desktop’s panel has no tray, so the moon can’t show there. "
         "Window\u00A0›\u00A0Tray\u00A0Window opens last night’s "
         "trace instead."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tray ? (*c.tray ? "a tray" : "no tray") : "not asked");
        if (c.tray) store.platform().tray->setAvailable(*c.tray);
        EXPECT_EQ(form.moonCard()->header()->title(), c.title);
        EXPECT_EQ(form.showMenuBar()->text(), c.toggle);
        EXPECT_EQ(form.showMenuBar()->isEnabled(), c.enabled);
        EXPECT_FALSE(form.showMenuBar()->isChecked());
        EXPECT_EQ(form.moonNote()->text(), c.note);
        EXPECT_TRUE(form.moonNote()->isVisible());
        if (c.tray == false) {
            const QString path = SourceTexts::windowMenuPath(store.dataSources());
            EXPECT_EQ(test::widthSplitting(*form.moonNote(), path), std::nullopt)
                << "the menu path on one line";
        }
    }
    EXPECT_FALSE(QSettings().value("showMenuBar").toBool());
}

// The login switch shows what the system holds after each attempt, and the system's words under it.
TEST_F(SettingsFormTest, TheLoginSwitchFollowsTheSystemAndShowsItsRefusal) {
    Store& store = makeFakeStore();
    SettingsForm form(store, false);
    form.show();
    EXPECT_FALSE(form.loginItem()->isChecked());
    EXPECT_FALSE(form.loginMessage()->isVisible());

    fake.loginItem->refusal = "Permission denied";
    form.loginItem()->click();
    EXPECT_EQ(fake.loginItem->requests, std::vector<bool>{true});
    EXPECT_FALSE(form.loginItem()->isChecked());
    EXPECT_TRUE(form.loginMessage()->isVisible());
    EXPECT_EQ(form.loginMessage()->text(), "macOS didn’t accept the change (Permission denied). You can add "
                                           "Dormio in System Settings › General › Login Items.");

    fake.loginItem->refusal.reset();
    fake.loginItem->afterRegistering = LoginItemStatus::requiresApproval;
    form.loginItem()->click();
    EXPECT_FALSE(form.loginItem()->isChecked());
    EXPECT_EQ(form.loginMessage()->text(), "Approve Dormio in System Settings › General › Login Items.");

    fake.loginItem->afterRegistering = LoginItemStatus::enabled;
    form.loginItem()->click();
    EXPECT_TRUE(form.loginItem()->isChecked());
    EXPECT_FALSE(form.loginMessage()->isVisible());
    EXPECT_FALSE(QSettings().contains("loginItemEnabled"));
}

class EnergyDeletionTest : public SettingsFormTest {
protected:
    void SetUp() override {
        SettingsFormTest::SetUp();
        EnergyFile file;
        file.samples = {{currentDate() - 600, {{"firefox", 1200}}},
                        {currentDate() - 300, {{"firefox", 800}}}};
        file.apps = {{"firefox", {"Firefox", std::nullopt}}};
        writeFile(supportDir() + "/energy.json", *encodeEnergyFile(file));
    }
    QString energyPath() const { return supportDir() + "/energy.json"; }

    static QAbstractButton* deleteButton(const QMessageBox& box) {
        for (QAbstractButton* button : box.buttons())
            if (button->text() == "Delete" && box.buttonRole(button) == QMessageBox::DestructiveRole)
                return button;
        return nullptr;
    }
};

TEST_F(EnergyDeletionTest, CancellingChangesNothingAndDeletingClearsTheSamples) {
    for (const bool confirmed : {false, true}) {
        SCOPED_TRACE(confirmed ? "Delete" : "Cancel");
        Store& store = makeFakeStore();
        ASSERT_EQ(store.energy().file().samples.size(), 2u);
        SettingsForm form(store, false);
        form.show();
        QSignalSpy cleared(&store.energy(), &EnergyRecorder::cleared);
        // A night's energy ledger open beside the form follows the deletion.
        const Night night = storedNight("night", currentDate() - 3600, currentDate());
        EnergyLedger ledger(store, night);
        ASSERT_EQ(ledger.shown().size(), 1u);

        form.deleteEnergy()->click();
        QMessageBox* confirmation = form.confirmation();
        ASSERT_NE(confirmation, nullptr);
        EXPECT_TRUE(confirmation->isVisible());
        EXPECT_EQ(confirmation->text(), "Delete all measured energy data?");
        EXPECT_EQ(
            confirmation->informativeText(),
            "Per-app estimates for past nights will disappear. Sleep and wake history is not affected.");
        EXPECT_EQ(confirmation->escapeButton(), confirmation->button(QMessageBox::Cancel));
        for (const QAbstractButton* button : confirmation->buttons())
            EXPECT_TRUE(button->icon().isNull()) << "no stock icon on " << button->text().toStdString();
        QAbstractButton* choice = confirmed ? deleteButton(*confirmation) : confirmation->escapeButton();
        ASSERT_NE(choice, nullptr);
        choice->click();
        QCoreApplication::processEvents();

        EXPECT_EQ(form.confirmation(), nullptr);
        store.energy().flush();
        const auto stored = decodeEnergyFile(readFile(energyPath()));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->samples.size(), confirmed ? 0u : 2u);
        EXPECT_EQ(store.energy().file().samples.size(), confirmed ? 0u : 2u);
        EXPECT_EQ(stored->apps.size(), 1u); // the names stay
        EXPECT_EQ(cleared.count(), confirmed ? 1 : 0);
        EXPECT_EQ(ledger.shown().size(), confirmed ? 0u : 1u);
        EXPECT_EQ(toastText(), confirmed ? "Energy data deleted" : "");
        EXPECT_EQ(toastSymbol(), confirmed ? "trash" : "");
        waitForLogRead();
        this->store.reset();
    }
}

TEST_F(SettingsFormTest, ShowWelcomeAgainClosesTheSettingsWindowOnly) {
    Store& store = makeFakeStore();
    // On the main window's Settings page: the tour shows and no window closes.
    QWidget main;
    main.setObjectName("main");
    auto* page = new SettingsForm(store, true, &main);
    main.show();
    QApplication::setActiveWindow(&main);
    page->showWelcomeAgain()->click();
    EXPECT_TRUE(store.showWelcome());
    EXPECT_TRUE(main.isVisible());

    // In the settings window: that window closes, the main window stays.
    store.setShowWelcome(false);
    SettingsWindow settings(store);
    settings.show();
    QApplication::setActiveWindow(&settings);
    settings.form()->showWelcomeAgain()->click();
    EXPECT_TRUE(store.showWelcome());
    EXPECT_FALSE(settings.isVisible());
    EXPECT_TRUE(main.isVisible());

    // No key window: nothing closes.
    store.setShowWelcome(false);
    settings.show();
    QApplication::setActiveWindow(nullptr);
    settings.form()->showWelcomeAgain()->click();
    EXPECT_TRUE(store.showWelcome());
    EXPECT_TRUE(settings.isVisible());
}

TEST_F(SettingsFormTest, TheWindowKeepsItsSizeAndScrollsTheFormWithoutItsHeader) {
    Store& store = makeFakeStore();
    for (const bool single : {true, false}) {
        SCOPED_TRACE(single ? "single" : "tabs");
        SettingsWindow window(store, single);
        window.show();
        EXPECT_EQ(window.size(), SettingsWindow::fixedSize);
        EXPECT_EQ(window.form()->header(), nullptr);
        EXPECT_EQ(window.tabs() == nullptr, single);
        // The form is longer than the window: it scrolls inside.
        EXPECT_GT(window.scroll()->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(window.scroll()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        if (!single) {
            ASSERT_EQ(window.tabs()->count(), 2);
            EXPECT_EQ(window.tabs()->tabText(0), "General");
            EXPECT_EQ(window.tabs()->tabText(1), "Updates");
        }
    }
}

// The pickers and the tab strip keep Qt's controls for the keyboard and assistive technology, drawn as the
// kit draws its controls: a rounded 6 px frame in the rule's colour on the card, not the desktop style's.
TEST_F(SettingsFormTest, ThePickersAndTabsAreDrawnInTheKitsLook) {
    Store& store = makeFakeStore();
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(test::nameOf(appearance));
        const test::AppearanceScope scope(appearance);
        SettingsWindow window(store, false);
        window.show();
        QComboBox* starts = window.form()->findChildren<QComboBox*>().front();
        const QColor card = Theme::panel.resolve(appearance);
        const QImage image = test::render(*starts, 2, card);
        EXPECT_EQ(test::probe(image, 0.25, 0.25), card) << "a rounded corner";
        EXPECT_TRUE(test::near(test::probe(image, 0.25, starts->height() / 2.0),
                               test::over(Theme::rule.resolve(appearance), card), 3))
            << "the rule's outline";
        EXPECT_TRUE(test::near(test::probe(image, 4, starts->height() / 2.0), card, 1)) << "no fill";
        EXPECT_EQ(starts->height(), 24);

        // The chosen tab stands on a card of the panel's colour inside the strip's wash.
        QTabBar* tabs = window.tabs()->tabBar();
        const QColor paper = Theme::paper.resolve(appearance);
        const QImage strip = test::render(*tabs, 2, paper);
        const QRect chosen = tabs->tabRect(0);
        EXPECT_TRUE(test::near(test::probe(strip, chosen.center().x(), chosen.center().y() - 8),
                               Theme::panel.resolve(appearance), 2));
        EXPECT_TRUE(test::near(test::probe(strip, tabs->tabRect(1).right() - 6, chosen.center().y() - 8),
                               test::over(Theme::wash.resolve(appearance), paper), 2));
    }
}

// Every menu of the form opens as a list inside the strong rule round its window, on all four sides: the long
// hour lists, which scroll, as the short "Sample every" list.
TEST_F(SettingsFormTest, EveryMenuOpensFramedOnAllFourSides) {
    Store& store = makeFakeStore();
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const test::AppearanceScope scope(appearance);
        SettingsWindow window(store, true);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        const QColor rule =
            test::over(Theme::ruleStrong.resolve(appearance), Theme::panel.resolve(appearance));
        const SettingsForm& form = *window.form();
        for (const auto& [name, menu] :
             {std::pair{"Starts", form.startHour()}, std::pair{"Ends", form.endHour()},
              std::pair{"Sample every", form.sampleMinutes()}}) {
            SCOPED_TRACE(::testing::Message() << name << " " << test::nameOf(appearance));
            menu->showPopup();
            QWidget* popup = menu->view()->parentWidget();
            ASSERT_TRUE(popup->isVisible());
            const QImage image = popup->grab().toImage();
            const int right = image.width() - 1, bottom = image.height() - 1;
            const struct {
                const char* side;
                QPoint at;
            } edges[] = {{"leading", {0, bottom / 2}},
                         {"trailing", {right, bottom / 2}},
                         {"top", {right / 2, 0}},
                         {"bottom", {right / 2, bottom}}};
            for (const auto& [side, at] : edges)
                EXPECT_TRUE(test::near(image.pixelColor(at), rule, 3))
                    << side << " edge: " << image.pixelColor(at).name().toStdString();
            menu->hidePopup();
        }
    }
}

// The Updates tab's setting is a switch as the app draws its switches, at the trailing end of its line with
// its title at the leading end: in a copy that updates itself, a click on it turns automatic updates on and
// off, and focus reached with Tab rings it.
TEST_F(SettingsFormTest, TheUpdatesTabsAutomaticUpdateIsTheAppsSwitch) {
    Store& store = makeFakeStore();
    const QTemporaryDir folder;
    const std::unique_ptr<Updater> updater = updatableCopy(folder);
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(test::nameOf(appearance));
        const test::AppearanceScope scope(appearance);
        SettingsWindow window(store, false, *updater);
        window.tabs()->setCurrentIndex(1);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QCheckBox* automatic = window.findChild<UpdateSettingsRows*>()->automatic();
        const QColor card = Theme::panel.resolve(appearance);
        const QSize track = Switch::trackSize;
        // The track ends short of the line's end by the room its focus ring takes.
        const qreal end = automatic->width() - Switch::ringGap;
        const qreal middle = automatic->height() / 2.0;
        for (const bool on : {false, true}) {
            SCOPED_TRACE(on ? "on" : "off");
            if (automatic->isChecked() != on)
                QTest::mouseClick(automatic, Qt::LeftButton, {},
                                  QPoint(int(end) - track.width() / 2, int(middle)));
            ASSERT_EQ(automatic->isChecked(), on);
            EXPECT_EQ(updater->automaticallyDownloads(), on);
            const QImage image = test::render(*automatic, 2, card);
            // The knob at the end the state names, the track bare at the other.
            const qreal knob = on ? end - 9 : end - track.width() + 9;
            const qreal bare = on ? end - track.width() + 6 : end - 6;
            EXPECT_TRUE(test::near(test::probe(image, knob, middle), QColor(Qt::white), 8)) << "the knob";
            EXPECT_TRUE(test::near(test::probe(image, bare, middle),
                                   on ? Theme::indigo.resolve(appearance)
                                      : test::over(Theme::ruleStrong.resolve(appearance), card),
                                   3))
                << "the track";
        }
        // The click left the focus on it without a ring; Tab round to it again shows one.
        const QPointF ring(end - track.width() - 1.25, middle);
        EXPECT_EQ(test::probe(test::render(*automatic, 2, card), ring.x(), ring.y()), card);
        for (int tabs = 0; tabs < 8 && (tabs == 0 || !automatic->hasFocus()); ++tabs)
            QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
        ASSERT_TRUE(automatic->hasFocus());
        EXPECT_NE(test::probe(test::render(*automatic, 2, card), ring.x(), ring.y()), card) << "the ring";
    }
}

// The tests' own program is no bundle and names no feed, as a copy that cannot update itself: its status line
// says so, and the switch shows it off and faded, its click changing nothing, whatever the choice kept.
TEST_F(SettingsFormTest, ACopyThatCannotUpdateShowsItsSwitchOffAndOutOfReach) {
    Store& store = makeFakeStore();
    ASSERT_FALSE(Ostrel::updater().isUpdatable());
    Ostrel::updater().setAutomaticallyDownloads(true);
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(test::nameOf(appearance));
        const test::AppearanceScope scope(appearance);
        SettingsWindow window(store, false);
        window.tabs()->setCurrentIndex(1);
        window.show();
        auto* rows = window.findChild<UpdateSettingsRows*>();
        QCheckBox* automatic = rows->automatic();
        EXPECT_EQ(rows->status()->text(), "This copy of Dormio isn’t set up to update itself.");
        EXPECT_FALSE(automatic->isChecked());
        EXPECT_FALSE(automatic->isEnabled());
        const qreal end = automatic->width() - Switch::ringGap;
        const qreal middle = automatic->height() / 2.0;
        QTest::mouseClick(automatic, Qt::LeftButton, {}, QPoint(int(end) - 9, int(middle)));
        EXPECT_FALSE(automatic->isChecked());
        EXPECT_TRUE(Ostrel::updater().automaticallyDownloads()) << "the choice kept for a copy that can";

        // The knob at the off end, faded with the track it stands on.
        const QColor card = Theme::panel.resolve(appearance);
        const QColor track =
            test::over(Theme::ruleStrong.opacity(Switch::disabledOpacity).resolve(appearance), card);
        const QColor knob =
            test::over(Theme::white.opacity(Switch::disabledOpacity).resolve(appearance), track);
        const QImage image = test::render(*automatic, 2, card);
        EXPECT_TRUE(test::near(test::probe(image, end - Switch::trackSize.width() + 9, middle), knob, 3))
            << "the knob "
            << test::probe(image, end - Switch::trackSize.width() + 9, middle).name().toStdString();
        EXPECT_TRUE(test::near(test::probe(image, end - 6, middle), track, 3)) << "the track";
    }
}

TEST_F(SettingsFormTest, DrawsTheWindowIntoTheGallery) {
    fake.loginItem->refusal = "Permission denied";
    Store& store = makeFakeStore();
    store.setLoginItem(true);
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const test::AppearanceScope scope(appearance);
        for (const bool single : {true, false}) {
            SettingsWindow window(store, single);
            window.show();
            const QString name = QStringLiteral("settings-window-%1-%2").arg(single ? "single" : "tabs");
            EXPECT_TRUE(test::writeGallery(test::render(window, 2), name.arg(test::nameOf(appearance))));
            if (single) continue;
            window.tabs()->setCurrentIndex(1);
            EXPECT_TRUE(test::writeGallery(
                test::render(window, 2),
                QStringLiteral("settings-window-updates-%1").arg(test::nameOf(appearance))));
        }
        // The form's lower half, scrolled into view, on a desktop with a tray and on one without.
        for (const bool tray : {true, false}) {
            store.platform().tray->setAvailable(tray);
            SettingsWindow window(store, true);
            window.show();
            window.scroll()->verticalScrollBar()->setValue(window.scroll()->verticalScrollBar()->maximum());
            EXPECT_TRUE(test::writeGallery(test::render(window, 2),
                                           QStringLiteral("settings-window-scrolled-%1-%2")
                                               .arg(tray ? "tray" : "no-tray", test::nameOf(appearance))));
        }
    }
}

} // namespace
} // namespace dormio::testing
