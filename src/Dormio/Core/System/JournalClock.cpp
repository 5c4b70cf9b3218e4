#include "Dormio/Core/System/JournalClock.h"

#include <algorithm>
#include <optional>

namespace dormio::JournalClock {

namespace {

// Seconds a stamp may lie outside its stretch: what the machine writes as it sleeps or right after it
// resumes may come a moment before or after the journal's entries of it.
constexpr int64_t edge = 10;

bool within(const ClockStretch& stretch, int64_t stamp) {
    const int64_t at = stamp + stretch.shift;
    return at >= stretch.from - edge && at - edge <= stretch.to;
}

} // namespace

std::vector<int64_t> corrected(std::vector<int64_t> written, const std::vector<ClockStretch>& stretches) {
    if (std::none_of(stretches.begin(), stretches.end(), [](const ClockStretch& s) { return s.shift != 0; }))
        return written;
    std::optional<std::size_t> current;
    int64_t last = 0; // the stamp placed last, in the current stretch
    for (int64_t& stamp : written) {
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

} // namespace dormio::JournalClock
