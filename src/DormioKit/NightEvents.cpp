/*
 * Turns one night's window of a parsed power log into what the night holds. combinedSegments
 * splits the window into state segments, overlappingReleases narrows the assertion releases to
 * those touching it, and nightEvents walks the segments with a single EventMaker that labels each
 * one, names the wake request behind timed wakes and the release holder behind awake stretches.
 * The maker keeps state from segment to segment (whether sleep was seen, interned texts, cached
 * cause readings), so segments are fed in order. Battery points, the plugged-in flag and the
 * kept-awake list are then added from the same log.
 */
#include "DormioKit/NightEvents.h"

#include "DormioKit/DateLookup.h"
#include "DormioKit/Fmt.h"
#include "DormioKit/KeptAwakeAttribution.h"
#include "DormioKit/NightSegments.h"
#include "DormioKit/UnicodeText.h"
#include "DormioKit/WakeReason.h"

#include <array>
#include <cmath>
#include <map>
#include <span>
#include <utility>

namespace dormio::NightBuilder {

namespace {

using Kind = NightEvent::Kind;

// An event this close before a segment's start is what began it; an older one only carried the state over.
constexpr double startingEventReach = 5;
// A wake request listed longer ago than this no longer explains a wake.
constexpr double requestReach = 21600;
// A lit screen shorter than this many seconds is labelled a brief light-up rather than use.
constexpr double briefScreen = 300;
// An awake segment that is not the night's first and lasts less than this gives no event.
constexpr double briefAwake = 120;
// Between two sleeps, an awake stretch at least this long makes the later sleep a new event; a
// shorter one does not.
constexpr double shortAwakeBeforeSleep = 300;
// Where a wake request without a wake time counts as dated: 0001-01-01, far before any log.
constexpr Date distantPast{-63114076800.0};

// The symbols of the events that no wake reason names.
constexpr std::string_view asleepSymbol = "moon.zzz";
constexpr std::string_view darkWakeSymbol = "moon.haze";
constexpr std::string_view screenOffSymbol = "eye.slash";
constexpr std::string_view screenOnSymbol = "display";
// Listed first by eventSymbols, ahead of every symbol WakeReason can give.
constexpr std::array<std::string_view, 4> ownSymbols{asleepSymbol, darkWakeSymbol, screenOffSymbol,
                                                     screenOnSymbol};

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

const PowerEvent* startingEvent(Date at, LastIndexWalk<PowerEvent>& events) {
    std::optional<std::size_t> i = events.at(at);
    // A nearby event is kept only when it lies less than startingEventReach before `at`. For a
    // segment starting at 1000, an event at 996 is kept but one at 995 is not, since 995 > 995
    // fails.
    if (!i || !(events.items()[*i].date > at - startingEventReach)) return nullptr;
    return &events.items()[*i];
}

// Scans back from the night's start; for a night that begins asleep the first event met is already the sleep.
const PowerEvent* lastSleep(Date atOrBefore, const std::vector<PowerEvent>& events) {
    std::optional<std::size_t> i = lastIndex(atOrBefore, events);
    if (!i) return nullptr;
    // Counts down from *i to 0 inclusive; the post-decrement in the test keeps the unsigned index
    // from wrapping below zero.
    for (std::size_t k = *i + 1; k-- > 0;)
        if (events[k].kind == PowerEventKind::sleep) return &events[k];
    return nullptr;
}

// The first index whose element is dated at or after `date`.
std::size_t firstIndexAtOrAfter(Date date, const std::vector<PowerEvent>& events) {
    std::size_t i = firstIndex(date, events);
    // Steps back over elements dated exactly `date`, so every one of them is included whichever of
    // them firstIndex lands on.
    while (i > 0 && events[i - 1].date == date)
        --i;
    return i;
}

// The releases, sorted by end, that may overlap the window: those that end after its start, up to where even
// the longest release (`longest`) ending there would start at or after its end.
std::span<const AssertionRelease> mayOverlap(const std::vector<AssertionRelease>& releases, Date start,
                                             Date end, double longest) {
    const std::size_t first = firstIndex(start, releases);
    std::size_t last = first;
    // Releases are sorted by end, so once a release's end less the longest duration reaches the
    // window's end, none after it can start earlier. With longest 3600 and a window ending at
    // 10000, a release ending at 13500 is kept, while one ending at 13600 stops the scan.
    while (last < releases.size() && releases[last].end - longest < end)
        ++last;
    return std::span(releases).subspan(first, last - first);
}

const WakeRequest& pickRequest(std::size_t first, std::size_t last, Date wake,
                               const std::vector<WakeRequest>& requests) {
    // Requests first..last were all logged at the same moment; one marked chosen wins outright.
    for (std::size_t i = first; i <= last; ++i)
        if (requests[i].chosen) return requests[i];
    const WakeRequest* nearest = &requests[first];
    double nearestDistance = std::abs(nearest->wakeAt.value_or(distantPast) - wake);
    // Otherwise the wake time nearest the wake wins, and the strict < keeps the earlier index on
    // ties. An undated request counts as dated at distantPast, so it wins only when nothing in the
    // range is nearer.
    for (std::size_t i = first + 1; i <= last; ++i) {
        double distance = std::abs(requests[i].wakeAt.value_or(distantPast) - wake);
        if (distance < nearestDistance) {
            nearest = &requests[i];
            nearestDistance = distance;
        }
    }
    return *nearest;
}

// Whether a cause names a timed wake, one that a wake request may explain.
bool isTimed(std::string_view cause) {
    // The match is a case-insensitive substring test, so any cause containing one of these words,
    // in any case, counts as timed.
    const std::string lower = UnicodeText::lowerCase(cause);
    return contains(lower, "rtc") || contains(lower, "sleepservice") || contains(lower, "maintenance") ||
           contains(lower, "spmi");
}

// Who scheduled the timed wake at `event`, given the last request listed at or before it.
std::optional<std::string> scheduledBy(const PowerEvent& event, std::optional<std::size_t> last,
                                       const std::vector<WakeRequest>& requests) {
    // A request logged requestReach or more before the event is too old: for an event at 30000, a
    // request logged at 8400 is rejected, since 8400 > 8400 fails.
    if (!last || !(requests[*last].logged > event.date - requestReach)) return std::nullopt;
    std::size_t first = *last;
    // One log line's wake requests all share its logged date, so the range widens back to every
    // request from that same line.
    while (first > 0 && requests[first - 1].logged == requests[*last].logged)
        --first;

    const WakeRequest& picked = pickRequest(first, *last, event.date, requests);
    const std::string process(picked.process);
    // When info is present it stands in for the request field, set off from the process by a
    // middle dot.
    if (!picked.info.empty()) return process + " \u00B7 " + std::string(picked.info);
    return process + " (" + std::string(picked.request) + ")";
}

// What the maker needs to label one segment. This is whether it opens the night, the segment
// before it (null for the first) and the log event that began it, if that event lies within
// startingEventReach.
struct SegmentContext {
    const Segment& segment;
    bool isFirst;
    const Segment* previous;
    const PowerEvent* starting;
};

// One maker per night, fed each segment in order; event() gives none for segments that add
// nothing, such as short awakes or a sleep that continues an earlier one.
class EventMaker {
public:
    // longest_ is taken over the night's already-narrowed releases, so mayOverlap in awake()
    // bounds its scan by the longest of those alone.
    EventMaker(Date nightStart, const PowerLog& log, const std::vector<AssertionRelease>& releases)
        : nightStart_(nightStart), log_(log), releases_(releases), longest_(longestRelease(releases)),
          requests_(log.requests) {}

