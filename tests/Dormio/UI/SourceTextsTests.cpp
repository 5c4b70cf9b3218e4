// The texts that say where the data comes from, as each kind of store names its sources: the sample data,
// the fixture files, the real Linux platform and a test's fakes; and the pages that show them following a
// store whose sources change.
#include "Dormio/Core/DemoData.h"
#include "Dormio/UI/Kit/Buttons.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Pages/MomentRow.h"
#include "Dormio/UI/Pages/MomentsLog.h"
#include "Dormio/UI/Pages/NightBody.h"
#include "Dormio/UI/Pages/NightPage.h"
#include "Dormio/UI/Pages/SourceTexts.h"
#include "FakePlatform.h"
#include "StoreTests.h"

#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace dormio::testing {
namespace {

struct SourceText {
    const char* what;
    std::function<QString(const DataSources&)> text;
    const char* macWords;
    const char* linuxWords;
    bool DataSources::*layer = &DataSources::journal; // the layer whose words it takes
};

const SourceText sourceTexts[] = {
    {"loading kicker", SourceTexts::loadingKicker, "Reading pmset -g log", "Reading the system journal"},
    {"loading line", SourceTexts::loadingLine, "Reading your Mac’s power log…",
     "Reading your Mac’s system journal…"},
    {"empty night", [](const DataSources& s) { return SourceTexts::noNightsYet(s, "23:00", "07:00"); },
     "macOS keeps about a week of sleep history. Once your Mac spends a night between 23:00 and 07:00 on "
     "record, its trace appears here.",
     "Dormio reads a week of sleep history from the system journal. Once your Mac spends a night between "
     "23:00 and 07:00 on record, its trace appears here."},
    {"empty history", SourceTexts::noHistoryYet,
     "Nights appear here as macOS records them. Dormio also keeps each night it reads, so history grows past "
     "the week macOS keeps.",
     "Nights appear here as the system journal records them. Dormio also keeps each night it reads, so "
     "history grows past the week it reads from the journal."},
    {"record", SourceTexts::recordKicker, "pmset record · ", "journal record · "},
    {"record button", SourceTexts::showRecord, "Show what pmset recorded", "Show what the journal recorded"},
    {"live footnote", SourceTexts::liveFootnote,
     "Read from pmset -g assertions every 30 seconds. Quitting asks the app to close normally, so it can "
     "save "
     "your work first.",
     "Read from logind’s inhibitor locks every 30 seconds. Quitting asks the app to close normally, so it "
     "can save your work first."},
    {"night window", SourceTexts::nightWindowNote,
     "Dormio reads this window of each night from macOS’s power log.",
     "Dormio reads this window of each night from the system journal."},
    {"energy", SourceTexts::energyNote,
     "Per-app numbers are estimates and only cover time when Dormio was running. Sleep, wakes and what kept "
     "it up come from macOS’s own log and work regardless.",
     "Per-app numbers are estimates and only cover time when Dormio was running. Sleep, wakes and what kept "
     "it up come from the system journal and work regardless."},
    {"privacy", SourceTexts::privacyNote,
     "Everything stays on this Mac. Dormio only reads pmset output and process counters; it never changes "
     "power settings and needs no admin password.",
     "Everything stays on this Mac. Dormio only reads the system journal, UPower’s history, logind’s "
     "inhibitor locks and process counters; it never changes power settings and needs no admin password."},
    {"welcome", SourceTexts::welcomeReads,
     "Dormio reads macOS’s own power log and draws each night as a trace: when it slept, every time it woke, "
     "and what kept it up.",
     "Dormio reads the system journal and draws each night as a trace: when it slept, every time it woke, "
     "and what kept it up."},
    {"energy footnote, battery used",
     [](const DataSources& s) { return SourceTexts::energyFootnote(s, true); },
     "Battery used, split by each app’s share of the energy Dormio measured. macOS’s own processes aren’t "
     "visible without admin rights.",
     "Battery used, split by each app’s share of the processor time Dormio measured. The system’s processes "
     "and other users’ count too; the kernel’s own threads don’t.",
     &DataSources::proc},
    {"energy footnote", [](const DataSources& s) { return SourceTexts::energyFootnote(s, false); },
     "Share of the energy Dormio measured for apps running as you.",
     "Share of the processor time Dormio measured for every process, the system’s and other users’ included.",
     &DataSources::proc},
};

// The nights told from what Dormio watched itself, where the journal is closed to the user, name its record.
TEST(SourceTexts, TheAppsOwnRecordIsNamedAsItsOwn) {
    DataSources own{true, true, true, true};
    own.ownRecord = true;
    EXPECT_EQ(SourceTexts::recordKicker(own), QStringLiteral("Dormio’s record · "));
    EXPECT_EQ(SourceTexts::showRecord(own), QStringLiteral("Show what Dormio recorded"));
}

class SourceTextsTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The real platform reads pmset where a machine has it, and names it.
        if (QFileInfo::exists("/usr/bin/pmset")) GTEST_SKIP() << "this machine has pmset";
    }

    // The real Linux platform: no developer variable names a file.
    Store& linuxStore() {
        qunsetenv("DORMIO_LOG_FIXTURE");
        qunsetenv("DORMIO_ASSERTIONS_FIXTURE");
        return makeStore(Platform::system());
    }
};

