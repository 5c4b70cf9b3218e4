/*
 * Reads the kernel's counts of wakeup sources and of sleeps from sysfs through raw descriptors,
 * then compares two such readings to find what woke the machine. read lists the wakeup folder,
 * opens each source's subfolder relative to the listing's descriptor, keeps the sources whose name
 * and event count can be read, and sorts them by folder path. It then reads the suspend
 * statistics, the last wakeup interrupt and the chosen sleep mode from the power folder. moved
 * relies on that sort: it walks the later reading and finds each source's earlier entry by binary
 * search, so both readings must come from read.
 */
#include "Dormio/Core/System/WakeupCounts.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace dormio::WakeupCounts {

namespace {

// The files are read on the way to sleep, while logind waits for the app: the few bytes of each through
// one descriptor of its folder, without a path built or a buffer allocated per file.
class Folder {
public:
    explicit Folder(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    // Opened relative to the parent's descriptor, so no full path is built; a failed open leaves
    // fd_ negative, and every read through it then gives none.
    Folder(int parent, const char* name) : fd_(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~Folder() {
        if (fd_ >= 0) ::close(fd_);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    int fd() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

    // The file's first line, without its line feed; none where it cannot be read.
    std::optional<std::string> line(const char* name) const {
        if (fd_ < 0) return std::nullopt;
        const int file = ::openat(fd_, name, O_RDONLY | O_CLOEXEC);
        if (file < 0) return std::nullopt;
        // A single read of up to 256 bytes, so a longer first line is cut there.
        char buffer[256];
        ssize_t read;
        do
            read = ::read(file, buffer, sizeof buffer);
        while (read < 0 && errno == EINTR);
        ::close(file);
        if (read < 0) return std::nullopt;
        const std::string_view text(buffer, std::size_t(read));
        // Without a line feed, find gives npos and substr keeps the whole text.
        return std::string(text.substr(0, text.find('\n')));
    }

    template <typename Number> std::optional<Number> number(const char* name) const {
        const std::optional<std::string> text = line(name);
        Number value{};
        if (!text || text->empty()) return std::nullopt;
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
        // The whole line must be the number: "12" parses, while "12 ", an empty line or an
        // overflowing value gives none.
        if (error != std::errc() || end != text->data() + text->size()) return std::nullopt;
        return value;
    }

private:
    int fd_;
};

// The mode mem_sleep marks as chosen, "s2idle [deep]": the word in brackets.
std::string chosenMode(const std::optional<std::string>& modes) {
    if (!modes) return {};
    const std::size_t open = modes->find('['), close = modes->find(']');
    // For "s2idle [deep]": open is 7, close is 12, so substr(8, 4) gives "deep"; missing or
    // reversed brackets give an empty mode.
    if (open == std::string::npos || close == std::string::npos || close < open) return {};
    return modes->substr(open + 1, close - open - 1);
}

bool sameSource(const WakeupCount& a, const WakeupCount& b) {
    return a.folder == b.folder && a.name == b.name;
}

} // namespace

KernelSleepCounts read(const QString& wakeupFolder, const QString& powerFolder) {
    KernelSleepCounts counts;
    const std::string root = QFile::encodeName(wakeupFolder).toStdString();
    if (DIR* listing = ::opendir(root.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            // Skips "." and "..", along with any hidden entry.
            if (entry->d_name[0] == '.') continue;
            const Folder source(::dirfd(listing), entry->d_name);
            auto name = source.line("name");
            const auto events = source.number<int64_t>("event_count");
            // A source without a readable name or event count is left out; a missing wakeup count
            // counts as 0.
            if (!name || !events) continue;
            counts.sources.push_back({std::move(*name), *events,
                                      source.number<int64_t>("wakeup_count").value_or(0),
                                      root + '/' + entry->d_name});
        }
        ::closedir(listing);
    }
    // The sort by folder path is what lets moved binary-search one reading within the other.
    std::sort(counts.sources.begin(), counts.sources.end(),
              [](const WakeupCount& a, const WakeupCount& b) { return a.folder < b.folder; });
    const Folder power(QFile::encodeName(powerFolder).toStdString());
    if (power) {
        const Folder stats(power.fd(), "suspend_stats");
        counts.suspended = stats.number<int64_t>("success");
        counts.failed = stats.number<int64_t>("fail");
        // Stays none where the file is absent or does not hold a plain number.
        counts.irq = power.number<int32_t>("pm_wakeup_irq");
        counts.mode = chosenMode(power.line("mem_sleep"));
    }
    return counts;
}

std::vector<const WakeupCount*> moved(const KernelSleepCounts& before, const KernelSleepCounts& after) {
    std::vector<const WakeupCount*> byWakeups, byEvents;
    auto earlier = before.sources.begin();
    for (const WakeupCount& source : after.sources) {
        // The search starts from the previous match, since both lists are sorted by folder, and
        // that keeps the whole walk to one pass over before. A folder reused under another name is
        // treated as a different source and skipped.
        earlier =
            std::lower_bound(earlier, before.sources.end(), source,
                             [](const WakeupCount& a, const WakeupCount& b) { return a.folder < b.folder; });
        if (earlier == before.sources.end() || !sameSource(*earlier, source)) continue;
        if (source.wakeups > earlier->wakeups) byWakeups.push_back(&source);
        if (source.events > earlier->events) byEvents.push_back(&source);
    }
    // Wakeup counts win, and event counts are used only when no wakeup count moved. The pointers
    // point into after, so they stay valid only as long as after does.
    return byWakeups.empty() ? byEvents : byWakeups;
}

} // namespace dormio::WakeupCounts
