// The Right Now page over a store of the test's making: the status line for none, one and several apps,
// the three ledgers with their notes, reason lines and actions, rows kept across live reads, and the quit
// confirmation with its texts and both answers.
#include "Dormio/Core/DemoData.h"
#include "Dormio/UI/Kit/Buttons.h"
#include "Dormio/UI/Kit/Headers.h"
#include "Dormio/UI/Kit/HolderGlyph.h"
#include "Dormio/UI/Kit/Ledger.h"
#include "Dormio/UI/Kit/StatusDot.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Pages/KeptAwakeLedger.h"
#include "Dormio/UI/Pages/LiveLedger.h"
#include "Dormio/UI/Pages/RightNowPage.h"
#include "Dormio/UI/Pages/StateLine.h"
#include "DormioKit/Fmt.h"
#include "FakePlatform.h"
#include "FixedClock.h"
#include "KitTest.h"
#include "OstrelKit/Capture/DemoAnchors.h"
#include "PageGallery.h"
#include "StoreTests.h"
#include "SystemHome.h"

#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace dormio::testing {
namespace {

// The state line counts rows of this type. A row holding only displaySleep goes to the screen
// keepers and leaves the state line at nothing, as the status cases below expect.
constexpr const char* systemSleep = "PreventUserIdleSystemSleep";
constexpr const char* displaySleep = "PreventUserIdleDisplaySleep";

// A row of a user app (or of the system with `userApp` false), stamped as the fake machine runs it.
LiveRow row(int32_t pid, const std::string& name, const char* type,
            const std::string& assertionName = "holding", bool userApp = true, double age = 600) {
    // The pid also sets the stamp: start time 1000 + pid and executable /usr/bin/<name>. run()
    // registers the same values, so the fake process table matches the row.
    return LiveRow{LiveAssertion{pid, name, type, assertionName, age},
                   AppIdentity{name, std::nullopt, std::nullopt, userApp},
                   ProcessStamp{uint64_t(1000 + pid), "/usr/bin/" + QString::fromStdString(name)}};
}

// Turns literals into the std::string list that StateLine's functions take.
std::vector<std::string> names(std::initializer_list<const char*> list) {
    return {list.begin(), list.end()};
}

// The widgets of a kind under `widget`: the kit's widgets carry no meta-object of their own, so
// findChildren cannot tell them apart.
template <typename T> std::vector<T*> all(const QWidget& widget) {
    // Walks every QWidget descendant and keeps those whose dynamic type is T.
    std::vector<T*> found;
    for (QWidget* child : widget.findChildren<QWidget*>())
        if (auto* t = dynamic_cast<T*>(child)) found.push_back(t);
    return found;
}

// Collects every Label's text; the tests print it on failure to show what the ledger did say.
QStringList texts(const QWidget& widget) {
    QStringList found;
    for (const Label* label : all<Label>(widget))
        found << label->text();
    return found;
}

// Returns the first Label whose text matches exactly, or nullptr; most checks use it as a presence
// test.
const Label* labelSaying(const QWidget& widget, const QString& text) {
    for (const Label* label : all<Label>(widget))
        if (label->text() == text) return label;
    return nullptr;
}

// Each test gets its own FakePlatform. storeWith sets the live rows before any page is built, so a
// page starts from them.
class RightNowTest : public StoreTest {
protected:
    FakePlatform fake;

    Store& storeWith(std::vector<LiveRow> rows) {
        Store& s = makeStore(fake.platform());
        s.setLive(std::move(rows));
        return s;
    }

    // The user app as the fake machine runs it, matching the row's stamp.
    void run(const LiveRow& r) {
        // Puts a user app on the fake process table with the row's pid, executable and start time.
        // The quit path looks at that table before asking anything.
        fake.apps->run(userApp(r.assertion.pid, QString::fromStdString(r.identity.name), r.owner->executable,
                               r.owner->startTime));
    }

