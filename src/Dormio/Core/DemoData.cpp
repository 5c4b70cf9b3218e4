/*
 * Builds a month of sample power logs, turns them into demo nights, and fills a Store with them
 * along with fixed battery, live-assertion and energy-share samples. addNight writes one night
 * through an Evening, drawing its times and counts from one Draws shared by all nights in order,
 * so each run gives the same data. makeNights sorts the log and hands it to NightBuilder; apply
 * puts the nights, the selection and the per-night energy on the store.
 */
#include "Dormio/Core/DemoData.h"

#include "Dormio/Core/Clock.h"
#include "Dormio/Core/Store.h"
#include "DormioKit/Calendar.h"
#include "DormioKit/NightBuilder.h"
#include "DormioKit/NightWindow.h"

#include <algorithm>
#include <string>

namespace dormio {

namespace {

// xorshift64: every run draws the same numbers in the same order.
class Draws {
public:
    // Three xorshift steps advance the state, and its last four decimal digits become the result,
    // so results run from 0 to 0.9999 in steps of 0.0001; a state ending in 2500 gives 0.25.
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return double(state_ % 10000) / 10000.0;
    }

private:
    uint64_t state_ = 0xF519F86EE2385B73ull;
};

enum class WakeKind { network, maint, service };

struct WakeRow {
    WakeKind kind;
    const char* cause;
};

// The network row is listed twice, so the index k % 4 lands on it for two of the four residues of
// k.
constexpr WakeRow wakeTable[4] = {
    {WakeKind::network, "smc.sysState.Wake wifibt SMC.OutboxNotEmpty E_RX_IP_PACKET ARPT/"},
    {WakeKind::maint, "NUB.SPMISw3IRQ nub-spmi0.0x02 rtc/Maintenance"},
    {WakeKind::service, "NUB.SPMISw3IRQ nub-spmi0.0x02 rtc/SleepService"},
    {WakeKind::network, "smc.sysState.Wake wifibt SMC.OutboxNotEmpty E_RX_IP_PACKET ARPT/"},
};

constexpr const char* lidOpen = "EC.LidOpen/Lid Open";
constexpr const char* lidOpenText = "Wake from Deep Idle [CDNVA] : due to EC.LidOpen/Lid Open";

struct EnergyRow {
    const char* name;
    const char* path;
    double share;
};

constexpr EnergyRow energyTable[6] = {
    {"Music", "/System/Applications/Music.app", 0.34},
    {"Mail", "/System/Applications/Mail.app", 0.19},
    {"Safari", "/Applications/Safari.app", 0.14},
    {"Photos", "/System/Applications/Photos.app", 0.11},
    {"Messages", "/System/Applications/Messages.app", 0.08},
    {"Calendar", "/System/Applications/Calendar.app", 0.05},
};

// One evening's log, written at minutes after its 23:00 base.
class Evening {
public:
    Evening(PowerLog& log, Date base, int64_t charge) : log_(log), base_(base), charge_(charge) {}

    // Minutes count from the 23:00 base, and negative ones fall before it: at(-50) is 22:10, and
    // at(468) is 07:48 the next morning.
    Date at(double minutes) const { return base_ + minutes * 60; }
    void drain(int64_t points) { charge_ -= points; }

