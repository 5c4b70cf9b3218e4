/*
 * Checks EnergyRecorder through a ScriptedProbe whose processes, counters and clock each test sets
 * between samples. The first collection only primes readings and learns app names. Later ones turn
 * the growth of each process's counters into millijoules per app key, at 0.4 W of CPU or the
 * billed energy when that is larger, and write them to energy.json. Other tests cover pid reuse,
 * processes born between collections, ticks dropped while a collection runs, timer intervals,
 * pruning after fourteen days, clearing, and damaged or non-regular files being moved aside. A
 * final test measures a real busy child through /proc, and a Store test checks which samples a
 * night takes in.
 */
#include "DamagedCopies.h"
#include "Dormio/Core/Clock.h"
#include "Dormio/Core/EnergyRecorder.h"
#include "Dormio/Core/Store.h"
#include "Dormio/Core/System/ProcessTable.h"
#include "DormioKit/EnergyJson.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <semaphore>
#include <sys/stat.h>

using namespace dormio;

namespace {

// Counters and clock values are nanoseconds and energy is nanojoules, so 20 * ms of CPU is
// 20'000'000 ns, and 50 * ms of energy is 50 mJ.
constexpr uint64_t ms = 1'000'000; // nanoseconds

// The counter initializers below list billed energy, CPU time and start time, in that order.
struct ScriptedProcess {
    ProcessCounter counter;
    AppKey app;
    // When false, counters returns nullopt, as for a process that cannot be read.
    bool readable = true;
};

// Processes the test writes between collections; a collection may be held at its start.
class ScriptedProbe : public EnergyProbe {
public:
    // An ordered map, so allPIDs lists pids in ascending order.
    std::map<int32_t, ScriptedProcess> processes;
    // Starts at 1000 ms so a start just before the first collection, now - 1, is still positive.
    uint64_t now = 1000 * ms;
    // Atomic because collections run off the test's thread: a held collection waits in allPIDs
    // while the test keeps calling sample().
    std::atomic<int> listings = 0;
    std::atomic<int> keyLookups = 0;
    // Set before sample(); every listing then waits for one release of resume.
    bool holdCollections = false;
    std::binary_semaphore resume{0};

    std::vector<int32_t> allPIDs() override {
        ++listings;
        // Blocks the collection at its start, so the test can call sample() again while it is
        // still running.
        if (holdCollections) resume.acquire();
        std::vector<int32_t> pids;
        for (const auto& [pid, process] : processes)
            pids.push_back(pid);
        return pids;
    }
    std::optional<ProcessRead> counters(int32_t pid) override {
        const ScriptedProcess& process = processes.at(pid);
        // Reads the map with at(), so a pid that was never scripted throws rather than reading
        // empty.
        if (!process.readable) return std::nullopt;
        return ProcessRead{process.counter, process.app.name};
    }
    AppKey appKey(int32_t pid, const std::string&) override {
        // Counted so tests can tell whether a process already known was looked up again.
        ++keyLookups;
        return processes.at(pid).app;
    }
    uint64_t absoluteTime() override { return now; }
};

// Key and path are the same string, as for a process keyed by its executable.
AppKey app(const std::string& path, const std::string& name) {
    return AppKey{path, name, path};
}

class EnergyRecorderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString url = dir.filePath("energy.json");
    ScriptedProbe* probe = nullptr;

    // The recorder owns the probe; the raw pointer stays valid while that recorder lives and is
    // replaced on each call.
    std::unique_ptr<EnergyRecorder> makeRecorder() {
        auto scripted = std::make_unique<ScriptedProbe>();
        probe = scripted.get();
        return std::make_unique<EnergyRecorder>(url, std::move(scripted));
    }

    // Waits up to 5 s for sampleApplied, then flushes so the file on disk can be compared with
    // file().
    static void sampleAndWait(EnergyRecorder& recorder) {
        QSignalSpy applied(&recorder, &EnergyRecorder::sampleApplied);
        recorder.sample();
        ASSERT_TRUE(applied.wait(5000));
        recorder.flush();
    }

