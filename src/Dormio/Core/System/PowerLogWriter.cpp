#include "Dormio/Core/System/PowerLogWriter.h"

#include "Dormio/Core/System/JournalFacts.h"
#include "Dormio/Core/System/PowerLogEntries.h"
#include "Dormio/Core/System/ScreenStates.h"
#include "DormioKit/PowerLogLine.h"
#include "DormioKit/WakeReason.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>
#include <map>
#include <optional>

namespace dormio::PowerLogWriter {

namespace {

constexpr int64_t second = 1'000'000;           // journal times are in microseconds
constexpr int64_t bootBeginning = 600 * second; // a boot's first kept entry this early is its start
constexpr int64_t causeReach = 60 * second;     // a lid, key or idle this long before a sleep caused it
constexpr int64_t userWakeReach = 10 * second;  // the lid opened or a key this long after a resume woke it
constexpr int64_t timerReach = 60 * second;     // a wake timer's unit started this soon after a resume
constexpr int64_t resumeEcho = 5 * second;      // a second resume message this soon is the same resume
constexpr int64_t darkWakeLimit = 120 * second; // back to sleep this soon without the user: a dark wake
constexpr int64_t clockSetLimit = 1 * second;   // smaller differences are the two clocks' jitter
constexpr int64_t lowBatteryPercent = 5;        // asleep at this charge on battery with no other cause
constexpr int64_t stillAwakeClearance = 5;      // seconds: a night takes an event this close as its own
constexpr int64_t blankedIdle = 120;            // seconds: a screen blanked this long before a sleep sat idle
constexpr int64_t seenReach = 60;               // seconds: the app saw a resume this near the journal's

// One journal entry of a boot that the log is written from.
struct Item {
    int64_t realtime;
    int64_t monotonic;
    const JournalEntry* entry;
    std::optional<Fact> fact; // none for the boot's first and last entries
    int64_t moved = 0;        // how far later sets of the clock moved its wall-clock time
};

struct Cause {
    int64_t time;
    Fact fact;
    const JournalEntry* entry; // none for what the app saw itself
};

// Who asked the login manager for a sleep over the bus, as far as can be told.
enum class Asker { untold, person, idling };

// One sleep and the resume that ended it; either may lie outside what the journal holds.
struct Cycle {
    std::optional<int64_t> sleep;
    std::optional<int64_t> wake;
    std::string mode;
    std::optional<Cause> sleepCause;
    Asker asker = Asker::untold;    // for a sleep a program asked for
    std::optional<Cause> wakeCause; // the lid or a key right after the resume
    std::optional<Fact> device;     // the kernel's wakeup source or interrupt
    const WakeTimer* timer = nullptr;
    bool thenHibernates = false; // a suspend-then-hibernate: its own alarm ends it to hibernate
    bool hibernateAlarm = false; // that alarm ended it, to hibernate at once
    std::vector<std::string> sleepWords;
    std::vector<std::string> wakeWords;
    bool dark = false;
    const SeenSleep* seen = nullptr; // the app's own record of it
};

struct Boot {
    std::optional<Item> first; // its first entry the journal holds, where the read reaches it
    bool began = false;        // that entry is its start
    std::vector<Item> items;
    std::optional<Item> end; // its last entry
    bool followed = false;   // another boot came after it
    std::vector<Cycle> cycles;
    bool endedAbruptly = false; // the next boot's journal says so
};

struct Line {
    int64_t time; // seconds since 1970
    std::string text;
};

// --- Words -------------------------------------------------------------------------------------

using PowerLogEntries::words;

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        if (part.empty()) continue;
        if (!text.empty()) text += " · ";
        text += part;
    }
    return text;
}

std::string modeText(const std::string& mode) {
    if (mode == "deep") return "S3 (deep)";
    if (mode == "shallow") return "standby (shallow)";
    if (mode == "hibernate") return "hibernation";
    const std::string said = words(mode);
    return said.empty() ? "sleep" : said;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// A USB device as the kernel names it by bus and port: "1-3", "3-1.2".
bool isUsbPort(std::string_view name) {
    const std::size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size()) return false;
    const auto digits = [](std::string_view part, std::string_view also) {
        return std::all_of(part.begin(), part.end(), [&](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) || also.find(c) != std::string_view::npos;
        });
    };
    return digits(name.substr(0, dash), "") && digits(name.substr(dash + 1), ".");
}

// --- Reading the journal into boots ------------------------------------------------------------

// Whole seconds since 1970 of a journal time, rounded down.
int64_t seconds(int64_t microseconds) {
    return microseconds >= 0 ? microseconds / second : -((-microseconds + second - 1) / second);
}

// The boots, oldest first.
std::vector<Boot> boots(const JournalRead& journal) {
    std::map<std::string, std::size_t> index;
    std::vector<Boot> result;
    const auto bootOf = [&](const std::string& id) -> Boot& {
        auto [it, added] = index.emplace(id, result.size());
        if (added) result.emplace_back();
        return result[it->second];
    };
    for (const JournalEntry& end : journal.bootEnds)
        bootOf(end.bootId).end = Item{end.realtime, end.monotonic, &end, std::nullopt};
    for (const JournalEntry& first : journal.bootStarts) {
        Boot& boot = bootOf(first.bootId);
        boot.first = Item{first.realtime, first.monotonic, &first, std::nullopt};
        boot.began = first.monotonic <= bootBeginning;
    }
    for (const JournalEntry& entry : journal.entries)
        if (auto fact = JournalFacts::classify(entry.source, entry.message)) {
            if (fact->kind == FactKind::unitStarted) fact->detail = entry.unit;
            if (fact->kind == FactKind::sleepRequest) fact->detail = entry.requestedBy;
            bootOf(entry.bootId).items.push_back({entry.realtime, entry.monotonic, &entry, std::move(fact)});
        }
    // Every boot but the newest was followed by another; the journal of the one after it says whether it
    // ended abruptly.
    for (std::size_t i = 0; i + 1 < journal.bootEnds.size(); ++i) {
        Boot& boot = bootOf(journal.bootEnds[i].bootId);
        const Boot& next = bootOf(journal.bootEnds[i + 1].bootId);
        boot.followed = true;
        boot.endedAbruptly = std::any_of(next.items.begin(), next.items.end(), [](const Item& item) {
            return item.fact->kind == FactKind::uncleanEnd && item.monotonic <= bootBeginning;
        });
    }
    return result;
}