    std::optional<NightEvent> event(const SegmentContext& c) {
        switch (c.segment.state) {
        case PowerState::asleep:
            return asleep(c);
        case PowerState::dark:
            return dark(c);
        case PowerState::awake:
            return awake(c);
        case PowerState::screenOn:
            return screenOn(c);
        }
        return std::nullopt;
    }

private:
    std::optional<NightEvent> asleep(const SegmentContext& c) {
        // Read before being set, so the night's first non-opening asleep segment always counts as
        // falling asleep.
        bool wasAsleep = asleepSeen_;
        asleepSeen_ = true;
        if (c.isFirst) {
            const PowerEvent* sleep = lastSleep(nightStart_, log_.events);
            // For a night that opens asleep, the raw text dates the sleep that lastSleep finds,
            // which may be hours before the night's start.
            std::string raw = sleep ? "Asleep since " + Fmt::dayTime(sleep->date) : rawText(c);
            return base(c, Kind::fellAsleep, "Already asleep", asleepSymbol, raw);
        }
        // After an earlier sleep, a new sleep event needs the screen to have been on, or an awake
        // stretch of at least shortAwakeBeforeSleep; after a dark wake or a short awake, the sleep
        // goes on silently.
        bool backToSleep =
            !wasAsleep || c.previous->state == PowerState::screenOn ||
            (c.previous->state == PowerState::awake && c.previous->seconds() >= shortAwakeBeforeSleep);
        if (!backToSleep) return std::nullopt;
        // Without a starting event, the label is worked out from an empty cause.
        std::string label = WakeReason::sleepLabel(c.starting ? std::string_view(c.starting->cause) : "");
        return base(c, Kind::fellAsleep, label, asleepSymbol, rawText(c));
    }

