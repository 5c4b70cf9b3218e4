/*
 * Checks ProcEnergyProbe against a /proc tree faked in SystemHome and against the real /proc.
 * SetUp writes stat lines for a kernel thread, bundle executables, a plain program, a zombie,
 * other users' processes and a nameless process. The tests check which pids are listed and which
 * yield counters: CPU is utime plus stime in ticks, and start is the start field in ticks, both
 * converted to nanoseconds. They also check how appKey picks a key, name and path from the
 * executable, the command line, the stat name or the bare pid. A wrapping probe deletes each
 * process folder right after its counters are read, to show how EnergyRecorder::collect files such
 * processes.
 */
#include "Dormio/Core/EnergyRecorder.h"
#include "Dormio/Core/System/EnergyProbe.h"
#include "Dormio/Core/System/ProcessTable.h"
#include "SystemHome.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

namespace dormio {
namespace {

// Builds a stat line in /proc's field order: pid, name in parentheses, state, then flags as field
// 9, utime and stime as fields 14 and 15, and start time as field 22; every other field is a fixed
// filler.
QByteArray statLine(int pid, const QByteArray& name, int utime, int stime, uint64_t start,
                    uint64_t flags = 4194560) {
    // The name sits inside parentheses, so an empty name still gives a well-formed line with "()".
    return QByteArray::number(pid) + " (" + name + ") S 1 5 5 0 -1 " + QByteArray::number(flags) +
           " 0 0 0 0 " + QByteArray::number(utime) + " " + QByteArray::number(stime) + " 0 0 20 0 1 0 " +
           QByteArray::number(start) + " 0 0\n";
}

// Each test gets a fresh SystemHome, so writes made by one test are gone in the next.
class ProcEnergyProbeFake : public testing::Test {
protected:
    SystemHome home;
    QString root;
    // One clock tick in nanoseconds; expected CPU and start times below are tick counts times
    // this.
    const uint64_t tick = ProcessTable::ticksToNanoseconds(1);

    void SetUp() override {
        // Passes flags other than the default; with them the probe still lists pid 2 but gives no
        // counters.
        process(2, statLine(2, "kthreadd", 0, 9, 3, 2129984));
        process(310, statLine(310, "Music", 40, 2, 1000),
                QStringLiteral("/Applications/Music.app/Contents/MacOS/Music"));
        process(311, statLine(311, "Inner", 1, 0, 1001),
                QStringLiteral("/Applications/Outer.app/Contents/Helpers/Inner.app/Contents/MacOS/Inner"));
        process(420, statLine(420, "player", 7, 3, 2000), QStringLiteral("/usr/bin/player"));
        // Ended, not yet reaped: its executable and command line are gone, its name is not.
        process(500, statLine(500, "zombie", 1, 1, 3000));
        // Another user's processes: the executable cannot be read, the command line and name can.
        process(600, statLine(600, "sshd", 1, 1, 4000));
        // The explicit length keeps the NUL separators: 14 path characters, NUL, "-D", NUL makes
        // 18 bytes, where a plain char* would stop at the first NUL.
        home.write(QStringLiteral("proc/600/cmdline"), QByteArray("/usr/sbin/sshd\0-D\0", 18));
        process(601, statLine(601, "sshd", 1, 1, 4001));
        // 19 counts the trailing NUL; the first argument is no absolute path, so the key falls
        // back to the stat name.
        home.write(QStringLiteral("proc/601/cmdline"), QByteArray("sshd: alice [priv]\0", 19));
        // One that gave itself no name.
        process(602, statLine(602, "", 1, 1, 4002));
    }