    // Each event's text ends with the charge at the moment it is written, and the same charge is
    // stored with it, so a drain shows only in events written after it.
    void event(double minutes, PowerEventKind kind, const std::string& text, const std::string& cause) {
        log_.events.push_back(PowerEvent{at(minutes), kind,
                                         text + " Using Batt (Charge:" + std::to_string(charge_) + "%)",
                                         cause, true, charge_});
    }
    void display(double minutes, bool on) { log_.display.push_back(DisplayChange{at(minutes), on}); }
    // The assertion ends at endMinutes after lasting `seconds`; the Music one in addNight lasts
    // asleep + 20 minutes, so it always began at 22:40.
    void release(double endMinutes, double seconds, int32_t pid, const char* process, const char* name) {
        log_.releases.push_back(
            AssertionRelease{at(endMinutes), seconds, pid, process, "PreventUserIdleSystemSleep", name});
    }
    void request(double minutes, WakeKind kind) {
        log_.requests.push_back(WakeRequest{
            at(minutes - 15), "dasd", kind == WakeKind::service ? "SleepService" : "TimerPlugin", at(minutes),
            kind == WakeKind::maint ? "com.apple.photoanalysisd.backgroundanalysis" : "com.apple.mail.fetch",
            true});
    }

private:
    PowerLog& log_;
    Date base_;
    int64_t charge_;
};

// Every random value comes from the shared Draws in a fixed order, so adding or moving a draw here
// changes every later night too; the last night takes fixed values for most choices.
void addNight(PowerLog& log, Date morning, bool last, Draws& draws) {
    Evening evening(log, morning - 3600, last ? 84 : 70 + int64_t(draws.next() * 25));

    evening.display(-50, true);
    evening.event(-50, PowerEventKind::wake, lidOpenText, lidOpen);
    // The screen goes off between minutes 10 and 80 (38 on the last night), and sleep follows up
    // to 40 minutes later (43 on the last night).
    const double screenOff = last ? 38 : 10 + draws.next() * 70;
    evening.display(screenOff, false);
    const double asleep = screenOff + (last ? 43 : draws.next() * 40);
    evening.release(asleep, (asleep + 20) * 60, 901, "Music", "Playing audio");
    evening.event(asleep, PowerEventKind::sleep,
                  "Entering Sleep state due to 'Idle Sleep':TCPKeepAlive=active", "Idle Sleep");

    const int darkWakes = last ? 9 : 2 + int(draws.next() * 14);
    for (int i = 0; i < darkWakes; ++i) {
        const double a = draws.next();
        // On the last night k is i + 1, so the rows cycle maintenance, service, network, network;
        // on other nights a random offset of 0 to 3 is added.
        const int k = last ? i + 1 : i + int(draws.next() * 4);
        const WakeRow& row = wakeTable[k % 4];
        // Each dark wake costs one charge point with a 0.55 chance, taken before its events are
        // written.
        if (draws.next() < 0.55) evening.drain(1);
        // Wakes are spread evenly between falling asleep and minute 455 (07:35), each up to 8
        // minutes late: on the last night asleep is 81, so the first wake lands at 81 + 374/10 =
        // 118.4 plus the jitter.
        const double t = asleep + (455 - asleep) * (i + 1) / (darkWakes + 1) + a * 8;
        evening.request(t, row.kind);
        evening.event(t, PowerEventKind::darkWake,
                      std::string("DarkWake from Deep Idle [CDNP] : due to ") + row.cause, row.cause);
        // Maintenance wakes last 3.2 minutes, which the 192 seconds of the backupd assertion span
        // exactly; the others last 0.8.
        const double length = row.kind == WakeKind::maint ? 3.2 : 0.8;
        if (row.kind == WakeKind::maint)
            evening.release(t + length, 192, 77, "backupd", "Time Machine backup");
        if (row.kind == WakeKind::service) evening.release(t + length, 44, 78, "Mail", "Fetching mail");
        evening.event(t + length, PowerEventKind::sleep,
                      "Entering Sleep state due to 'Maintenance Sleep':TCPKeepAlive=active",
                      "Maintenance Sleep");
    }

    evening.drain(last ? 4 : int64_t(draws.next() * 6));
    // The lid opens between minutes 450 and 510 (468 on the last night), and clamshell sleep
    // follows an hour later.
    const double up = last ? 468 : 450 + draws.next() * 60;
    evening.display(up, true);
    evening.event(up, PowerEventKind::wake, lidOpenText, lidOpen);
    evening.display(up + 60, false);
    evening.event(up + 60, PowerEventKind::sleep,
                  "Entering Sleep state due to 'Clamshell Sleep':TCPKeepAlive=active", "Clamshell Sleep");
}

LiveRow liveRow(int32_t pid, const char* process, const char* type, const char* name, double age,
                const char* identity, std::optional<std::string> path, bool userApp) {
    LiveAssertion assertion;
    assertion.pid = pid;
    assertion.process = process;
    assertion.type = type;
    assertion.name = name;
    assertion.age = age;
    return LiveRow{assertion, AppIdentity{identity, std::move(path), std::nullopt, userApp}};
}

} // namespace

