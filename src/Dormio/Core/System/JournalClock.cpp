#include "Dormio/Core/System/JournalClock.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>

namespace dormio::JournalClock {

namespace {

// Seconds a stamp may lie outside its stretch: what the machine writes as it sleeps or right after it
// resumes may come a moment before or after the journal's entries of it.
constexpr int64_t edge = 10;

bool within(const ClockStretch& stretch, int64_t stamp) {
    const int64_t at = stamp + stretch.shift;
    return at >= stretch.from - edge && at - edge <= stretch.to;
}

// A stamp that a setting of the clock would carry to either end of time is no time any clock wrote (a
// damaged file's): it stays as it is, and the stamps after it are placed as if it were not there.
bool isTime(int64_t stamp, const std::vector<ClockStretch>& stretches) {
    constexpr int64_t end = std::numeric_limits<int64_t>::max() - edge;
    return std::all_of(stretches.begin(), stretches.end(), [stamp](const ClockStretch& stretch) {
        int64_t at = 0;
        return !__builtin_add_overflow(stamp, stretch.shift, &at) && at <= end && at >= -end;
    });
}

} // namespace

std::vector<int64_t> corrected(std::vector<int64_t> written, const std::vector<ClockStretch>& stretches) {
    if (std::none_of(stretches.begin(), stretches.end(), [](const ClockStretch& s) { return s.shift != 0; }))
        return written;
    std::optional<std::size_t> current;
    int64_t last = 0; // the stamp placed last, in the current stretch
    for (int64_t& stamp : written) {
        if (!isTime(stamp, stretches)) continue;
        if (!current || !within(stretches[*current], stamp) || stamp < last - edge) {
            std::size_t next = current ? *current + 1 : 0;
            while (next < stretches.size() && !within(stretches[next], stamp))
                ++next;
            if (next == stretches.size()) continue;
            current = next;
        }
        last = stamp;
        stamp += stretches[*current].shift;
    }
    return written;
}

namespace {

// The run of reads (`watched`, in the order written) that a stretch of one kind of read lies in, from the
// run of the one before it in its list on (`previous`, none for the first): the run it began with, or the run
// of the one before when it lies within it, else the last run it lies within, as a run after a step back of
// the clock runs on past the stamps of the one before it. A step back begins a new run of every kind.
std::optional<std::size_t> runOf(const std::vector<SeenSpan>& runs, std::optional<std::size_t>& previous,
                                 int64_t first, int64_t last) {
    const auto within = [&](std::size_t run) { return runs[run].first <= first && last <= runs[run].last; };
    std::optional<std::size_t> found;
    for (std::size_t run = previous.value_or(0); run < runs.size(); ++run) {
        if (within(run) && runs[run].first == first) {
            found = run;
            break;
        }
        if (within(run) && (!found || found != previous)) found = run;
    }
    if (found) previous = found;
    return found;
}

// The run of reads a stamp of a sleep is on the clock of: the run it ended, for the sleep's start, which came
// after that run's last read, or the run it began, for its wake, which came before that run's first read.
std::optional<std::size_t> runAround(const std::vector<SeenSpan>& runs, int64_t stamp, bool start) {
    for (std::size_t run = 0; run < runs.size(); ++run) {
        const int64_t from = runs[run].first - (start ? 0 : HeldAwake::gapSeconds);
        const int64_t to = runs[run].last + (start ? HeldAwake::gapSeconds : 0);
        if (from <= stamp && stamp <= to) return run;
    }
    return std::nullopt;
}

} // namespace

HeldAwake corrected(HeldAwake seen, const std::vector<ClockStretch>& stretches) {
    if (std::none_of(stretches.begin(), stretches.end(), [](const ClockStretch& s) { return s.shift != 0; }))
        return seen;
    // Every stamp with its run of reads, so that they are taken in the order the reads were written.
    std::vector<std::pair<std::size_t, int64_t*>> stamps;
    const std::vector<SeenSpan> runs = seen.watched;
    for (std::size_t run = 0; run < seen.watched.size(); ++run)
        for (int64_t* stamp : {&seen.watched[run].first, &seen.watched[run].last})
            stamps.emplace_back(run, stamp);
    const auto add = [&](auto& list) {
        std::optional<std::size_t> previous;
        for (auto& read : list)
            if (const auto run = runOf(runs, previous, read.first, read.last))
                for (int64_t* stamp : {&read.first, &read.last})
                    stamps.emplace_back(*run, stamp);
    };
    HeldAwake::eachList(
        [&](const char* name, auto& list) {
            if (std::string_view(name) != "watched" && std::string_view(name) != "sleeps") add(list);
        },
        seen);
    // A sleep lies between two runs of reads, each end of it on the clock of its own run.
    for (SeenSleep& sleep : seen.sleeps)
        for (const bool start : {true, false})
            if (int64_t& stamp = start ? sleep.first : sleep.last;
                const auto run = runAround(runs, stamp, start))
                stamps.emplace_back(*run, &stamp);
    std::stable_sort(stamps.begin(), stamps.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : *a.second < *b.second;
    });
    std::vector<int64_t> written;
    for (const auto& [run, stamp] : stamps)
        written.push_back(*stamp);
    written = corrected(std::move(written), stretches);
    for (std::size_t i = 0; i < stamps.size(); ++i)
        *stamps[i].second = written[i];
    return seen;
}

} // namespace dormio::JournalClock
