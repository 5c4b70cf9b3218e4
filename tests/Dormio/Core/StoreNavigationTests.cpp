/*
 * Tests the Store's page names, night selection and stepping, night titles and menu summary, the
 * change signals of its published properties, and the settings it reads from and writes to
 * QSettings. Nights are built relative to the current date by nightsEnded, so the age-dependent
 * titles hold whenever the tests run. Each fixture gets a fresh store from StoreTest. The settings
 * tests read values back through a new QSettings or a second Store made over the same file. The
 * energy tests check that the tracking and interval settings start and stop the recorder's
 * sampling, and that demo mode keeps it stopped.
 */
#include "Dormio/Core/EnergyRecorder.h"
#include "Dormio/Core/Page.h"
#include "DormioKit/Fmt.h"
#include "DormioKit/NightSummary.h"
#include "StoreTests.h"

namespace dormio::testing {
namespace {

TEST(StorePage, ReadsExactlyItsFiveStringValues) {
    std::vector<std::string_view> raw;
    // Each page must survive the trip through rawValue and back through pageFromRaw.
    for (Page page : Pages::allCases) {
        raw.push_back(rawValue(page));
        EXPECT_EQ(pageFromRaw(rawValue(page)), page);
    }
    // The order of allCases is checked along with the strings.
    EXPECT_EQ(raw, (std::vector<std::string_view>{"night", "history", "now", "battery", "settings"}));
    // Matching is exact: a different case, the empty string, an unknown name or a trailing space
    // all give no page.
    for (std::string_view other : {"Night", "", "sidebar", "night "})
        EXPECT_FALSE(pageFromRaw(other)) << other;
}

// Nights that ended `hoursAgo` hours before now, one day apart, oldest first.
std::vector<Night> nightsEnded(std::initializer_list<double> hoursAgo) {
    std::vector<Night> nights;
    const Date now = currentDate();
    int i = 0;
    for (double ago : hoursAgo) {
        // A positive count lies in the past and a negative one in the future; 26 gives a night
        // that ended 26 hours before now, -2 one that ends two hours from now.
        const Date end = now - ago * hour;
        // Ids run night0, night1, … in the order the hours are given, and the tests name nights by
        // these ids.
        nights.push_back(nightEnding("night" + std::to_string(i++), end));
    }
    return nights;
}

// Every test of this fixture starts with a made store that holds no nights.
class StoreNavigationTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        makeStore();
    }
};

TEST_F(StoreNavigationTest, WithoutNightsNothingIsSelectedAndNothingSteps) {
    Store& s = *store;
    EXPECT_EQ(s.selectedNight(), nullptr);
    EXPECT_FALSE(s.defaultNightID());
    // With no nights even an offset of 0 cannot step, since there is nothing to stand on.
    for (int offset : {-1, 0, 1})
        EXPECT_FALSE(s.canStep(offset)) << offset;
    s.step(-1);
    EXPECT_FALSE(s.selectedNightID());
    // Until the first log read has finished the summary says it is reading; once a read has
    // finished with no nights it says none are recorded.
    EXPECT_EQ(s.menuSummary(), "Reading the power log…");
    s.setLoadedOnce(true);
    EXPECT_EQ(s.menuSummary(), "No nights recorded yet");
}

TEST_F(StoreNavigationTest, SelectionThatNamesNoNightMeansTheLastNight) {
    Store& s = *store;
    s.setNights(nightsEnded({50, 26}));
    // An id that matches no night falls back to the last one, night1, the night that ended 26
    // hours ago.
    s.setSelectedNightID("missing");
    ASSERT_NE(s.selectedNight(), nullptr);
    EXPECT_EQ(s.selectedNight()->id, "night1");
    // canStep holds when the selected index plus the offset stays within the nights: from index 1
    // of 2, -1 gives 0 and 0 gives 1, but +1 gives 2 and -2 gives -1, both out of range.
    EXPECT_TRUE(s.canStep(-1));
    EXPECT_TRUE(s.canStep(0));
    EXPECT_FALSE(s.canStep(1));
    EXPECT_FALSE(s.canStep(-2));
}

// One step: the night selected first, the offset passed to step, and the id expected afterwards.
struct StepCase {
    const char* selected;
    int offset;
    const char* expected;
};

class StoreStepTest : public StoreNavigationTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StoreStepTest, MovesWithinTheNightsOnly) {
    Store& s = *store;
    s.setNights(nightsEnded({74, 50, 26}));
    s.setPage(Page::history);
    s.setSelectedNightID(std::string(GetParam().selected));
    // A step whose target falls outside the three nights is not clamped; the selection stays where
    // it was.
    s.step(GetParam().offset);
    EXPECT_EQ(s.selectedNightID(), GetParam().expected);
    // Stepping changes only the night, never the page.
    EXPECT_EQ(s.page(), Page::history);
}