    NightEvent dark(const SegmentContext& c) {
        WakeReason reason = c.starting ? reading(*c.starting).reason
                                       : WakeReason{"Dark wake", std::string(darkWakeSymbol), false};
        NightEvent e = c.isFirst
                           ? base(c, Kind::awakeAtStart,
                                  "Briefly awake in the dark (" + UnicodeText::lowerCase(reason.label) + ")",
                                  reason.symbol, rawText(c))
                           : base(c, Kind::darkWake, reason.label, reason.symbol, rawText(c));
        // Only causes read as timed look up who scheduled them; the walk over the log's requests
        // gives the last one listed for the event's date.
        if (c.starting && reading(*c.starting).timed)
            e.scheduledBy = shared(scheduledBy(*c.starting, requests_.at(c.starting->date), log_.requests));
        return e;
    }

    std::optional<NightEvent> awake(const SegmentContext& c) {
        // The night's first segment is always reported, even when it is short.
        if (!c.isFirst && c.segment.seconds() < briefAwake) return std::nullopt;
        std::string raw = rawText(c, "Display off while the system stayed awake");
        NightEvent e =
            c.isFirst ? base(c, Kind::awakeAtStart, "Awake, screen off", screenOffSymbol, raw)
                      : base(c, Kind::stayedAwake, "Stayed awake with the screen off", screenOffSymbol, raw);
        e.scheduledBy = shared(wokenBy(wakeReason(c)));
        // Only the releases that may overlap this segment reach keptAwake; the first holder it
        // returns becomes the culprit.
        std::vector<KeptAwake> holders =
            keptAwake(mayOverlap(releases_, c.segment.start, c.segment.end, longest_), {c.segment});
        if (!holders.empty()) e.culprit = texts_.intern(holders.front().process);
        return e;
    }

    NightEvent screenOn(const SegmentContext& c) {
        std::optional<WakeReason> reason = wakeReason(c);
        std::string symbol = reason ? reason->symbol : std::string(screenOnSymbol);
        std::string raw = rawText(c, "Display is turned on");
        NightEvent e = c.isFirst ? base(c, Kind::awakeAtStart, "You were still using your Mac", symbol, raw)
                                 : base(c, Kind::screenOn,
                                        c.segment.seconds() >= briefScreen ? "You used your Mac"
                                                                           : "Screen lit up briefly",
                                        symbol, raw);
        e.scheduledBy = shared(wokenBy(reason));
        return e;
    }