std::vector<Night> DemoData::makeNights() {
    const Calendar calendar = Calendar::current();
    const Date today = calendar.startOfDay(currentDate());
    Draws draws;
    PowerLog log;
    // Thirty-one nights, from 30 days back to today; a day the calendar cannot reach is skipped
    // and draws nothing, which shifts the numbers of the following nights.
    for (int d = 30; d >= 0; --d)
        if (std::optional<Date> morning = calendar.addingDays(today, -d))
            addNight(log, *morning, d == 0, draws);

    auto byDate = [](const auto& a, const auto& b) { return a.date < b.date; };
    // Stable sorting keeps entries with equal times in the order they were written.
    std::stable_sort(log.events.begin(), log.events.end(), byDate);
    std::stable_sort(log.display.begin(), log.display.end(), byDate);
    if (!log.events.empty()) log.firstDate = log.events.front().date;

    // The fourth argument is fixed at 09:00 today, which is 32 400 seconds after midnight and
    // after the last night's final sleep at 08:48, whatever the real time is.
    std::vector<Night> nights = NightBuilder::build(log, NightWindow{}, today + 32'400, calendar);
    for (Night& night : nights)
        night.isDemo = true;
    return nights;
}

const std::optional<Night>& DemoData::sampleNight() {
    // The night is built once, on the first call and from that call's date; later calls return the
    // same night even after the day changes. It stays empty when makeNights gives no nights.
    static const std::optional<Night> night = [] {
        std::vector<Night> nights = makeNights();
        return nights.empty() ? std::optional<Night>() : std::optional<Night>(std::move(nights.back()));
    }();
    return night;
}

std::optional<AppIdentity> DemoData::identity(const std::string& process) {
    for (const EnergyRow& row : energyTable)
        if (process == row.name) return AppIdentity{row.name, std::string(row.path), std::nullopt, true};
    return std::nullopt;
}

std::vector<EnergyShare> DemoData::energy(std::optional<int64_t> lost) {
    std::vector<EnergyShare> shares;
    for (const EnergyRow& row : energyTable) {
        std::optional<double> estimate;
        // Each estimate splits the night's loss by share, so a loss of 20 gives Music 6.8; with no
        // loss known the estimates stay empty. The shares sum to 0.91, not 1.
        if (lost) estimate = row.share * double(*lost);
        shares.push_back(EnergyShare{row.path, row.name, row.path, row.share * 90'000, row.share, estimate});
    }
    return shares;
}

void DemoData::apply(Store& store) {
    store.dormioDemo().setDemo(true);
    store.setNights(makeNights());
    const std::vector<Night>& nights = store.nights();
    // Selects the last night the store now holds, or none when it holds no nights.
    store.setSelectedNightID(nights.empty() ? std::nullopt : std::optional<std::string>(nights.back().id));
    DemoEnergy energyByNight;
    for (const Night& night : nights)
        energyByNight[night.id] = energy(night.lost());
    store.dormioDemo().setDemoEnergy(std::move(energyByNight));
    store.setBattery(BatteryInfo{78, false, false, 545, 312, 4382, 3921, 30.6, "Normal"});
    store.setLive({
        liveRow(901, "Music", "PreventUserIdleSystemSleep", "Playing audio", 2710, "Music",
                "/System/Applications/Music.app", true),
        liveRow(902, "Safari", "PreventUserIdleDisplaySleep", "Video is playing", 640, "Safari",
                "/Applications/Safari.app", true),
        liveRow(310, "backupd", "BackgroundTask", "Time Machine backup", 95, "Time Machine (backupd)",
                "/System/Applications/Time Machine.app", false),
        liveRow(120, "powerd", "PreventUserIdleSystemSleep", "Powerd - Prevent sleep while display is on",
                4100, "powerd", std::nullopt, false),
        liveRow(488, "coreaudiod", "PreventUserIdleDisplaySleep",
                "com.apple.audio.context12.preventuseridledisplaysleep", 310, "Audio (coreaudiod)",
                std::nullopt, false),
    });
    // Marked as loaded last, once every sample value is in place.
    store.setLoadedOnce(true);
}

} // namespace dormio