    // Moves the clock on and lets the given processes use CPU time.
    void advance(std::initializer_list<std::pair<int32_t, uint64_t>> cpu) {
        // 300'000 ms is five minutes of clock per step.
        probe->now += 300'000 * ms;
        for (auto [pid, used] : cpu)
            probe->processes.at(pid).counter.cpu += used;
    }

    // nullopt when no file exists, so tests can tell "never written" apart from "written empty".
    std::optional<EnergyFile> onDisk() const {
        QFile file(url);
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        const QByteArray bytes = file.readAll();
        return decodeEnergyFile(std::string_view(bytes.constData(), size_t(bytes.size())));
    }

    void writeFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

// The first collection has no earlier readings to subtract from, so it records nothing.
TEST_F(EnergyRecorderTest, TheFirstCollectionOnlyPrimesAndLearnsNames) {
    auto recorder = makeRecorder();
    probe->processes[10] = {{5'000 * ms, 900 * ms, 10 * ms}, app("/usr/bin/music", "music")};
    sampleAndWait(*recorder);

    EXPECT_TRUE(recorder->file().samples.empty());
    EXPECT_EQ(recorder->file().apps.at("/usr/bin/music"), (EnergyAppInfo{"music", "/usr/bin/music"}));
    // Learning names alone writes no file.
    EXPECT_FALSE(QFile::exists(url));
}

// Pids 10 and 11 share one key, and 12 stands for a counter that goes backwards.
TEST_F(EnergyRecorderTest, GrowthOfKnownProcessesIsRecordedPerApp) {
    auto recorder = makeRecorder();
    probe->processes[10] = {{0, 100 * ms, 10 * ms}, app("/usr/lib/firefox/firefox", "firefox")};
    probe->processes[11] = {{0, 100 * ms, 10 * ms}, app("/usr/lib/firefox/firefox", "firefox")};
    probe->processes[12] = {{0, 100 * ms, 10 * ms}, app("/usr/bin/idle", "idle")};
    sampleAndWait(*recorder);
    // Taken after priming, to check that the second collection looks up no key again.
    const int lookups = probe->keyLookups;

    // Pids 10 and 11 share a key, so their 20 and 5 ms add up under it.
    advance({{10, 20 * ms}, {11, 5 * ms}});
    probe->processes[12].counter.cpu -= 50 * ms; // a counter that went backwards counts as no use
    sampleAndWait(*recorder);

    ASSERT_EQ(recorder->file().samples.size(), 1u);
    const auto& amounts = recorder->file().samples[0].apps;
    EXPECT_EQ(amounts.size(), 1u);                                  // only positive amounts are kept
    EXPECT_DOUBLE_EQ(amounts.at("/usr/lib/firefox/firefox"), 10.0); // (20 + 5) ms of CPU at 0.4 W
    EXPECT_EQ(probe->keyLookups, lookups);                          // known processes keep their key
    EXPECT_EQ(onDisk(), recorder->file());
}

// 1 ms of CPU would give 0.4 mJ; the billed 50 mJ is larger, so 50 is recorded.
TEST_F(EnergyRecorderTest, BilledEnergyWinsOverTheCpuFloorWhenLarger) {
    auto recorder = makeRecorder();
    probe->processes[10] = {{0, 0, 10 * ms}, app("/usr/bin/a", "a")};
    sampleAndWait(*recorder);
    probe->processes[10].counter.energy += 50 * ms; // 50 mJ in nanojoules
    probe->processes[10].counter.cpu += 1 * ms;
    // Still a single sample, holding one amount for the key.
    sampleAndWait(*recorder);
    ASSERT_EQ(recorder->file().samples.size(), 1u);
    EXPECT_DOUBLE_EQ(recorder->file().samples[0].apps.at("/usr/bin/a"), 50.0);
}

// A process started after the previous collection counts its whole CPU time; one started before it
// but not read then only primes.
TEST_F(EnergyRecorderTest, ProcessesBornSinceTheLastCollectionCountTheirWholeLife) {
    auto recorder = makeRecorder();
    probe->processes[10] = {{0, 0, 10 * ms}, app("/usr/bin/old", "old")};
    sampleAndWait(*recorder);
    const uint64_t firstCollection = probe->now;

    advance({});
    // Born 1 ns after the first collection: its 30 ms of CPU gives 30 × 0.4 = 12 mJ.
    probe->processes[20] = {{0, 30 * ms, firstCollection + 1}, app("/usr/bin/new", "new")};
    // Running at the first collection but unreadable then: it only primes now.
    probe->processes[21] = {{0, 500 * ms, firstCollection - 1}, app("/usr/bin/late", "late")};
    sampleAndWait(*recorder);

    ASSERT_EQ(recorder->file().samples.size(), 1u);
    const auto& amounts = recorder->file().samples[0].apps;
    // The name of a process that only primed is still learned, even though it records no amount.
    EXPECT_DOUBLE_EQ(amounts.at("/usr/bin/new"), 12.0);
    EXPECT_FALSE(amounts.contains("/usr/bin/late"));
    EXPECT_TRUE(recorder->file().apps.contains("/usr/bin/late"));

    advance({{21, 10 * ms}});
    sampleAndWait(*recorder);
    ASSERT_EQ(recorder->file().samples.size(), 2u);
    // Once primed, its next 10 ms give 4 mJ.
    EXPECT_DOUBLE_EQ(recorder->file().samples[1].apps.at("/usr/bin/late"), 4.0);
}

// The third collection finds the process again, but it was born before the previous collection, so
// it primes rather than counting its CPU time.
TEST_F(EnergyRecorderTest, AProcessSkippedOnceIsPrimedAgainWhenReadable) {
    auto recorder = makeRecorder();
    probe->processes[10] = {{0, 0, 10 * ms}, app("/usr/bin/a", "a")};
    sampleAndWait(*recorder);
    // Unreadable in the second collection, so its reading drops out of the recorder's readings.
    probe->processes[10].readable = false;
    advance({{10, 10 * ms}});
    sampleAndWait(*recorder);
    probe->processes[10].readable = true;
    advance({{10, 10 * ms}});
    sampleAndWait(*recorder); // not in the previous readings and born before them: primes only
    EXPECT_TRUE(recorder->file().samples.empty());
}

// Same pid, later start time: treated as a new process with its own key.
TEST_F(EnergyRecorderTest, AReusedPidIsANewProcess) {
    auto recorder = makeRecorder();
    probe->processes[10] = {{0, 0, 10 * ms}, app("/usr/bin/first", "first")};
    sampleAndWait(*recorder);
    const uint64_t firstCollection = probe->now;

    advance({});
    // Started 7 ns after the first collection, so its 5 ms count whole: 2 mJ under the new key.
    probe->processes[10] = {{0, 5 * ms, firstCollection + 7}, app("/usr/bin/second", "second")};
    const int lookups = probe->keyLookups;
    sampleAndWait(*recorder);

    // Exactly one lookup, for the replacing process.
    EXPECT_EQ(probe->keyLookups, lookups + 1);
    ASSERT_EQ(recorder->file().samples.size(), 1u);
    // The earlier program gets nothing for this interval.
    EXPECT_EQ(recorder->file().samples[0].apps, (std::map<std::string, double>{{"/usr/bin/second", 2.0}}));
}

// A second process with the same key but another name and no path leaves the stored app entry as
// it was.
TEST_F(EnergyRecorderTest, AnAppKeepsTheNameItWasFirstSeenUnder) {
    auto recorder = makeRecorder();
    probe->processes[10] = {{0, 0, 10 * ms}, app("/opt/tool", "Tool")};
    sampleAndWait(*recorder);
    const uint64_t firstCollection = probe->now;
    advance({});
    probe->processes[11] = {{0, 5 * ms, firstCollection + 1}, AppKey{"/opt/tool", "Renamed", std::nullopt}};
    sampleAndWait(*recorder);
    EXPECT_EQ(recorder->file().apps.at("/opt/tool"), (EnergyAppInfo{"Tool", "/opt/tool"}));
}

// Zero growth records no sample and writes no file.
TEST_F(EnergyRecorderTest, NothingUsedRecordsNothing) {
    auto recorder = makeRecorder();
    probe->processes[10] = {{0, 0, 10 * ms}, app("/usr/bin/a", "a")};
    sampleAndWait(*recorder);
    advance({});
    sampleAndWait(*recorder);
    EXPECT_TRUE(recorder->file().samples.empty());
    EXPECT_FALSE(QFile::exists(url));
}

// Ticks that arrive while a collection is running are dropped, not queued.
TEST_F(EnergyRecorderTest, TicksDuringACollectionAreDropped) {
    auto recorder = makeRecorder();
    probe->processes[10] = {{0, 0, 10 * ms}, app("/usr/bin/a", "a")};
    probe->holdCollections = true;
    QSignalSpy applied(recorder.get(), &EnergyRecorder::sampleApplied);
    recorder->sample();
    // Two more ticks while the first collection waits in allPIDs.
    recorder->sample();
    recorder->sample();
    probe->resume.release();
    ASSERT_TRUE(applied.wait(5000));
    // Gives any queued collection time to run; the listing count of 1 shows none did.
    QTest::qWait(50);
    EXPECT_EQ(probe->listings, 1);
    EXPECT_EQ(applied.count(), 1);

    // Once the result is in, the next tick collects again.
    recorder->sample();
    probe->resume.release();
    ASSERT_TRUE(applied.wait(5000));
    EXPECT_EQ(probe->listings, 2);
}

// effectiveMinutes turns 0, -3 and 1 into one minute and keeps 5 and 10; start() also samples at
// once.
TEST_F(EnergyRecorderTest, TheTimerSamplesAtLeastEveryMinute) {
    struct Case {
        int minutes;
        int intervalMs;
    };
    for (Case c : {Case{0, 60'000}, Case{-3, 60'000}, Case{1, 60'000}, Case{5, 300'000}, Case{10, 600'000}}) {
        SCOPED_TRACE(c.minutes);
        auto recorder = makeRecorder();
        QSignalSpy applied(recorder.get(), &EnergyRecorder::sampleApplied);
        recorder->start(c.minutes);
        EXPECT_TRUE(recorder->isRunning());
        // The interval comes from effectiveMinutes times 60'000 ms.
        EXPECT_EQ(EnergyRecorder::effectiveMinutes(c.minutes) * 60'000, c.intervalMs);
        // The timer is a child object of the recorder, found by type.
        auto* timer = recorder->findChild<KitTimer*>();
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->interval(), std::chrono::milliseconds(c.intervalMs));
        EXPECT_TRUE(applied.wait(5000)); // a sample at once
        recorder->stop();
        EXPECT_FALSE(recorder->isRunning());
    }
}

// int max minutes is over 10^14 ms, yet the timer still holds exactly that many minutes and the
// recorder runs.
TEST_F(EnergyRecorderTest, TheLongestIntervalStillRuns) {
    auto recorder = makeRecorder();
    recorder->start(std::numeric_limits<int>::max());
    auto* timer = recorder->findChild<KitTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), std::chrono::minutes(std::numeric_limits<int>::max()));
    EXPECT_TRUE(recorder->isRunning());
}

// A second start() keeps the readings taken so far.
TEST_F(EnergyRecorderTest, RestartingTheTimerDoesNotPrimeAgain) {
    auto recorder = makeRecorder();
    probe->processes[10] = {{0, 0, 10 * ms}, app("/usr/bin/a", "a")};
    QSignalSpy applied(recorder.get(), &EnergyRecorder::sampleApplied);
    recorder->start(5);
    ASSERT_TRUE(applied.wait(5000));
    advance({{10, 10 * ms}});
    // The immediate sample from this restart records the 10 ms instead of priming again.
    recorder->start(10);
    ASSERT_TRUE(applied.wait(5000));
    recorder->flush();
    // Exactly one sample, from the restart.
    EXPECT_EQ(recorder->file().samples.size(), 1u);
}

// One stored sample is 15 days old and one 13; pruning happens only when a sample is recorded.
TEST_F(EnergyRecorderTest, SamplesOlderThanFourteenDaysGoAtTheNextRecordedSample) {
    const Date now = currentDate();
    EnergyFile stored;
    stored.samples = {EnergySample{now - 15 * 86'400.0, {{"/usr/bin/gone", 1}}},
                      EnergySample{now - 13 * 86'400.0, {{"/usr/bin/kept", 2}}}};
    stored.apps = {{"/usr/bin/gone", EnergyAppInfo{"gone", "/usr/bin/gone"}}};
    writeFile(url, QByteArray::fromStdString(*encodeEnergyFile(stored)));

    auto recorder = makeRecorder();
    EXPECT_EQ(recorder->file(), stored);
    probe->processes[10] = {{0, 0, 10 * ms}, app("/usr/bin/a", "a")};
    sampleAndWait(*recorder);
    EXPECT_EQ(recorder->file().samples.size(), 2u); // priming prunes nothing

    // This collection records a sample, so the 15-day-old sample goes, while the 13-day-old one
    // and the new one stay.
    advance({{10, 10 * ms}});
    sampleAndWait(*recorder);
    const EnergyFile& file = recorder->file();
    ASSERT_EQ(file.samples.size(), 2u);
    EXPECT_EQ(file.samples[0].apps.count("/usr/bin/kept"), 1u);
    EXPECT_EQ(file.samples[1].apps.count("/usr/bin/a"), 1u);
    EXPECT_TRUE(file.apps.contains("/usr/bin/gone")); // app names are never pruned
    EXPECT_EQ(onDisk(), file);
}

// A file from before processes that end between the reads of a collection were filed under their program
// holds a key per pid: it reads as it is, and its keys stay until their samples are pruned.
TEST_F(EnergyRecorderTest, AFileWithAKeyPerProcessStillReads) {
    // One hour ago, to three decimals, so the sample survives pruning.
    const QByteArray t = QByteArray::number(currentDate().seconds - 3600, 'f', 3);
    writeFile(url, R"({"samples":[{"t":)" + t +
                       R"(,"apps":{"/usr/bin/make":4.5,"pid-48211":1.25,"pid-48212":0.75}}],"apps":{)"
                       R"("/usr/bin/make":{"name":"make","path":"/usr/bin/make"},)"
                       R"("pid-48211":{"name":"Process 48211"},"pid-48212":{"name":"cc1plus"}}})");
    auto recorder = makeRecorder();
    ASSERT_EQ(recorder->file().samples.size(), 1u);
    EXPECT_EQ(
        recorder->file().samples[0].apps,
        (std::map<std::string, double>{{"/usr/bin/make", 4.5}, {"pid-48211", 1.25}, {"pid-48212", 0.75}}));
    EXPECT_EQ(recorder->file().apps.at("pid-48212"), (EnergyAppInfo{"cc1plus", std::nullopt}));

    // A process under the already known make key, so the apps table gains no entry.
    probe->processes[10] = {{0, 0, 10 * ms}, app("/usr/bin/make", "make")};
    sampleAndWait(*recorder);
    advance({{10, 10 * ms}});
    sampleAndWait(*recorder);
    const std::optional<EnergyFile> written = onDisk();
    ASSERT_TRUE(written);
    EXPECT_EQ(written->samples.size(), 2u);
    // Three names: make plus the two per-pid keys, whose sample is still inside fourteen days.
    EXPECT_EQ(written->apps.size(), 3u);
    EXPECT_EQ(written, recorder->file());
}

// clear empties the samples but keeps names and readings.
TEST_F(EnergyRecorderTest, ClearKeepsTheAppNames) {
    auto recorder = makeRecorder();
    probe->processes[10] = {{0, 0, 10 * ms}, app("/usr/bin/a", "a")};
    sampleAndWait(*recorder);
    advance({{10, 10 * ms}});
    sampleAndWait(*recorder);
    ASSERT_EQ(recorder->file().samples.size(), 1u);

    recorder->clear();
    recorder->flush();
    EXPECT_TRUE(recorder->file().samples.empty());
    EXPECT_EQ(recorder->file().apps.size(), 1u);
    EXPECT_EQ(onDisk(), recorder->file());

    // The readings stay, so the next sample covers the time since the last collection.
    advance({{10, 10 * ms}});
    // Records a sample instead of priming, because clear left the readings.
    sampleAndWait(*recorder);
    EXPECT_EQ(recorder->file().samples.size(), 1u);
}

// An existing .damaged file is never overwritten; the damaged energy.json goes to another copy.
TEST_F(EnergyRecorderTest, ADamagedFileIsMovedAsideBeforeItIsReplaced) {
    writeFile(url + ".damaged", "a copy an earlier version kept aside");
    writeFile(url, R"({"samples":[]})"); // no "apps": the whole document is unreadable

    auto recorder = makeRecorder();
    // An unreadable file loads as an empty EnergyFile.
    EXPECT_EQ(recorder->file(), EnergyFile{});
    probe->processes[10] = {{0, 0, 10 * ms}, app("/usr/bin/a", "a")};
    sampleAndWait(*recorder);
    advance({{10, 10 * ms}});
    sampleAndWait(*recorder);

    // Exactly one copy made by this recorder, holding the damaged text unchanged.
    const QStringList copies = dormio::testing::damagedCopies(url);
    ASSERT_EQ(copies.size(), 1);
    QFile kept(copies[0]);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), R"({"samples":[]})");
    EXPECT_EQ(onDisk(), recorder->file());
    // The earlier copy and the new one aside, no temporary files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    QFile earlier(url + ".damaged");
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "a copy an earlier version kept aside");

    // Later writes leave the copy alone.
    advance({{10, 10 * ms}});
    sampleAndWait(*recorder);
    // Rereads through the same open handle, after the later write.
    ASSERT_TRUE(kept.seek(0));
    EXPECT_EQ(kept.readAll(), R"({"samples":[]})");
}

// Each round damages energy.json anew with a fresh recorder; both copies stay, in the order they
// were made.
TEST_F(EnergyRecorderTest, ASecondDamagedFileKeepsTheFirstCopy) {
    for (const QByteArray& damage : {QByteArray("{damaged once"), QByteArray("{damaged twice")}) {
        writeFile(url, damage);
        auto recorder = makeRecorder();
        probe->processes[10] = {{0, 0, 10 * ms}, app("/usr/bin/a", "a")};
        sampleAndWait(*recorder);
        advance({{10, 10 * ms}});
        sampleAndWait(*recorder);
        EXPECT_EQ(onDisk(), recorder->file());
    }
    const QStringList copies = dormio::testing::damagedCopies(url);
    // The first copy is not replaced by the second.
    ASSERT_EQ(copies.size(), 2);
    for (const auto& [copy, damage] :
         {std::pair{copies[0], "{damaged once"}, {copies[1], "{damaged twice"}}) {
        QFile kept(copy);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), damage);
    }
}

// A named pipe stands where the file should be.
TEST_F(EnergyRecorderTest, AFileThatIsNoRegularFileIsDamagedAndNotWaitedOn) {
    // mkfifo returns 0 on success; the pipe has no writer, so opening it for reading would block.
    ASSERT_EQ(mkfifo(url.toUtf8().constData(), 0600), 0);
    auto recorder = makeRecorder(); // reading the pipe would wait for a writer for ever
    EXPECT_EQ(recorder->file(), EnergyFile{});
    probe->processes[10] = {{0, 0, 10 * ms}, app("/usr/bin/a", "a")};
    sampleAndWait(*recorder);
    advance({{10, 10 * ms}});
    sampleAndWait(*recorder);

    EXPECT_EQ(onDisk(), recorder->file());
    const QStringList copies = dormio::testing::damagedCopies(url);
    ASSERT_EQ(copies.size(), 1);
    struct stat aside {};
    ASSERT_EQ(stat(copies[0].toUtf8().constData(), &aside), 0);
    // The pipe itself is moved aside, and a regular file is written in its place.
    EXPECT_TRUE(S_ISFIFO(aside.st_mode)) << "the pipe is kept aside";
}

// Default-constructed, so the recorder reads the real /proc.
TEST(EnergyRecorderOnProc, ABusyChildIsMeasured) {
    QTemporaryDir dir;
    QProcess busy;
    busy.start("/bin/sh", {"-c", "while :; do :; done"});
    ASSERT_TRUE(busy.waitForStarted());
    // The key is computed with an empty name, so it must come from the child's executable.
    const std::string key = ProcEnergyProbe().appKey(int32_t(busy.processId()), {}).key;

    EnergyRecorder recorder(dir.filePath("energy.json"));
    QSignalSpy applied(&recorder, &EnergyRecorder::sampleApplied);
    recorder.sample();
    ASSERT_TRUE(applied.wait(5000));
    // However busy the machine, the child gets its 100 ms of CPU time before the next collection.
    const auto cpu = [&] {
        return ProcessTable::stat(int32_t(busy.processId())).value_or(ProcessTable::Stat{}).cpuTicks;
    };
    const uint64_t before = cpu();
    QElapsedTimer spinning;
    spinning.start();
    // Polls every 20 ms until the child has 100 ms of CPU time since the first collection, giving
    // up after 10 s.
    while (ProcessTable::ticksToNanoseconds(cpu() - before) < 100 * ms && spinning.elapsed() < 10'000)
        QThread::msleep(20);
    recorder.sample();
    ASSERT_TRUE(applied.wait(5000));
    recorder.flush();
    busy.kill();
    busy.waitForFinished();

    ASSERT_EQ(recorder.file().samples.size(), 1u);
    const auto& amounts = recorder.file().samples[0].apps;
    ASSERT_TRUE(amounts.contains(key)) << key;
    // At 0.4 W, 100 ms is 40 mJ.
    EXPECT_GE(amounts.at(key), 0.4 * 100); // at least the 100 ms spent spinning
    EXPECT_TRUE(QFile::exists(dir.filePath("energy.json")));
}

} // namespace

#include "StoreTests.h"

namespace dormio {
namespace {

using StoreEnergy = testing::StoreTest;

// A sample taken after the night's end covers its last minutes: a night takes in samples up to one
// sampling interval after its end.
TEST_F(StoreEnergy, ANightTakesInSamplesUpToOneIntervalAfterItsEnd) {
    // The night ended an hour ago, so its samples are well inside fourteen days.
    const Date end = currentDate() - 3600;
    const Night night = testing::nightEnding("2026-01-01", end);
    EnergyFile file;
    // 150 s after the end of the night.
    file.samples = {EnergySample{end + 150, {{"/usr/bin/late", 5}}}};
    testing::writeFile(supportDir() + "/energy.json", *encodeEnergyFile(file));
    // 2 minutes is 120 s, too short to reach the sample 150 s after the end; 5 and 10 minutes, 300
    // and 600 s, reach it.
    for (const auto& [minutes, takenIn] : {std::pair{2, false}, {5, true}, {10, true}}) {
        SCOPED_TRACE(minutes);
        // Written before makeStore, so each new store reads this interval.
        QSettings().setValue("sampleMinutes", minutes);
        Store& store = makeStore();
        const std::vector<EnergyShare> shares = store.energyShares(night);
        ASSERT_EQ(shares.size(), takenIn ? 1u : 0u);
        if (takenIn) {
            EXPECT_EQ(shares[0].key, "/usr/bin/late");
        }
    }
}

} // namespace
} // namespace dormio