// A boot's entries in order: its first, its power entries, its last.
std::vector<Item*> timeline(Boot& boot) {
    std::vector<Item*> items;
    if (boot.first) items.push_back(&*boot.first);
    for (Item& item : boot.items)
        items.push_back(&item);
    if (boot.end) items.push_back(&*boot.end);
    return items;
}

// Wall-clock time minus time since boot stays put while awake and grows by the time asleep, so any
// other change between two entries is the clock being set. Entries before a set are moved onto the clock
// that followed it.
void correctClockSets(Boot& boot) {
    const std::vector<Item*> items = timeline(boot);
    std::vector<int64_t> shift(items.size(), 0);
    bool asleep = false;
    for (std::size_t i = 0; i + 1 < items.size(); ++i) {
        if (items[i]->fact && items[i]->fact->kind == FactKind::sleepStart) asleep = true;
        if (items[i]->fact && items[i]->fact->kind == FactKind::sleepEnd) asleep = false;
        const int64_t jump =
            (items[i + 1]->realtime - items[i + 1]->monotonic) - (items[i]->realtime - items[i]->monotonic);
        const bool sleptBetween = asleep && jump > 0;
        if (!sleptBetween && (jump > clockSetLimit || jump < -clockSetLimit)) shift[i] = jump;
    }
    int64_t later = 0;
    for (std::size_t i = items.size(); i-- > 0;) {
        later += shift[i];
        items[i]->realtime += later;
        items[i]->moved = later;
    }
}

// The boot's awake time on each setting of its clock, once its entries are corrected, oldest first. A set
// between two entries fell somewhere between them: the stretch before it reaches to the later one, the
// stretch after it from the earlier one.
void addClockStretches(Boot& boot, std::vector<ClockStretch>& stretches) {
    const std::vector<Item*> items = timeline(boot);
    if (items.empty()) return;
    constexpr int64_t unended = std::numeric_limits<int64_t>::max();
    // The jitter of the two clocks aside, a set moves the clock by whole seconds.
    const auto shift = [](const Item* item) {
        return (item->moved + (item->moved < 0 ? -second : second) / 2) / second;
    };
    const Item* previous = items.front();
    ClockStretch awake{seconds(previous->realtime - previous->monotonic), unended, shift(previous)};
    bool asleep = false;
    for (const Item* item : items) {
        const std::optional<FactKind> kind = item->fact ? std::optional(item->fact->kind) : std::nullopt;
        if (!asleep && shift(item) != awake.shift) {
            awake.to = seconds(item->realtime);
            stretches.push_back(awake);
            awake = {seconds(previous->realtime), unended, shift(item)};
        }
        if (!asleep && kind == FactKind::sleepStart) {
            awake.to = seconds(item->realtime);
            stretches.push_back(awake);
            asleep = true;
        } else if (asleep && (kind == FactKind::sleepEnd || kind == FactKind::sleepFailed)) {
            awake = {seconds(item->realtime), unended, shift(item)};
            asleep = false;
        }
        previous = item;
    }
    if (asleep) return;
    if (boot.followed) awake.to = seconds(items.back()->realtime);
    stretches.push_back(awake);
}

bool isUserWake(const Fact& fact) {
    return fact.kind == FactKind::lidOpened || fact.kind == FactKind::powerKey;
}

const WakeTimer* timerStarting(const std::vector<WakeTimer>& timers, const std::string& unit) {
    for (const WakeTimer& timer : timers)
        if (!unit.empty() && timer.unit == unit) return &timer;
    return nullptr;
}

