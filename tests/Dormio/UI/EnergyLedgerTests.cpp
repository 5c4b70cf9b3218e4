// The "Energy by app" panel over a store of the test's making: the rows and their bars, the footnote, and
// the explanation with its "Open at Login" button for a night that was not sampled.
#include "Dormio/Core/Toast.h"
#include "Dormio/UI/Kit/Buttons.h"
#include "Dormio/UI/Kit/FilledBar.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Pages/EnergyLedger.h"
#include "DormioKit/EnergyJson.h"
#include "FakePlatform.h"
#include "KitTest.h"
#include "StoreTests.h"

#include <QTest>

namespace dormio::testing {
namespace {

// Each test makes its store on the fake platform, so the login-item service and its refusals are
// under the test's control.
class EnergyLedgerTest : public StoreTest {
protected:
    FakePlatform fake;

    // Switches the store into demo mode and gives it energy shares for one night id only. Any
    // night with a different id then has no shares and shows as not sampled.
    Store& storeWithShares(const std::string& night, std::vector<EnergyShare> shares) {
        Store& s = makeStore(fake.platform());
        s.dormioDemo().setDemo(true);
        s.dormioDemo().setDemoEnergy({{night, std::move(shares)}});
        return s;
    }

    // Builds a battery night 8 hours long. With readings it falls from 92 to 81 over the night;
    // without them it has a battery but no readings, which changes the footnote the panel picks.
    static Night nightWithBattery(bool readings) {
        Night night;
        night.id = "2024-03-05";
        night.start = Date{1709592060};
        night.end = night.start + 8 * 3600;
        night.hasBattery = true;
        if (readings) night.battery = {{night.start, 92}, {night.end, 81}};
        return night;
    }

    // Collects every Label below the widget at any depth, since findChildren searches recursively
    // by default.
    static std::vector<const Label*> labels(const QWidget& widget) {
        std::vector<const Label*> found;
        for (const QWidget* child : widget.findChildren<QWidget*>())
            if (const auto* label = dynamic_cast<const Label*>(child)) found.push_back(label);
        return found;
    }

    // Matches on a label's start, so a sentence can be checked by its opening words or in full.
    static bool says(const QWidget& widget, const QString& start) {
        for (const Label* label : labels(widget))
            if (label->text().startsWith(start)) return true;
        return false;
    }