    NightEvent base(const SegmentContext& c, Kind kind, std::string_view label, std::string_view symbol,
                    std::string_view raw) {
        NightEvent e;
        e.date = c.segment.start;
        e.kind = kind;
        e.label = texts_.intern(label);
        e.symbol = texts_.intern(symbol);
        e.raw = texts_.intern(raw);
        e.duration = c.segment.seconds();
        if (c.starting) e.charge = c.starting->charge;
        return e;
    }

    static std::string rawText(const SegmentContext& c, std::string_view fallback = "") {
        // The starting event's own log text, otherwise the fallback, which is empty unless one is
        // given.
        if (c.starting && !c.starting->raw.empty()) return c.starting->raw;
        return std::string(fallback);
    }

    std::optional<WakeReason> wakeReason(const SegmentContext& c) {
        if (!c.starting) return std::nullopt;
        return reading(*c.starting).reason;
    }

    // What a cause says, worked out once per night for each cause and kind: a stormy night repeats the same
    // few causes thousands of times. The keys view the log's events, which outlive the maker.
    struct CauseReading {
        WakeReason reason;
        bool timed;
    };

    const CauseReading& reading(const PowerEvent& event) {
        const auto key = std::pair{event.kind, std::string_view(event.cause)};
        // The reading is worked out only the first time a kind and cause pair is met; every later
        // event with the same pair reuses the stored reading.
        auto known = readings_.find(key);
        if (known == readings_.end())
            known = readings_
                        .emplace(key, CauseReading{WakeReason::classify(event.cause, event.kind),
                                                   isTimed(event.cause)})
                        .first;
        return known->second;
    }

    std::optional<SharedText> shared(const std::optional<std::string>& text) {
        if (!text) return std::nullopt;
        return texts_.intern(*text);
    }

    static std::optional<std::string> wokenBy(const std::optional<WakeReason>& reason) {
        if (!reason) return std::nullopt;
        // The label is prefixed so that it reads as the scheduler line of awake and screen-on
        // events.
        return "Woken by: " + reason->label;
    }

    Date nightStart_;
    const PowerLog& log_;
    const std::vector<AssertionRelease>& releases_;
    double longest_;
    LastIndexWalk<WakeRequest> requests_;
    std::map<std::pair<PowerEventKind, std::string_view>, CauseReading> readings_;
    // Set by the first asleep segment and never cleared, since one maker serves one night.
    bool asleepSeen_ = false;
    SharedTextPool texts_; // the night's events repeat the same few texts
};

std::vector<NightEvent> nightEvents(const std::vector<Segment>& segments, Date start, const PowerLog& log,
                                    const std::vector<AssertionRelease>& releases) {
    // One maker and one walk over the log's events serve the whole night, so segments are visited
    // oldest first.
    EventMaker maker(start, log, releases);
    LastIndexWalk<PowerEvent> logEvents(log.events);
    std::vector<NightEvent> events;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment& segment = segments[i];
        SegmentContext context{segment, i == 0, i > 0 ? &segments[i - 1] : nullptr,
                               startingEvent(segment.start, logEvents)};
        if (std::optional<NightEvent> e = maker.event(context)) events.push_back(std::move(*e));
    }
    return events;
}

std::vector<BatteryPoint> batteryPoints(Date start, Date end, const std::vector<PowerEvent>& events) {
    std::vector<BatteryPoint> points;
    // The charge of the event that lastIndex gives for the start is placed at the start itself;
    // each charged event inside the window follows. For example, 80 before a 10:00 to 18:00 window
    // and 70 at 12:00 give 80 at 10:00, 70 at 12:00, then 70 repeated at 18:00.
    if (std::optional<std::size_t> before = lastIndex(start, events); before && events[*before].charge)
        points.push_back(BatteryPoint{start, *events[*before].charge});
    for (std::size_t i = firstIndex(start, events); i < events.size() && events[i].date <= end; ++i)
        if (events[i].charge) points.push_back(BatteryPoint{events[i].date, *events[i].charge});
    // The last charge is repeated at the window's end so the curve spans the whole night.
    if (!points.empty() && points.back().date < end)
        points.push_back(BatteryPoint{end, points.back().charge});
    return points;
}

bool pluggedIn(Date start, Date end, const std::vector<PowerEvent>& events) {
    // Any event in the window, including those dated exactly at its start, that reports onBattery
    // as false means plugged in. Failing that, the state that lastIndex gives for the start
    // decides.
    for (std::size_t i = firstIndexAtOrAfter(start, events); i < events.size() && events[i].date <= end; ++i)
        if (events[i].onBattery == false) return true;
    std::optional<std::size_t> before = lastIndex(start, events);
    return before && events[*before].onBattery == false;
}

} // namespace