    // Quit buttons carry the object name "quit-" plus the app's name; nullptr means the row offers
    // no quit.
    static Button* quitButton(const QWidget& page, const QString& name) {
        return page.findChild<Button*>(QStringLiteral("quit-") + name);
    }
};

// The pure word functions: an empty list, a single name, and several names with a count. The
// detail lists the names joined by commas.
TEST(StateLineWords, HeadlineAndDetailByTheNumberOfApps) {
    struct Case {
        std::vector<std::string> names;
        const char* headline;
        const char* detail;
    };
    const Case cases[] = {
        {{}, "Nothing is keeping your Mac awake", "When you walk away it will sleep on its normal schedule."},
        {names({"Music"}), "Music is holding it awake",
         "While it holds on, your Mac won\u2019t idle-sleep: Music."},
        {names({"Music", "Safari", "Zoom"}), "3 apps are holding it awake",
         "While they hold on, your Mac won\u2019t idle-sleep: Music, Safari, Zoom."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StateLine::headline(c.names), QString::fromUtf8(c.headline));
        EXPECT_EQ(StateLine::detail(c.names), QString::fromUtf8(c.detail));
    }
}

// The page counts apps, not assertions. Two holds of one app give one name, three apps listed in
// any order appear sorted in the detail, and a display-only hold counts as nothing.
TEST_F(RightNowTest, StatusLineCountsAppsNotAssertions) {
    struct Case {
        const char* what;
        std::vector<LiveRow> live;
        const char* headline;
        const char* detail;
        bool live_;
        DynamicColor dot;
    };
    const std::vector<Case> cases{
        {"nothing held",
         {},
         "Nothing is keeping your Mac awake",
         "When you walk away it will sleep on its normal schedule.",
         false,
         Theme::indigo},
        {"two assertions of one app",
         {row(901, "Music", systemSleep, "Playing audio"), row(901, "Music", systemSleep, "Next track")},
         "Music is holding it awake",
         "While it holds on, your Mac won\u2019t idle-sleep: Music.",
         true,
         Theme::rose},
        {"three apps, listed out of order",
         {row(3, "Zoom", systemSleep), row(1, "Safari", systemSleep), row(2, "Music", systemSleep)},
         "3 apps are holding it awake",
         "While they hold on, your Mac won\u2019t idle-sleep: Music, Safari, Zoom.",
         true,
         Theme::rose},
        {"only the screen kept on",
         {row(4, "Safari", displaySleep)},
         "Nothing is keeping your Mac awake",
         "When you walk away it will sleep on its normal schedule.",
         false,
         Theme::indigo},
    };
    // One page is reused for every case: each setLive must update its existing state line in
    // place.
    Store& s = storeWith({});
    const RightNowPage page(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.setLive(c.live);
        EXPECT_EQ(page.stateLine()->headlineLabel()->text(), QString::fromUtf8(c.headline));
        EXPECT_EQ(page.stateLine()->detailLabel()->text(), QString::fromUtf8(c.detail));
        EXPECT_EQ(page.stateLine()->dot()->live(), c.live_);
        // The dot is live and rose whenever an app holds the Mac, and still and indigo otherwise.
        EXPECT_EQ(page.stateLine()->dot()->color(), c.dot);
    }
}

// Before any read the time shows a dash. Sample data shows the current clock time, pinned by
// FixedClock. After a real read it shows that read's time.
TEST_F(RightNowTest, KickerTellsTheLastReadOrNowOnSampleData) {
    const FixedClock clock(Date::fromUnix(1709600000));
    Store& s = storeWith({});
    const RightNowPage page(s);
    EXPECT_EQ(page.header()->kicker()->text(),
              QStringLiteral("On duty \u00B7 read every 30 s \u00B7 last \u2014"));
    s.dormioDemo().setDemo(true);
    EXPECT_EQ(page.header()->kicker()->text(), QStringLiteral("On duty \u00B7 read every 30 s \u00B7 last ") +
                                                   QString::fromStdString(Fmt::clockTime(currentDate())));
    s.dormioDemo().setDemo(false);
    s.refreshNow();
    // refreshNow does not finish at once; waitUntil keeps polling until the store has recorded a
    // read.
    ASSERT_TRUE(waitUntil([&] { return s.lastLiveRead().has_value(); }));
    EXPECT_EQ(page.header()->kicker()->text(), QStringLiteral("On duty \u00B7 read every 30 s \u00B7 last ") +
                                                   QString::fromStdString(Fmt::clockTime(*s.lastLiveRead())));
}

// An empty store shows why each ledger is empty. The housekeeping ledger stays hidden until a
// system row arrives.
TEST_F(RightNowTest, WithNothingLiveBothLedgersSayWhyAndHousekeepingIsHidden) {
    Store& s = storeWith({});
    RightNowPage page(s);
    page.resize(1020, 680);
    page.show();
    EXPECT_EQ(page.windowTitle(), QStringLiteral("Right Now"));
    EXPECT_EQ(page.header()->title()->text(), QStringLiteral("Right Now"));
    EXPECT_TRUE(labelSaying(*page.holders(), "No app is stopping your Mac from going to sleep."));
    EXPECT_TRUE(labelSaying(*page.screenKeepers(), "Nothing is holding the display on."));
    // With nothing live, the holders ledger has no count note and no column header.
    EXPECT_FALSE(page.holders()->header()->note());
    EXPECT_TRUE(all<LedgerHeader>(*page.holders()).empty());
    EXPECT_FALSE(page.housekeeping()->isVisible());
    EXPECT_TRUE(labelSaying(page,
                            "Read from pmset -g assertions every 30 seconds. Quitting asks the app to close "
                            "normally, so it can save your work first."));

    // A system (non-user) row of type BackgroundTask goes to housekeeping, which then appears
    // under its macOS title.
    s.setLive({row(120, "powerd", "BackgroundTask", "", false)});
    EXPECT_TRUE(page.housekeeping()->isVisible());
    EXPECT_EQ(page.housekeeping()->header()->title(), QStringLiteral("macOS housekeeping"));
}

// Zero has no note, one is singular, and every larger count is plural.
TEST_F(RightNowTest, LedgerNotesCountAssertions) {
    struct Case {
        std::size_t count;
        std::optional<QString> note;
    };
    for (const Case& c :
         {Case{0, std::nullopt}, Case{1, "1 assertion"}, Case{2, "2 assertions"}, Case{12, "12 assertions"}})
        EXPECT_EQ(LiveLedger::note(c.count), c.note) << c.count;

    // Two assertions of one app give a note of two. The note counts assertions even though the
    // state line counts one app.
    Store& s =
        storeWith({row(901, "Music", systemSleep, "Playing audio"), row(901, "Music", systemSleep, "Next")});
    const RightNowPage page(s);
    EXPECT_EQ(page.holders()->header()->note(), QStringLiteral("2 assertions"));
    const auto headers = all<LedgerHeader>(*page.holders());
    ASSERT_EQ(headers.size(), 1u);
    const LedgerHeader* titles = headers.front();
    // Four columns, the last with an empty title.
    EXPECT_EQ(titles->titles(), (QStringList{"Holder", "Assertion", "Held for", ""}));
}

// Each case names, through a member pointer, the ledger its row should land in. Only a user app's
// system-sleep hold has its type drawn in rose.
TEST_F(RightNowTest, ReasonLinesAndTheirColours) {
    struct Case {
        const char* what;
        LiveRow live;
        LiveLedger* (RightNowPage::*ledger)() const;
        const char* second;
        DynamicColor typeColour; // rose only for a hold that is noteworthy
    };
    const std::vector<Case> cases{
        {"a named hold of a user app", row(901, "Music", systemSleep, "Playing audio"),
         &RightNowPage::holders, "\u201CPlaying audio\u201D \u00B7 Music", Theme::rose},
        {"an unnamed hold shows its raw type", row(902, "Safari", displaySleep, ""),
         &RightNowPage::screenKeepers, "PreventUserIdleDisplaySleep", Theme::ink2},
        {"the system's own sleep hold", row(120, "powerd", systemSleep, "Prevent sleep", false),
         &RightNowPage::housekeeping, "\u201CPrevent sleep\u201D \u00B7 powerd", Theme::ink2},
        {"housekeeping", row(310, "backupd", "BackgroundTask", "Time Machine backup", false),
         &RightNowPage::housekeeping, "\u201CTime Machine backup\u201D \u00B7 backupd", Theme::ink2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store& s = storeWith({c.live});
        const RightNowPage page(s);
        // Calls the chosen accessor on this page through the member pointer.
        const LiveLedger& ledger = *(page.*c.ledger)();
        ASSERT_EQ(ledger.rows().size(), 1u);
        // The type label shows friendlyType(), not the raw constant.
        const Label* type = labelSaying(ledger, QString::fromStdString(c.live.assertion.friendlyType()));
        ASSERT_TRUE(type);
        EXPECT_EQ(type->color(), c.typeColour);
        // The second line quotes the assertion's name and then the owner; an empty name falls back
        // to the raw type alone.
        EXPECT_TRUE(labelSaying(ledger, QString::fromUtf8(c.second)))
            << texts(ledger).join(" | ").toStdString();
        // Every row made by row() is 600 s old, so each ledger shows Fmt::duration(600, false).
        EXPECT_TRUE(labelSaying(ledger, QString::fromStdString(Fmt::duration(600, false))));
        EXPECT_TRUE(labelSaying(ledger, QString::fromStdString(c.live.identity.name)));
    }
}

// Where the holders are logind's inhibitor locks, the owner of the system's own holds is the system, as are
// its ledger and what an app asks to stay awake; where pmset lists them, or the sample data is shown, it is
// macOS.
TEST_F(RightNowTest, OnlyUserAppsOfferQuitOthersNameTheSystem) {
    // The inhibitors flag of the fake listing chooses the data source. It decides whether the
    // system's rows, their tooltip, the housekeeping title and the quit message say "macOS" or
    // "the system".
    struct Case {
        bool inhibitors;
        const char* word;
        const char* tip;
        const char* housekeeping;
        const char* asked;
    };
    for (const Case& c :
         {Case{false, "macOS", "Part of macOS \u2014 it lets go on its own", "macOS housekeeping", "macOS"},
          Case{true, "system", "Part of the system \u2014 it lets go on its own", "System housekeeping",
               "the system"}}) {
        SCOPED_TRACE(c.word);
        auto listing = std::make_shared<FakeAssertions>();
        listing->inhibitors = c.inhibitors;
        fake.assertions = listing;
        // One user app and four system rows. The housekeeping note counts two of them, and each of
        // the three ledgers shows at least one system row under the system's word.
        Store& s = storeWith({row(901, "Music", systemSleep), row(66, "caffeinate", systemSleep, "", false),
                              row(120, "powerd", systemSleep, "Prevent sleep", false),
                              row(488, "coreaudiod", displaySleep, "context", false),
                              row(310, "backupd", "BackgroundTask", "Backup", false)});
        const RightNowPage page(s);
        const Button* quit = quitButton(page, "Music");
        ASSERT_TRUE(quit);
        EXPECT_EQ(quit->text(), QStringLiteral("Quit\u2026"));
        EXPECT_EQ(quit->toolTip(), QStringLiteral("Ask Music to quit so your Mac can sleep"));
        for (const char* system : {"caffeinate", "powerd", "coreaudiod", "backupd"})
            EXPECT_FALSE(quitButton(page, system)) << system;
        for (const LiveLedger* ledger : {page.holders(), page.screenKeepers(), page.housekeeping()}) {
            const Label* word = labelSaying(*ledger, c.word);
            ASSERT_TRUE(word) << ledger->header()->title().toStdString();
            EXPECT_EQ(word->toolTip(), QString::fromUtf8(c.tip));
        }
        // The only button on the whole page is Music's Quit; no system row gets one.
        EXPECT_EQ(page.findChildren<Button*>().size(), 1u);
        EXPECT_EQ(page.housekeeping()->header()->title(), QString::fromUtf8(c.housekeeping));
        EXPECT_EQ(page.housekeeping()->header()->note(), QStringLiteral("2 assertions"));
        // quitMessage takes the row and whether logind is the data source, and words the message
        // to match.
        EXPECT_TRUE(RightNowPage::quitMessage(s.live().front(), s.dataSources().logind)
                        .startsWith(QStringLiteral("Music is asking ") + c.asked + " to stay awake"));
        // The sample data keeps the page's own words, and the rows shown take them at once.
        s.dormioDemo().setDemo(true);
        EXPECT_TRUE(labelSaying(*page.housekeeping(), "macOS"));
        EXPECT_FALSE(labelSaying(*page.housekeeping(), "system"));
        EXPECT_EQ(page.housekeeping()->header()->title(), QStringLiteral("macOS housekeeping"));
    }
}

// A real program started from an installed entry with an icon of its own, on the machine's own process
// table and quit signal: while it holds the machine awake its live row offers Quit and shows the entry's
// icon; asked to quit, it ends, and the night it kept awake then says it is not running.
TEST_F(RightNowTest, AnAppOfAnInstalledEntryOffersQuitWithItsIconAndOnceQuitIsNotRunning) {
    // Installs /bin/sleep under a program name with a desktop entry and a solid blue icon. Run for
    // 60 s, it is a real process that can be identified and asked to quit.
    SystemHome home;
    const QString program = home.install(QStringLiteral("/bin/sleep"), QStringLiteral("bin/fakeplayer"));
    QImage blue(32, 32, QImage::Format_ARGB32);
    blue.fill(QColor(0, 0, 255));
    const QString picture = home.path(QStringLiteral("icons")) + QStringLiteral("/blue.png");
    ASSERT_TRUE(blue.save(picture));
    const QString entry =
        home.applicationEntry(QStringLiteral("org.example.FakePlayer.desktop"), QStringLiteral("Fake Player"),
                              program + QStringLiteral(" %U"), "Icon=" + picture.toUtf8() + "\n");
    Child player(program, {QStringLiteral("60")});
    ASSERT_TRUE(player.started);

    auto listing = std::make_shared<FakeAssertions>();
    // Only the listing and battery are faked: the real pid's holder is resolved through the
    // system's own process table and entries.
    listing->answer({LiveAssertion{player.pid(), "fakeplayer", systemSleep, "Playing audio", 60}});
    Platform machine = Platform::system();
    machine.battery = fake.battery;
    machine.assertions = listing;
    Store& s = makeStore(machine);
    // The spy is attached before refreshNow so the read's signal can't come before it; each read
    // may take up to 10 s.
    const auto readLive = [&] {
        QSignalSpy read(&s, &Store::lastLiveReadChanged);
        s.refreshNow();
        return read.wait(10000);
    };
    ASSERT_TRUE(readLive());
    RightNowPage page(s);
    ASSERT_EQ(s.noteworthy().size(), 1u);
    const LiveRow held = s.noteworthy().front();
    // The holder takes its name and path from the desktop entry, not from the process name in the
    // listing.
    EXPECT_EQ(held.identity.name, "Fake Player");
    EXPECT_EQ(held.identity.path, entry.toStdString());
    ASSERT_TRUE(quitButton(page, "Fake Player"));
    const std::vector<HolderGlyph*> glyphs =
        all<HolderGlyph>(*page.holders()->row(LiveLedger::keys({held})[0]));
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_TRUE(glyphs[0]->showsIcon());
    // The entry's blue, greyed as a holder's icon is: dark, and grey, where the generic icon is slate.
    const QColor middle = test::render(*glyphs[0], 2).pixelColor(glyphs[0]->width(), glyphs[0]->height());
    EXPECT_EQ(middle.red(), middle.green());
    EXPECT_EQ(middle.green(), middle.blue());
    EXPECT_LT(middle.red(), 30);

    // A night kept awake by the same program name; while the program runs, that night's ledger
    // offers Quit.
    Night night;
    night.id = "2024-03-05";
    night.start = currentDate() - 10 * hour;
    night.end = currentDate() - 2 * hour;
    night.keptAwake = {{"fakeplayer", "Playing audio", systemSleep, 3600}};
    KeptAwakeLedger ledger(s, night);
    ledger.show();
    const std::vector<Button*> offered = all<Button>(ledger);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0]->text(), QStringLiteral("Quit\u2026"));

