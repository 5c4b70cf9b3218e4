#pragma once

// The main of a bench of the app's core: the application object its timers and files expect, as in the
// app, and the benchmarks the command line names.

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace bench {

inline int runCore(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
