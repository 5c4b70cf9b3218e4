// What kept the machine awake, as the live reads on Linux saw it, kept in "holders.json": each holder from
// the first read that listed it to the last, the stretches the screen was blanked, nothing the reads did
// not see.

#include "BusyReads.h"
#include "DamagedCopies.h"
#include "Dormio/Core/HeldAwakeRecorder.h"
#include "Dormio/Core/SleepWatcher.h"
#include "Dormio/Core/System/HeldAwake.h"
#include "Dormio/Core/System/LinuxPower.h"
#include "DormioKit/NightSummary.h"
#include "FakePlatform.h"
#include "FixedClock.h"
#include "JournalRecording.h"
#include "SeenSleepPrint.h"
#include "StoreTests.h"
#include "ZoneAndLocale.h"

#include <QTemporaryDir>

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

void PrintTo(const HeldAwake& held, std::ostream* out) {
    *out << held.encode();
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

    // What was last seen before a time is forgotten; what was seen at it is kept.
    held.forget(t0 + 400);
    EXPECT_EQ(held.holds, (std::vector<SeenHold>{holder("transmission-gtk", 4242, t0 + 400, t0 + 400)}));
    EXPECT_EQ(held.charges, (std::vector<SeenCharge>{{99, false, t0 + 400, t0 + 400}}));
    EXPECT_EQ(held.watched, (std::vector<SeenSpan>{{t0 + 400, t0 + 400}}));
    held.forget(t0 + 401);
    EXPECT_TRUE(held.empty());
}

// A record with a stretch of each kind, as a month of reads leaves them.
HeldAwake everyKind() {
    HeldAwake held;
    held.holds = {
        holder("transmission-gtk", 4242, t0, t0 + 60),
        {0, "org.gnome.Nautilus", "PreventUserIdleSystemSleep", "Copying \"Film\" (2 GB) ", t0 + 5, t0 + 35}};
    held.blanked = {{t0 + 30, t0 + 90}};
    held.lit = {{t0, t0 + 29}};
    held.watched = {{t0, t0 + 90}};
    held.docked = {{t0, t0 + 60}};
    held.charges = {{100, true, t0, t0 + 60}, {0, false, t0 + 90, t0 + 90}};
    return held;
}

TEST(HeldAwake, TheFileReadsBackWhatWasWrittenInEveryLayout) {
    const HeldAwake held = everyKind();
    HeldAwake withSleeps = held;
    withSleeps.sleeps = {{t0 + 90, t0 + 7200, "deep", "Clamshell Sleep", {{"PNP0C0D:00", ""}}, 0},
                         {t0 + 9000, t0 + 9000, "s2idle", "", {}, 0},
                         {t0 + 9600,
                          t0 + 9700,
                          "hibernate",
                          "",
                          {{"1-3", "USB keyboard or mouse"}, {"Kbd \"Pro\"", "Built-in keyboard"}},
                          1}};
    for (const HeldAwake& record : {held, withSleeps}) {
        const HeldAwake::Decoded written = HeldAwake::decode(record.encode());
        EXPECT_EQ(written.held, record);
        EXPECT_FALSE(written.damaged);
    }
    // A name the system gave in bytes that are not UTF-8 is written as U+FFFD rather than losing the file.
    HeldAwake garbled = held;
    garbled.holds[0].name = "Down\xFFloading";
    EXPECT_EQ(HeldAwake::decode(garbled.encode()).held.holds[0].name, "Down\uFFFDloading");

    // The holders and the blanked screen were all a file held at first; then the six lists, compact, with
    // objects for stretches; and any of them as an editor lays it out over several lines.
    HeldAwake older;
    older.holds = {holder("transmission-gtk", 4242, t0, t0 + 60)};
    older.blanked = {{t0 + 30, t0 + 90}};
    const std::pair<const char*, HeldAwake> layouts[] = {
        {"{\"holds\":[{\"pid\":4242,\"process\":\"transmission-gtk\",\"type\":\"PreventSystemSleep\","
         "\"name\":"
         "\"Downloading\",\"first\":1710190000,\"last\":1710190060}],\"blanked\":[{\"first\":1710190030,"
         "\"last\":1710190090}]}",
         older},
        {"{\"blanked\":[{\"first\":1710190030,\"last\":1710190090}],\"charges\":[{\"first\":1710190000,"
         "\"last\":1710190060,\"onAC\":true,\"percent\":100},{\"first\":1710190090,\"last\":1710190090,"
         "\"onAC\":false,\"percent\":0}],\"docked\":[{\"first\":1710190000,\"last\":1710190060}],\"holds\":[{"
         "\"first\":1710190000,\"last\":1710190060,\"name\":\"Downloading\",\"pid\":4242,\"process\":"
         "\"transmission-gtk\",\"type\":\"PreventSystemSleep\"},{\"first\":1710190005,\"last\":1710190035,"
         "\"name\":\"Copying \\\"Film\\\" (2 GB) \",\"pid\":0,\"process\":\"org.gnome.Nautilus\",\"type\":"
         "\"PreventUserIdleSystemSleep\"}],\"lit\":[{\"first\":1710190000,\"last\":1710190029}],\"watched\":["
         "{"
         "\"first\":1710190000,\"last\":1710190090}]}",
         held},
        {"{\n  \"holds\": [\n    {\"pid\": 4242, \"process\": \"transmission-gtk\", \"type\": "
         "\"PreventSystemSleep\",\n     \"name\": \"Downloading\", \"first\": 1710190000, \"last\": "
         "1710190060}\n  ],\n  \"blanked\": [{\"first\": 1710190030, \"last\": 1710190090}]\n}\n",
         older},
    };
    for (const auto& [text, record] : layouts) {
        SCOPED_TRACE(text);
        const HeldAwake::Decoded read = HeldAwake::decode(text);
        EXPECT_EQ(read.held, record);
        EXPECT_FALSE(read.damaged);
    }
}