    // The quit must really end the process. Once the listing is empty and read again, the night's
    // ledger marks the app as not running.
    s.quit(held);
    ASSERT_TRUE(player.process.waitForFinished(10000)) << "the quit signal reaches the program";
    listing->answer({});
    ASSERT_TRUE(readLive());
    EXPECT_TRUE(s.noteworthy().empty());
    const Label* word = labelSaying(ledger, QStringLiteral("not running"));
    ASSERT_TRUE(word);
    EXPECT_EQ(word->toolTip(), QStringLiteral("This app isn\u2019t running now"));
}

// The first occurrence keeps the bare id and each repeat gets "#n" counted per id. Zoom between
// the Music rows does not reset the count, so the third Music row is "#2".
TEST(LiveLedgerKeys, RepeatedIdsGetTheirOccurrence) {
    const std::vector<LiveRow> rows{row(1, "Music", systemSleep, "a"), row(1, "Music", systemSleep, "a"),
                                    row(2, "Zoom", systemSleep, "a"), row(1, "Music", systemSleep, "a")};
    EXPECT_EQ(LiveLedger::keys(rows), (std::vector<std::string>{rows[0].id(), rows[0].id() + "#1",
                                                                rows[2].id(), rows[0].id() + "#2"}));
}

TEST_F(RightNowTest, ALiveReadChangesOnlyTheRowsThatChanged) {
    const test::InstantClock instant;
    LiveRow music = row(901, "Music", systemSleep, "Playing audio", true, 60);
    // An identical copy still gets its own key and so its own row.
    const LiveRow twin = music;
    const LiveRow zoom = row(77, "Zoom", systemSleep, "Meeting", true, 30);
    Store& s = storeWith({music, twin, zoom});
    const RightNowPage page(s);
    const auto keys = LiveLedger::keys(s.noteworthy());
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_NE(keys[0], keys[1]) << "two identical assertions are two rows";
    // QPointer turns null when its row is deleted, which shows whether a row survived the next
    // read.
    const QPointer<LedgerRow> first = page.holders()->row(keys[0]);
    const QPointer<LedgerRow> second = page.holders()->row(keys[1]);
    const QPointer<LedgerRow> zoomRow = page.holders()->row(keys[2]);
    ASSERT_TRUE(first && second && zoomRow);

    // Thirty seconds on: Music held longer, Zoom let go, Safari came.
    music.assertion.age = 90;
    LiveRow twinLater = twin;
    twinLater.assertion.age = 90;
    const LiveRow safari = row(55, "Safari", systemSleep, "Download", true, 5);
    // A read thirty seconds later: both Music rows are older, Zoom is gone and Safari is new.
    s.setLive({music, twinLater, safari});
    // Flushes widgets deleted through deleteLater so a removed row's QPointer is null by the next
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page.holders()->row(keys[0]), first.data()) << "a row that stays keeps its widgets";
    EXPECT_EQ(page.holders()->row(keys[1]), second.data());
    // The kept row shows its new age of 90 s on the same widget.
    EXPECT_TRUE(labelSaying(*first, QString::fromStdString(Fmt::duration(90, false))));
    EXPECT_FALSE(zoomRow) << "a row that went is gone";
    EXPECT_TRUE(page.holders()->row(LiveLedger::keys(s.noteworthy())[2]));
    EXPECT_EQ(page.holders()->rows().size(), 3u);

    // The same assertion now held for another app: a row of its own.
    LiveRow renamed = music;
    renamed.identity.name = "Music (2)";
    s.setLive({renamed, twinLater, safari});
    EXPECT_FALSE(first);
    EXPECT_TRUE(labelSaying(*page.holders(), "Music (2)"));
}