void assembleCycles(Boot& boot, const std::vector<WakeTimer>& timers) {
    std::optional<Cause> lastCause;
    std::optional<int64_t> thenHibernate; // when the login manager said it suspends, then hibernates
    bool open = false;
    for (const Item& item : boot.items) {
        const Fact& fact = *item.fact;
        const std::string said = words(item.entry->message);
        Cycle* last = boot.cycles.empty() ? nullptr : &boot.cycles.back();
        switch (fact.kind) {
        case FactKind::sleepStart: {
            if (!open) {
                Cycle cycle;
                cycle.sleep = item.realtime;
                if (lastCause && item.realtime - lastCause->time <= causeReach) {
                    cycle.sleepCause = lastCause;
                    cycle.sleepWords.push_back(words(lastCause->entry->message));
                }
                lastCause.reset();
                cycle.thenHibernates = thenHibernate && item.realtime - *thenHibernate <= causeReach;
                thenHibernate.reset();
                boot.cycles.push_back(std::move(cycle));
                open = true;
            }
            Cycle& cycle = boot.cycles.back();
            // The kernel's mode (deep, s2idle, shallow) says more than systemd-sleep's operation.
            if (cycle.mode.empty() || item.entry->source == JournalFacts::kernelSource)
                cycle.mode = fact.detail;
            if (item.entry->operation == JournalFacts::suspendThenHibernate) cycle.thenHibernates = true;
            cycle.sleepWords.push_back(said);
            break;
        }
        case FactKind::sleepEnd: {
            const bool echo = !open && last && last->wake && item.realtime - *last->wake <= resumeEcho;
            if (!open && !echo) boot.cycles.emplace_back();
            Cycle& cycle = boot.cycles.back();
            if (!cycle.wake) cycle.wake = item.realtime;
            cycle.wakeWords.push_back(said);
            open = false;
            break;
        }
        case FactKind::sleepFailed:
            // The attempt never slept, or only for the moment the kernel needed to give up. What caused it
            // causes the attempt logind makes next.
            if (open || (last && last->wake && item.realtime - *last->wake <= resumeEcho)) {
                if (last->sleepCause)
                    lastCause = Cause{item.realtime, last->sleepCause->fact, last->sleepCause->entry};
                boot.cycles.pop_back();
            }
            open = false;
            break;
        case FactKind::wakeIrq:
        case FactKind::wakeDevice:
            if (open) {
                // The named source says more than the bare interrupt.
                if (!last->device || fact.kind == FactKind::wakeDevice) last->device = fact;
                last->wakeWords.push_back(said);
            }
            break;
        case FactKind::unitStarted:
            if (!open && last && last->wake && !last->timer && item.realtime - *last->wake <= timerReach)
                last->timer = timerStarting(timers, fact.detail);
            break;
        case FactKind::thenHibernate:
            thenHibernate = item.realtime;
            break;
        case FactKind::uncleanEnd:
            break;
        default: {
            Cause cause{item.realtime, fact, item.entry};
            if (isUserWake(fact) && last) {
                // The lid or the key often reaches the journal just before the resume does.
                const bool resuming = open || (last->wake && item.realtime - *last->wake <= userWakeReach);
                if (resuming && !last->wakeCause) {
                    last->wakeCause = cause;
                    break;
                }
            }
            // A request right after the lid, a key or the idle action is the sleep they called for: the
            // desktop asks for it where it handles them.
            const bool asked = fact.kind == FactKind::sleepRequest && lastCause &&
                               item.realtime - lastCause->time <= causeReach &&
                               lastCause->fact.kind != FactKind::sleepRequest;
            if (fact.kind != FactKind::lidOpened && !asked) lastCause = cause;
            break;
        }
        }
    }
}

// The cause words of a wakeup source the kernel names, in the terms the model's wake reasons know.
std::string deviceCause(const Fact& device, const std::map<std::string, std::string>& described) {
    if (device.kind == FactKind::wakeIrq) {
        const std::string name = "IRQ " + device.detail;
        const auto found = described.find(name);
        return found == described.end() ? name : found->second + " (" + name + ")";
    }
    const std::string& name = device.detail;
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower.starts_with("rtc") || contains(lower, "alarmtimer")) return "RTC alarm (" + name + ")";
    if (contains(name, "PNP0C0D")) return "Lid open (" + name + ")";
    if (contains(name, "PNP0C0C") || contains(name, "LNXPWRBN")) return "Power button (" + name + ")";
    // What the system says a device is comes first: a USB port may be a keyboard's. Words no wake reason
    // knows stand alone, so that the wake is named by what the device is, never by the kernel's address.
    if (const auto found = described.find(name); found != described.end()) {
        const std::string named = found->second + " (" + name + ")";
        return WakeReason::classify(named, PowerEventKind::wake).symbol == "questionmark" ? found->second
                                                                                          : named;
    }
    if (contains(lower, "usb") || contains(lower, "xhci") || isUsbPort(name))
        return "USB device (" + name + ")";
    return name;
}

// What woke the machine as the app saw it: of the wakeup sources whose count moved, the one a person
// touches, else a timer's alarm, else any the wake reasons name, by the words the system gave at the
// wake; the interrupt the kernel names where no source moved. Empty where nothing moved.
std::string seenCause(const SeenSleep& sleep, const PowerLogWriter::Inputs& inputs) {
    const auto rank = [](const std::string& cause) {
        const WakeReason reason = WakeReason::classify(cause, PowerEventKind::wake);
        return reason.isYou ? 0 : reason.symbol == "timer" ? 1 : reason.symbol == "questionmark" ? 3 : 2;
    };
    std::string best;
    int bestRank = 4;
    for (const SeenWaker& waker : sleep.woke) {
        const Fact device{FactKind::wakeDevice, waker.name};
        const std::string cause = waker.words.empty() ? deviceCause(device, inputs.wakeSources)
                                                      : deviceCause(device, {{waker.name, waker.words}});
        if (const int r = rank(cause); r < bestRank) {
            best = cause;
            bestRank = r;
        }
    }
    if (best.empty() && sleep.irq > 0)
        best = deviceCause({FactKind::wakeIrq, std::to_string(sleep.irq)}, inputs.wakeSources);
    return words(best);
}

const WakeAlarm* alarmAt(const std::vector<WakeAlarm>& alarms, int64_t wake) {
    for (const WakeAlarm& alarm : alarms)
        if (alarm.time >= wake - 60 && alarm.time <= wake + 5) return &alarm;
    return nullptr;
}

// What woke the machine, in the words the model's wake reasons read; empty when nothing says.
std::string wakeCause(const Cycle& cycle, const PowerLogWriter::Inputs& inputs) {
    if (cycle.hibernateAlarm) return "RTC alarm (suspend-then-hibernate)";
    if (cycle.wakeCause) {
        const std::string said = words(cycle.wakeCause->entry->message);
        return cycle.wakeCause->fact.kind == FactKind::powerKey ? "Power button: " + said : said;
    }
    if (cycle.timer) return words("RTC alarm (" + cycle.timer->name + ")");
    if (cycle.device && cycle.device->kind == FactKind::wakeDevice)
        return words(deviceCause(*cycle.device, inputs.wakeSources));
    if (cycle.seen) {
        if (std::string seen = seenCause(*cycle.seen, inputs); !seen.empty()) return seen;
    }
    if (const WakeAlarm* alarm = alarmAt(inputs.alarms, seconds(*cycle.wake)))
        return words("RTC alarm (" + alarm->name + ")");
    if (cycle.device) return words(deviceCause(*cycle.device, inputs.wakeSources));
    // Nothing wakes a machine from hibernation, which is off, but its power button or an alarm.
    if (cycle.mode == "hibernate") return "Power button (resume from hibernation)";
    return {};
}