// The store's platform names its sources, decided when it is made, and the texts name what it reads: the
// journal and logind's locks for the Linux layers; the pages' own words for the sample data (a Mac's records
// and apps), the fixture files and a test's fakes, whose texts are pmset's.
TEST_F(SourceTextsTest, EachKindOfStoreNamesWhatItReads) {
    FakePlatform fakes;
    fakes.log = std::make_shared<FakePowerLog>();
    fakes.assertions = std::make_shared<FakeAssertions>();
    // The fixture files stand in for the log and the listing alone: the login item and the energy
    // counters are still the autostart entry and /proc.
    const struct {
        const char* kind;
        std::function<Store&()> make;
        DataSources named;
    } stores[] = {
        {"real Linux platform", [&]() -> Store& { return linuxStore(); }, {true, true, true, true}},
        {"sample data",
         [&]() -> Store& {
             Store& s = linuxStore();
             DemoData::apply(s);
             return s;
         },
         {}},
        {"fixture", [&]() -> Store& { return makeStore(Platform::system()); }, {false, false, true, true}},
        {"fakes",
         [&]() -> Store& {
             qunsetenv("DORMIO_LOG_FIXTURE");
             qunsetenv("DORMIO_ASSERTIONS_FIXTURE");
             return makeStore(fakes.platform());
         },
         {}},
    };
    for (const auto& kind : stores) {
        SCOPED_TRACE(kind.kind);
        home.set("DORMIO_LOG_FIXTURE", path("power.log"));
        home.set("DORMIO_ASSERTIONS_FIXTURE", path("assertions.txt"));
        const Store& store = kind.make();
        // Made once: the environment after it changes nothing.
        qunsetenv("DORMIO_LOG_FIXTURE");
        qputenv("DORMIO_ASSERTIONS_FIXTURE", "assertions.txt");
        EXPECT_EQ(store.dataSources(), kind.named);
        for (const SourceText& c : sourceTexts)
            EXPECT_EQ(c.text(store.dataSources()),
                      QString::fromUtf8(kind.named.*c.layer ? c.linuxWords : c.macWords))
                << c.what;
    }
}

// Each developer variable answers for its own source, an empty one too; the sample data names the Mac's
// sources only while it is shown.
TEST_F(SourceTextsTest, EachSourceIsNamedOnItsOwnAndTheSampleDataOnlyWhileShown) {
    qputenv("DORMIO_LOG_FIXTURE", "");
    qunsetenv("DORMIO_ASSERTIONS_FIXTURE");
    EXPECT_EQ(makeStore().dataSources(), (DataSources{false, true, true, true}));
    qunsetenv("DORMIO_LOG_FIXTURE");
    qputenv("DORMIO_ASSERTIONS_FIXTURE", "");
    EXPECT_EQ(makeStore().dataSources(), (DataSources{true, false, true, true}));

    Store& s = linuxStore();
    QSignalSpy changed(&s, &Store::dataSourcesChanged);
    s.dormioDemo().setDemo(true);
    EXPECT_EQ(s.dataSources(), DataSources{});
    s.dormioDemo().setDemo(false);
    EXPECT_EQ(s.dataSources(), (DataSources{true, true, true, true}));
    EXPECT_EQ(changed.count(), 2);
    // Another store showing the sample data leaves this one's words alone.
    Toast otherToast;
    Store other(Platform::system(), otherToast);
    other.dormioDemo().setDemo(true);
    EXPECT_EQ(s.dataSources(), (DataSources{true, true, true, true}));
}