// New rows start with presence 0. The spring is not yet in place at 200 ms but is by 800 ms; under
// Reduce Motion a 0.2 s ease is. Resetting to nullopt keeps later tests from inheriting the
// setting.
TEST_F(RightNowTest, RowsComeInWithTheSpringOrUnderReduceMotionA02sEase) {
    struct Case {
        bool reduceMotion;
        bool inPlaceAt200ms;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.reduceMotion ? "Reduce Motion" : "spring");
        Motion::setReduceMotion(c.reduceMotion);
        // The clock moves only when advance is called, so presence is read at exact times.
        const test::SteppedClock clock;
        Store& s = storeWith({});
        const RightNowPage page(s);
        s.setLive({row(901, "Music", systemSleep, "Playing audio")});
        LedgerRow* music = page.holders()->row(LiveLedger::keys(s.noteworthy())[0]);
        ASSERT_TRUE(music);
        EXPECT_EQ(music->presence(), 0);
        clock.advance(std::chrono::milliseconds(200));
        EXPECT_EQ(music->presence() >= 1, c.inPlaceAt200ms) << music->presence();
        clock.advance(std::chrono::milliseconds(600));
        EXPECT_GE(music->presence(), 1);
        Motion::setReduceMotion(std::nullopt);
    }
}

// The column is the viewport width capped at maxColumnWidth and centred, with 32 on each side.
// With a 1600-wide viewport the column is 1180 and the header starts at (1600 - 1180) / 2 + 32 =
// 242.
TEST_F(RightNowTest, TheColumnKeepsTo1180PointsCentredInAWideWindow) {
    Store& s = storeWith({});
    for (const int width : {814, 1180, 1600}) {
        RightNowPage page(s);
        page.resize(width, 680);
        page.show();
        QCoreApplication::processEvents();
        const int shown = page.viewport()->width();
        const int column = std::min(shown, PageScroll::maxColumnWidth);
        const QRect header(page.header()->mapTo(page.widget(), QPoint()), page.header()->size());
        EXPECT_EQ(header.left(), (shown - column) / 2 + 32) << width;
        EXPECT_EQ(header.width(), column - 64) << width;
        EXPECT_EQ(header.top(), 24) << width;
    }
}