// A resume that went back to sleep soon, unless the user woke it. Suspend-then-hibernate sets an alarm
// when it suspends, and hibernates as soon as the alarm wakes the machine.
void markDarkWakes(std::vector<Cycle>& cycles, const PowerLogWriter::Inputs& inputs) {
    for (std::size_t i = 0; i + 1 < cycles.size(); ++i) {
        Cycle& cycle = cycles[i];
        const Cycle& next = cycles[i + 1];
        const bool soon = cycle.wake && next.sleep && *next.sleep - *cycle.wake <= darkWakeLimit;
        cycle.hibernateAlarm = soon && cycle.thenHibernates && next.mode == "hibernate" && !cycle.wakeCause;
        cycle.dark = soon && !WakeReason::classify(wakeCause(cycle, inputs), PowerEventKind::darkWake).isYou;
    }
}

// The lid shut while the machine stayed up (logind set to ignore the lid, docked or on the charger): from a
// "Lid closed." that no sleep follows within a minute to the next "Lid opened.".
std::vector<ScreenStates::LidShut> lidShut(const Boot& boot) {
    std::vector<ScreenStates::LidShut> spans;
    const Item* shut = nullptr;
    for (std::size_t i = 0; i < boot.items.size(); ++i) {
        const Item& item = boot.items[i];
        if (item.fact->kind == FactKind::lidOpened && shut) {
            spans.push_back({seconds(shut->realtime), seconds(item.realtime)});
            shut = nullptr;
        }
        if (item.fact->kind != FactKind::lidClosed || shut) continue;
        bool slept = false;
        for (std::size_t j = i + 1;
             j < boot.items.size() && boot.items[j].realtime - item.realtime <= causeReach; ++j)
            slept = slept || boot.items[j].fact->kind == FactKind::sleepStart;
        if (!slept) shut = &item;
    }
    if (shut)
        spans.push_back({seconds(shut->realtime),
                         boot.followed ? std::optional(seconds(boot.end->realtime)) : std::nullopt});
    return spans;
}

// What the live reads saw of the screen up to `time`: lit (true) or blanked (false) at the read just before
// it, with when that stretch of reads began; none when no read came shortly before.
std::optional<std::pair<bool, int64_t>> screenBefore(const HeldAwake& seen, int64_t time) {
    std::optional<std::pair<bool, int64_t>> found;
    int64_t latest = time - HeldAwake::gapSeconds - 1;
    for (const bool lit : {true, false})
        for (const SeenSpan& span : lit ? seen.lit : seen.blanked)
            if (span.first <= time && std::min(span.last, time) > latest) {
                latest = std::min(span.last, time);
                found = {lit, span.first};
            }
    return found;
}

// Who asked for each sleep the login manager announced. Only the user the app runs as is told apart, by
// what is known of them: the desktop's automatic suspend comes only after the session sat idle for its delay,
// so a sleep after a shorter time awake, or with automatic suspend off, was a person's; else the screen the
// live reads saw up to the sleep, lit (a person) or blanked for minutes (idling). Anyone else, a service or
// an administrator, and a sleep nothing tells of, stays untold.
void tellRequests(Boot& boot, const HeldAwake& seen, const AutoSuspend& desktop,
                  const std::function<std::optional<bool>(int64_t)>& batteryPower) {
    for (std::size_t i = 0; i < boot.cycles.size(); ++i) {
        Cycle& cycle = boot.cycles[i];
        if (!cycle.sleepCause || cycle.sleepCause->fact.kind != FactKind::sleepRequest) continue;
        if (desktop.user.empty() || cycle.sleepCause->fact.detail != desktop.user) continue;
        const int64_t asked = seconds(cycle.sleepCause->time);
        std::optional<int64_t> awakeSince;
        if (i > 0 && boot.cycles[i - 1].wake) awakeSince = seconds(*boot.cycles[i - 1].wake);
        if (i == 0 && boot.first && boot.began) awakeSince = seconds(boot.first->realtime);
        const std::optional<int64_t> delay = desktop.delay(batteryPower(asked));
        const auto screen = screenBefore(seen, asked);
        if (!delay || (awakeSince && asked - *awakeSince < *delay) || (screen && screen->first))
            cycle.asker = Asker::person;
        else if (screen && asked - screen->second >= blankedIdle)
            cycle.asker = Asker::idling;
    }
}

// Whether a person asked for the sleep: the lid, the power or suspend key, or a request that was a person's;
// not the idle action, the desktop's automatic suspend, a low battery or a request nothing tells of.
bool personAsked(const Cycle& cycle) {
    if (!cycle.sleepCause) return false;
    const Fact& fact = cycle.sleepCause->fact;
    switch (fact.kind) {
    case FactKind::lidClosed:
    case FactKind::powerKey:
    case FactKind::sleepKey:
        return true;
    case FactKind::sleepRequest:
        return cycle.asker == Asker::person;
    default:
        return false;
    }
}

// A sleep and its resume as the log writes them, in seconds: a dark wake lasts at least the one second the
// log can show, and a resume is never before its sleep.
std::pair<std::optional<int64_t>, std::optional<int64_t>> sleepAndWakeTimes(const Cycle& cycle,
                                                                            const Cycle* previous) {
    std::optional<int64_t> sleepAt, wakeAt;
    if (cycle.sleep) sleepAt = seconds(*cycle.sleep);
    if (cycle.wake) wakeAt = seconds(*cycle.wake);
    if (previous && previous->dark && sleepAt && previous->wake)
        sleepAt = std::max(*sleepAt, seconds(*previous->wake) + 1);
    if (sleepAt && wakeAt) wakeAt = std::max(*wakeAt, *sleepAt);
    return {sleepAt, wakeAt};
}