    // Finds the button by its object name. Returns nullptr when the panel offers no such button.
    static QAbstractButton* openAtLogin(const QWidget& widget) {
        return widget.findChild<QAbstractButton*>(QStringLiteral("openAtLogin"));
    }
};

// The bar width is share over largest times a 64-point frame, never below 2. For example, 0.01 of
// 0.5 gives 1.28, which is raised to 2, and a zero largest share also gives 2.
TEST(EnergyBar, TheLargestShareFillsTheFrameAndNoneIsUnderTwoPoints) {
    struct Case {
        double share, largest, width;
    };
    for (const Case c :
         {Case{0.5, 0.5, 64}, Case{0.25, 0.5, 32}, Case{0.01, 0.5, 2}, Case{0, 0, 2}, Case{0, 0.4, 2}})
        EXPECT_DOUBLE_EQ(energyBarWidth(c.share, c.largest), c.width) << c.share << " of " << c.largest;
}

TEST_F(EnergyLedgerTest, ShowsTheSixLargestAppsWithTheFootnoteOfTheNight) {
    // Nine shares, from 0.4 down by 0.04 to 0.08, so the six largest are App 0 to App 5 in order.
    std::vector<EnergyShare> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back(
            {.key = "app" + std::to_string(i), .name = "App " + std::to_string(i), .share = 0.4 - i * 0.04});
    struct Case {
        bool readings;
        const char* footnote;
    };
    for (const Case c : {Case{true, "Battery used, split by each app\u2019s share"},
                         Case{false, "Share of the energy Dormio measured for apps running as you."}}) {
        const Night night = nightWithBattery(c.readings);
        Store& s = storeWithShares(night.id, nine);
        const EnergyLedger ledger(s, night);
        ASSERT_EQ(ledger.shown().size(), 6u);
        EXPECT_EQ(ledger.shown().front().name, "App 0");
        EXPECT_EQ(ledger.shown().back().name, "App 5");
        EXPECT_TRUE(says(ledger, "App 5"));
        EXPECT_FALSE(says(ledger, "App 6"));
        EXPECT_TRUE(says(ledger, QString::fromUtf8(c.footnote))) << c.footnote;
        // A sampled night has shares, so there is nothing to explain and no "Open at Login"
        // button.
        EXPECT_EQ(openAtLogin(ledger), nullptr);
    }
}

// Measured from /proc, the footnote says what that is: every process's processor time, the system's and
// other users' included, which every user may read where /proc is mounted as it is by default.
TEST_F(EnergyLedgerTest, MeasuredFromProcTheFootnoteSaysWhatWasMeasured) {
    EnergyFile file;
    const Night sampled = nightWithBattery(true);
    // One sample taken 600 seconds into the night. Firefox has an app entry and cron does not, yet
    // both are expected among the rows.
    file.samples = {{sampled.start + 600, {{"/usr/bin/firefox", 1200}, {"/usr/sbin/cron", 30}}}};
    file.apps = {{"/usr/bin/firefox", {"firefox", "/usr/bin/firefox"}}};
    writeFile(supportDir() + "/energy.json", *encodeEnergyFile(file));
    // This test uses the real system platform rather than the fake, so the store measures from
    // /proc. It stops here if /proc is not a data source.
    Store& s = makeStore(Platform::system());
    ASSERT_TRUE(s.dataSources().proc);
    struct Case {
        bool readings;
        const char* footnote;
    };
    for (const Case c : {Case{true, "Battery used, split by each app’s share of the processor time Dormio "
                                    "measured. The system’s processes and other users’ count too; the "
                                    "kernel’s own threads don’t."},
                         Case{false, "Share of the processor time Dormio measured for every process, the "
                                     "system’s and other users’ included."}}) {
        const EnergyLedger ledger(s, nightWithBattery(c.readings));
        ASSERT_EQ(ledger.shown().size(), 2u);
        EXPECT_TRUE(says(ledger, QString::fromUtf8(c.footnote))) << c.footnote;
        // The demo's energy wording must not appear when the figures are processor time from
        // /proc.
        EXPECT_FALSE(says(ledger, "Share of the energy")) << c.footnote;
    }
}

TEST_F(EnergyLedgerTest, ANightNotSampledExplainsWhyAndOffersToOpenAtLogin) {
    struct Case {
        const char* what;
        LoginItemStatus before;
        std::optional<std::string> refusal;
        bool button, toast, buttonAfter;
    };
    // The button shows only while the app is not yet registered to open at login. The toast
    // appears only on success, and the button stays only when registration is refused.
    const Case cases[] = {
        {"already opening at login", LoginItemStatus::enabled, std::nullopt, false, false, false},
        {"registration succeeds", LoginItemStatus::notRegistered, std::nullopt, true, true, false},
        {"registration fails", LoginItemStatus::notRegistered, "denied", true, false, true},
    };
    for (const Case& c : cases) {
        fake.loginItem->state = c.before;
        fake.loginItem->refusal = c.refusal;
        // Shares are keyed to a different night id, so the night shown here counts as not sampled.
        Store& s = storeWithShares("another night", {});
        s.setLoginItem(c.before == LoginItemStatus::enabled); // the store reads the service's state
        // Clears any requests the store's setup made, so the check below counts only the click's
        // request.
        fake.loginItem->requests.clear();
        // A "before" toast is already up, so a failed registration leaves that text current and is
        // not mistaken for the success toast.
        toast.show(QStringLiteral("before"), QStringLiteral("bell"));

        EnergyLedger ledger(s, nightWithBattery(true));
        ledger.show();
        EXPECT_TRUE(says(ledger, QStringLiteral("Dormio wasn\u2019t sampling during this night."))) << c.what;
        EXPECT_TRUE(says(ledger, QStringLiteral("Per-app energy is only measured while Dormio runs.")))
            << c.what;
        ASSERT_EQ(openAtLogin(ledger) != nullptr, c.button) << c.what;
        if (!c.button) continue;

        QTest::mouseClick(openAtLogin(ledger), Qt::LeftButton);
        // The click asks to enable opening at login exactly once, whether the service then agrees
        // or refuses.
        EXPECT_EQ(fake.loginItem->requests, std::vector<bool>{true}) << c.what;
        const bool toasted =
            toast.current() && toast.current()->text == QStringLiteral("Dormio will open at login");
        EXPECT_EQ(toasted, c.toast) << c.what;
        if (toasted) {
            EXPECT_EQ(toast.current()->symbol, QStringLiteral("power"));
        }
        // Lets the panel react to the changed login-item state before the button is checked again.
        QCoreApplication::processEvents();
        EXPECT_EQ(openAtLogin(ledger) != nullptr, c.buttonAfter) << c.what;
    }
}

// The scripted demo's sample nights build the night page before their energy shares are in.
TEST_F(EnergyLedgerTest, SharesThatComeAfterThePanelShowInIt) {
    const Night night = nightWithBattery(true);
    Store& s = storeWithShares("another night", {});
    EnergyLedger ledger(s, night);
    ledger.show();
    ASSERT_TRUE(says(ledger, QStringLiteral("Dormio wasn\u2019t sampling during this night.")));

    // New demo shares for this night arrive after the panel is built. Processing events must
    // replace the explanation with the rows.
    s.dormioDemo().setDemoEnergy({{night.id, {EnergyShare{"music", "Music", "/Music.app", 9000, 1, 3}}}});
    QCoreApplication::processEvents();
    EXPECT_FALSE(says(ledger, QStringLiteral("Dormio wasn\u2019t sampling during this night.")));
    EXPECT_TRUE(says(ledger, QStringLiteral("Music")));
}

// In its 320-point column beside the logbook, every sentence of the card shows whole, wrapped where it must;
// only an app's name may be cut.
TEST_F(EnergyLedgerTest, ItsSentencesWrapWithinItsColumn) {
    const std::vector<EnergyShare> shares{{.key = "/usr/bin/music", .name = "Music", .share = 0.12}};
    const Night night = nightWithBattery(true);
    Store& s = storeWithShares(night.id, shares);
    for (const bool sampled : {true, false}) {
        // The second pass clears the demo energy and uses a night without readings, so it lays out
        // the not-sampled explanation instead of rows.
        if (!sampled) s.dormioDemo().setDemoEnergy({});
        EnergyLedger ledger(s, sampled ? night : nightWithBattery(false));
        // The panel gets the height it asks for at 320 wide, as its column would give it.
        ledger.resize(320, ledger.heightForWidth(320));
        ledger.show();
        QCoreApplication::processEvents();
        for (const Label* label : labels(ledger)) {
            // Only an app's name may be cut, so the Music row's name is left out of the whole-text
            // check.
            if (label->text() == QStringLiteral("Music")) continue;
            const QString shown = label->shownLines().join(QLatin1Char(' '));
            // A caption shows its text in capitals.
            EXPECT_EQ(shown.simplified().toUpper(), label->text().simplified().toUpper())
                << (sampled ? "sampled" : "not sampled");
            // Each label is at least as tall as its text needs at its width, so no wrapped line is
            // clipped at the bottom.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
        }
    }
}

// The footnote stands a panel's spacing, 12 points, below the last row's hairline.
TEST_F(EnergyLedgerTest, TheFootnoteStandsAPanelsSpacingBelowTheRows) {
    const Night night = nightWithBattery(true);
    Store& s = storeWithShares(night.id, {{.key = "/usr/bin/music", .name = "Music", .share = 0.12}});
    EnergyLedger ledger(s, night);
    ledger.resize(320, ledger.heightForWidth(320));
    ledger.show();
    QCoreApplication::processEvents();
    const QWidget* note = nullptr;
    for (const Label* label : labels(ledger))
        if (label->text().startsWith(QStringLiteral("Battery used"))) note = label;
    // Starts at -1, so the assertion on the note runs even if no bar is found.
    int lastRule = -1;
    for (const QWidget* child : ledger.findChildren<QWidget*>()) // FilledBar is no Q_OBJECT
        if (dynamic_cast<const FilledBar*>(child)) lastRule = std::max(lastRule, child->geometry().bottom());
    ASSERT_TRUE(note);
    // QRect::bottom() is top plus height minus one, hence the extra 1. For example, a bar bottom
    // of 99 and a note at y 112 leaves the 12 rows between them.
    EXPECT_EQ(note->y() - lastRule - 1, 12);
}

TEST_F(EnergyLedgerTest, DrawsIntoTheGallery) {
    // The last share is tiny and has a very long name, to show a 2-point bar and a cut name in the
    // picture.
    const std::vector<EnergyShare> shares{
        {.key = "/usr/lib/firefox", .name = "Firefox", .share = 0.46, .estimatedPercent = 5.1},
        {.key = "/usr/bin/backupd", .name = "backupd", .share = 0.21, .estimatedPercent = 2.3},
        {.key = "/usr/bin/music", .name = "Music", .share = 0.12, .estimatedPercent = 1.3},
        {.key = "pid-812", .name = "a very long process name that has to be cut short", .share = 0.004},
    };
    const Night night = nightWithBattery(true);
    Store& s = storeWithShares(night.id, shares);
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        const test::AppearanceScope scope(appearance);
        for (const bool sampled : {true, false}) {
            if (!sampled) s.dormioDemo().setDemoEnergy({});
            EnergyLedger shown(s, sampled ? night : nightWithBattery(false));
            test::resizeToWidth(shown, 320);
            shown.show();
            // Rendered at scale 2 on the paper colour and saved under a name such as
            // "energy-ledger-rows-light".
            const QImage image = test::render(shown, 2, QColor(Theme::paper));
            EXPECT_TRUE(test::writeGallery(image, QStringLiteral("energy-ledger-%1-%2")
                                                      .arg(sampled ? "rows" : "not-sampled")
                                                      .arg(test::nameOf(appearance))));
            // Puts the shares back, so the next appearance's sampled pass has rows again after the
            // not-sampled pass cleared them.
            s.dormioDemo().setDemoEnergy({{night.id, shares}});
        }
    }
}

} // namespace
} // namespace dormio::testing
