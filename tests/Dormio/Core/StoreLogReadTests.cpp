/*
 * Tests how the store reads the power log, merges the finished nights into the history file and
 * reports what it did. Each test writes a log fixture or plugs a fake log source into a fake
 * platform, then makes a store through the fixture. It starts a read with readLogOnce, refresh or
 * refreshLog, and for most reads waits with waitForLogRead. It then checks the nights in memory,
 * the selection, the decoded history file, the toast and logFailure. State is shared through the
 * fixture's folder, QSettings and the DORMIO_SUPPORT_DIR and DORMIO_LOG_FIXTURE variables, so
 * several tests make a new store after changing them.
 */
#include "DamagedCopies.h"
#include "Dormio/Core/SleepWatcher.h"
#include "Dormio/Core/Toast.h"
#include "DormioKit/Calendar.h"
#include "DormioKit/NightJson.h"
#include "FakePlatform.h"
#include "FixedClock.h"
#include "StoreTests.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <functional>
#include <new>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <sys/stat.h>

namespace dormio::testing {
namespace {

// Decodes the history file. A file that fails to decode records a non-fatal failure and yields an
// empty list, so the caller's own comparison fails as well instead of the test stopping here.
std::vector<Night> storedNights(const QString& path) {
    auto nights = decodeNights(readFile(path));
    EXPECT_TRUE(nights) << "the history file does not decode";
    return nights.value_or(std::vector<Night>{});
}

using StoreLogReadTest = StoreTest;

// A first read with no history on disk must produce the nights sorted by start, select the last
// one and write exactly what is shown.
TEST_F(StoreLogReadTest, FirstReadWritesTheFinishedNightsInOrderAndSelectsTheNewest) {
    writeLog(recentNights(3));
    Store& s = makeStore();
    readLogOnce();

    ASSERT_EQ(s.nights().size(), 3u);
    EXPECT_TRUE(std::is_sorted(s.nights().begin(), s.nights().end(),
                               [](const Night& a, const Night& b) { return a.start < b.start; }));
    // The list is ascending by start, so back() is the newest night and the expected default
    // selection.
    EXPECT_EQ(s.selectedNightID(), s.nights().back().id);
    EXPECT_TRUE(s.loadedOnce());
    EXPECT_EQ(storedNights(historyPath()), s.nights());
}

// The history seeded after the first read holds one night of each kind the merge must keep or
// drop, and the expectation says which survive.
TEST_F(StoreLogReadTest, MergesTheNewReadIntoSixtyDaysOfHistory) {
    writeLog(recentNights(1));
    Store& s = makeStore();
    readLogOnce();
    ASSERT_EQ(s.nights().size(), 1u);
    const Night fresh = s.nights().front();

    const Date now = currentDate();
    Night recent = storedNight("recent", now - 20.5 * day, now - 20 * day);
    // This night ends exactly 60 days back, and the expected result drops it, so the boundary
    // itself already counts as expired.
    Night expired = storedNight("expired", now - 60.5 * day, now - 60 * day);
    Night sample = storedNight("sample", now - 10.5 * day, now - 10 * day);
    sample.isDemo = true;
    Night unfinished = storedNight("unfinished", now - 5.5 * day, now - 5 * day);
    unfinished.inProgress = true;
    // The stale night shares the fresh night's id but has no segments and the opposite pluggedIn,
    // so a merge that kept the stored copy would fail the comparison below.
    Night stale = fresh;
    stale.segments.clear();
    stale.pluggedIn = !fresh.pluggedIn;
    writeFile(historyPath(), *encodeNights({recent, expired, sample, unfinished, stale}));
    readLogOnce();

    // Only recent and the freshly read night remain: expired is past the window, the demo and
    // in-progress nights are not kept, and the fresh read replaces the stale copy. Recent comes
    // first because it starts earlier.
    EXPECT_EQ(s.nights(), (std::vector<Night>{recent, fresh}));
    EXPECT_EQ(storedNights(historyPath()), s.nights());
}

TEST_F(StoreLogReadTest, HistoryThatAlreadyHoldsTheMergedNightsIsNotWrittenAgain) {
    // Every write puts a new file in the old one's place.
    const auto inode = [&] {
        struct stat status {};
        // Any stat failure yields 0, so the ASSERT_NE below also proves that the first read wrote
        // a file.
        return ::stat(QFile::encodeName(historyPath()).constData(), &status) == 0 ? status.st_ino : 0;
    };
    writeLog(recentNights(2));
    Store& s = makeStore();
    readLogOnce();
    const auto written = inode();
    ASSERT_NE(written, 0u);
    // Reading the same log again gives the same merged nights, so the inode must not change.
    readLogOnce();
    EXPECT_EQ(inode(), written);
    EXPECT_EQ(storedNights(historyPath()), s.nights());

    // A third night changes the merged result, so the history must be rewritten and a new inode
    // appears.
    writeLog(recentNights(3));
    readLogOnce();
    EXPECT_NE(inode(), written);
    EXPECT_EQ(storedNights(historyPath()), s.nights());
}

// A read tells the pages that the nights changed only when they did: against the nights it started with, or
// against nights put in place while it ran.
TEST_F(StoreLogReadTest, NightsAreAnnouncedOnlyWhenTheReadChangesThem) {
    // The sample stands in for nights that someone else puts in place while the read runs.
    const std::vector<Night> sample{storedNight("sample", Date{0}, Date{3600})};
    struct Case {
        const char* name;
        int nightsBefore; // the log's nights already shown
        int nightsRead;
        bool sampleWhileReading; // nights set between the read's start and its end
        // How many nightsChanged signals the case expects after the spy is attached.
        int announced;
    };
    // The same log gives no signal. One night more gives one. Sample nights set during the read
    // give two: one from setNights and one when the read replaces them.
    for (const Case& c : {Case{"the same log again", 2, 2, false, 0}, Case{"a night more", 2, 3, false, 1},
                          Case{"sample nights set meanwhile", 2, 2, true, 2}}) {
        // Without the previous case's history, each case starts from what its own log holds.
        QFile::remove(historyPath());
        writeLog(recentNights(c.nightsBefore));
        Store& s = makeStore();
        readLogOnce();
        writeLog(recentNights(c.nightsRead));
        // The spy is attached after the first read, so only the second read and setNights are
        // counted.
        QSignalSpy nights(&s, &Store::nightsChanged);
        s.refreshLog();
        // refreshLog returns before the read ends, so this setNights lands while the read is still
        // running.
        if (c.sampleWhileReading) s.setNights(sample);
        waitForLogRead();
        EXPECT_EQ(nights.count(), c.announced) << c.name;
        EXPECT_EQ(s.nights(), storedNights(historyPath())) << c.name;
        EXPECT_EQ(s.nights().size(), std::size_t(c.nightsRead)) << c.name;
    }
}

// A log that now reaches back only three weeks must not erase the six nights already recorded from
// a newer log.
TEST_F(StoreLogReadTest, AnOlderLogLeavesTheRecordedNightsAsTheyWere) {
    writeLog(recentNights(6));
    Store& s = makeStore();
    readLogOnce();
    const std::vector<Night> recorded = s.nights();
    ASSERT_EQ(recorded.size(), 6u);

    // One night three weeks back and nothing since.
    writeLog(nightLines(startOfDay(currentDate()) - 21 * day));
    readLogOnce();
    // More than six shows that the three-week-old night was added on top of the recorded ones.
    ASSERT_GT(s.nights().size(), 6u);
    const std::vector<Night> stored = storedNights(historyPath());
    for (const Night& night : recorded) {
        EXPECT_NE(std::find(s.nights().begin(), s.nights().end(), night), s.nights().end()) << night.id;
        EXPECT_NE(std::find(stored.begin(), stored.end(), night), stored.end()) << night.id;
    }
}

// A log whose read throws what `raise` throws.
class ThrowingLog final : public PowerLogSource {
public:
    // Holds the callable that each read runs, so one class can stand in for every kind of
    // exception.
    explicit ThrowingLog(std::function<void()> raise) : raise_(std::move(raise)) {}
    // raise_ runs first, so the empty log is returned only when the callable does not throw.
    PowerLogParser::SystemLog read(Date) override {
        raise_();
        return {};
    }

private:
    std::function<void()> raise_;
};

// Four quiet nights on record, as a read in the default window stored them, and one night more that ended
// 61 days ago; then a read, as the app makes one at start. Whatever the read meets, the history is shown and
// written pruned to 60 days: a read that fails or throws says why beside it, a log that stopped long ago
// adds no night it never saw, and a new start hour reaches every night the log holds, quiet ones too.
TEST_F(StoreLogReadTest, AHistoryOfQuietNightsIsNeitherHiddenNorInvented) {
    // Four quiet nights are read and stored first, and then become the history that every case
    // starts from.
    writeLog(quietNights(4));
    makeStore();
    readLogOnce();
    const std::vector<Night> recorded = storedNights(historyPath());
    ASSERT_EQ(recorded.size(), 4u);
    std::vector<Night> onRecord = recorded;
    const Date now = currentDate();
    // Inserted at the front because it is the oldest. It started 61.3 days back and ended 61 days
    // back, outside the 60-day window, so every case expects it gone.
    onRecord.insert(onRecord.begin(), storedNight("expired", now - 61.3 * day, now - 61 * day));
    const std::string history = *encodeNights(onRecord);
    // Wraps a throwing callable in a shared log source for the cases below.
    const auto throwing = [](std::function<void()> raise) { return std::make_shared<ThrowingLog>(raise); };

    struct Case {
        const char* what;
        std::string log;                        // the fixture's text; none for a fixture that is not there
        std::shared_ptr<PowerLogSource> source; // read in place of the fixture
        int startHour;
        std::optional<QString> failure;
    };
    // The first three cases succeed, including two that move the start hour. The three-year-old
    // log adds nothing. The last four fail, each with the sentence expected in both logFailure and
    // the toast.
    const Case cases[] = {
        {"the same log again", quietNights(4), nullptr, 23, std::nullopt},
        {"the start hour moved to 22:00", quietNights(4), nullptr, 22, std::nullopt},
        {"the start hour moved to 01:00", quietNights(4), nullptr, 1, std::nullopt},
        {"a log whose last line is three years old", nightLines(startOfDay(now) - 3 * 365 * day), nullptr, 23,
         std::nullopt},
        {"a log that is not there",
         {},
         nullptr,
         23,
         "Can’t open the power log “power.log”. Check that it exists and is readable, then refresh."},
        {"a read that runs out of memory",
         {},
         throwing([] { throw std::bad_alloc(); }),
         23,
         "There isn’t enough memory to read the power log."},
        {"a read that throws",
         {},
         throwing([] { throw std::runtime_error("fault"); }),
         23,
         "Couldn’t read the power log."},
        {"a read that throws something else",
         {},
         throwing([] { throw 42; }),
         23,
         "Couldn’t read the power log."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case restores the same history and removes the log, so only the case's own log, if
        // any, is present.
        writeFile(historyPath(), history);
        QFile::remove(path("power.log"));
        if (!c.log.empty()) writeLog(c.log);
        // The start hour is set before the store is made, so the store starts with the case's
        // hour.
        QSettings().setValue("nightStartHour", c.startHour);
        FakePlatform machine;
        // The fixture cases give a null source, and their failure texts name the fixture
        // power.log.
        machine.log = c.source;
        Store& s = makeStore(machine.platform());
        toast.clear();
        s.refresh(true);
        waitForLogRead();

        // Only the four recorded nights remain, in order, whatever the read met, because the
        // expired night is pruned.
        ASSERT_EQ(s.nights().size(), recorded.size());
        for (std::size_t i = 0; i < recorded.size(); ++i) {
            EXPECT_EQ(s.nights()[i].id, recorded[i].id);
            // Seconds past midnight UTC must equal the case's start hour. For the 01:00 case that
            // is 3600, so re-houring reaches even quiet nights that have no segments.
            EXPECT_EQ(std::fmod(s.nights()[i].start.unix(), day), c.startHour * hour) << recorded[i].id;
        }
        EXPECT_EQ(storedNights(historyPath()), s.nights());
        // The selection falls back to the newest recorded night in every case.
        EXPECT_EQ(s.selectedNightID(), recorded.back().id);
        EXPECT_EQ(s.logFailure(), c.failure);
        if (c.failure) {
            EXPECT_EQ(toastText(), *c.failure);
            EXPECT_EQ(toastSymbol(), ToastSymbols::failed);
        } else {
            // Successful reads are checked only by prefix, because the count after the dot depends
            // on what the log yields.
            EXPECT_TRUE(toastText().startsWith("Power log read · ")) << toastText().toStdString();
        }
    }
}

// One night about a year ahead and one an hour ahead come from a clock that ran ahead. Neither may
// survive in memory or in the history file.
TEST_F(StoreLogReadTest, NightsRecordedWhileTheClockRanAheadAreNeitherShownNorKept) {
    writeLog(recentNights(2));
    const Date now = currentDate();
    writeFile(historyPath(), *encodeNights({storedNight("2099-01-01", now + 364.7 * day, now + 365 * day),
                                            storedNight("in-an-hour", now + hour, now + 2 * hour)}));
    Store& s = makeStore();
    readLogOnce();

    ASSERT_EQ(s.nights().size(), 2u);
    EXPECT_EQ(s.selectedNightID(), s.nights().back().id);
    EXPECT_EQ(storedNights(historyPath()), s.nights());
}

// A selection that names a present night survives a read. One that names no night resets to the
// newest.
TEST_F(StoreLogReadTest, SelectionThatNoLongerNamesANightFallsBackToTheDefault) {
    writeLog(recentNights(2));
    Store& s = makeStore();
    readLogOnce();
    const std::string older = s.nights().front().id;
    s.setSelectedNightID(older);
    readLogOnce();
    EXPECT_EQ(s.selectedNightID(), older);
    s.setSelectedNightID("gone");
    readLogOnce();
    EXPECT_EQ(s.selectedNightID(), s.nights().back().id);
}

// The clock is pinned to 02:00 today, so the log wakes at 22:00 yesterday and sleeps at 01:30. The
// night window reaches to 07:00, so the night is still running.
TEST_F(StoreLogReadTest, NightInProgressIsShownButNotStored) {
    // At 02:00 the night of the default window, 23:00 to 07:00, is still running.
    const FixedClock clock(startOfDay(currentDate()) + 2 * hour);
    const Date now = currentDate();
    writeLog(wakeLine(now - 4 * hour, 80) + sleepLine(now - 0.5 * hour, 79));
    Store& s = makeStore();
    s.refresh(true);
    waitForLogRead();

    ASSERT_EQ(s.nights().size(), 1u);
    EXPECT_TRUE(s.nights().front().inProgress);
    EXPECT_EQ(s.selectedNightID(), s.nights().front().id);
    // storedNights also requires the file to decode, so the history must exist and hold no night.
    EXPECT_TRUE(storedNights(historyPath()).empty());
    EXPECT_EQ(toastText(), "Power log read · 1 night") << "the night in progress counts as read";
}

// Builds one valid stored night, then erases the isDemo key. The result is well-formed JSON of the
// right shape that still counts as damaged.
std::string nightWithoutIsDemo() {
    auto document = nlohmann::json::parse(*encodeNights({storedNight("2001-01-02", Date{0}, Date{3600})}));
    document[0].erase("isDemo");
    return document.dump();
}

// One damaged history file: name labels the test instance, and text is written to disk byte for
// byte.
struct DamagedHistory {
    const char* name;
    std::string text;
};

// GoogleTest calls this to print the parameter, so failures show the case name instead of raw file
// bytes.
void PrintTo(const DamagedHistory& file, std::ostream* out) {
    *out << file.name;
}

class StoreDamagedHistoryTest : public StoreTest, public ::testing::WithParamInterface<DamagedHistory> {};

// An existing .damaged file from before must survive. Setting the damaged history aside must pick
// a different name.
TEST_P(StoreDamagedHistoryTest, IsRebuiltAndKeptAside) {
    writeLog(recentNights(2));
    writeFile(historyPath() + ".damaged", "a copy an earlier version kept aside");
    writeFile(historyPath(), GetParam().text);
    Store& s = makeStore();
    readLogOnce();

    EXPECT_EQ(s.nights().size(), 2u);
    EXPECT_EQ(storedNights(historyPath()), s.nights());
    // Exactly one new copy is expected, and it holds the damaged text unchanged.
    const QStringList copies = damagedCopies(historyPath());
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(readFile(copies[0]), GetParam().text);
    EXPECT_EQ(readFile(historyPath() + ".damaged"), "a copy an earlier version kept aside");
}

// The lambda names each instance after its parameter, so the names must stay unique and usable as
// test names.
INSTANTIATE_TEST_SUITE_P(Files, StoreDamagedHistoryTest,
                         ::testing::Values(DamagedHistory{"NotJson", "{not json"},
                                           DamagedHistory{"ObjectInsteadOfArray", "{\"nights\":[]}"},
                                           DamagedHistory{"NightWithoutIsDemo", nightWithoutIsDemo()},
                                           DamagedHistory{"Empty", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Damaged a second time, the history is set aside under a second name: the copy of the first damage,
// with the nights it may still hold, stays.
TEST_F(StoreLogReadTest, ASecondDamagedHistoryKeepsTheFirstCopy) {
    // The first read sets aside the first damage. The second write damages the history rewritten
    // in between.
    writeLog(recentNights(2));
    writeFile(historyPath(), "{damaged once");
    Store& s = makeStore();
    readLogOnce();
    writeFile(historyPath(), "{damaged twice");
    readLogOnce();

    EXPECT_EQ(storedNights(historyPath()), s.nights());
    const QStringList copies = damagedCopies(historyPath());
    // Both damaged texts survive, each in its own copy, with the first damage listed first.
    ASSERT_EQ(copies.size(), 2);
    EXPECT_EQ(readFile(copies[0]), "{damaged once");
    EXPECT_EQ(readFile(copies[1]), "{damaged twice");
}

// A history file that is absent is just a first run: the read writes a fresh file and sets nothing
// aside.
TEST_F(StoreLogReadTest, MissingHistoryIsNotKeptAsDamaged) {
    writeLog(recentNights(1));
    makeStore();
    readLogOnce();
    EXPECT_TRUE(QFile::exists(historyPath()));
    EXPECT_TRUE(damagedCopies(historyPath()).isEmpty());
}

TEST_F(StoreLogReadTest, UnwritableSupportFolderKeepsTheNightsInMemory) {
    // A plain file sits where the support folder's parent should be, so the folder cannot be
    // created.
    writeFile(path("blocker"), "a file where the folder should be");
    qputenv("DORMIO_SUPPORT_DIR", path("blocker/support").toUtf8());
    writeLog(recentNights(2));
    Store& s = makeStore();
    readLogOnce();

    // The read still yields its nights and counts as loaded; only the history file is missing.
    EXPECT_EQ(s.nights().size(), 2u);
    EXPECT_TRUE(s.loadedOnce());
    EXPECT_FALSE(QFile::exists(s.historyURL()));
}

TEST_F(StoreLogReadTest, HistoryStaysWhereTheSupportFolderWasWhenTheStoreWasMade) {
    writeLog(recentNights(1));
    Store& s = makeStore();
    // Changing the variable after the store is made must not move where this store writes.
    qputenv("DORMIO_SUPPORT_DIR", path("elsewhere").toUtf8());
    readLogOnce();
    EXPECT_EQ(s.historyURL(), historyPath());
    EXPECT_TRUE(QFile::exists(historyPath()));
}

// A nested path whose parents do not exist must be created in full.
TEST_F(StoreLogReadTest, SupportFolderIsCreatedWithItsParents) {
    qputenv("DORMIO_SUPPORT_DIR", path("a/b/support").toUtf8());
    EXPECT_EQ(Store::supportDir(), path("a/b/support"));
    EXPECT_TRUE(QDir(path("a/b/support")).exists());
}

TEST_F(StoreLogReadTest, SupportFolderDefaultsToTheDataFolder) {
    // An empty value and an unset variable must both fall back to the data folder.
    for (const char* value : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
        if (value)
            qputenv("DORMIO_SUPPORT_DIR", value);
        else
            qunsetenv("DORMIO_SUPPORT_DIR");
        EXPECT_EQ(Store::supportDir(), path("data") + "/Dormio");
        EXPECT_TRUE(QDir(path("data/Dormio")).exists());
    }
}

TEST_F(StoreLogReadTest, RequestsDuringAReadLeadToExactlyOneMore) {
    writeLog(recentNights(2));
    Store& s = makeStore();
    int reads = 0;
    // loading() is true only when the signal reports a start, so this counts the reads that began.
    QObject::connect(&s, &Store::loadingChanged, [&] { reads += s.loading(); });
    // Four requests while the first read runs must collapse into the running read plus exactly one
    // more.
    s.refreshLog();
    s.refreshLog();
    s.refreshLog();
    s.refreshLog();
    waitForLogRead();
    // The extra wait gives any third read time to start and be counted.
    QTest::qWait(50);
    EXPECT_EQ(reads, 2);
    EXPECT_FALSE(s.loading());
}

TEST_F(StoreLogReadTest, NightHourChangedDuringAReadRebuildsWithTheNewHour) {
    writeLog(recentNights(2));
    Store& s = makeStore();
    s.refreshLog();
    // The hour changes after the read began. The nights must still come out at 22:00, not at the
    // hour the read started with.
    s.setNightStartHour(22);
    waitForLogRead();

    EXPECT_EQ(s.nightStartHour(), 22);
    ASSERT_EQ(s.nights().size(), 2u);
    for (const Night& night : s.nights())
        EXPECT_EQ(std::fmod(night.start.unix(), day), 22 * hour) << night.id;
}

// The nights are read in the stored hours, those the menus offer or not; hours that are none read as the
// defaults, and equal hours make no window at all.
TEST_F(StoreLogReadTest, TheNightsFollowTheStoredHours) {
    // Each case stores raw settings and gives the hours the store should settle on.
    const struct {
        QVariant start, end;
        int startHour, endHour; // of the nights read; none read when equal
    } cases[] = {
        {22, 6, 22, 6}, {99, -1, 23, 7}, {"abc", "7.5", 23, 7}, {21, 3, 21, 3}, {3, 12, 3, 12}, {7, 7, 7, 7},
    };
    writeLog(recentNights(2));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.toString().toStdString() + " to " + c.end.toString().toStdString());
        // Removing the history keeps nights from the previous case out of this one.
        QFile::remove(historyPath());
        QSettings().setValue("nightStartHour", c.start);
        QSettings().setValue("nightEndHour", c.end);
        Store& s = makeStore();
        readLogOnce();
        EXPECT_EQ(s.nightStartHour(), c.startHour);
        EXPECT_EQ(s.nightEndHour(), c.endHour);
        // Equal hours make no window, so no night may be read; any other pair reads the log's two
        // nights.
        ASSERT_EQ(s.nights().size(), c.startHour == c.endHour ? 0u : 2u);
        for (const Night& night : s.nights()) {
            EXPECT_EQ(std::fmod(night.start.unix(), day), c.startHour * hour) << night.id;
            EXPECT_EQ(std::fmod(night.end.unix(), day), c.endHour * hour) << night.id;
        }
    }
}

// Setting an hour to the value it already has must still start a read, which loading() shows right
// after each call.
TEST_F(StoreLogReadTest, AssigningANightHourItsValueStillReads) {
    writeLog(recentNights(1));
    Store& s = makeStore();
    s.setNightStartHour(s.nightStartHour());
    EXPECT_TRUE(s.loading());
    waitForLogRead();
    s.setNightEndHour(s.nightEndHour());
    EXPECT_TRUE(s.loading());
    waitForLogRead();
    EXPECT_EQ(s.nights().size(), 1u);
}

// A night count read and the toast text that must announce it.
struct Announcement {
    int nights;
    const char* text;
};

class StoreAnnouncementTest : public StoreTest, public ::testing::WithParamInterface<Announcement> {};

// The cases check zero, singular and plural forms of the announcement.
TEST_P(StoreAnnouncementTest, CountsTheNightsJustRead) {
    writeLog(recentNights(GetParam().nights));
    Store& s = makeStore();
    s.refresh(true);
    waitForLogRead();
    EXPECT_EQ(toastText(), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(toast.current()->symbol, "checkmark");
}

// Zero and three both take the plural form, and one takes the singular.
INSTANTIATE_TEST_SUITE_P(Counts, StoreAnnouncementTest,
                         ::testing::Values(Announcement{0, "Power log read · 0 nights"},
                                           Announcement{1, "Power log read · 1 night"},
                                           Announcement{3, "Power log read · 3 nights"}));

// refresh(true) arrives while a read is already running. It must be announced by that read instead
// of adding a second toast.
TEST_F(StoreLogReadTest, RefreshDuringAReadIsAnnouncedByThatReadOnly) {
    writeLog(recentNights(1));
    Store& s = makeStore();
    s.refreshLog();
    s.refresh(true);
    // The spy starts after both requests, and the extra wait leaves time for a late second toast
    // to show up.
    QSignalSpy toasts(&toast, &Toast::currentChanged);
    waitForLogRead();
    QTest::qWait(20);
    EXPECT_EQ(toasts.count(), 1);
    EXPECT_EQ(toastText(), "Power log read · 1 night");
}

// A log file that cannot be read is a failed read, never an empty log: the toast says what went wrong and
// what to do, and the history is shown and kept as it was. Nothing waits on a pipe or a device.
TEST_F(StoreLogReadTest, FixtureThatCannotBeReadSaysWhyAndShowsTheHistory) {
    writeLog(recentNights(2));
    makeStore();
    readLogOnce();
    const std::string history = readFile(historyPath());
    const std::vector<Night> nights = storedNights(historyPath());
    ASSERT_EQ(nights.size(), 2u);
    // Opening a FIFO for reading would block until a writer comes, so this case checks that the
    // file type is tested before any read.
    ASSERT_EQ(mkfifo(path("pipe.log").toUtf8().constData(), 0600), 0);
    QDir().mkpath(path("folder.log"));
    // Sparse: a file over 4 GiB that takes no room.
    QFile huge(path("huge.log"));
    // Resizing to 4 GiB plus one byte, 4294967297 bytes, makes a sparse file just over the size
    // limit without using disk space.
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly) && huge.resize((qint64(4) << 30) + 1));
    huge.close();

    const struct {
        QString fixture;
        std::string text; // written to the fixture first, when not empty
        QString toast;
    } cases[] = {
        {path("missing.log"),
         {},
         "Can’t open the power log “missing.log”. Check that it exists and is readable, then refresh."},
        {path("pipe.log"),
         {},
         "The power log “pipe.log” isn’t a regular file. Point DORMIO_LOG_FIXTURE at a file, then refresh."},
        {"/dev/zero",
         {},
         "The power log “zero” isn’t a regular file. Point DORMIO_LOG_FIXTURE at a file, then refresh."},
        {path("folder.log"),
         {},
         "The power log “folder.log” isn’t a regular file. Point DORMIO_LOG_FIXTURE at a file, then "
         "refresh."},
        {path("huge.log"),
         {},
         "The power log “huge.log” is over 4 GiB. Point DORMIO_LOG_FIXTURE at a shorter log, then refresh."},
        {path("power.log"), recentNights(3) + "Caf\xe9\n",
         "The power log “power.log” isn’t UTF-8 text. Save it as UTF-8, then refresh."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture.toStdString());
        if (!c.text.empty()) writeLog(c.text);
        // The fixture is named once, when the store's platform is made: a store per fixture.
        qputenv("DORMIO_LOG_FIXTURE", c.fixture.toUtf8());
        Store& reading = makeStore();
        toast.clear();
        reading.refresh(true);
        waitForLogRead();
        EXPECT_EQ(toastText(), c.toast);
        EXPECT_EQ(toastSymbol(), ToastSymbols::failed);
        EXPECT_EQ(reading.logFailure(), c.toast);
        // Every failure leaves the previous nights, the selection and the history file exactly as
        // they were.
        EXPECT_EQ(reading.nights(), nights);
        EXPECT_EQ(reading.selectedNightID(), nights.back().id);
        EXPECT_EQ(readFile(historyPath()), history);
    }
}

TEST_F(StoreLogReadTest, FixtureThatIsNotUtf8IsNotRead) {
    Store& s = makeStore();
    // A stray byte, an overlong slash, a surrogate, a cut-off sequence, a code point above U+10FFFF.
    for (std::string_view bad : {"\xff", "\xc0\xaf", "\xed\xa0\x80", "\xe2\x82", "\xf4\x90\x80\x80"}) {
        // Each bad sequence comes after two good nights. With no history yet, rejecting the whole
        // file leaves nothing shown.
        writeLog(recentNights(2) + std::string(bad) + "\n");
        readLogOnce();
        EXPECT_TRUE(s.nights().empty()) << ::testing::PrintToString(bad);
    }
    // Failed reads still count as loaded.
    EXPECT_TRUE(s.loadedOnce());
    // Valid multi-byte text of two, three and four bytes must read normally.
    writeLog(recentNights(2) + "Caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8c\x99\n");
    readLogOnce();
    EXPECT_EQ(s.nights().size(), 2u) << "well-formed text beyond ASCII reads";
}

// Journal files that cannot be read are no empty journal: from the first read on, the store says what to
// do, the stored nights stay shown beside it and the history as it was; with none stored, the menu bar
// says it where a night would stand, and the refresh's toast says it too.
TEST_F(StoreLogReadTest, AJournalThisUserCannotReadSaysWhatToDoFromTheFirstRead) {
    const QString sentence =
        "The system journal’s files are all damaged. Check them with journalctl --verify, then refresh.";
    writeLog(recentNights(2));
    makeStore();
    readLogOnce();
    const std::string history = readFile(historyPath());
    ASSERT_FALSE(history.empty());

    // After this, a direct read of the system log already reports the sentence, so the store's
    // failure comes from the platform read itself.
    readDamagedJournal();
    Store& s = makeStore();
    EXPECT_EQ(SystemPowerLog().read(currentDate()).failure, sentence.toStdString());
    readLogOnce();
    EXPECT_EQ(s.logFailure(), sentence);
    EXPECT_EQ(s.nights(), storedNights(historyPath()));
    EXPECT_EQ(s.nights().size(), 2u);
    EXPECT_EQ(readFile(historyPath()), history);

    // Without a stored history there is no night to show, so the sentence takes the menu bar's
    // place and a refresh toasts it as a failure.
    QFile::remove(historyPath());
    Store& empty = makeStore();
    readLogOnce();
    EXPECT_TRUE(empty.nights().empty());
    EXPECT_EQ(empty.menuSummary(), sentence);
    empty.refresh(true);
    waitForLogRead();
    EXPECT_EQ(toastText(), sentence);
    EXPECT_EQ(toastSymbol(), ToastSymbols::failed);
}

// Where the journal is closed to the user, the log tells only what the app watched: the nights it watched
// from end to end are shown and kept, no other, and the notice that tonight needs nothing and the nights
// before need the group stands where no night does; a refresh that found no night watched says it in its
// toast.
TEST_F(StoreLogReadTest, ALogOfOnlyWhatTheAppWatchedShowsThoseNightsAndSaysSo) {
    const QString notice =
        "Dormio can’t read the system journal, so it tells only the nights it watches while "
        "it runs, from tonight on. For the nights before, ask an administrator to add you to "
        "the systemd-journal group, then log in again.";
    FakePlatform machine;
    auto log = std::make_shared<FakePowerLog>();
    machine.log = log;
    // The log holds three nights, but tellOnly limits what counts as watched to a span from 22:00
    // the day before yesterday until now.
    log->answer(recentNights(3));
    const Date today = startOfDay(currentDate());
    log->tellOnly({{today - day - 2 * 3600, currentDate()}}, notice.toStdString());
    Store& s = makeStore(machine.platform());
    s.refresh(true);
    waitForLogRead();
    // Only one night lies wholly inside the watched span, so only it is shown and stored.
    ASSERT_EQ(s.nights().size(), 1u);
    EXPECT_EQ(s.nights().front().id, Calendar::current().dayID(today - day));
    EXPECT_EQ(storedNights(historyPath()), s.nights());
    // The notice stands as logFailure even though the read succeeded in part and the toast counts
    // the night.
    EXPECT_EQ(s.logFailure(), notice);
    EXPECT_EQ(toastText(), "Power log read · 1 night");
    // The nights' records are the app's own, and said to be; a read of the whole log again is the journal's.
    EXPECT_TRUE(s.dataSources().ownRecord);
    QSignalSpy named(&s, &Store::dataSourcesChanged);
    // With the whole log available again, ownRecord turns false and dataSourcesChanged fires
    // exactly once.
    log->tellAll();
    s.refresh(false);
    waitForLogRead();
    EXPECT_FALSE(s.dataSources().ownRecord);
    EXPECT_EQ(named.size(), 1);

    // An empty watched span means no night was watched, so the notice is shown where a night would
    // stand and is toasted as a failure.
    log->tellOnly({}, notice.toStdString());
    Store& none = makeStore(machine.platform());
    QFile::remove(historyPath());
    none.refresh(true);
    waitForLogRead();
    EXPECT_TRUE(none.nights().empty());
    EXPECT_EQ(none.menuSummary(), notice);
    EXPECT_EQ(toastText(), notice);
    EXPECT_EQ(toastSymbol(), ToastSymbols::failed);
}

// The failure lasts until a read succeeds, and a read that fails differently says its own sentence.
TEST_F(StoreLogReadTest, TheFailureOfTheLastReadIsTheOneThatStands) {
    FakePlatform machine;
    auto log = std::make_shared<FakePowerLog>();
    machine.log = log;
    // couldNotStart makes the read fail with the generic sentence, which also fills the menu
    // summary.
    log->answer("", PowerLogParser::RunOutcome::couldNotStart);
    Store& s = makeStore(machine.platform());
    readLogOnce();
    EXPECT_EQ(s.logFailure(), "Couldn’t read the power log.");
    EXPECT_EQ(s.menuSummary(), "Couldn’t read the power log.");
    // An empty log that runs is a successful read, so the failure clears and the summary reports
    // that no nights exist yet.
    log->answer("");
    readLogOnce();
    EXPECT_EQ(s.logFailure(), std::nullopt);
    EXPECT_EQ(s.menuSummary(), "No nights recorded yet");
}

// Both reads take the moment from the store's clock, whatever the system's says.
TEST_F(StoreLogReadTest, TheLogAndTheListingAreReadAtTheStoresMoment) {
    const Date moment = Date::fromUnix(1767225600); // 2026-01-01 00:00 UTC
    const FixedClock clock(moment);
    FakePlatform machine;
    auto log = std::make_shared<FakePowerLog>();
    auto assertions = std::make_shared<FakeAssertions>();
    machine.log = log;
    machine.assertions = assertions;
    Store& s = makeStore(machine.platform());
    readLogOnce();
    QSignalSpy live(&s, &Store::lastLiveReadChanged);
    // refreshNow starts the live read, which lastLiveReadChanged signals when it completes.
    s.refreshNow();
    ASSERT_TRUE(live.wait(10000));
    // Each fake records the moments it was asked for. One entry each, equal to the pinned moment,
    // shows that neither read used the system clock.
    EXPECT_EQ(log->readAt(), std::vector<Date>{moment});
    EXPECT_EQ(assertions->readAt(), std::vector<Date>{moment});
}

TEST_F(StoreLogReadTest, LogCommandThatCannotRunLeavesNightsAndHistoryAlone) {
    FakePlatform machine;
    auto log = std::make_shared<FakePowerLog>();
    machine.log = log;
    log->answer(recentNights(2));
    Store& s = makeStore(machine.platform());
    readLogOnce();
    ASSERT_EQ(s.nights().size(), 2u);
    const std::string history = readFile(historyPath());

    // From here on the command cannot start. Both requests below fail, with the second running
    // after the first.
    log->answer("", PowerLogParser::RunOutcome::couldNotStart);
    QSignalSpy nights(&s, &Store::nightsChanged);
    int reads = 0;
    QObject::connect(&s, &Store::loadingChanged, [&] { reads += s.loading(); });
    s.refresh(true);
    s.refreshLog();
    waitForLogRead();

    // Two started reads, no nightsChanged, and a history file still byte for byte the same.
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(nights.count(), 0);
    EXPECT_EQ(s.nights().size(), 2u);
    EXPECT_EQ(readFile(historyPath()), history);
    EXPECT_EQ(toastText(), "Couldn’t read the power log.");
    EXPECT_EQ(toast.current()->symbol, "exclamationmark.circle");
}

TEST_F(StoreLogReadTest, DemoModeReadsNothingAndRefreshOnlyAnnounces) {
    writeLog(recentNights(2));
    Store& s = makeStore();
    // Demo mode is switched on before any read, so no read ever starts and no history file is
    // created.
    s.dormioDemo().setDemo(true);
    s.setNights({storedNight("a", Date{0}, Date{3600}), storedNight("b", Date{86400}, Date{90000}),
                 storedNight("c", Date{172800}, Date{176400})});
    s.refreshLog();
    EXPECT_FALSE(s.loading());
    s.refresh(true);
    EXPECT_FALSE(s.loading());
    QTest::qWait(20);
    EXPECT_EQ(s.nights().size(), 3u);
    EXPECT_FALSE(s.loadedOnce());
    EXPECT_FALSE(QFile::exists(historyPath()));
    // refresh(true) only announces, counting the three nights set by hand.
    EXPECT_EQ(toastText(), "Power log read · 3 nights");
}

TEST_F(StoreLogReadTest, ReadThatEndsInDemoModeLeavesTheSampleNightsShown) {
    writeLog(recentNights(2));
    Store& s = makeStore();
    // The read starts before demo mode and the sample nights arrive.
    s.refreshLog();
    s.dormioDemo().setDemo(true);
    Night sample = storedNight("sample", Date{0}, Date{3600});
    sample.isDemo = true;
    s.setNights({sample});
    s.setSelectedNightID(sample.id);
    waitForLogRead();

    EXPECT_EQ(s.nights(), std::vector<Night>{sample});
    EXPECT_EQ(s.selectedNightID(), sample.id);
    // The sample stays shown and selected after the read ends, yet the read's two nights still
    // reach the history file.
    EXPECT_EQ(storedNights(historyPath()).size(), 2u) << "the history still gets the nights read";
}

TEST_F(StoreLogReadTest, WakingFromSleepReadsAgain) {
    writeLog(recentNights(1));
    Store& s = makeStore();
    // Waits for the first log read and then for the first live read before the sleep watcher is
    // driven.
    s.start(false);
    waitForLogRead();
    ASSERT_TRUE(waitUntil([&] { return s.lastLiveRead().has_value(); }));
    auto* watcher = s.findChild<SleepWatcher*>();
    ASSERT_NE(watcher, nullptr);
    QSignalSpy live(&s, &Store::lastLiveReadChanged);
    // Going to sleep must not start a read. Waking must start one at once and then complete a live
    // read.
    watcher->prepareForSleep(true);
    EXPECT_FALSE(s.loading());
    watcher->prepareForSleep(false);
    EXPECT_TRUE(s.loading());
    EXPECT_TRUE(live.wait(10000));
}

} // namespace
} // namespace dormio::testing

namespace dormio::testing {
namespace {

// An export of one night's sleep behind the lid, yesterday night, as journal files in `folder`.
bool writeRecentJournal(const QString& folder) {
    // Rounds now down to midnight. For a today of D, sleep is at 23:30 on D-2 and wake at 06:30 on
    // D-1.
    const int64_t today = int64_t(std::floor(currentDate().unix() / 86400)) * 86400; // TZ is UTC here
    const int64_t sleep = today - 2 * 86400 + 23 * 3600 + 1800, wake = today - 86400 + 6 * 3600 + 1800;
    std::string text;
    // Appends one entry in the journal export format: KEY=value lines with timestamps in
    // microseconds, ended by a blank line. Kernel entries get the kernel transport, and others get
    // journal transport, UID 0, a command name and an executable path.
    const auto entry = [&](int64_t when, int64_t sinceBoot, const char* identifier, const char* message) {
        text += "__REALTIME_TIMESTAMP=" + std::to_string(when * 1000000) +
                "\n__MONOTONIC_TIMESTAMP=" + std::to_string(sinceBoot * 1000000) +
                "\n_BOOT_ID=0123456789abcdef0123456789abcdef\n" +
                (std::string_view(identifier) == "kernel"
                     ? std::string("_TRANSPORT=kernel\n")
                     : "_TRANSPORT=journal\n_UID=0\n_COMM=" + std::string(identifier) +
                           "\n_EXE=/usr/lib/systemd/" + identifier + "\n") +
                "SYSLOG_IDENTIFIER=" + identifier + "\nMESSAGE=" + message + "\n\n";
    };
    // The monotonic stamps advance only a second or so across the suspend while wall time jumps
    // seven hours, as a real suspend shows.
    entry(sleep - 5 * 3600, 2, "kernel", "Linux version 6.1.0-18-amd64");
    entry(sleep - 1, 5 * 3600 + 1, "systemd-logind", "Lid closed.");
    entry(sleep, 5 * 3600 + 2, "systemd-sleep", "Entering sleep state 'suspend'...");
    entry(sleep, 5 * 3600 + 2, "kernel", "PM: suspend entry (s2idle)");
    entry(wake, 5 * 3600 + 3, "kernel", "PM: suspend exit");
    entry(wake + 2, 5 * 3600 + 5, "systemd-logind", "Lid opened.");
    // systemd-journal-remote reads the export from stdin, given as "-", and writes a journal file
    // into the folder.
    QProcess convert;
    convert.start(
        QStringLiteral("/lib/systemd/systemd-journal-remote"),
        {QStringLiteral("--output=") + folder + QStringLiteral("/system.journal"), QStringLiteral("-")});
    convert.write(text.data(), qint64(text.size()));
    // Closing stdin signals the end of the export, so the tool can finish.
    convert.closeWriteChannel();
    // False on timeout after 30 seconds, on a failure to run, or on a non-zero exit.
    return convert.waitForFinished(30000) && convert.exitCode() == 0;
}

TEST_F(StoreLogReadTest, WithoutFixtureOffAMacTheNightsComeFromTheJournal) {
    if (!QFile::exists(QStringLiteral("/lib/systemd/systemd-journal-remote")))
        GTEST_SKIP() << "systemd-journal-remote is not installed";
    QDir().mkpath(path("journal"));
    ASSERT_TRUE(writeRecentJournal(path("journal")));
    // Without a fixture, the platform must read the journal files.
    qunsetenv("DORMIO_LOG_FIXTURE");
    // The upower and RTC folders are never created and the bus is off, so the journal is the only
    // source of nights.
    LinuxPower::machine() = {.journalFolder = path("journal").toStdString(),
                             .upowerFolder = path("no-upower"),
                             .rtcFolder = path("no-rtc"),
                             .useBus = false};
    Store& s = makeStore();
    s.refresh(true);
    waitForLogRead();
    ASSERT_FALSE(s.nights().empty());
    // Finds the night whose events include the lid closing that sent the machine to sleep.
    const auto lidClosed = std::find_if(s.nights().begin(), s.nights().end(), [](const Night& night) {
        return std::any_of(night.events.begin(), night.events.end(),
                           [](const NightEvent& e) { return e.label == "Lid closed — went to sleep"; });
    });
    ASSERT_NE(lidClosed, s.nights().end());
    // The wake in that night must be attributed to the lid being opened.
    EXPECT_TRUE(std::any_of(lidClosed->events.begin(), lidClosed->events.end(), [](const NightEvent& e) {
        return e.scheduledBy == std::optional<std::string>("Woken by: You opened the lid");
    }));
    EXPECT_TRUE(toastText().startsWith(QStringLiteral("Power log read · ")));
}

} // namespace
} // namespace dormio::testing