// The app's own record of each sleep the journal tells of: the sleep it saw end this near the resume.
void attachSeen(std::vector<Cycle>& cycles, const HeldAwake& seen) {
    for (Cycle& cycle : cycles) {
        if (!cycle.wake) continue;
        // The sleeps follow one another, so they end in the order they begin.
        const int64_t wake = seconds(*cycle.wake);
        for (auto sleep = std::partition_point(seen.sleeps.begin(), seen.sleeps.end(),
                                               [&](const SeenSleep& s) { return s.last < wake - seenReach; });
             sleep != seen.sleeps.end() && sleep->last <= wake + seenReach; ++sleep)
            if (sleep->woken()) {
                cycle.seen = &*sleep;
                break;
            }
    }
}

// --- What the app saw itself -------------------------------------------------------------------

// A stretch of time the app watched without a break: its reads, and the sleeps it saw from end to end
// between them. It knows nothing of the time outside.
struct Watch {
    int64_t from = 0;
    int64_t to = 0;
    std::vector<Cycle> cycles;
};

// A sleep the app saw, as a sleep and its resume: the lid as logind told it, the kernel's sources as it
// read them, its own words in the brackets.
Cycle seenCycle(const SeenSleep& sleep) {
    Cycle cycle;
    cycle.sleep = sleep.first * second;
    if (sleep.woken()) cycle.wake = sleep.last * second;
    cycle.mode = sleep.kind;
    cycle.sleepWords = {"Dormio saw it go to sleep"};
    if (sleep.cause == "Clamshell Sleep") {
        cycle.sleepCause = Cause{*cycle.sleep, {FactKind::lidClosed, {}}, nullptr};
        cycle.sleepWords.push_back("logind said the lid was shut");
    }
    cycle.wakeWords = {"Dormio saw it wake"};
    std::string moved;
    for (const SeenWaker& waker : sleep.woke)
        moved += (moved.empty() ? "" : ", ") + waker.name;
    if (!moved.empty()) cycle.wakeWords.push_back("the kernel counted " + moved);
    cycle.seen = &sleep;
    return cycle;
}

// The stretches the app watched, oldest first: its runs of reads, joined by the sleeps it saw begin and
// end; an attempt that never slept is no sleep.
std::vector<Watch> watches(const HeldAwake& seen) {
    struct Piece {
        int64_t from, to;
        const SeenSleep* sleep;
    };
    std::vector<Piece> pieces;
    for (const SeenSpan& span : seen.watched)
        pieces.push_back({span.first, span.last, nullptr});
    for (const SeenSleep& sleep : seen.sleeps)
        pieces.push_back({sleep.first, sleep.last, &sleep});
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return a.from < b.from; });
    std::vector<Watch> found;
    for (const Piece& piece : pieces) {
        if (found.empty() || piece.from > found.back().to + HeldAwake::gapSeconds)
            found.push_back({piece.from, piece.to, {}});
        found.back().to = std::max(found.back().to, piece.to);
        if (piece.sleep && piece.sleep->kind != "failed")
            found.back().cycles.push_back(seenCycle(*piece.sleep));
    }
    return found;
}

// A sleep the app saw with the lid open, after the live reads saw the screen blanked for minutes: the
// desktop's automatic suspend of an idle session.
void tellIdle(std::vector<Cycle>& cycles, const HeldAwake& seen) {
    for (Cycle& cycle : cycles) {
        if (cycle.sleepCause || !cycle.sleep) continue;
        const int64_t asleep = seconds(*cycle.sleep);
        const auto screen = screenBefore(seen, asleep);
        if (screen && !screen->first && asleep - screen->second >= blankedIdle)
            cycle.sleepCause = Cause{*cycle.sleep, {FactKind::idle, {}}, nullptr};
    }
}

// A watch's time awake: from its beginning, or a wake, to a sleep, or its end.
std::vector<ScreenStates::Awake> watchAwake(const Watch& watch, const PowerLogWriter::Inputs& inputs) {
    std::vector<ScreenStates::Awake> stretches;
    std::optional<ScreenStates::Awake> open = ScreenStates::Awake{watch.from};
    for (std::size_t i = 0; i < watch.cycles.size(); ++i) {
        const Cycle& cycle = watch.cycles[i];
        const auto [sleepAt, wakeAt] = sleepAndWakeTimes(cycle, i > 0 ? &watch.cycles[i - 1] : nullptr);
        if (open && sleepAt) {
            open->to = *sleepAt;
            open->personAtEnd = personAsked(cycle);
            stretches.push_back(*open);
        }
        open.reset();
        if (wakeAt && !cycle.dark)
            open = ScreenStates::Awake{
                *wakeAt, std::nullopt,
                WakeReason::classify(wakeCause(cycle, inputs), PowerEventKind::wake).isYou};
    }
    if (open) {
        open->to = watch.to;
        stretches.push_back(*open);
    }
    return stretches;
}

// A boot's time awake as the log writes it.
struct BootAwake {
    // Where the journal first shows the boot running and awake: its first entry (its start, when it holds
    // it), or where the journal begins for a boot already running; none when it was asleep then.
    std::optional<int64_t> from;
    std::vector<ScreenStates::Awake> stretches;
    bool awakeAtEnd = false; // the last stretch lasts to the boot's last entry
};

