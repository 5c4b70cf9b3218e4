#pragma once

// What the kernel counts of its wakeup sources and of its sleeps, all of it readable by every user: each
// source under /sys/class/wakeup with its counts and its device, the interrupt that last woke the machine
// (/sys/power/pm_wakeup_irq, where the kernel keeps it), how many suspends succeeded and failed
// (/sys/power/suspend_stats) and the suspend mode in use (/sys/power/mem_sleep). Read as the machine goes
// to sleep and again as it wakes, the source whose count moved is what woke it.

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dormio {

struct WakeupCount {
    std::string name;    // as the kernel names the source: its device's name, "PNP0C0D:00", "1-3"
    int64_t events = 0;  // event_count: the events it signalled
    int64_t wakeups = 0; // wakeup_count: those that could have ended a sleep under way
    std::string folder;  // the source's own folder, "/sys/class/wakeup/wakeup12"; its "device" link leads
                         // to its device's, where it belongs to one

    bool operator==(const WakeupCount&) const = default;
};

struct KernelSleepCounts {
    std::vector<WakeupCount> sources; // in the order of their folders
    std::optional<int64_t> suspended; // suspend_stats/success
    std::optional<int64_t> failed;    // suspend_stats/fail
    std::optional<int32_t> irq;       // pm_wakeup_irq; none where it names none
    std::string mode;                 // mem_sleep's chosen mode: "deep", "s2idle", "shallow"

    bool operator==(const KernelSleepCounts&) const = default;
};

namespace WakeupCounts {

// The counts under the two folders (this machine's: "/sys/class/wakeup" and "/sys/power"). Whatever cannot
// be read is left out: a source gone since its folder was listed, a kernel without a file.
KernelSleepCounts read(const QString& wakeupFolder, const QString& powerFolder);

// The sources whose count moved from `before` to `after`: those whose wakeup count moved, or where none
// did, those whose event count did; in the order of `after`. A source is the same one in both where it
// has the same folder and name; one that came or went between them moved nothing that can be told.
std::vector<const WakeupCount*> moved(const KernelSleepCounts& before, const KernelSleepCounts& after);

} // namespace WakeupCounts
} // namespace dormio
