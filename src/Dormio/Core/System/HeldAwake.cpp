/*
 * Keeps the stretches of time over which sightings saw the same thing, from one read to the next:
 * each holder, the watch itself, dark or lit displays, docking and each charge level. `record`
 * extends a stretch only when it was seen at the immediately previous read and that read lies
 * within `gapSeconds`; otherwise it opens a new stretch. `apply` merges a set of changed stretches
 * into these lists, `forget` drops stretches that ended too long ago, and `read` loads the lists
 * from the stored file.
 */
#include "Dormio/Core/System/HeldAwake.h"

#include "Dormio/Core/StoredFile.h"

#include <algorithm>

namespace dormio {

namespace {

bool sameHolder(const SeenHold& a, const SeenHold& b) {
    // Two holds with different start times can still be the same holder; `first` and `last` take
    // no part here.
    return a.pid == b.pid && a.process == b.process && a.type == b.type && a.name == b.name;
}

// The same stretch: one that began at the same read (for a holder, the same holder).
bool sameStretch(const SeenSpan& a, const SeenSpan& b) {
    return a.first == b.first;
}
bool sameStretch(const SeenCharge& a, const SeenCharge& b) {
    return a.first == b.first;
}
bool sameStretch(const SeenSleep& a, const SeenSleep& b) {
    return a.first == b.first;
}
bool sameStretch(const SeenHold& a, const SeenHold& b) {
    // For holds the start alone is not enough, since several holders can begin at the same read.
    return a.first == b.first && sameHolder(a, b);
}

template <typename Item> void applyTo(std::vector<Item>& items, const std::vector<Item>& change) {
    for (const Item& item : change) {
        // Searches from the newest stretch back, stopping at the first one that began before the
        // change, on the basis that earlier items have earlier starts; a match is replaced whole,
        // else the change is appended.
        auto stretch = items.rbegin();
        while (stretch != items.rend() && stretch->first >= item.first && !sameStretch(*stretch, item))
            ++stretch;
        if (stretch != items.rend() && sameStretch(*stretch, item))
            *stretch = item;
        else
            items.push_back(item);
    }
}

template <typename Item> void forgetIn(std::vector<Item>& items, int64_t before) {
    // A stretch is kept while its last sighting is at or after `before`.
    std::erase_if(items, [&](const Item& item) { return item.last < before; });
}

} // namespace

bool HeldAwake::record(const Sighting& sighting, std::optional<int64_t> previous) {
    const int64_t at = sighting.at;
    // The previous read must exist, not lie after this one and be at most `gapSeconds` earlier; a
    // clock that went back breaks every stretch.
    const bool soon = previous && *previous <= at && at - *previous <= gapSeconds;
    // With previous 100 and `at` 130 inside the gap, a stretch last seen at 100 goes on to 130,
    // while one last seen at 70 was missed at read 100 and is not extended.
    const auto goesOn = [&](int64_t last) { return soon && last == *previous; };
    bool began = false;
    for (const SeenHold& seen : sighting.holds) {
        const auto held = std::find_if(holds.rbegin(), holds.rend(), [&](const SeenHold& hold) {
            // The newest matching stretch is tried, so a holder seen again after a break extends
            // only its latest stretch.
            return sameHolder(hold, seen) && goesOn(hold.last);
        });
        if (held != holds.rend()) {
            held->last = at;
            continue;
        }
        SeenHold hold = seen;
        hold.first = hold.last = at;
        holds.push_back(std::move(hold));
        began = true;
    }
    const auto seenAgain = [&](std::vector<SeenSpan>& spans) {
        if (!spans.empty() && goesOn(spans.back().last)) {
            spans.back().last = at;
        } else {
            spans.push_back({at, at});
            began = true;
        }
    };
    seenAgain(watched);
    // Unknown display state records nothing; known dark or lit extends one of two separate lists.
    if (sighting.blanked) seenAgain(*sighting.blanked ? blanked : lit);
    // Only a known "docked" is recorded; undocked and unknown leave the list untouched.
    if (sighting.docked == true) seenAgain(docked);
    if (const auto& seen = sighting.charge) {
        SeenCharge* last = charges.empty() ? nullptr : &charges.back();
        // A change of percent or of AC state opens a new charge stretch even when the read goes on
        // from the previous one.
        if (last && goesOn(last->last) && last->percent == seen->percent && last->onAC == seen->onAC) {
            last->last = at;
        } else {
            charges.push_back({seen->percent, seen->onAC, at, at});
            began = true;
        }
    }
    // True when any stretch began at this read, false when every sighting only extended an
    // existing one.
    return began;
}

void HeldAwake::apply(const HeldAwake& change) {
    eachList([](const char*, auto& items, const auto& changed) { applyTo(items, changed); }, *this, change);
}

void HeldAwake::forget(int64_t before) {
    eachList([&](const char*, auto& items) { forgetIn(items, before); }, *this);
}

bool HeldAwake::empty() const {
    bool empty = true;
    eachList([&](const char*, const auto& items) { empty = empty && items.empty(); }, *this);
    return empty;
}

HeldAwake HeldAwake::read(const QString& path) {
    const StoredFile::Contents contents = StoredFile::read(path);
    // A missing or damaged file both give an empty record; only a file present is decoded.
    if (contents.state != StoredFile::Contents::State::present) return {};
    return decode(std::string_view(contents.bytes.constData(), std::size_t(contents.bytes.size()))).held;
}

} // namespace dormio
