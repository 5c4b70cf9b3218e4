// What kept the machine awake, as the live reads on Linux saw it, kept in "holders.json": each holder from
// the first read that listed it to the last, the stretches the screen was blanked, nothing the reads did
// not see.

#include "DamagedCopies.h"
#include "Dormio/Core/HeldAwakeRecorder.h"
#include "Dormio/Core/System/HeldAwake.h"
#include "Dormio/Core/System/LinuxPower.h"
#include "DormioKit/NightSummary.h"
#include "FakePlatform.h"
#include "FixedClock.h"
#include "JournalRecording.h"
#include "StoreTests.h"
#include "ZoneAndLocale.h"

namespace dormio {

void PrintTo(const SeenHold& hold, std::ostream* out) {
    *out << hold.pid << " " << hold.process << " " << hold.type << " \"" << hold.name << "\" " << hold.first
         << "–" << hold.last;
}

void PrintTo(const SeenSpan& span, std::ostream* out) {
    *out << span.first << "–" << span.last;
}

void PrintTo(const SeenCharge& charge, std::ostream* out) {
    *out << charge.percent << "% " << (charge.onAC ? "AC " : "battery ") << charge.first << "–"
         << charge.last;
}

namespace testing {
namespace {

constexpr int64_t t0 = 1'710'190'000;

SeenHold holder(const char* process, int32_t pid, int64_t first = 0, int64_t last = 0) {
    return {pid,
            process,
            "PreventSystemSleep",
            std::string(process) == "transmission-gtk" ? "Downloading" : "Backup",
            first,
            last};
}

TEST(HeldAwake, EachStretchRunsFromTheFirstReadThatSawItToTheLast) {
    const SeenHold transmission = holder("transmission-gtk", 4242), deja = holder("deja-dup", 3100);
    const std::optional<bool> lit = false, blank = true, unknown = std::nullopt;
    const SeenCharge full{100, true}, unplugged{100, false}, down{99, false};
    struct Read {
        int64_t at;
        std::vector<SeenHold> holds;
        std::optional<bool> blanked;
        bool docked;
        std::optional<SeenCharge> charge;
        bool began;
    };
    HeldAwake held;
    std::optional<int64_t> previous;
    for (const Read& read : {
             Read{t0, {transmission}, lit, true, full, true},
             Read{t0 + 30, {transmission}, blank, true, full, true},
             Read{t0 + 60, {transmission, deja}, blank, false, unplugged, true},
             Read{t0 + 90, {deja}, blank, false, unplugged, false},
             // Not listed by the read before: a new stretch, and so for the screen lit in between.
             Read{t0 + 120, {transmission}, lit, false, down, true},
             // A screen saver that does not answer and a battery gone tell nothing, and end nothing.
             Read{t0 + 150, {}, unknown, false, std::nullopt, false},
             Read{t0 + 180, {}, lit, false, down, true},
             // Nothing seen for more than 90 seconds (asleep, or the app not running): new stretches.
             Read{t0 + 400, {transmission}, blank, true, down, true},
         }) {
        SCOPED_TRACE(read.at - t0);
        EXPECT_EQ(held.record({read.at, read.holds, read.blanked, read.docked, read.charge}, previous),
                  read.began);
        previous = read.at;
    }
    EXPECT_EQ(held.holds, (std::vector<SeenHold>{holder("transmission-gtk", 4242, t0, t0 + 60),
                                                 holder("deja-dup", 3100, t0 + 60, t0 + 90),
                                                 holder("transmission-gtk", 4242, t0 + 120, t0 + 120),
                                                 holder("transmission-gtk", 4242, t0 + 400, t0 + 400)}));
    EXPECT_EQ(held.blanked, (std::vector<SeenSpan>{{t0 + 30, t0 + 90}, {t0 + 400, t0 + 400}}));
    EXPECT_EQ(held.lit, (std::vector<SeenSpan>{{t0, t0}, {t0 + 120, t0 + 120}, {t0 + 180, t0 + 180}}));
    EXPECT_EQ(held.watched, (std::vector<SeenSpan>{{t0, t0 + 180}, {t0 + 400, t0 + 400}}));
    EXPECT_EQ(held.docked, (std::vector<SeenSpan>{{t0, t0 + 30}, {t0 + 400, t0 + 400}}));
    EXPECT_EQ(held.charges, (std::vector<SeenCharge>{{100, true, t0, t0 + 30},
                                                     {100, false, t0 + 60, t0 + 90},
                                                     {99, false, t0 + 120, t0 + 120},
                                                     {99, false, t0 + 180, t0 + 180},
                                                     {99, false, t0 + 400, t0 + 400}}));

    // Sixty days on, what was last seen before then is forgotten.
    held.record({t0 + 400 + HeldAwake::keptSeconds, {}, std::nullopt}, std::nullopt);
    EXPECT_EQ(held.holds, (std::vector<SeenHold>{holder("transmission-gtk", 4242, t0 + 400, t0 + 400)}));
    EXPECT_EQ(held.charges, (std::vector<SeenCharge>{{99, false, t0 + 400, t0 + 400}}));
    held.record({t0 + 401 + HeldAwake::keptSeconds, {}, std::nullopt}, std::nullopt);
    EXPECT_TRUE(held.holds.empty());
    EXPECT_TRUE(held.blanked.empty());
    EXPECT_TRUE(held.lit.empty());
    EXPECT_TRUE(held.docked.empty());
    EXPECT_TRUE(held.charges.empty());
    const int64_t later = t0 + 400 + HeldAwake::keptSeconds;
    EXPECT_EQ(held.watched, (std::vector<SeenSpan>{{later, later}, {later + 1, later + 1}}));
}

TEST(HeldAwake, TheFileReadsBackWhatWasWrittenAndADamagedOneReadsAsNone) {
    HeldAwake held;
    held.holds = {
        holder("transmission-gtk", 4242, t0, t0 + 60),
        {0, "org.gnome.Nautilus", "PreventUserIdleSystemSleep", "Copying \"Film\" (2 GB) ", t0 + 5, t0 + 35}};
    held.blanked = {{t0 + 30, t0 + 90}};
    held.lit = {{t0, t0 + 29}};
    held.watched = {{t0, t0 + 90}};
    held.docked = {{t0, t0 + 60}};
    held.charges = {{100, true, t0, t0 + 60}, {0, false, t0 + 90, t0 + 90}};
    EXPECT_EQ(HeldAwake::decode(held.encode()), held);
    // The form written is read by the fast reader; a name the system gave in bytes that are not UTF-8 is
    // written as U+FFFD rather than losing the file.
    EXPECT_EQ(HeldAwake::decodeWritten(held.encode()), held);
    HeldAwake garbled = held;
    garbled.holds[0].name = "Down\xFFloading";
    const auto written = HeldAwake::decode(garbled.encode());
    ASSERT_TRUE(written);
    EXPECT_EQ(written->holds[0].name, "Down\uFFFDloading");

    // A file of the app before it kept the screen lit, the reads, the dock and the battery.
    HeldAwake older;
    older.holds = {holder("transmission-gtk", 4242, t0, t0 + 60)};
    older.blanked = {{t0 + 30, t0 + 90}};
    EXPECT_EQ(
        HeldAwake::decode("{\"holds\":[{\"pid\":4242,\"process\":\"transmission-gtk\",\"type\":"
                          "\"PreventSystemSleep\",\"name\":\"Downloading\",\"first\":1710190000,"
                          "\"last\":1710190060}],\"blanked\":[{\"first\":1710190030,\"last\":1710190090}]}"),
        older);

    for (const char* damaged : {
             "",
             "[]",
             "{\"holds\":[]}",
             "{\"holds\":{},\"blanked\":[]}",
             "{\"holds\":[1],\"blanked\":[]}",
             "{\"holds\":[],\"blanked\":[{\"first\":10,\"last\":9}]}",
             "{\"holds\":[],\"blanked\":[{\"first\":1.5,\"last\":9}]}",
             "{\"holds\":[{\"pid\":\"1\",\"process\":\"a\",\"type\":\"b\",\"name\":\"c\",\"first\":1,"
             "\"last\":2}],"
             "\"blanked\":[]}",
             "{\"holds\":[{\"pid\":1,\"process\":\"a\",\"type\":\"b\",\"first\":1,\"last\":2}],\"blanked\":[]"
             "}",
             "{\"holds\":[],\"blanked\":[],\"lit\":{}}",
             "{\"holds\":[],\"blanked\":[],\"watched\":[{\"first\":2}]}",
             "{\"holds\":[],\"blanked\":[],\"docked\":[null]}",
             "{\"holds\":[],\"blanked\":[],\"charges\":[{\"percent\":101,\"onAC\":true,\"first\":1,\"last\":"
             "2}]}",
             "{\"holds\":[],\"blanked\":[],\"charges\":[{\"percent\":80,\"onAC\":1,\"first\":1,\"last\":2}]}",
         }) {
        SCOPED_TRACE(damaged);
        EXPECT_EQ(HeldAwake::decode(damaged), std::nullopt);
        EXPECT_EQ(HeldAwake::decodeWritten(damaged), std::nullopt);
    }
}

class HeldAwakeRecorderTest : public StoreTest {
protected:
    QString heldAwakePath() const { return supportDir() + QStringLiteral("/holders.json"); }