// Traced with night0..night2: night2+1 and night0-1 leave their start; night0+2 reaches night2;
// night1-2 would be index -1, so it stays on night1 and is not pulled down to night0.
INSTANTIATE_TEST_SUITE_P(Steps, StoreStepTest,
                         ::testing::Values(StepCase{"night2", 1, "night2"}, StepCase{"night0", -1, "night0"},
                                           StepCase{"night2", -1, "night1"}, StepCase{"night0", 2, "night2"},
                                           StepCase{"night1", 1, "night2"},
                                           StepCase{"night1", -2, "night1"}));

TEST_F(StoreNavigationTest, DefaultNightIsTheLastFinishedOne) {
    Store& s = *store;
    std::vector<Night> nights = nightsEnded({74, 50, 26, 1});
    // With nights that ended 74, 50, 26 and 1 hours ago and the last still running, the default is
    // night2, the latest night that has finished.
    nights.back().inProgress = true;
    s.setNights(nights);
    EXPECT_EQ(s.defaultNightID(), "night2");
    // A running night that stands alone is still the default.
    s.setNights({nights.back()});
    EXPECT_EQ(s.defaultNightID(), "night3");
}

TEST_F(StoreNavigationTest, OpenSelectsTheNightAndShowsItsPage) {
    Store& s = *store;
    s.setNights(nightsEnded({50, 26}));
    s.go(Page::battery);
    EXPECT_EQ(s.page(), Page::battery);
    // open selects the given night and switches to the night page, whatever page was showing.
    s.open(s.nights().front());
    EXPECT_EQ(s.selectedNightID(), "night0");
    EXPECT_EQ(s.page(), Page::night);
}

// The title expected for a night that is neither tonight's nor last night's: the long form of its
// start day plus " night".
QString longDayTitle(const Night& night) {
    return QString::fromStdString(Fmt::longDay(night.start)) + " night";
}

TEST_F(StoreNavigationTest, TitlesFollowProgressDefaultAndAge) {
    Store& s = *store;
    // The -2 night ends two hours from now and is marked in progress below.
    std::vector<Night> nights = nightsEnded({40, 19, -2});
    nights.back().inProgress = true;
    s.setNights(nights);
    EXPECT_EQ(s.title(nights[2]), "Tonight, so far");
    // The default night ended 19 hours ago and is called Last Night, while older nights fall back
    // to their date.
    EXPECT_EQ(s.title(nights[1]), "Last Night");
    EXPECT_EQ(s.title(nights[0]), longDayTitle(nights[0]));

    // Here night1 is the default because it comes last in the list, even though night0 ended more
    // recently.
    nights = nightsEnded({5, 21});
    s.setNights(nights);
    EXPECT_EQ(s.title(nights[0]), longDayTitle(nights[0])) << "not the default night, however recent";
    // At 21 hours the default night is no longer Last Night and takes its date instead.
    EXPECT_EQ(s.title(nights[1]), longDayTitle(nights[1])) << "the default night, ended 21 hours ago";

    nights = nightsEnded({-1});
    s.setNights(nights);
    EXPECT_EQ(s.title(nights[0]), "Last Night") << "a night that ends in the future";
}

TEST_F(StoreNavigationTest, MenuSummaryTellsTheDefaultNight) {
    Store& s = *store;
    std::vector<Night> nights = nightsEnded({50, 26, 1});
    nights.back().inProgress = true;
    s.setNights(nights);
    // The in-progress night is passed over, so the summary describes nights[1], the default.
    EXPECT_EQ(s.menuSummary(), QString::fromStdString(NightSummary::line(nights[1])));
}

TEST_F(StoreNavigationTest, PublishedFieldsAnnounceTheirChanges) {
    Store& s = *store;
    QSignalSpy page(&s, &Store::pageChanged);
    // Assigning the page it already has must not signal a second time.
    s.setPage(Page::now);
    s.setPage(Page::now);
    EXPECT_EQ(page.count(), 1);
    QSignalSpy scrub(&s.dormioDemo(), &DormioDemo::demoScrubChanged);
    s.dormioDemo().setDemoScrub(Date{100});
    s.dormioDemo().setDemoScrub(Date{100});
    EXPECT_EQ(scrub.count(), 1);
    // Both values can also be read through the Qt property system, with their own types.
    EXPECT_EQ(s.property("page").value<Page>(), Page::now);
    EXPECT_EQ(s.dormioDemo().property("demoScrub").value<std::optional<Date>>(), Date{100});
}