class QuitDialogTest : public RightNowTest {
protected:
    // Presses the Quit button of `name` and returns the box that opens.
    static QMessageBox* ask(RightNowPage& page, const QString& name) {
        // Returns nullptr when the row offers no Quit. Otherwise the click opens the box and the
        // page hands it back.
        Button* quit = quitButton(page, name);
        if (!quit) return nullptr;
        quit->click();
        return page.confirmation();
    }
    // Finds a box button by its exact text; nullptr if none matches.
    static QPushButton* button(QMessageBox& box, const QString& text) {
        for (QAbstractButton* b : box.buttons())
            if (b->text() == text) return qobject_cast<QPushButton*>(b);
        return nullptr;
    }
};

// The message quotes the assertion's own name, empty quotes included. The page is given a parent
// window, which owns it, because the box is window-modal.
TEST_F(QuitDialogTest, AsksWithTheAppsNameAndQuotesTheAssertionsOwn) {
    struct Case {
        const char* assertionName;
        const char* message;
    };
    for (const Case c :
         {Case{"Playing audio", "Music is asking macOS to stay awake (\u201CPlaying audio\u201D). "
                                "Quitting lets your Mac sleep normally. Unsaved work may prompt you "
                                "first."},
          Case{"", "Music is asking macOS to stay awake (\u201C\u201D). Quitting lets your Mac sleep "
                   "normally. Unsaved work may prompt you first."}}) {
        Store& s = storeWith({row(901, "Music", systemSleep, c.assertionName)});
        QWidget window;
        auto* page = new RightNowPage(s, &window);
        window.show();
        QMessageBox* box = ask(*page, "Music");
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Dormio")) << "the title bar names the app";
        EXPECT_EQ(box->text(), QStringLiteral("Quit Music?")) << "the question heads the box";
        EXPECT_EQ(box->informativeText(), QString::fromUtf8(c.message));
        // The question and message labels must be plain text, so names with markup show as
        // written.
        for (const QLabel* label : box->findChildren<QLabel*>())
            if (label->text() == box->informativeText() || label->text() == box->text()) {
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            }
        ASSERT_EQ(box->buttons().size(), 2);
        QPushButton* cancel = button(*box, "Cancel");
        ASSERT_TRUE(button(*box, "Quit Music"));
        ASSERT_TRUE(cancel);
        // Escape answers Cancel.
        EXPECT_EQ(box->escapeButton(), cancel);
        // While the box is open, the page holds the row it is asking about.
        ASSERT_TRUE(page->confirm());
        EXPECT_EQ(page->confirm()->identity.name, "Music");
        // Closes the box before the next case builds its own store and page.
        box->reject();
    }
}