BootAwake bootAwake(const Boot& boot, std::optional<int64_t> begins, const PowerLogWriter::Inputs& inputs) {
    BootAwake awake;
    const bool upAtFirst = boot.cycles.empty() || boot.cycles.front().sleep;
    if (boot.first && (boot.began || upAtFirst))
        awake.from = seconds(boot.first->realtime);
    else if (begins && upAtFirst)
        awake.from = seconds(*begins);
    std::optional<ScreenStates::Awake> open;
    if (awake.from) open = ScreenStates::Awake{*awake.from};
    for (std::size_t i = 0; i < boot.cycles.size(); ++i) {
        const Cycle& cycle = boot.cycles[i];
        const auto [sleepAt, wakeAt] = sleepAndWakeTimes(cycle, i > 0 ? &boot.cycles[i - 1] : nullptr);
        if (open && sleepAt) {
            open->to = *sleepAt;
            open->personAtEnd = personAsked(cycle);
            awake.stretches.push_back(*open);
        }
        open.reset();
        if (wakeAt && !cycle.dark)
            open = ScreenStates::Awake{
                *wakeAt, std::nullopt,
                WakeReason::classify(wakeCause(cycle, inputs), PowerEventKind::wake).isYou};
    }
    if (!open) return awake;
    if (boot.followed) open->to = seconds(boot.end->realtime);
    awake.stretches.push_back(*open);
    awake.awakeAtEnd = boot.end.has_value();
    return awake;
}

// --- Writing lines -----------------------------------------------------------------------------

class Writer {
public:
    // `charges` and the battery reads of `seen` on the journal's corrected clock.
    Writer(const PowerLogWriter::Inputs& inputs, ChargeHistory charges, const HeldAwake& seen)
        : inputs_(inputs), charges_(std::move(charges)), seenCharges_(seen.charges) {
        std::sort(seenCharges_.begin(), seenCharges_.end(),
                  [](const SeenCharge& a, const SeenCharge& b) { return a.first < b.first; });
    }

    // The screen through the time awake, before any boot's lines.
    void show(ScreenStates::Screen screen) {
        screen_ = std::move(screen.changes);
        unseen_ = std::move(screen.unseen);
        for (const auto& [time, on] : screen_)
            add(time, PowerLogEntries::display(time, on));
    }

    // A boot's lines: its start, its sleeps and wakes, its end, and, while it is awake, a line at each
    // change of the charge and at the newest entry of the journal, so that a night without sleep has its
    // charger and charge and the log reaches as far as the journal. The first line of a stretch awake that
    // nobody saw the screen of says so.
    void boot(const Boot& boot, const BootAwake& awake) {
        // The boot began no later than any of its entries' wall-clock time less their time since the boot.
        const Item& earliest = boot.first ? *boot.first : boot.items.empty() ? *boot.end : boot.items.front();
        const int64_t upSince = seconds(earliest.realtime - earliest.monotonic);
        const std::optional<int64_t> last =
            boot.end ? std::optional(seconds(boot.end->realtime)) : std::nullopt;
        if (awake.from) {
            const std::string said = boot.first ? words(boot.first->entry->message) : "the journal begins";
            if (boot.first && boot.began)
                add(*awake.from,
                    PowerLogEntries::start(*awake.from, noted(*awake.from, said), charge(*awake.from)));
            else
                stillAwake(*awake.from, noted(*awake.from, said), upSince, true);
            throughUnseen(*awake.from, boot.first && boot.began, "", upSince, last);
        }
        for (std::size_t i = 0; i < boot.cycles.size(); ++i)
            sleepAndWake(boot.cycles[i], i > 0 ? &boot.cycles[i - 1] : nullptr, upSince, last);
        for (const ScreenStates::Awake& stretch : awake.stretches)
            if (const auto to = stretch.to ? stretch.to : last) chargesWhileAwake(stretch.from, *to, upSince);
        if (!awake.awakeAtEnd) return;
        if (boot.followed)
            add(*last, PowerLogEntries::sleep(*last, boot.endedAbruptly ? "Stopped responding" : "Shut down",
                                              "off", boot.end->entry->message, charge(*last)));
        else if (*last > awake.stretches.back().from)
            stillAwake(*last, words(boot.end->entry->message), upSince);
    }

    // The charge and power source at `time`, as far as UPower's history tells (from `upSince`, when the
    // boot began); where it has nothing, as the app's own battery read saw them then.
    PowerLogEntries::Charge charge(int64_t time, std::optional<int64_t> upSince = std::nullopt) const {
        if (auto reading = charges_.near(time, upSince)) return reading;
        return seenCharge(time);
    }

    // A holder the live reads saw, released where it was last seen after as long as it was seen.
    void release(const SeenHold& hold) { add(hold.last, PowerLogEntries::release(hold)); }

    std::string text() {
        std::stable_sort(lines_.begin(), lines_.end(),
                         [](const Line& a, const Line& b) { return a.time < b.time; });
        std::string text(PowerLogLine::header);
        for (const Line& line : lines_)
            text += line.text;
        return text;
    }

    // A stretch the app watched, where the journal cannot be read: where it began watching, the sleeps and
    // wakes it saw, and while it was awake, a line at each change of the charge.
    void watch(const Watch& watch, const std::vector<ScreenStates::Awake>& awake) {
        stillAwake(watch.from, noted(watch.from, "Dormio began watching"), watch.from, true);
        throughUnseen(watch.from, false, "", watch.from, watch.to);
        for (std::size_t i = 0; i < watch.cycles.size(); ++i)
            sleepAndWake(watch.cycles[i], i > 0 ? &watch.cycles[i - 1] : nullptr, watch.from, watch.to);
        for (const ScreenStates::Awake& stretch : awake)
            chargesWhileAwake(stretch.from, *stretch.to, watch.from);
    }

