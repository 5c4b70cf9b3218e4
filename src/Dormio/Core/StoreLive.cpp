#include "Dormio/Core/Clock.h"
#include "Dormio/Core/DemoData.h"
#include "Dormio/Core/EnergyRecorder.h"
#include "Dormio/Core/HeldAwakeRecorder.h"
#include "Dormio/Core/OffMainThread.h"
#include "Dormio/Core/Store.h"
#include "Dormio/Core/System/AppLookup.h"
#include "DormioKit/Assertions.h"

#include <algorithm>

namespace dormio {

// What a live read hands to the main thread: the rows with their identities, looked up in the one
// snapshot of the running applications that the read took.
struct LiveRead {
    std::vector<LiveRow> rows;
    std::optional<BatteryInfo> battery;
    std::shared_ptr<const RunningAppsSnapshot> running;
    std::optional<bool> blanked = std::nullopt;
    std::optional<bool> docked = std::nullopt;
};

namespace {

constexpr std::size_t keptAwakeRowLimit = 8;

// What a live read saw: each holder that kept the machine awake by its executable's file name, the name its
// app is found by again, where the process is still there to say it; the screen, the dock and the battery.
Sighting sighting(Date at, const LiveRead& read) {
    Sighting seen{int64_t(at.unix()), {}, read.blanked, read.docked};
    if (read.battery) seen.charge = SeenCharge{read.battery->percent, read.battery->onAC};
    const RunningAppsSnapshot& running = *read.running;
    for (const LiveRow& row : read.rows) {
        if (!row.assertion.isNoteworthy()) continue;
        const int32_t owner = row.assertion.ownerPID();
        QString executable = running.executables.value(owner);
        if (const RunningApp* app = running.forPid(owner); app && app->executablePath)
            executable = *app->executablePath;
        const QString file = executable.mid(executable.lastIndexOf(QLatin1Char('/')) + 1);
        seen.holds.push_back({owner, file.isEmpty() ? row.assertion.process : file.toStdString(),
                              row.assertion.type, row.assertion.name});
    }
    return seen;
}

template <typename Keep> std::vector<LiveRow> rowsWhere(const std::vector<LiveRow>& rows, Keep keep) {
    std::vector<LiveRow> kept;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(kept),
                 [&](const LiveRow& row) { return keep(row.assertion); });
    return kept;
}

} // namespace

void Store::refreshNow() {
    if (dormioDemo_.demo()) return;
    // Reads may overlap; numbering them keeps a slow old read from replacing a newer one.
    const uint64_t number = ++liveReadsStarted_;
    offMainThread(
        this, [platform = platform_, now = currentDate()] { return readLive(platform, now); },
        [this, number](LiveRead read) { finishLiveRead(number, std::move(read)); });
}

LiveRead Store::readLive(const Platform& platform, Date now) {
    std::vector<LiveAssertion> assertions = platform.assertions->read(now);
    LiveRead read{{}, platform.battery->read(), platform.apps->snapshot()};
    if (platform.display) read.blanked = platform.display->dark();
    if (platform.dock) read.docked = platform.dock->docked();
    read.rows.reserve(assertions.size());
    for (LiveAssertion& assertion : assertions) {
        const int32_t owner = assertion.ownerPID();
        AppIdentity identity = AppLookup::identity(*read.running, owner, assertion.process);
        read.rows.push_back(LiveRow{std::move(assertion), std::move(identity), platform.apps->stamp(owner)});
    }
    return read;
}

void Store::finishLiveRead(uint64_t number, LiveRead read) {
    if (number < liveReadApplied_) return;
    liveReadApplied_ = number;
    // On Linux the journal keeps no history of holders, the screen or the battery between UPower's
    // readings: what this read saw is kept for the log.
    if (platform_.display) heldAwake_->record(sighting(currentDate(), read));
    running_ = std::move(read.running);
    setLive(std::move(read.rows));
    setBattery(std::move(read.battery));
    setLastLiveRead(currentDate());
    checkTitles();
}

const RunningAppsSnapshot& Store::running() const {
    if (!running_) running_ = platform_.apps->snapshot();
    return *running_;
}

std::vector<LiveRow> Store::noteworthy() const {
    return rowsWhere(live_, [](const LiveAssertion& a) { return a.isNoteworthy(); });
}

std::vector<LiveRow> Store::screenKeepers() const {
    return rowsWhere(live_, [](const LiveAssertion& a) { return a.keepsScreenOn(); });
}

std::vector<LiveRow> Store::otherLive() const {
    return rowsWhere(live_, [](const LiveAssertion& a) { return !a.isNoteworthy() && !a.keepsScreenOn(); });
}

std::vector<std::string> Store::holderNames() const {
    std::vector<std::string> names;
    for (const LiveRow& row : live_)
        if (row.assertion.isNoteworthy()) names.push_back(row.identity.name);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<KeptAwakeRow> Store::keptAwakeRows(const Night& night) const {
    std::vector<KeptAwakeRow> rows;
    const std::size_t count = std::min(night.keptAwake.size(), keptAwakeRowLimit);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& process = night.keptAwake[i].process;
        std::optional<AppIdentity> sample = dormioDemo_.demo() ? DemoData::identity(process) : std::nullopt;
        rows.push_back(
            KeptAwakeRow{night.keptAwake[i], sample ? *sample : AppLookup::identity(running(), process)});
    }
    return rows;
}

std::vector<EnergyShare> Store::energyShares(const Night& night) const {
    if (dormioDemo_.demo()) {
        auto found = dormioDemo_.demoEnergy().find(night.id);
        return found == dormioDemo_.demoEnergy().end() ? std::vector<EnergyShare>{} : found->second;
    }
    return EnergyMath::shares(energy_->file(), night.start, night.end, night.lost(), sampleMinutes() * 60.0);
}

} // namespace dormio
