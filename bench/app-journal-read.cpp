// Times the power log's Linux source: reading a busy week of journal through libsystemd and writing the
// log's text from it (with a week of UPower's readings and a month of what the live reads recorded, whose
// file's size it gives), alone, behind
// 700 older boots kept in 100 files, and a week of 600 000 entries. The journal is generated as exports
// (dozens of boots a week, thousands of entries: the kernel's and the login manager's chatter around many
// suspends a day, and other programs' lines) and turned into journal files by systemd-journal-remote.
//
//   app-journal-read [Google Benchmark flags]    times each journal in this process
//   app-journal-read --make FOLDER               writes the three journals into FOLDER/<name>
//   app-journal-read --once FOLDER/<name>        reads one and writes its log once, for timing the process
//   app-journal-read --holders                   gives the size of a month of recorded reads

#include "BusyReads.h"
#include "Dormio/Core/System/HeldAwake.h"
#include "Dormio/Core/System/PowerLogWriter.h"
#include "Dormio/Core/System/SystemJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

using namespace dormio;

constexpr int64_t weekEnd = 1'796'800'000; // seconds since 1970
constexpr int days = 7;
constexpr int bootsPerDay = 4;
constexpr int olderBoots = 700; // kept from the months before the week
constexpr int olderFiles = 100;
constexpr int busyChatter = 6;    // other lines between two moments of a boot
constexpr int largeChatter = 900; // as many as make a week of 600 000 entries

class Export {
public:
    void entry(int64_t when, int64_t sinceBoot, const std::string& boot, const char* identifier,
               const std::string& message) {
        text_ += "__REALTIME_TIMESTAMP=" + std::to_string(when) +
                 "\n__MONOTONIC_TIMESTAMP=" + std::to_string(sinceBoot) + "\n_BOOT_ID=" + boot +
                 "\n_TRANSPORT=" + (std::string_view(identifier) == "kernel" ? "kernel" : "journal") +
                 "\n_UID=0\n_COMM=" + identifier + "\n_EXE=/usr/lib/systemd/" + identifier +
                 "\nSYSLOG_IDENTIFIER=" + identifier + "\nMESSAGE=" + message + "\n\n";
        ++entries_;
    }
    const std::string& text() const { return text_; }
    int entries() const { return entries_; }

private:
    std::string text_;
    int entries_ = 0;
};

// Boots of `length` seconds each from `start`, each with its start-up chatter and, every hour or so, a
// suspend of up to an hour with the login manager's, systemd-sleep's and the kernel's messages.
Export generate(std::mt19937_64& random, int first, int count, int64_t start, int64_t length,
                int chatter = busyChatter) {
    const auto between = [&](int64_t low, int64_t high) {
        return std::uniform_int_distribution<int64_t>(low, high)(random);
    };
    Export out;
    const int64_t second = 1'000'000;
    for (int b = first; b < first + count; ++b) {
        char boot[33];
        std::snprintf(boot, sizeof boot, "%032x", b + 1);
        int64_t now = (start + (b - first) * length) * second, sinceBoot = 2 * second;
        const auto add = [&](const char* identifier, const std::string& message) {
            out.entry(now, sinceBoot, boot, identifier, message);
        };
        add("kernel", "Linux version 6.1.0-18-amd64 (debian-kernel@lists.debian.org)");
        for (int i = 0; i < 120; ++i)
            add("kernel", "usb 1-3: new high-speed USB device number " + std::to_string(i));
        const int64_t end = now + (length - 60) * second;
        while (now < end) {
            const int64_t step = between(60, 900) * second;
            now += step;
            sinceBoot += step;
            for (int i = 0; i < chatter; ++i)
                add(i % 2 ? "NetworkManager" : "kernel", "wlp2s0: link becomes ready " + std::to_string(i));
            if (between(0, 3) == 0) {
                add("systemd-logind", between(0, 1) ? "Lid closed." : "System idle. Will suspend now.");
                add("systemd-logind", "The system will suspend now!");
                add("systemd-sleep", "Entering sleep state 'suspend'...");
                add("kernel", "PM: suspend entry (s2idle)");
                now += between(30, 3600) * second;
                add("kernel", "PM: Triggering wakeup from IRQ 9");
                add("kernel", "PM: suspend exit");
                add("systemd-sleep", "System returned from sleep state.");
                add("systemd-logind", "Lid opened.");
            }
        }
    }
    return out;
}

bool convert(const Export& journal, const QString& file) {
    QProcess convert;
    convert.start(QStringLiteral("/lib/systemd/systemd-journal-remote"),
                  {QStringLiteral("--output=") + file, QStringLiteral("-")});
    convert.write(journal.text().data(), qint64(journal.text().size()));
    convert.closeWriteChannel();
    return convert.waitForFinished(120000) && convert.exitCode() == 0;
}

// A month of the live reads that a laptop's app makes every 30 seconds, as it records them.
HeldAwake monthOfReads() {
    return testing::busyRecord(weekEnd, 30);
}

// UPower's reading every ten minutes, as a laptop's history holds them.
const ChargeHistory& upower() {
    static const ChargeHistory history = [] {
        std::vector<ChargeReading> readings;
        for (int64_t t = weekEnd - days * 86400; t < weekEnd; t += 600)
            readings.push_back({t, 100 - (t / 600) % 60, true});
        return ChargeHistory(std::move(readings));
    }();
    return history;
}