// A stretch whose values cannot be (a battery read above full, an end before its start, a time past any
// clock's, a pid of no process) is dropped where it is read, in either reader, and every other is kept; a
// line that is no record at all is damaged, and the lines around it are kept.
TEST(HeldAwake, OneBadStretchCostsOnlyItself) {
    HeldAwake kept;
    kept.charges = {{80, false, t0, t0 + 60}};
    kept.lit = {{t0, t0 + 60}};
    kept.sleeps = {{t0 + 60, t0 + 120, "deep", "", {{"serio0", "Built-in keyboard"}}, 0}};
    const std::pair<std::string_view, const char*> bad[] = {
        {"charges", "[1710190000,1710190060,102,false]"},
        {"charges", "[1710190000,1710190060,-1,false]"},
        {"charges", "[1710190000,9223372036854775807,80,false]"},
        {"charges", R"({"first":1710190000,"last":1710190060,"onAC":false,"percent":102})"},
        {"charges", R"({"first":1710190000,"last":1710190060,"onAC":1,"percent":80})"},
        {"lit", "[1710190060,1710190000]"},
        {"lit", "[-9223372036854775808,1710190000]"},
        {"lit", "[1710190000,1710190060.5]"},
        {"lit", "[1710190000]"},
        {"lit", "null"},
        {"lit", R"({"first":2})"},
        {"holds", R"([1710190000,1710190060,4294967296,"a","b","c"])"},
        {"holds", R"([1710190000,1710190060,"1","a","b","c"])"},
        {"holds", R"({"pid":1,"process":"a","type":"b","first":1,"last":2})"},
        {"sleeps", R"([1710190120,1710190060,"deep","",[],0])"},
        {"sleeps", R"([1710190060,1710190120,"deep","",[],-1])"},
        {"sleeps", R"([1710190060,1710190120,"deep","",{},0])"},
        {"sleeps", R"([1710190060,1710190120,"deep","",[["serio0"]],0])"},
        {"sleeps", R"([1710190060,1710190120,"deep","",[],0,1])"},
        {"sleeps", R"({"first":1710190060,"last":1710190120,"kind":"deep","cause":"","woke":[]})"},
    };
    for (const auto& [list, entry] : bad) {
        const auto before = [&](std::string_view name) {
            return list == name ? std::string(entry) + "," : "";
        };
        const std::string text = "{\"charges\":[" + before("charges") + "[1710190000,1710190060,80,false]]," +
                                 "\"holds\":[" + (list == "holds" ? entry : "") + "],\"lit\":[" +
                                 before("lit") + "[1710190000,1710190060]],\"sleeps\":[" + before("sleeps") +
                                 R"([1710190060,1710190120,"deep","",[["serio0","Built-in keyboard"]],0]]})" +
                                 "\n";
        SCOPED_TRACE(text);
        const HeldAwake::Decoded read = HeldAwake::decode(text);
        EXPECT_EQ(read.held, kept);
        EXPECT_FALSE(read.damaged);
    }

    const std::string line = kept.encode();
    for (const char* damaged : {"[]", "{\"lit\":{}}", "{\"lit\":[[1,2]]", "nothing", "{\"lit\":[[1,2]]}}"}) {
        SCOPED_TRACE(damaged);
        HeldAwake later;
        later.watched = {{t0 + 90, t0 + 90}};
        const HeldAwake::Decoded read = HeldAwake::decode(line + damaged + "\n" + later.encode());
        HeldAwake both = kept;
        both.watched = later.watched;
        EXPECT_EQ(read.held, both);
        EXPECT_TRUE(read.damaged);
        EXPECT_TRUE(HeldAwake::decode(damaged).damaged);
    }
}