TEST_F(QuitDialogTest, ConfirmingQuitsTheAppCancellingDoesNothing) {
    const LiveRow music = row(901, "Music", systemSleep, "Playing audio");
    Store& s = storeWith({music});
    // Registers Music on the fake process table, so confirming finds it running and asks it to
    // quit.
    run(music);
    QWidget window;
    auto* page = new RightNowPage(s, &window);
    window.resize(1020, 680);
    window.show();
    // The scripted demo finds the button by its anchor.
    const auto anchor = DemoAnchors::shared().frame("quit-Music");
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->size(), quitButton(*page, "Music")->size());

    QPointer<QMessageBox> box = ask(*page, "Music");
    ASSERT_TRUE(box);
    // Escape rejects the box; after the deferred delete it is gone, nothing was asked, no toast
    // shows and confirm() is cleared.
    QTest::keyClick(box, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(box) << "Escape is Cancel";
    EXPECT_FALSE(page->confirm());
    EXPECT_TRUE(fake.quit->asked.empty());
    EXPECT_EQ(toastText(), QString());

    box = ask(*page, "Music");
    ASSERT_TRUE(box);
    // Confirming asks pid 901 to quit and shows a toast naming the app.
    button(*box, "Quit Music")->click();
    EXPECT_EQ(fake.quit->asked, std::vector<int32_t>{901});
    EXPECT_EQ(toastText(), QStringLiteral("Asked Music to quit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(page->confirm());
}

// The box may wait through live reads. Confirming asks the very process the user saw to quit while it still
// runs, whether or not it still holds the Mac awake; only when it has gone does the store say so, and it
// reads the live list again at once.
TEST_F(QuitDialogTest, ConfirmingAsksTheAppTheUserSawWhileItRuns) {
    const LiveRow music = row(901, "Music", systemSleep, "Playing audio");
    // Same pid with a later start time: the stamp no longer matches, so the row's process counts
    // as gone.
    LiveRow reused = music; // the pid now belongs to a process started later
    reused.owner->startTime += 500;
    struct Case {
        const char* what;
        std::vector<LiveRow> liveAtConfirmation;
        std::optional<LiveRow> running; // the process at the row's pid then
        bool asked;
        const char* toast;
    };
    const std::vector<Case> cases{
        {"it still holds on", {music}, music, true, "Asked Music to quit"},
        {"it let go and still runs", {}, music, true, "Asked Music to quit"},
        {"it let go and quit", {}, std::nullopt, false, "Music has already quit"},
        {"its pid was reused by another process", {reused}, reused, false, "Music has already quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // FixedClock lets step() say exactly when the delayed read falls due.
        FixedClock clock;
        fake.quit->asked.clear();
        Store& s = storeWith({music});
        run(music);
        QWidget window;
        auto* page = new RightNowPage(s, &window);
        window.show();
        QMessageBox* box = ask(*page, "Music");
        ASSERT_TRUE(box);
        // Between the box opening and the answer, a live read and a process change happen: pid 901
        // ends and the case's process, if any, takes it.
        s.setLive(c.liveAtConfirmation); // a live read while the box waits
        fake.apps->end(901);
        if (c.running) run(*c.running);
        QSignalSpy live(&s, &Store::lastLiveReadChanged);
        ASSERT_TRUE(button(*box, "Quit Music"));
        button(*box, "Quit Music")->click();
        // Only a process whose stamp matches the row is asked; otherwise the toast says the app
        // has already quit.
        EXPECT_EQ(fake.quit->asked, c.asked ? std::vector<int32_t>{901} : std::vector<int32_t>{});
        EXPECT_EQ(toastText(), QString::fromUtf8(c.toast));
        // A quit the app may still be answering is read 1.5 s later.
        if (c.asked) {
            clock.step(std::chrono::milliseconds(1499));
            QTest::qWait(20);
            EXPECT_EQ(live.count(), 0);
            clock.step(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(live.wait(10000));
        // Clears pid 901 so the next case registers Music afresh.
        fake.apps->end(901);
    }
}

// On sample data no process is asked: the row is removed, the state line falls back to nothing,
// and the toast says the app has quit.
TEST_F(QuitDialogTest, OnSampleDataConfirmingRemovesTheRow) {
    Store& s = storeWith(
        {row(901, "Music", systemSleep, "Playing audio"), row(55, "Safari", displaySleep, "Video")});
    s.dormioDemo().setDemo(true);
    QWidget window;
    auto* page = new RightNowPage(s, &window);
    window.show();
    QMessageBox* box = ask(*page, "Music");
    ASSERT_TRUE(box);
    button(*box, "Quit Music")->click();
    EXPECT_TRUE(page->holders()->rows().empty());
    EXPECT_EQ(page->stateLine()->headlineLabel()->text(),
              QStringLiteral("Nothing is keeping your Mac awake"));
    EXPECT_EQ(toastText(), QStringLiteral("Music quit \u2014 your Mac can sleep"));
}

// Writes three gallery images: the sample data, an empty page, and a page over inhibitor locks.
TEST_F(RightNowTest, DrawsIntoTheGallery) {
    const test::InstantClock instant;
    Store& s = makeStore(fake.platform());
    DemoData::apply(s);
    EXPECT_TRUE(test::writePageGallery("right-now-page", [&] { return std::make_unique<RightNowPage>(s); }));
    s.setLive({});
    EXPECT_TRUE(
        test::writePageGallery("right-now-page-empty", [&] { return std::make_unique<RightNowPage>(s); }));
    // On Linux, as GNOME on Debian 12 holds logind's locks: a player's, and the delay locks of the system's
    // own services under their owner's name.
    auto listing = std::make_shared<FakeAssertions>();
    listing->inhibitors = true;
    fake.assertions = listing;
    // A player's hold plus three system services' BackgroundTask delay locks under their owners'
    // names, read from an inhibitor source.
    Store& linux = storeWith(
        {row(3120, "Rhythmbox", systemSleep, "Playing"),
         row(1342, "NetworkManager", "BackgroundTask", "NetworkManager needs to turn off networks", false),
         row(1590, "UPower", "BackgroundTask", "Pause device polling", false),
         row(1877, "GNOME Shell", "BackgroundTask", "GNOME needs to lock the screen", false)});
    EXPECT_TRUE(test::writePageGallery("right-now-page-linux",
                                       [&] { return std::make_unique<RightNowPage>(linux); }));
}

} // namespace
} // namespace dormio::testing
