#include "Dormio/Core/System/HeldAwake.h"

#include "Dormio/Core/StoredFile.h"

#include <algorithm>

namespace dormio {

namespace {

bool sameHolder(const SeenHold& a, const SeenHold& b) {
    return a.pid == b.pid && a.process == b.process && a.type == b.type && a.name == b.name;
}

} // namespace

bool HeldAwake::record(const Sighting& sighting, std::optional<int64_t> previous) {
    const int64_t at = sighting.at;
    const bool soon = previous && *previous <= at && at - *previous <= gapSeconds;
    const auto goesOn = [&](int64_t last) { return soon && last == *previous; };
    bool began = false;
    for (const SeenHold& seen : sighting.holds) {
        const auto held = std::find_if(holds.rbegin(), holds.rend(), [&](const SeenHold& hold) {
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
    if (sighting.blanked) seenAgain(*sighting.blanked ? blanked : lit);
    if (sighting.docked == true) seenAgain(docked);
    if (const auto& seen = sighting.charge) {
        SeenCharge* last = charges.empty() ? nullptr : &charges.back();
        if (last && goesOn(last->last) && last->percent == seen->percent && last->onAC == seen->onAC) {
            last->last = at;
        } else {
            charges.push_back({seen->percent, seen->onAC, at, at});
            began = true;
        }
    }
    const int64_t kept = at - keptSeconds;
    std::erase_if(holds, [&](const SeenHold& hold) { return hold.last < kept; });
    for (std::vector<SeenSpan>* spans : {&blanked, &lit, &watched, &docked})
        std::erase_if(*spans, [&](const SeenSpan& span) { return span.last < kept; });
    std::erase_if(charges, [&](const SeenCharge& charge) { return charge.last < kept; });
    return began;
}

HeldAwake HeldAwake::read(const QString& path) {
    const StoredFile::Contents contents = StoredFile::read(path);
    if (contents.state != StoredFile::Contents::State::present) return {};
    return decode(std::string_view(contents.bytes.constData(), std::size_t(contents.bytes.size())))
        .value_or(HeldAwake{});
}

} // namespace dormio