    // A store on Linux whose live reads see a download app keep the machine awake with the screen blanked.
    Store& downloading(bool recorded = true) {
        machine.assertions = assertions;
        assertions->answer({{4242, "Transmission", "PreventSystemSleep", "Downloading"},
                            {5150, "Firefox", "PreventUserIdleDisplaySleep", "Video is playing"}});
        machine.apps->run(
            userApp(4242, QStringLiteral("Transmission"), QStringLiteral("/usr/bin/transmission-gtk")));
        screenSaver->active = true;
        dock->isDocked = true;
        machine.battery->info = BatteryInfo{.percent = 100, .onAC = true};
        if (recorded) {
            machine.screenSaver = screenSaver;
            machine.dock = dock;
        }
        return makeStore(machine.platform());
    }

    void readLiveOnce() {
        QSignalSpy read(store.get(), &Store::lastLiveReadChanged);
        store->refreshNow();
        ASSERT_TRUE(read.wait(10000));
    }

    FakePlatform machine;
    std::shared_ptr<FakeAssertions> assertions = std::make_shared<FakeAssertions>();
    std::shared_ptr<FakeScreenSaver> screenSaver = std::make_shared<FakeScreenSaver>();
    std::shared_ptr<FakeDock> dock = std::make_shared<FakeDock>();
};

// Three reads half a minute apart: one holder (the screen keeper is none), held for the minute the reads saw,
// by the name of its program; the screen blanked, the machine docked and on the charger as long.
TEST_F(HeldAwakeRecorderTest, EveryLiveReadIsRecordedByTheHoldersProgram) {
    FixedClock clock(Date::fromUnix(double(t0)));
    downloading();
    for (int read = 0; read < 3; ++read) {
        if (read > 0) clock.step(std::chrono::seconds(30));
        readLiveOnce();
    }
    store.reset();
    const HeldAwake held = HeldAwake::read(heldAwakePath());
    EXPECT_EQ(held.holds, (std::vector<SeenHold>{
                              {4242, "transmission-gtk", "PreventSystemSleep", "Downloading", t0, t0 + 60}}));
    EXPECT_EQ(held.blanked, (std::vector<SeenSpan>{{t0, t0 + 60}}));
    EXPECT_TRUE(held.lit.empty());
    EXPECT_EQ(held.watched, (std::vector<SeenSpan>{{t0, t0 + 60}}));
    EXPECT_EQ(held.docked, (std::vector<SeenSpan>{{t0, t0 + 60}}));
    EXPECT_EQ(held.charges, (std::vector<SeenCharge>{{100, true, t0, t0 + 60}}));
}

// What a read sees first is on disk as soon as it is seen, not at the next write five minutes on or at quit:
// a kill then loses at most the read after it.
TEST_F(HeldAwakeRecorderTest, WhatAReadSeesFirstIsOnDiskAtOnce) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::function<bool(const HeldAwake&)> written;
    };
    const Case cases[] = {
        {"a second holder",
         [this] {
             assertions->answer({{4242, "Transmission", "PreventSystemSleep", "Downloading"},
                                 {3100, "deja-dup", "PreventSystemSleep", "Backing up"}});
         },
         [](const HeldAwake& held) { return held.holds.size() == 2; }},
        {"the screen lit", [this] { screenSaver->active = false; },
         [](const HeldAwake& held) { return held.lit.size() == 1; }},
        {"the charger unplugged",
         [this] { machine.battery->info = BatteryInfo{.percent = 100, .onAC = false}; },
         [](const HeldAwake& held) { return held.charges.size() == 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store.reset();
        QFile::remove(heldAwakePath());
        FixedClock clock(Date::fromUnix(double(t0)));
        downloading();
        readLiveOnce();
        ASSERT_TRUE(waitUntil([&] { return HeldAwake::read(heldAwakePath()).holds.size() == 1; }));
        clock.step(std::chrono::seconds(30));
        c.change();
        readLiveOnce();
        EXPECT_TRUE(waitUntil([&] { return c.written(HeldAwake::read(heldAwakePath())); }));
    }
}

// A listing that is not this machine's own (a fixture) records nothing.
TEST_F(HeldAwakeRecorderTest, OnlyTheMachinesOwnListingIsRecorded) {
    FixedClock clock(Date::fromUnix(double(t0)));
    downloading(false);
    readLiveOnce();
    store.reset();
    EXPECT_FALSE(QFile::exists(heldAwakePath()));
}

// A damaged file is set aside before the first write, and the user is told where it went.
TEST_F(HeldAwakeRecorderTest, ADamagedFileIsSetAsideAndTold) {
    FixedClock clock(Date::fromUnix(double(t0)));
    QDir().mkpath(supportDir());
    writeFile(heldAwakePath(), "{\"holds\":[1]}");
    downloading();
    readLiveOnce();
    ASSERT_TRUE(waitUntil([&] { return !toastText().isEmpty(); }));
    EXPECT_TRUE(toastText().contains(QStringLiteral("holders.json"))) << toastText().toStdString();
    const QStringList aside = damagedCopies(heldAwakePath());
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(aside.front()), "{\"holds\":[1]}");
    store.reset();
    EXPECT_EQ(HeldAwake::read(heldAwakePath()).holds.size(), 1u);
}

// A download app held a laptop awake on the charger from 22:40 to 04:55 while the screen saver had the screen
// blanked; GNOME put it to sleep at 05:10. The journal knows none of the holder: the night shows the app
// for the time it held the machine awake with the screen off, by its own name, and the story names it.
TEST_F(HeldAwakeRecorderTest, ANightShowsTheHolderTheLiveReadsSaw) {
    if (!JournalRecording::canConvert()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    const test::ScopedTZ berlin("Europe/Berlin");
    const int64_t wednesday = 1710284400; // 2024-03-13 00:00 in Berlin
    const auto at = [&](double hours) { return wednesday + int64_t(hours * 3600); };
    using Writer = JournalRecording::Writer;
    JournalRecording journal;
    JournalRecording::Boot boot{"7a7a7a7a7a7a7a7a7a7a7a7a7a7a7a7a", at(8)};
    journal.start(boot);
    journal.add(boot, double(at(12)), Writer::other,
                "Window manager warning: last user time is in the future");
    journal.asked(boot, double(at(24 + 5 + 1.0 / 6) - 1), "suspend", JournalRecording::currentUser());
    journal.suspend(boot, double(at(24 + 5 + 1.0 / 6)), double(at(24 + 7 + 2.0 / 3)));
    journal.add(boot, double(at(24 + 7 + 2.0 / 3) + 1), Writer::login, "Power key pressed short.");
    journal.add(boot, double(at(24 + 11.9)), Writer::other,
                "Window manager warning: last user time is in the future");
    QDir().mkpath(path("journal"));
    ASSERT_TRUE(journal.writeInto(path("journal")));
    LinuxPower::machine() = {.journalFolder = path("journal").toStdString(),
                             .upowerFolder = path("no-upower"),
                             .powerSupplyFolder = path("no-power-supply"),
                             .rtcFolder = path("no-rtc"),
                             .useBus = false};
    qunsetenv("DORMIO_LOG_FIXTURE");

    HeldAwake held;
    held.holds = {{4242, "transmission-gtk", "PreventSystemSleep", "Downloading 3 torrents", at(22 + 2.0 / 3),
                   at(24 + 4 + 11.0 / 12)}};
    held.blanked = {{at(22 + 5.0 / 6), at(24 + 5 + 1.0 / 6) - 20}};
    QDir().mkpath(supportDir());
    writeFile(heldAwakePath(), held.encode());
    machine.assertions = assertions;
    machine.apps->run(
        userApp(4242, QStringLiteral("Transmission"), QStringLiteral("/usr/bin/transmission-gtk")));
    FixedClock clock(Date::fromUnix(double(at(24 + 12))));
    Store& s = makeStore(machine.platform());
    readLogOnce();

    const auto found = std::find_if(s.nights().begin(), s.nights().end(),
                                    [](const Night& night) { return night.id == "2024-03-14"; });
    ASSERT_NE(found, s.nights().end());
    const Night& night = *found;
    EXPECT_EQ(night.segments,
              (std::vector<Segment>{{Date::fromUnix(double(at(23))),
                                     Date::fromUnix(double(at(24 + 5 + 1.0 / 6))), PowerState::awake},
                                    {Date::fromUnix(double(at(24 + 5 + 1.0 / 6))),
                                     Date::fromUnix(double(at(24 + 7))), PowerState::asleep}}));
    EXPECT_EQ(night.keptAwake, (std::vector<KeptAwake>{{"transmission-gtk", "Downloading 3 torrents",
                                                        "PreventSystemSleep", (5 * 60 + 55) * 60.0}}));
    const std::vector<KeptAwakeRow> rows = s.keptAwakeRows(night);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].identity.name, "Transmission");
    EXPECT_TRUE(rows[0].identity.isUserApp);
    EXPECT_EQ(NightSummary::narrative(night),
              "It spent 6 h 10 m awake with the screen off, mostly held up by transmission-gtk.");
    ASSERT_FALSE(night.events.empty());
    EXPECT_EQ(night.events[0].label, "Awake, screen off");
    EXPECT_EQ(night.events[0].culprit, std::optional<std::string>("transmission-gtk"));
}

} // namespace
} // namespace testing
} // namespace dormio