double longestRelease(const std::vector<AssertionRelease>& releases) {
    // Zero when there are no releases, which makes mayOverlap keep only releases that end before
    // the window's end.
    double longest = 0;
    for (const AssertionRelease& release : releases)
        if (release.duration > longest) longest = release.duration;
    return longest;
}

std::vector<AssertionRelease> overlappingReleases(const PowerLog& log, Date start, Date end, double longest) {
    const std::span<const AssertionRelease> candidates = mayOverlap(log.releases, start, end, longest);
    std::vector<AssertionRelease> overlapping;
    overlapping.reserve(candidates.size());
    // The candidates end after the window's start; keeping those that also start before its end
    // leaves only those that overlap it.
    for (const AssertionRelease& release : candidates)
        if (release.start() < end) overlapping.push_back(release);
    return overlapping;
}

std::optional<std::string> scheduler(const PowerEvent& event, const std::vector<WakeRequest>& requests) {
    // For use outside a night: a cause not read as timed gets no scheduler, and the request is
    // found by a fresh lastIndex search rather than a walk.
    if (!isTimed(event.cause)) return std::nullopt;
    return scheduledBy(event, lastIndex(event.date, requests), requests);
}

std::string shortScheduler(std::string_view scheduledBy) {
    if (!contains(scheduledBy, "com.apple.dasd:")) return std::string(scheduledBy);
    std::string_view pieces = scheduledBy;
    // Trailing colons are dropped, so "com.apple.dasd:x:task:" becomes "dasd · task". When no
    // colon is left, rfind gives npos, npos + 1 wraps to 0, and the whole trimmed text is kept.
    while (pieces.ends_with(':'))
        pieces.remove_suffix(1);
    return "dasd \u00B7 " + std::string(pieces.substr(pieces.rfind(':') + 1));
}

std::vector<std::string_view> eventSymbols() {
    std::vector<std::string_view> names(ownSymbols.begin(), ownSymbols.end());
    for (std::string_view name : WakeReason::allSymbols())
        names.push_back(name);
    return names;
}

Night makeNight(const std::string& id, Date start, Date end, const PowerLog& log, bool hasBattery) {
    // Scans every release of the log on each call; build works the value out once and calls the
    // other overload.
    return makeNight(id, start, end, log, hasBattery, longestRelease(log.releases));
}

Night makeNight(const std::string& id, Date start, Date end, const PowerLog& log, bool hasBattery,
                double longest) {
    Night night;
    night.id = id;
    night.start = start;
    night.end = end;
    night.hasBattery = hasBattery;
    night.segments = combinedSegments(start, end, log);
    // The narrowed releases feed both the events and keptAwake, and both read the segments made
    // just above.
    std::vector<AssertionRelease> releases = overlappingReleases(log, start, end, longest);
    night.events = nightEvents(night.segments, start, log, releases);
    if (hasBattery) night.battery = batteryPoints(start, end, log.events);
    night.pluggedIn = pluggedIn(start, end, log.events);
    night.keptAwake = keptAwake(releases, night.segments);
    return night;
}

} // namespace dormio::NightBuilder