    // Every call overwrites root with the proc folder returned by fakeProcess, and the probes are
    // built from the last one.
    void process(int pid, const QByteArray& stat, const std::optional<QString>& exe = std::nullopt) {
        root = home.fakeProcess(QStringLiteral("proc"), pid, stat, {}, exe);
    }
};

TEST_F(ProcEnergyProbeFake, CountsCpuTimeAndSkipsKernelThreads) {
    ProcEnergyProbe probe(root.toStdString());
    // Kernel thread pid 2 is still listed, in ascending order; skipping it happens in counters.
    EXPECT_EQ(probe.allPIDs(), (std::vector<int32_t>{2, 310, 311, 420, 500, 600, 601, 602}));
    EXPECT_EQ(probe.counters(2), std::nullopt);
    // 7 + 3 = 10 ticks of CPU and a start of 2000 ticks; the energy counter is 0.
    EXPECT_EQ(probe.counters(420), (ProcessRead{{0, 10 * tick, 2000 * tick}, "player"}));
    // A zombie still has its stat file, so its counters and name read.
    EXPECT_EQ(probe.counters(500), (ProcessRead{{0, 2 * tick, 3000 * tick}, "zombie"}));
    // A pid with no folder gives no counters.
    EXPECT_EQ(probe.counters(999), std::nullopt);
}

TEST_F(ProcEnergyProbeFake, ReusedPidHasAnotherStart) {
    ProcEnergyProbe probe(root.toStdString());
    const auto before = probe.counters(420);
    // Rewriting the stat with another start time stands for a new process that got the same pid.
    home.write(QStringLiteral("proc/420/stat"), statLine(420, "player", 1, 0, 7000));
    const auto after = probe.counters(420);
    ASSERT_TRUE(before && after);
    // The start time is what tells a reused pid apart from the process it replaced.
    EXPECT_NE(before->counter.startAbs, after->counter.startAbs);
}

// An executable inside a .app folder is keyed by the outermost .app folder and named after it, so
// a nested helper counts under its outer bundle. A plain executable is keyed by its own path.
TEST_F(ProcEnergyProbeFake, AppKeys) {
    ProcEnergyProbe probe(root.toStdString());
    struct Case {
        int32_t pid;
        std::string key, name;
        std::optional<std::string> path;
    };
    // Without a readable executable, an absolute first command-line argument gives key and path
    // (600); otherwise the stat name gives the key with no path (500, 601); with no name, the key
    // is "pid-N" and the name "Process N".
    const Case cases[] = {
        {310, "/Applications/Music.app", "Music", "/Applications/Music.app"},
        {311, "/Applications/Outer.app", "Outer", "/Applications/Outer.app"},
        {420, "/usr/bin/player", "player", "/usr/bin/player"},
        // Nothing but their names left to read: each counts under its program's name.
        {500, "zombie", "zombie", std::nullopt},
        {600, "/usr/sbin/sshd", "sshd", "/usr/sbin/sshd"},
        {601, "sshd", "sshd", std::nullopt},
        // Nothing but the pid.
        {602, "pid-602", "Process 602", std::nullopt},
        {999, "pid-999", "Process 999", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto read = probe.counters(c.pid);
        // Pid 999 has no read, so it is passed an empty name, the same as 602's empty stat name;
        // both fall through to the pid.
        const AppKey key = probe.appKey(c.pid, read ? read->name : std::string());
        EXPECT_EQ(key.key, c.key) << c.pid;
        EXPECT_EQ(key.name, c.name) << c.pid;
        EXPECT_EQ(key.path, c.path) << c.pid;
    }
}

// /proc where each process ends right after its counters are read, before its program is, as the compilers
// and the shells' pipelines of a build do between the two reads of a collection.
class EndingAfterItsCounters final : public EnergyProbe {
public:
    // Delegates everything to a ProcEnergyProbe over the same root; only counters differs.
    explicit EndingAfterItsCounters(const QString& root) : root_(root), proc_(root.toStdString()) {}
    std::vector<int32_t> allPIDs() override { return proc_.allPIDs(); }
    std::optional<ProcessRead> counters(int32_t pid) override {
        auto read = proc_.counters(pid);
        // The folder is removed after the read succeeds, so counters come back, but appKey later
        // finds neither executable nor command line, only the name carried in the read.
        QDir(root_ + QLatin1Char('/') + QString::number(pid)).removeRecursively();
        return read;
    }
    AppKey appKey(int32_t pid, const std::string& name) override { return proc_.appKey(pid, name); }
    uint64_t absoluteTime() override { return proc_.absoluteTime(); }

private:
    QString root_;
    ProcEnergyProbe proc_;
};

// However many processes of a program end that way, the app table gains one key for the program, under
// which their energy adds up; only a process that leaves nothing to read but its pid is filed under it.
TEST(ProcEnergyProbe, AProcessThatEndsBeforeItsProgramIsReadCountsUnderItsProgram) {
    // Three processes of one program with identical stat lines and executables, to show their
    // deltas merge under a single key.
    SystemHome home;
    QString root;
    for (const int pid : {7001, 7002, 7003})
        root = home.fakeProcess(QStringLiteral("proc"), pid, statLine(pid, "cc1plus", 2, 1, 5000), {},
                                QStringLiteral("/usr/lib/gcc/x86_64-linux-gnu/12/cc1plus"));
    // No name and no executable: once its folder is gone, only the pid is left to key it by.
    home.fakeProcess(QStringLiteral("proc"), 7004, statLine(7004, "", 2, 1, 5000), {});
    EndingAfterItsCounters probe(root);

    // The probe deletes each folder during this call, so every appKey lookup inside collect sees
    // only what counters returned.
    const EnergyRecorder::Collection collection = EnergyRecorder::collect(probe, {}, 1);
    EXPECT_EQ(collection.names,
              (std::map<std::string, EnergyAppInfo>{{"cc1plus", {"cc1plus", std::nullopt}},
                                                    {"pid-7004", {"Process 7004", std::nullopt}}}));
    // Each process used 2 + 1 = 3 ticks of CPU and billed no energy, so each is worth estimate(0,
    // 3 ticks); the three under "cc1plus" add up to three times that.
    const double each = EnergyMath::estimate(0, ProcessTable::ticksToNanoseconds(3));
    EXPECT_EQ(collection.deltas, (std::map<std::string, double>{{"cc1plus", 3 * each}, {"pid-7004", each}}));
    // The per-pid readings record the key each process was filed under.
    EXPECT_EQ(collection.counters.at(7002).key, "cc1plus");
}

// A real shell spinning in an endless loop, read through the real /proc.
TEST(ProcEnergyProbe, BusyChildGainsCpuTime) {
    Child busy(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
    ASSERT_TRUE(busy.started);
    const auto pid = busy.pid();
    ProcEnergyProbe probe;
    // Read before the first counters, so the child's start must not be later than this moment.
    const uint64_t now = probe.absoluteTime();
    const auto first = probe.counters(pid);
    QThread::msleep(300);
    const auto second = probe.counters(pid);
    const std::vector<int32_t> pids = probe.allPIDs();
    ASSERT_TRUE(first && second);
    const AppKey key = probe.appKey(pid, second->name);
    EXPECT_GT(second->counter.cpu, first->counter.cpu);
    EXPECT_EQ(second->counter.startAbs, first->counter.startAbs);
    // /proc bills no energy, so only CPU time is reported.
    EXPECT_EQ(first->counter.energy, 0u);
    // Started a moment ago on the same clock.
    EXPECT_LE(first->counter.startAbs, now);
    // 10'000'000'000 ns is 10 s: the start must lie less than 10 s before now, which checks that
    // start times and absoluteTime share one clock.
    EXPECT_GT(first->counter.startAbs + 10'000'000'000, now);
    EXPECT_TRUE(std::find(pids.begin(), pids.end(), pid) != pids.end());
    // canonicalFilePath resolves any links behind /bin/sh, so the expected name is that of the
    // file it finally points to.
    EXPECT_EQ(
        key.name,
        QFileInfo(QStringLiteral("/bin/sh")).canonicalFilePath().section(QLatin1Char('/'), -1).toStdString());
}

// Runs on whatever the real /proc holds, so it can only check the kernel threads it finds.
TEST(ProcEnergyProbe, SkipsRealKernelThreads) {
    ProcEnergyProbe probe;
    int kernelThreads = 0;
    for (const int32_t pid : probe.allPIDs()) {
        const auto stat = ProcessTable::stat(pid);
        // Decides what a kernel thread is with ProcessTable::stat, not with the probe, so the two
        // are checked against each other.
        if (!stat || !stat->isKernelThread) continue;
        ++kernelThreads;
        EXPECT_EQ(probe.counters(pid), std::nullopt) << pid;
        EXPECT_EQ(ProcessTable::exePath(pid), std::nullopt) << pid;
    }
    // Skipped rather than passed when the process namespace shows no kernel threads, since then
    // nothing was checked.
    if (kernelThreads == 0) GTEST_SKIP() << "this process namespace shows no kernel threads";
}

} // namespace
} // namespace dormio