// The moon's place as the desktop answers: the menu bar's words until a desktop was asked and while the
// sample data is shown; the panel's tray where there is one; where there is none, the note and the tour say
// so and send the user to the Window menu's window, by a path that never breaks across lines. A change of
// answer is announced.
TEST_F(SourceTextsTest, TheMoonsPlaceIsWhereTheDesktopShowsIt) {
    struct MoonText {
        const char* what;
        std::function<QString(const DataSources&)> text;
        const char* menuBar;
        const char* tray;
        const char* noTray;
    };
    const MoonText texts[] = {
        {"card", SourceTexts::moonCardTitle, "Menu bar", "Tray", "Tray"},
        {"toggle", SourceTexts::moonToggle, "Show last night’s trace in the menu bar",
         "Show last night’s trace in the panel’s tray", "Show last night’s trace in the panel’s tray"},
        {"note", SourceTexts::moonNote, "The moon changes when an app is keeping your Mac awake.",
         "The moon changes when an app is keeping your Mac awake.",
         "Your desktop’s panel has no tray, so the moon can’t show there. "
         "Window\u00A0›\u00A0Tray\u00A0Window opens last night’s "
         "trace instead."},
        {"tour", SourceTexts::welcomeMoon,
         "Right Now lists every app holding your Mac awake, with a quiet Quit button. The moon in the menu "
         "bar "
         "changes when one is.",
         "Right Now lists every app holding your Mac awake, with a quiet Quit button. The moon in the "
         "panel’s "
         "tray changes when one is.",
         "Right Now lists every app holding your Mac awake, with a quiet Quit button. Your desktop’s panel "
         "has no tray for the moon: Window\u00A0›\u00A0Tray\u00A0Window shows instead whether an app is "
         "holding your Mac awake."},
        {"window", SourceTexts::moonWindow, "Menu Bar Window", "Tray Window", "Tray Window"},
        {"path", SourceTexts::windowMenuPath, "Window\u00A0›\u00A0Menu\u00A0Bar\u00A0Window",
         "Window\u00A0›\u00A0Tray\u00A0Window", "Window\u00A0›\u00A0Tray\u00A0Window"},
    };
    Store& s = linuxStore();
    QSignalSpy changed(&s, &Store::dataSourcesChanged);
    PanelTray& tray = *s.platform().tray;
    const struct {
        const char* state;
        std::function<void()> apply;
        const char* MoonText::*words;
        int announced;
    } states[] = {
        {"not asked", [] {}, &MoonText::menuBar, 0},
        {"no tray", [&] { tray.setAvailable(false); }, &MoonText::noTray, 1},
        {"no tray, said again", [&] { tray.setAvailable(false); }, &MoonText::noTray, 1},
        {"a tray came", [&] { tray.setAvailable(true); }, &MoonText::tray, 2},
        {"the sample data shown", [&] { s.dormioDemo().setDemo(true); }, &MoonText::menuBar, 3},
        {"the sample data gone", [&] { s.dormioDemo().setDemo(false); }, &MoonText::tray, 4},
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.state);
        state.apply();
        EXPECT_EQ(changed.count(), state.announced);
        for (const auto& t : texts)
            EXPECT_EQ(t.text(s.dataSources()), QString::fromUtf8(t.*state.words)) << t.what;
    }
}

// The texts of the labels in `widget`, in the order they were made; a kicker's as given, not in capitals.
QStringList labelTexts(const QWidget& widget) {
    QStringList texts;
    for (const QWidget* child : widget.findChildren<QWidget*>())
        if (const auto* label = dynamic_cast<const Label*>(child)) texts << label->text();
    return texts;
}

// A page made before its store shows the sample data says what the store names once it does: the reading
// placeholder, a moment's button and its record card.
TEST_F(SourceTextsTest, ThePagesFollowTheirStoresSources) {
    Store& s = linuxStore();
    NightPage page(s);
    ASSERT_EQ(page.showing(), NightPage::Showing::loading);
    const auto placeholder = [&] { return labelTexts(page).mid(0, 2).join(" / "); };
    EXPECT_EQ(placeholder(), "Reading the system journal / Reading your Mac’s system journal…");
    s.dormioDemo().setDemo(true);
    EXPECT_EQ(placeholder(), "Reading pmset -g log / Reading your Mac’s power log…");
    s.dormioDemo().setDemo(false);
    EXPECT_EQ(placeholder(), "Reading the system journal / Reading your Mac’s system journal…");

    s.setNights(DemoData::makeNights());
    page.resize(1000, 800);
    page.show();
    MomentRow* row = page.body()->moments()->rows().front();
    EXPECT_EQ(row->infoButton()->toolTip(), "Show what the journal recorded");
    s.dormioDemo().setDemo(true);
    EXPECT_EQ(row->infoButton()->toolTip(), "Show what pmset recorded");
    row->setShowInfo(true);
    ASSERT_TRUE(row->showInfo());
    const QList<Kicker*> kickers = row->popup()->content()->findChildren<Kicker*>();
    ASSERT_FALSE(kickers.isEmpty());
    EXPECT_TRUE(kickers.front()->text().startsWith("pmset record · "))
        << kickers.front()->text().toStdString();
    row->setShowInfo(false);
}

} // namespace
} // namespace dormio::testing