    // A line of kind wake while the machine is already awake: it changes no state, and carries the
    // charge and power source at `time`. Never in the five seconds before a whole hour, where a night may
    // begin, nor before the screen turns on or off: what begins there takes the event of its first moments
    // from them, and this is none; only the line that `opens` a stretch awake is its first moment, also where
    // the screen turns on or off with it, and the whole hour's own line in a stretch nobody saw. The charge
    // is the reading of that moment, or the last one since `upSince`, when the boot began.
    void stillAwake(int64_t time, const std::string& said, int64_t upSince, bool opens = false) {
        int64_t at = time;
        for (bool moved = true; moved;) {
            const int64_t intoHour = ((at + PowerLogEntries::zoneOffset(at)) % 3600 + 3600) % 3600;
            int64_t next = at + (intoHour == 0 ? 0 : 3600 - intoHour);
            const std::pair<int64_t, bool> after(opens && at == time ? at + 1 : at, false);
            const auto change = std::lower_bound(screen_.begin(), screen_.end(), after);
            if (change != screen_.end()) next = std::min(next, change->first);
            moved = next - at < stillAwakeClearance;
            if (moved) at = next - stillAwakeClearance;
        }
        add(at, PowerLogEntries::stillAwake(at, said, charge(time, upSince)));
    }

    // A line at each reading of the charge history strictly between `from` and `to`, while awake. Where
    // UPower has nothing, one at each change the app's own battery reads saw, and one without a charge
    // where they stopped (the app quit), so that no later moment takes the charge nobody read.
    void chargesWhileAwake(int64_t from, int64_t to, int64_t upSince) {
        for (const ChargeReading& reading : charges_.between(from, to))
            stillAwake(reading.time, "UPower: " + std::to_string(reading.percent) + "%", upSince);
        // The reads never overlap, so they end in the order they begin.
        auto seen = std::partition_point(seenCharges_.begin(), seenCharges_.end(), [&](const SeenCharge& c) {
            const auto stopped = stoppedReading(c);
            return stopped && *stopped <= from;
        });
        for (; seen != seenCharges_.end() && seen->first < to; ++seen) {
            if (seen->first > from && !charges_.near(seen->first, upSince))
                stillAwake(seen->first, "Dormio: " + std::to_string(seen->percent) + "%", upSince);
            const auto stopped = stoppedReading(*seen);
            if (stopped && *stopped > from && *stopped < to && !charge(*stopped, upSince))
                stillAwake(*stopped, "Dormio stopped reading the battery", upSince);
        }
    }

private:
    // Where the reads of a charge stopped: when the next read would have come at the latest. None where a
    // damaged record says they went on to the end of time.
    static std::optional<int64_t> stoppedReading(const SeenCharge& seen) {
        if (seen.last > std::numeric_limits<int64_t>::max() - HeldAwake::gapSeconds - 1) return std::nullopt;
        return seen.last + HeldAwake::gapSeconds + 1;
    }

    // Writes a sleep and its resume, with the lines of a stretch awake after it that nobody saw.
    void sleepAndWake(const Cycle& cycle, const Cycle* previous, int64_t upSince,
                      std::optional<int64_t> last) {
        const auto [sleepAt, wakeAt] = sleepAndWakeTimes(cycle, previous);
        if (sleepAt) {
            alarmRequests(*sleepAt, wakeAt);
            add(*sleepAt, PowerLogEntries::sleep(*sleepAt, sleepCause(cycle, *sleepAt), modeText(cycle.mode),
                                                 joined(cycle.sleepWords), charge(*sleepAt)));
        }
        if (wakeAt) {
            if (cycle.timer)
                add(*wakeAt, PowerLogEntries::wakeRequests(
                                 *wakeAt, {{cycle.timer->name, *wakeAt, cycle.timer->info}}));
            if (cycle.hibernateAlarm)
                add(*wakeAt, PowerLogEntries::wakeRequests(
                                 *wakeAt, {{"systemd-sleep", *wakeAt, "Suspend, then hibernate"}}));
            const std::string cause = wakeCause(cycle, inputs_);
            add(*wakeAt,
                PowerLogEntries::wake(*wakeAt, cycle.dark, modeText(cycle.mode),
                                      noted(*wakeAt, joined(cycle.wakeWords)), cause, charge(*wakeAt)));
            if (!cycle.dark) throughUnseen(*wakeAt, false, cause, upSince, last);
        }
    }

    // A line at each whole hour that a stretch awake nobody saw the screen of runs through, up to the
    // journal's newest entry: a night may begin there, and its first moment then says why nobody saw the
    // screen, and what the stretch began with, as the night would say had it begun there: the machine
    // `startedUp`, or the `cause` of its wake (none where the journal begins).
    void throughUnseen(int64_t from, bool startedUp, std::string_view cause, int64_t upSince,
                       std::optional<int64_t> last) {
        const auto unseen = unseen_.find(from);
        if (unseen == unseen_.end() || !last) return;
        const int64_t to = std::min(unseen->second.to, *last);
        for (int64_t hour = nextHour(from); hour < to; hour = nextHour(hour)) {
            const PowerLogEntries::Charge now = charge(hour, upSince);
            add(hour, startedUp ? PowerLogEntries::start(hour, unseen->second.why, now)
                                : PowerLogEntries::stillAwake(hour, unseen->second.why, now, cause));
        }
    }

    // The first whole hour of the local clock after `time`.
    static int64_t nextHour(int64_t time) {
        const int64_t intoHour = ((time + PowerLogEntries::zoneOffset(time)) % 3600 + 3600) % 3600;
        return time + 3600 - intoHour;
    }

    // The words of the first line of a stretch awake, with why nobody saw the screen where nobody did.
    std::string noted(int64_t time, const std::string& said) const {
        const auto unseen = unseen_.find(time);
        return unseen == unseen_.end() ? said : joined({said, unseen->second.why});
    }

    void add(int64_t time, std::string line) { lines_.push_back({time, std::move(line)}); }

