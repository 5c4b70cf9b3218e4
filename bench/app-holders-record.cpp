// What the record of the live reads ("holders.json") costs while the app runs for months: a busy day of
// reads and its sleep at noon recorded on top of a record of 1, 7, 30 and 60 such days, with the bytes the
// day hands to the file, the times it waits for the disk and the folds it makes, and the CPU time of a live
// read's recording (the writer's thread included) once the day's fold is done; the fold itself; and the read
// of the whole file.
//
//   app-holders-record [Google Benchmark flags]

#include "BusyReads.h"
#include "CoreBench.h"
#include "Dormio/Core/HeldAwakeRecorder.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace dormio;

constexpr int64_t today = 1'796'774'400; // a midnight, seconds since 1970

// A record of `days` busy days before today, as its file stands after the morning's fold.
QString recordOf(const QTemporaryDir& folder, int days) {
    const QString path = folder.filePath(QStringLiteral("holders-%1.json").arg(days));
    if (QFile::exists(path)) return path;
    QFile file(path);
    const std::string text = testing::busyRecord(today, days).encode();
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), qint64(text.size())) != qint64(text.size()))
        return {};
    return path;
}

// Each benchmark over records of 1, 7, 30 and 60 days.
void overRecords(benchmark::internal::Benchmark* benchmark) {
    for (const int days : {1, 7, 30, 60})
        benchmark->Arg(days);
}

QTemporaryDir& folder() {
    static QTemporaryDir made;
    return made;
}

// The path of a fresh copy of the record of `days` days, for a recorder to begin on.
QString freshCopy(int days) {
    const QString path = folder().filePath(QStringLiteral("holders.json"));
    QFile::remove(path);
    QFile::copy(recordOf(folder(), days), path);
    return path;
}

// Today's reads recorded on top of the record, from a fresh copy of it, and the sleep at noon as the app
// notes it when logind announces it and when the machine is back: the first read folds the file, and the
// rest are timed.
void recordADay(benchmark::State& state) {
    const int days = int(state.range(0));
    const std::vector<Sighting> reads = testing::busyDay(today + 7 * 3600);
    const auto [asleep, woke] = testing::busyNap(today + 7 * 3600);
    HeldAwakeRecorder::Figures day;
    for (auto _ : state) {
        state.PauseTiming();
        HeldAwakeRecorder recorder(freshCopy(days));
        recorder.record(reads.front());
        recorder.flush();
        state.ResumeTiming();
        for (std::size_t read = 1; read < reads.size(); ++read) {
            if (reads[read - 1].at < asleep.first && reads[read].at > asleep.first) {
                recorder.record(asleep);
                recorder.record(woke);
            }
            recorder.record(reads[read]);
        }
        recorder.flush();
        day = recorder.figures();
    }
    state.counters["bytes_a_day"] = double(day.bytes);
    state.counters["syncs_a_day"] = double(day.syncs);
    state.counters["folds_a_day"] = double(day.folds);
    state.counters["record_bytes"] = double(QFile(recordOf(folder(), days)).size());
    state.counters["cpu_per_read"] =
        benchmark::Counter(double(reads.size() - 1),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(recordADay)->Apply(overRecords)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The day's first read, which folds the file back to its sixty days.
void foldTheFile(benchmark::State& state) {
    const Sighting morning = testing::busyDay(today + 7 * 3600).front();
    for (auto _ : state) {
        state.PauseTiming();
        HeldAwakeRecorder recorder(freshCopy(int(state.range(0))));
        state.ResumeTiming();
        recorder.record(morning);
        recorder.flush();
    }
}
BENCHMARK(foldTheFile)->Apply(overRecords)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// The whole file read, as the log read reads it on every refresh and the fold at start.
void readTheFile(benchmark::State& state) {
    const QString record = recordOf(folder(), int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(HeldAwake::read(record));
}
BENCHMARK(readTheFile)->Apply(overRecords)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::runCore(argc, argv);
}
