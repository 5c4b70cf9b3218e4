#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dormio {

// One process's counters at one reading.
struct ProcessCounter {
    uint64_t energy = 0;   // billed energy, nanojoules
    uint64_t cpu = 0;      // user + system time, nanoseconds
    uint64_t startAbs = 0; // start, nanoseconds since boot: with the pid it tells a process from a later one
    bool operator==(const ProcessCounter&) const = default;
};

// What one read of a process gives at one moment: its counters and the name the kernel gives its program.
// A process may end right after (a compiler in a build): the name still says what it ran.
struct ProcessRead {
    ProcessCounter counter;
    std::string name; // may be empty
    bool operator==(const ProcessRead&) const = default;
};

struct AppKey {
    std::string key;
    std::string name;
    std::optional<std::string> path;
};

// The energy recorder's window on the processes; an interface so that the recorder can be tested over
// a scripted probe.
class EnergyProbe {
public:
    virtual ~EnergyProbe() = default;
    virtual std::vector<int32_t> allPIDs() = 0;
    // Absent when the process has gone or is not one to count.
    virtual std::optional<ProcessRead> counters(int32_t pid) = 0;
    // The app a process counts under; `name` is the one read with its counters.
    virtual AppKey appKey(int32_t pid, const std::string& name) = 0;
    // Nanoseconds since boot, the clock of startAbs.
    virtual uint64_t absoluteTime() = 0;
    // Whether the counters are /proc's, which the texts about what is measured then describe, rather than
    // a test's.
    virtual bool fromProc() const { return false; }
};

// Over /proc. The kernel bills no energy per process, so energy reads 0 and the CPU time carries the
// estimate. Kernel threads are skipped. Every process's stat is readable by every user where /proc is
// mounted as it is by default (no hidepid), so the system's processes and other users' count as well.
class ProcEnergyProbe final : public EnergyProbe {
public:
    explicit ProcEnergyProbe(std::string procRoot = "/proc");
    std::vector<int32_t> allPIDs() override;
    std::optional<ProcessRead> counters(int32_t pid) override;
    AppKey appKey(int32_t pid, const std::string& name) override;
    uint64_t absoluteTime() override;
    bool fromProc() const override { return true; }

private:
    std::string root;
};

} // namespace dormio