using StoreSettingsTest = StoreTest;

TEST_F(StoreSettingsTest, ReadDefaultsAndStoreAssignmentsAtOnce) {
    Store& s = makeStore();
    // The defaults that apply when nothing is stored.
    EXPECT_EQ(s.nightStartHour(), 23);
    EXPECT_EQ(s.nightEndHour(), 7);
    EXPECT_EQ(s.sampleMinutes(), 5);
    EXPECT_TRUE(s.trackEnergy());
    EXPECT_TRUE(s.showMenuBar());
    EXPECT_FALSE(s.welcomeDone());

    s.setNightStartHour(22);
    s.setNightEndHour(6);
    s.setSampleMinutes(10);
    s.setTrackEnergy(false);
    s.setShowMenuBar(false);
    s.setWelcomeDone(true);
    // Each setter writes straight to the settings file, so a separate QSettings sees the values at
    // once.
    QSettings settings;
    EXPECT_EQ(settings.value("nightStartHour").toInt(), 22);
    EXPECT_EQ(settings.value("nightEndHour").toInt(), 6);
    EXPECT_EQ(settings.value("sampleMinutes").toInt(), 10);
    // The fallback of true means a false read here can only come from a stored false, not from a
    // missing key.
    EXPECT_EQ(settings.value("trackEnergy", true).toBool(), false);
    EXPECT_EQ(settings.value("showMenuBar", true).toBool(), false);
    EXPECT_TRUE(settings.value("welcomeDone").toBool());
    // A second store built over the same file reads the assigned values back.
    EXPECT_EQ(Store(Platform::system(), toast).sampleMinutes(), 10);
    EXPECT_EQ(Store(Platform::system(), toast).nightStartHour(), 22);
}

// A stored hour of the clock or a sensible interval is the setting, offered by its menu or not; whatever
// else another program left in the file reads as the default, and the file keeps it as it is.
TEST_F(StoreSettingsTest, StoredValuesThatAreNoSettingReadAsTheDefault) {
    struct Case {
        const char* key;
        QVariant stored;
        QVariant read; // through the store's accessor of the key
    };
    // Traced from the cases: hours are whole numbers 0 to 23, and minutes whole numbers 1 to 60,
    // given as numbers or strings, with surrounding spaces allowed. Decimals, words, booleans,
    // lists and out-of-range numbers read as the default. Flags accept a real boolean or the
    // lowercase words true and false; "False", "yes", "1" and 0 read as the default.
    const std::vector<Case> cases = {
        {"nightStartHour", "abc", 23},
        {"nightStartHour", "23.7", 23},
        {"nightStartHour", 22.5, 23},
        {"nightStartHour", true, 23},
        {"nightStartHour", QStringList{"22"}, 23},
        {"nightStartHour", -1, 23},
        {"nightStartHour", 24, 23},
        {"nightStartHour", 99, 23},
        {"nightStartHour", "", 23},
        // The start menu runs 17:00 to 02:00 over midnight; any other hour is still one.
        {"nightStartHour", 7, 7},
        {"nightStartHour", 16, 16},
        {"nightStartHour", "3", 3},
        {"nightStartHour", 17, 17},
        {"nightStartHour", "0", 0},
        {"nightStartHour", " 2 ", 2},
        {"nightStartHour", "22", 22},
        {"nightEndHour", "7.5", 7},
        {"nightEndHour", -3, 7},
        {"nightEndHour", 24, 7},
        // The end menu runs 04:00 to 11:00.
        {"nightEndHour", 22, 22},
        {"nightEndHour", "0", 0},
        {"nightEndHour", 3, 3},
        {"nightEndHour", 12, 12},
        {"nightEndHour", 23, 23},
        {"nightEndHour", "11", 11},
        // The interval menu offers 2, 5 and 10 minutes; anything from a minute to an hour is an interval.
        {"sampleMinutes", 0, 5},
        {"sampleMinutes", -2, 5},
        {"sampleMinutes", "2.5", 5},
        {"sampleMinutes", "ten", 5},
        {"sampleMinutes", 61, 5},
        {"sampleMinutes", 1440, 5},
        {"sampleMinutes", 2147483647, 5},
        {"sampleMinutes", "2147483648", 5},
        {"sampleMinutes", 1, 1},
        {"sampleMinutes", 2, 2},
        {"sampleMinutes", "10", 10},
        {"sampleMinutes", 15, 15},
        {"sampleMinutes", "60", 60},
        {"trackEnergy", "maybe", true},
        {"trackEnergy", 0, true},
        {"trackEnergy", "False", true},
        {"trackEnergy", "false", false},
        {"trackEnergy", " false ", false},
        {"showMenuBar", "no", true},
        {"showMenuBar", false, false},
        {"welcomeDone", "yes", false},
        {"welcomeDone", "1", false},
        {"welcomeDone", "true", true},
        {"welcomeDone", "\ttrue\n", true},
    };
    for (const Case& c : cases) {
        // The file is emptied before each case so that no earlier key reaches the next store.
        QSettings().clear();
        QSettings().setValue(c.key, c.stored);
        // Building the store is what reads the stored value.
        const Store s(Platform::system(), toast);
        EXPECT_EQ(s.property(c.key), c.read) << c.key << " stored as " << c.stored.toString().toStdString();
        // Reading a value that is no setting must leave it in the file untouched, not replace it
        // with the default.
        EXPECT_EQ(QSettings().value(c.key), c.stored) << c.key << " is left in the file as it is";
    }
}

