// What noting a sleep costs the machine: the kernel's wakeup sources and counts of sleeps read as a laptop
// lists them (some forty sources), as the app reads them when logind announces a sleep and again when the
// machine is back, and the sleep put on disk before the app lets logind go on. Logind waits for the app only
// on the way to sleep (a delay lock, five seconds at most); the resume waits for nothing of the app's, which
// learns of it from logind's signal once the machine is back and reads on its thread pool.
//
//   app-wakeup-sources [Google Benchmark flags]

#include "CoreBench.h"
#include "Dormio/Core/HeldAwakeRecorder.h"
#include "Dormio/Core/System/SleepSights.h"
#include "KernelWakeups.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace dormio;
using Device = testing::KernelWakeups::Device;

constexpr int64_t asleepAt = 1'796'817'600; // a night's midnight, seconds since 1970

struct Laptop {
    QTemporaryDir root;
    testing::KernelWakeups kernel{root.path()};
    SystemSleepSights sights{kernel.wakeupFolder(), kernel.powerFolder(), {}, false};

    Laptop() { kernel.others(32); }
};

Laptop& laptop() {
    static Laptop made;
    return made;
}

// The counts, as read at a sleep and again at the wake.
void readTheCounts(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(laptop().sights.read());
    state.counters["sources"] = double(laptop().sights.read().kernel.sources.size());
}
BENCHMARK(readTheCounts)->Unit(benchmark::kMicrosecond);

// The wake noted: the counts read again, the source that moved found and its device described.
void noteTheWake(benchmark::State& state) {
    const SleepSight before = laptop().sights.read();
    const SeenSleep sleep = SleepSights::asleep(asleepAt, before);
    laptop().kernel.event(Device::keyboard);
    laptop().kernel.suspended();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            SleepSights::awake(sleep, asleepAt + 6 * 3600, before, laptop().sights.read()));
}
BENCHMARK(noteTheWake)->Unit(benchmark::kMicrosecond);

// All that logind waits for on the way to sleep: the counts read, and the sleep appended to the record and
// on disk.
void holdTheSleep(benchmark::State& state) {
    QTemporaryDir folder;
    HeldAwakeRecorder recorder(folder.filePath(QStringLiteral("holders.json")));
    recorder.record(Sighting{asleepAt - 30, {}, false});
    recorder.flush();
    int64_t at = asleepAt;
    for (auto _ : state) {
        bool onDisk = false;
        recorder.record(SleepSights::asleep(at++, laptop().sights.read()), [&] { onDisk = true; });
        while (!onDisk)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}
BENCHMARK(holdTheSleep)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return bench::runCore(argc, argv);
}
