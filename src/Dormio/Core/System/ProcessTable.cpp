/*
 * Reads a proc-style process table under any root folder. entries lists the numeric folders with
 * their inodes in id order, and pids keeps only the ids. stat parses one process's stat file for
 * its parent, CPU ticks, start time, kernel-thread flag and short name. exePath and commandPath
 * give the program's path from the exe link or the command line. The tick helpers convert the
 * kernel's clock ticks to seconds-based figures.
 */
#include "Dormio/Core/System/ProcessTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace dormio::ProcessTable {

namespace {

// The kernel marks its own threads with this flag (PF_KTHREAD) in stat's flags field.
constexpr uint64_t kernelThreadFlag = 0x00200000;

// Paths are built on the stack: a collection reads several hundred of them.
struct ProcPath {
    char text[256];
    bool ok;
    ProcPath(std::string_view root, int32_t pid, const char* leaf) {
        const int n =
            std::snprintf(text, sizeof text, "%.*s/%d/%s", int(root.size()), root.data(), pid, leaf);
        // A failed or truncated format leaves ok false, so a cut-off path never opens some other
        // file.
        ok = n > 0 && size_t(n) < sizeof text;
    }
};

// One read() of a small file; the length read, or -1.
ssize_t readSmall(const ProcPath& path, char* buffer, size_t capacity) {
    if (!path.ok) return -1;
    const int fd = ::open(path.text, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    // One read only: a file longer than capacity is cut at capacity, and an error gives -1.
    const ssize_t n = ::read(fd, buffer, capacity);
    ::close(fd);
    return n;
}

// Passes the spaces before a field and then the field itself, leaving p on the space after it.
const char* skipField(const char* p, const char* end) {
    while (p < end && *p == ' ')
        ++p;
    while (p < end && *p != ' ')
        ++p;
    return p;
}

// Reads the digits at p and leaves p past them; none when no digit starts the field.
std::optional<uint64_t> unsignedField(const char*& p, const char* end) {
    while (p < end && *p == ' ')
        ++p;
    if (p == end || *p < '0' || *p > '9') return std::nullopt;
    uint64_t value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        value = value * 10 + uint64_t(*p - '0');
    return value;
}

} // namespace

std::vector<Entry> entries(std::string_view root) {
    std::vector<Entry> result;
    const std::string folder(root);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return result;
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        int64_t pid = 0;
        // Stops at the first non-digit or once the id passes INT32_MAX; "self" has no digits and
        // "12a" stops at 'a', and both are rejected below.
        for (; *name >= '0' && *name <= '9' && pid <= INT32_MAX; ++name)
            pid = pid * 10 + (*name - '0');
        if (*name == '\0' && name != entry->d_name && pid >= 1 && pid <= INT32_MAX)
            result.push_back({int32_t(pid), uint64_t(entry->d_ino)});
    }
    ::closedir(dir);
    // readdir gives no order, so the sort makes the listing ascend by id.
    std::sort(result.begin(), result.end(), [](const Entry& a, const Entry& b) { return a.pid < b.pid; });
    return result;
}

std::vector<int32_t> pids(std::string_view root) {
    const std::vector<Entry> listed = entries(root);
    std::vector<int32_t> result;
    result.reserve(listed.size());
    for (const Entry& entry : listed)
        result.push_back(entry.pid);
    return result;
}

std::optional<Stat> stat(int32_t pid, std::string_view root) {
    char buffer[1024];
    const ssize_t n = readSmall(ProcPath(root, pid, "stat"), buffer, sizeof buffer);
    if (n <= 0) return std::nullopt;
    const char* end = buffer + n;
    // The name in parentheses may itself hold spaces and parentheses; the fields start after the last ')'.
    const char* open = static_cast<const char*>(std::memchr(buffer, '(', size_t(n)));
    const char* close = static_cast<const char*>(memrchr(buffer, ')', size_t(n)));
    if (!open || !close || close < open) return std::nullopt;
    const char* p = close + 1;
    // Fields are counted as in proc(5): after ')' comes field 3, the state, and then field 4, the
    // parent id.
    p = skipField(p, end); // 3 state
    const auto parent = unsignedField(p, end);
    // Fields 5 to 8 come before field 9, the flags.
    for (int field = 5; field <= 8; ++field)
        p = skipField(p, end);
    const auto flags = unsignedField(p, end);
    // Fields 10 to 13 come before field 14, utime, which field 15, stime, follows.
    for (int field = 10; field <= 13; ++field)
        p = skipField(p, end);
    const auto utime = unsignedField(p, end);
    const auto stime = unsignedField(p, end);
    // Fields 16 to 21 come before field 22, the start time.
    for (int field = 16; field <= 21; ++field)
        p = skipField(p, end);
    const auto start = unsignedField(p, end);
    // Any field that is missing, for instance one cut off by the read's limit, makes the whole
    // stat absent.
    if (!parent || !flags || !utime || !stime || !start || *parent > INT32_MAX) return std::nullopt;
    return Stat{int32_t(*parent), *utime + *stime, *start, (*flags & kernelThreadFlag) != 0,
                std::string(open + 1, close)};
}

std::optional<std::string> exePath(int32_t pid, std::string_view root) {
    const ProcPath path(root, pid, "exe");
    if (!path.ok) return std::nullopt;
    char buffer[4096];
    const ssize_t n = ::readlink(path.text, buffer, sizeof buffer);
    // readlink does not end the target with a NUL, and a target that fills the buffer may be cut
    // short.
    if (n < 1 || size_t(n) == sizeof buffer) return std::nullopt;
    std::string_view target(buffer, size_t(n));
    // An executable replaced on disk (an update) still names the program that runs.
    constexpr std::string_view deleted = " (deleted)";
    // A target that is nothing but " (deleted)" is kept as it is.
    if (target.size() > deleted.size() && target.ends_with(deleted)) target.remove_suffix(deleted.size());
    return std::string(target);
}

std::optional<std::string> commandPath(int32_t pid, std::string_view root) {
    char buffer[4096];
    const ssize_t n = readSmall(ProcPath(root, pid, "cmdline"), buffer, sizeof buffer);
    // The arguments are separated by NULs; a kernel thread's command line is empty, so it reads 0
    // bytes.
    if (n <= 0 || buffer[0] != '/') return std::nullopt;
    const auto* nul = static_cast<const char*>(std::memchr(buffer, '\0', size_t(n)));
    // Without its terminator the first argument may go on past what was read.
    if (!nul) return std::nullopt;
    return std::string(buffer, size_t(nul - buffer));
}

uint64_t ticksPerSecond() {
    static const uint64_t ticks = [] {
        const long hz = ::sysconf(_SC_CLK_TCK);
        // Falls back to 100 ticks a second when sysconf cannot say.
        return hz > 0 ? uint64_t(hz) : uint64_t(100);
    }();
    return ticks;
}

uint64_t ticksSinceBoot() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    // The nanoseconds become ticks on their own: at 100 Hz, 3.5 s is 300 + 50 = 350 ticks.
    return uint64_t(now.tv_sec) * ticksPerSecond() + uint64_t(now.tv_nsec) * ticksPerSecond() / 1'000'000'000;
}

uint64_t ticksToNanoseconds(uint64_t ticks) {
    const uint64_t hz = ticksPerSecond();
    // Whole seconds and the remainder are scaled apart so that ticks times 1e9 cannot overflow: at
    // 100 Hz, 250 ticks is 2e9 + 50e9/100 = 2.5e9 ns.
    return ticks / hz * 1'000'000'000 + ticks % hz * 1'000'000'000 / hz;
}

} // namespace dormio::ProcessTable
