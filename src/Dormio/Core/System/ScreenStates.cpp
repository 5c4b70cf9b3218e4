#include "Dormio/Core/System/ScreenStates.h"

#include <algorithm>
#include <limits>

namespace dormio::ScreenStates {

namespace {

constexpr int64_t never = std::numeric_limits<int64_t>::max();

// A stretch of reads that saw the screen one way.
struct Seen {
    int64_t first;
    int64_t last;
    bool lit;
};

template <typename Spans> bool overlaps(const Spans& spans, int64_t from, int64_t to) {
    return std::any_of(spans.begin(), spans.end(),
                       [&](const SeenSpan& span) { return span.first < to && span.last >= from; });
}

class Timeline {
public:
    Timeline(std::vector<LidShut> lid, const HeldAwake& seen) : lid_(std::move(lid)), held_(seen) {
        for (const SeenSpan& span : seen.lit)
            seen_.push_back({span.first, span.last, true});
        for (const SeenSpan& span : seen.blanked)
            seen_.push_back({span.first, span.last, false});
        std::sort(seen_.begin(), seen_.end(), [](const Seen& a, const Seen& b) { return a.first < b.first; });
    }

    // The stretch awake, cut where the lid moved within it.
    void awake(const Awake& awake) {
        const int64_t end = awake.to.value_or(never);
        std::vector<int64_t> cuts{awake.from, end};
        for (const LidShut& shut : lid_)
            for (const int64_t edge : {shut.from, shut.to.value_or(never)})
                if (edge > awake.from && edge < end) cuts.push_back(edge);
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
            const bool person = (i > 0 || awake.personAtStart) || (i + 2 < cuts.size() || awake.personAtEnd);
            between(cuts[i], cuts[i + 1], person);
        }
    }

    Screen screen() && { return std::move(screen_); }

private:
    // One stretch that no sleep, wake or move of the lid cuts; `person` says the journal shows one at an
    // edge.
    void between(int64_t from, int64_t to, bool person) {
        // Reads never overlap, so they end in the order they begin.
        auto read =
            std::partition_point(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.last < from; });
        const bool seenAtOnce =
            read != seen_.end() && read->first < to && read->first - from <= HeldAwake::gapSeconds;
        if (!seenAtOnce) {
            const int64_t firstSeen = read != seen_.end() && read->first < to ? read->first : to;
            const bool lidDark = shut(from, to) && !overlaps(held_.docked, from, to);
            set(from, !lidDark && person);
            if (!lidDark && !person)
                screen_.unseen[from] = {firstSeen,
                                        overlaps(held_.watched, from, firstSeen) ? notTold : notRunning};
        }
        // Each read's state holds until the next read, or the end of the stretch. A read soon after the
        // stretch began tells its beginning: whatever was seen before the sleep or the move of the lid that
        // began it ended there.
        for (bool first = true; read != seen_.end() && read->first < to; ++read, first = false)
            set(first && seenAtOnce ? from : read->first, read->lit);
    }

    bool shut(int64_t from, int64_t to) const {
        return std::any_of(lid_.begin(), lid_.end(), [&](const LidShut& lid) {
            return lid.from <= from && lid.to.value_or(never) >= to;
        });
    }

    // The screen turns on or off at `time`, unless it already is; a later state at the same time wins.
    void set(int64_t time, bool lit) {
        auto& changes = screen_.changes;
        while (!changes.empty() && changes.back().first >= time)
            changes.pop_back();
        const bool current = changes.empty() || changes.back().second;
        if (current != lit) changes.emplace_back(time, lit);
    }

    std::vector<LidShut> lid_;
    const HeldAwake& held_;
    std::vector<Seen> seen_;
    Screen screen_;
};

} // namespace

Screen of(std::vector<Awake> awake, std::vector<LidShut> lid, const HeldAwake& seen) {
    std::sort(awake.begin(), awake.end(), [](const Awake& a, const Awake& b) { return a.from < b.from; });
    Timeline timeline(std::move(lid), seen);
    for (const Awake& stretch : awake)
        timeline.awake(stretch);
    return std::move(timeline).screen();
}

} // namespace dormio::ScreenStates