QString holdersFile(const QString& folder) {
    return QDir(folder).filePath(QString::fromLatin1(HeldAwake::fileName));
}

enum class Kind { busyWeek, busyWeekBehind700Boots, largeWeek };

const char* nameOf(Kind kind) {
    return kind == Kind::busyWeek    ? "busyWeek"
           : kind == Kind::largeWeek ? "largeWeek"
                                     : "busyWeekBehind700Boots";
}

// The busy week alone, or behind the boots of the months before it, kept in many files as a machine that
// has run for a long time keeps them, or a week of as many entries as a chatty machine writes.
struct Journal {
    QString folder;
    int entries = 0;
    int boots = 0;
    bool ready = true;

    Journal(Kind kind, QString into) : folder(std::move(into)) {
        QDir().mkpath(folder);
        const bool withOlderBoots = kind == Kind::busyWeekBehind700Boots;
        std::mt19937_64 random(42);
        const int64_t weekStart = weekEnd - int64_t{days} * 86400;
        if (withOlderBoots) {
            // Each older boot lasts a quarter of a day, the last ending just as the week begins.
            const int64_t length = 86400 / 4;
            for (int file = 0; file < olderFiles && ready; ++file) {
                const int first = file * olderBoots / olderFiles,
                          count = (file + 1) * olderBoots / olderFiles - first;
                const Export older = generate(random, 1000 + first, count,
                                              weekStart - int64_t(olderBoots - first) * length, length);
                entries += older.entries();
                ready = convert(older, QDir(folder).filePath(QStringLiteral("system@%1.journal").arg(file)));
            }
            boots += olderBoots;
        }
        const Export week = generate(random, 0, days * bootsPerDay, weekStart, 86400 / bootsPerDay,
                                     kind == Kind::largeWeek ? largeChatter : busyChatter);
        entries += week.entries();
        boots += days * bootsPerDay;
        ready = ready && convert(week, QDir(folder).filePath(QStringLiteral("system.journal")));
        // Beside the journal, which reads only journal files: what the app's live reads recorded.
        QFile holders(holdersFile(folder));
        const std::string text = monthOfReads().encode();
        ready = ready && holders.open(QIODevice::WriteOnly) &&
                holders.write(text.data(), qint64(text.size())) == qint64(text.size());
    }
};

struct Written {
    std::size_t kept = 0, bytes = 0;
};

// As the app reads the log: the journal, UPower's history and the file of what the live reads recorded.
Written readAndWriteOnce(const QString& folder) {
    const JournalRead read =
        SystemJournal(folder.toStdString()).read((weekEnd - days * 86400) * int64_t{1'000'000});
    const std::string text =
        PowerLogWriter::write(read, {upower(), {}, {}, {}, HeldAwake::read(holdersFile(folder))});
    return {read.entries.size(), text.size()};
}

void readAndWrite(benchmark::State& state, Kind kind) {
    static QTemporaryDir root;
    static std::map<Kind, Journal> journals;
    if (!journals.contains(kind))
        journals.emplace(kind, Journal(kind, root.filePath(QString::fromLatin1(nameOf(kind)))));
    const Journal& journal = journals.at(kind);
    if (!journal.ready) {
        state.SkipWithError("systemd-journal-remote could not make the journal");
        return;
    }
    Written written;
    for (auto _ : state) {
        written = readAndWriteOnce(journal.folder);
        benchmark::DoNotOptimize(written);
    }
    state.counters["journal_entries"] = journal.entries;
    state.counters["boots"] = journal.boots;
    state.counters["kept"] = double(written.kept);
    state.counters["log_bytes"] = double(written.bytes);
    state.counters["holders_json_bytes"] = double(QFileInfo(holdersFile(journal.folder)).size());
}
BENCHMARK_CAPTURE(readAndWrite, busyWeek, Kind::busyWeek)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(readAndWrite, busyWeekBehind700Boots, Kind::busyWeekBehind700Boots)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(readAndWrite, largeWeek, Kind::largeWeek)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode == "--make") {
        for (Kind kind : {Kind::busyWeek, Kind::busyWeekBehind700Boots, Kind::largeWeek}) {
            const Journal journal(
                kind, QDir(QString::fromLocal8Bit(argv[2])).filePath(QString::fromLatin1(nameOf(kind))));
            std::printf("%s: %d entries, %d boots%s\n", nameOf(kind), journal.entries, journal.boots,
                        journal.ready ? "" : " (not made)");
            if (!journal.ready) return 1;
        }
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--holders") {
        const HeldAwake held = monthOfReads();
        std::printf(
            "holders_json_bytes=%zu holds=%zu blanked=%zu lit=%zu watched=%zu docked=%zu charges=%zu\n",
            held.encode().size(), held.holds.size(), held.blanked.size(), held.lit.size(),
            held.watched.size(), held.docked.size(), held.charges.size());
        return 0;
    }
    if (mode == "--once") {
        const Written written = readAndWriteOnce(QString::fromLocal8Bit(argv[2]));
        std::printf("kept=%zu log_bytes=%zu\n", written.kept, written.bytes);
        return written.kept > 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