// A valid assignment is kept; an invalid one (24, -1, 1440) sets and stores the default instead.
TEST_F(StoreSettingsTest, AnAssignedValueIsStoredAsItIsUnlessItIsNoSetting) {
    Store& s = makeStore();
    QSignalSpy changed(&s, &Store::nightStartHourChanged);
    const struct {
        void (Store::*set)(int);
        int (Store::*get)() const;
        const char* key;
        int assigned, kept;
    } cases[] = {
        {&Store::setNightStartHour, &Store::nightStartHour, "nightStartHour", 7, 7},
        {&Store::setNightStartHour, &Store::nightStartHour, "nightStartHour", 24, 23},
        {&Store::setNightEndHour, &Store::nightEndHour, "nightEndHour", 14, 14},
        {&Store::setNightEndHour, &Store::nightEndHour, "nightEndHour", -1, 7},
        {&Store::setSampleMinutes, &Store::sampleMinutes, "sampleMinutes", 15, 15},
        {&Store::setSampleMinutes, &Store::sampleMinutes, "sampleMinutes", 1440, 5},
    };
    for (const auto& c : cases) {
        (s.*c.set)(c.assigned);
        EXPECT_EQ((s.*c.get)(), c.kept) << c.key << " " << c.assigned;
        EXPECT_EQ(QSettings().value(c.key).toInt(), c.kept) << c.key << " " << c.assigned;
    }
    // The start hour goes from 23 to 7 and then from 7 back to 23 when 24 is refused, which makes
    // two changes and two signals.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(s.loading()) << "the assignment starts a log read";
}

// Sampling runs only while tracking is on; a new interval restarts nothing while it is off, and
// keeps sampling running while it is on.
TEST_F(StoreSettingsTest, EnergySettingsStartAndStopSampling) {
    Store& s = makeStore();
    s.setTrackEnergy(true);
    EXPECT_TRUE(s.energy().isRunning());
    s.setTrackEnergy(false);
    EXPECT_FALSE(s.energy().isRunning());
    s.setSampleMinutes(10);
    EXPECT_FALSE(s.energy().isRunning()) << "a new interval does not start sampling while it is off";
    s.setTrackEnergy(true);
    s.setSampleMinutes(15);
    EXPECT_TRUE(s.energy().isRunning());
}

TEST_F(StoreSettingsTest, SwitchingEnergyOnInDemoModeStopsSampling) {
    Store& s = makeStore();
    s.setTrackEnergy(true);
    ASSERT_TRUE(s.energy().isRunning());
    // In demo mode, switching tracking on stops sampling, and a new interval does not restart it.
    s.dormioDemo().setDemo(true);
    s.setTrackEnergy(true);
    EXPECT_FALSE(s.energy().isRunning());
    s.setSampleMinutes(3);
    EXPECT_FALSE(s.energy().isRunning());
}

TEST_F(StoreSettingsTest, StartSamplesEnergyOnlyWhenAskedAndTracking) {
    Store& s = makeStore();
    // Although tracking is on by default, start(false) leaves sampling off.
    s.start(false);
    EXPECT_FALSE(s.energy().isRunning());
    waitForLogRead();

    Store other(Platform::system(), toast);
    other.start(true);
    EXPECT_TRUE(other.energy().isRunning());
    // The second store's log read is awaited before that store goes out of scope.
    ASSERT_TRUE(waitUntil([&] { return !other.loading(); }));
}

} // namespace
} // namespace dormio::testing