// The file as a run of reads leaves it: the fold, then a line for each change. A kill, or a full disk, at
// any byte of a line loses that line alone: what the lines before it say is read as it was.
TEST(HeldAwake, ALineCutShortLosesNothingBeforeIt) {
    std::vector<std::string> lines{everyKind().encode()};
    std::vector<HeldAwake> records{everyKind()};
    for (int read = 1; read <= 4; ++read) {
        HeldAwake change;
        change.watched = {{t0, t0 + 90 + 30 * read}};
        change.charges = {{0, false, t0 + 90, t0 + 90 + 30 * read}};
        if (read == 3) change.holds = {holder("deja-dup", 3100, t0 + 180, t0 + 180)};
        lines.push_back(change.encode());
        records.push_back(records.back());
        records.back().apply(change);
    }
    std::string file;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        for (std::size_t cut = 1; cut <= lines[line].size(); ++cut) {
            SCOPED_TRACE(::testing::Message() << "line " << line << ", byte " << cut);
            const HeldAwake::Decoded read = HeldAwake::decode(file + lines[line].substr(0, cut));
            // A line whole but for its line feed reads as it is.
            const bool whole = cut + 1 >= lines[line].size();
            if (line == 0) {
                // The fold is written whole or not at all; only a line alone that lacks its line feed reads.
                if (cut >= lines[0].size() - 1) {
                    EXPECT_EQ(read.held, records[0]);
                }
                continue;
            }
            EXPECT_EQ(read.held, records[whole ? line : line - 1]);
            EXPECT_FALSE(read.damaged);
        }
        file += lines[line];
    }
    EXPECT_EQ(records.back().watched, (std::vector<SeenSpan>{{t0, t0 + 210}}));
    EXPECT_EQ(records.back().holds.size(), 3u);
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
        display->isDark = true;
        dock->isDocked = true;
        machine.battery->info = BatteryInfo{.percent = 100, .onAC = true};
        if (recorded) {
            machine.display = display;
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
    std::shared_ptr<FakeDisplayPower> display = std::make_shared<FakeDisplayPower>();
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
        {"the screen lit", [this] { display->isDark = false; },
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

// A damaged file is set aside by the first read's fold, the user is told where it went, and what could be
// read of it is kept.
TEST_F(HeldAwakeRecorderTest, ADamagedFileIsSetAsideAndTold) {
    FixedClock clock(Date::fromUnix(double(t0)));
    QDir().mkpath(supportDir());
    const std::string damaged = "{\"lit\":[[1710180000,1710180030]]}\nnot a line of the record\n";
    writeFile(heldAwakePath(), damaged);
    downloading();
    readLiveOnce();
    ASSERT_TRUE(waitUntil([&] { return !toastText().isEmpty(); }));
    EXPECT_TRUE(toastText().contains(QStringLiteral("holders.json"))) << toastText().toStdString();
    const QStringList aside = damagedCopies(heldAwakePath());
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(aside.front()), damaged);
    store.reset();
    const HeldAwake::Decoded kept = HeldAwake::decode(readFile(heldAwakePath()));
    EXPECT_FALSE(kept.damaged);
    EXPECT_EQ(kept.held.holds.size(), 1u);
    EXPECT_EQ(kept.held.lit, (std::vector<SeenSpan>{{1710180000, 1710180030}}));
}

// logind may say the machine is back before the app has read what the machine said at the sleep: where the
// app held no delay lock, the machine slept in the middle of that read, which may then tell the machine as
// it is after the wake. The sleep is noted with its wake, not as one that never ended, and with nothing that
// read could claim.
TEST_F(HeldAwakeRecorderTest, AWakeAnnouncedBeforeTheSleepIsNotedStillEndsIt) {
    FixedClock clock(Date::fromUnix(double(t0)));
    auto sights = std::make_shared<FakeSleepSights>();
    sights->takes = std::chrono::milliseconds(300);
    sights->answer({KernelSleepCounts{{}, 4, 0, std::nullopt, "deep"}, false});
    machine.sleeps = sights;
    Store& s = downloading();
    s.start(false);
    auto* watcher = s.findChild<SleepWatcher*>();
    ASSERT_NE(watcher, nullptr);
    watcher->prepareForSleep(true);
    clock.step(std::chrono::seconds(3600));
    sights->answer({KernelSleepCounts{{}, 5, 0, std::nullopt, "deep"}, false});
    watcher->prepareForSleep(false);
    ASSERT_TRUE(waitUntil([&] {
        const std::vector<SeenSleep> sleeps = HeldAwake::read(heldAwakePath()).sleeps;
        return !sleeps.empty() && sleeps.back().woken();
    }));
    EXPECT_EQ(HeldAwake::read(heldAwakePath()).sleeps,
              (std::vector<SeenSleep>{{t0, t0 + 3600, "", "", {}, 0}}));
}

// The stretches of a record last seen at `at` that began before `before`.
int seenAt(const HeldAwake& held, int64_t at, int64_t before) {
    int count = 0;
    HeldAwake::eachList(
        [&](const char*, const auto& items) {
            count += int(std::count_if(items.begin(), items.end(), [&](const auto& item) {
                return item.last == at && item.first < before;
            }));
        },
        held);
    return count;
}

// What the recorder keeps is what a whole record of the same reads holds: the lines it appends through the
// day fold back to it, and so does the fold the next day's first read makes. What a read sees begin or end
// is on disk at once; only such a read waits for the disk.
TEST(HeldAwakeRecorder, ADaysAppendsFoldBackToTheWholeRecord) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("holders.json"));
    HeldAwake before;
    before.lit = {{t0 - 86400, t0 - 86000}};
    before.charges = {{60, true, t0 - 2 * HeldAwake::keptSeconds, t0 - 2 * HeldAwake::keptSeconds + 60}};
    writeFile(path, before.encode());

    HeldAwake whole;
    whole.lit = before.lit;
    int changed = 0;
    std::optional<int64_t> previous;
    {
        HeldAwakeRecorder recorder(path);
        for (const Sighting& read : busyDay(t0)) {
            const int open = previous ? seenAt(whole, *previous, read.at) : 0;
            const bool began = whole.record(read, previous);
            const int wentOn = seenAt(whole, read.at, read.at);
            recorder.record(read);
            previous = read.at;
            if (!began && wentOn >= open) continue;
            ++changed;
            ASSERT_TRUE(waitUntil([&] { return HeldAwake::read(path) == whole; })) << read.at - t0;
        }
        recorder.flush();
        EXPECT_EQ(HeldAwake::read(path), whole);
        // The first read's fold, one sync for each read that saw a stretch begin or end, and the quit's.
        EXPECT_LE(recorder.figures().syncs, changed + 1);
        EXPECT_EQ(recorder.figures().folds, 1);
    }
    // The next morning's first read folds the file back to one line, the old charge forgotten.
    HeldAwakeRecorder recorder(path);
    const Sighting morning{t0 + 86400, {}, false};
    whole.record(morning, std::nullopt);
    recorder.record(morning);
    recorder.flush();
    const std::string text = readFile(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text.substr(0, 400);
    EXPECT_EQ(HeldAwake::read(path), whole);
}