    // The battery read that holds `time`, or the nearest one within a gap between two reads of it (the first
    // read after a wake comes some seconds after it; the later one on a tie); none for time nobody read.
    PowerLogEntries::Charge seenCharge(int64_t time) const {
        const auto after = std::upper_bound(seenCharges_.begin(), seenCharges_.end(), time,
                                            [](int64_t t, const SeenCharge& seen) { return t < seen.first; });
        const SeenCharge* nearest = nullptr;
        int64_t distance = HeldAwake::gapSeconds;
        // Compared as stamps, not as distances, which a damaged record's stamp at either end of time would
        // overflow.
        if (after != seenCharges_.begin() && std::prev(after)->last >= time - distance) {
            nearest = &*std::prev(after);
            distance = std::max<int64_t>(time - nearest->last, 0);
        }
        if (after != seenCharges_.end() && after->first <= time + distance) nearest = &*after;
        if (!nearest) return std::nullopt;
        return ChargeReading{time, nearest->percent, !nearest->onAC};
    }

    // What the journal says put the machine to sleep; none when it says nothing.
    std::string sleepCause(const Cycle& cycle, int64_t at) const {
        const auto reading = charge(at);
        const bool low =
            reading && reading->onBattery.value_or(false) && reading->percent <= lowBatteryPercent;
        if (!cycle.sleepCause) return low ? "Low Power Sleep" : "";
        const Fact& fact = cycle.sleepCause->fact;
        switch (fact.kind) {
        case FactKind::lidClosed:
            return "Clamshell Sleep";
        case FactKind::powerKey:
            return "Power Button";
        case FactKind::idle:
            return "Idle Sleep";
        case FactKind::sleepKey:
            return words(cycle.sleepCause->entry->message);
        default:
            break;
        }
        if (low) return "Low Power Sleep";
        if (cycle.asker == Asker::untold) return "";
        return cycle.asker == Asker::person ? "Software Sleep" : "Idle Sleep";
    }

    // The clocks' alarms due between a sleep and its wake, the earliest marked as the one chosen.
    void alarmRequests(int64_t sleep, std::optional<int64_t> wake) {
        std::vector<const WakeAlarm*> due;
        for (const WakeAlarm& alarm : inputs_.alarms)
            if (alarm.time >= sleep && (!wake || alarm.time <= *wake + 60)) due.push_back(&alarm);
        std::stable_sort(due.begin(), due.end(), [](auto* a, auto* b) { return a->time < b->time; });
        std::vector<PowerLogEntries::Request> requests;
        for (const WakeAlarm* alarm : due)
            requests.push_back({alarm->name, alarm->time, alarm->info});
        if (!requests.empty()) add(sleep, PowerLogEntries::wakeRequests(sleep, requests));
    }

    const PowerLogWriter::Inputs& inputs_;
    ChargeHistory charges_;                          // on the journal's corrected clock
    std::vector<std::pair<int64_t, bool>> screen_;   // when the screen turned on (true) or off, in order
    std::map<int64_t, ScreenStates::Unseen> unseen_; // the stretches nobody saw the screen of, by their start
    std::vector<SeenCharge> seenCharges_;            // the app's own battery reads, in time order
    std::vector<Line> lines_;
};

} // namespace

std::string write(const JournalRead& journal, const Inputs& inputs) {
    std::vector<Boot> all = boots(journal);
    std::vector<ClockStretch> clock;
    for (Boot& boot : all) {
        correctClockSets(boot);
        addClockStretches(boot, clock);
    }
    const HeldAwake seen = JournalClock::corrected(inputs.heldAwake, clock);
    Writer writer(inputs, inputs.charges.onClock(clock), seen);
    const auto batteryPower = [&](int64_t time) {
        const PowerLogEntries::Charge charge = writer.charge(time);
        return charge ? charge->onBattery : std::nullopt;
    };
    std::vector<BootAwake> awake;
    std::vector<ScreenStates::Awake> stretches;
    std::vector<ScreenStates::LidShut> shut;
    for (Boot& boot : all) {
        assembleCycles(boot, inputs.timers);
        attachSeen(boot.cycles, seen);
        markDarkWakes(boot.cycles, inputs);
        tellRequests(boot, seen, inputs.autoSuspend, batteryPower);
        const std::vector<ScreenStates::LidShut> lid = lidShut(boot);
        shut.insert(shut.end(), lid.begin(), lid.end());
        awake.push_back(bootAwake(boot, &boot == &all.front() ? journal.begins : std::nullopt, inputs));
        stretches.insert(stretches.end(), awake.back().stretches.begin(), awake.back().stretches.end());
    }
    writer.show(ScreenStates::of(std::move(stretches), std::move(shut), seen));
    // The holders the live reads saw within the time the journal covers.
    const int64_t from = journal.begins ? seconds(*journal.begins) : std::numeric_limits<int64_t>::min();
    for (const SeenHold& hold : seen.holds)
        if (hold.last >= from) writer.release(hold);
    for (std::size_t i = 0; i < all.size(); ++i)
        writer.boot(all[i], awake[i]);
    return writer.text();
}

Watched writeWatched(const Inputs& inputs) {
    const HeldAwake& seen = inputs.heldAwake;
    std::vector<Watch> all = watches(seen);
    Writer writer(inputs, inputs.charges, seen);
    std::vector<std::vector<ScreenStates::Awake>> awake;
    std::vector<ScreenStates::Awake> stretches;
    for (Watch& watch : all) {
        tellIdle(watch.cycles, seen);
        markDarkWakes(watch.cycles, inputs);
        awake.push_back(watchAwake(watch, inputs));
        stretches.insert(stretches.end(), awake.back().begin(), awake.back().end());
    }
    writer.show(ScreenStates::of(std::move(stretches), {}, seen));
    for (const SeenHold& hold : seen.holds)
        writer.release(hold);
    Watched watched;
    for (std::size_t i = 0; i < all.size(); ++i) {
        writer.watch(all[i], awake[i]);
        watched.spans.emplace_back(all[i].from, all[i].to + HeldAwake::gapSeconds);
    }
    watched.text = writer.text();
    return watched;
}

} // namespace dormio::PowerLogWriter