// A sleep the app saw begin is on disk, synced, before logind is let to go on with it; the wake, seen later,
// takes its place, and so does it in the fold.
TEST(HeldAwakeRecorder, ASleepIsOnDiskBeforeTheMachineMaySleep) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("holders.json"));
    HeldAwakeRecorder recorder(path);
    recorder.record(Sighting{t0, {}, false});
    recorder.flush();
    const int64_t syncs = recorder.figures().syncs;
    const SeenSleep began{t0 + 20, t0 + 20, "deep", "Clamshell Sleep", {}, 0};
    const SeenSleep woke{t0 + 20, t0 + 3600, "deep", "Clamshell Sleep", {{"PNP0C0D:00", ""}}, 0};
    for (const SeenSleep& sleep : {began, woke}) {
        std::optional<std::vector<SeenSleep>> onDisk;
        recorder.record(sleep, [&] { onDisk = HeldAwake::read(path).sleeps; });
        ASSERT_TRUE(waitUntil([&] { return onDisk.has_value(); }));
        EXPECT_EQ(*onDisk, std::vector<SeenSleep>{sleep});
    }
    EXPECT_EQ(recorder.figures().syncs, syncs + 2);
    // The next day's first read folds the file to one line, the sleep in it.
    recorder.record(Sighting{t0 + 86400, {}, false});
    recorder.flush();
    const std::string text = readFile(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_EQ(HeldAwake::read(path).sleeps, std::vector<SeenSleep>{woke});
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
