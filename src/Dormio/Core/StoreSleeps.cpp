// Each sleep logind announces, noted in the record of the live reads with what the kernel and logind say as
// the machine goes to sleep and as it is back: the journal names the waking device for almost no wake, and
// some users may not read it at all.

#include "Dormio/Core/Clock.h"
#include "Dormio/Core/HeldAwakeRecorder.h"
#include "Dormio/Core/OffMainThread.h"
#include "Dormio/Core/SleepWatcher.h"
#include "Dormio/Core/Store.h"

namespace dormio {

void Store::watchSleeps() {
    sleepWatcher_ = new SleepWatcher(bool(platform_.sleeps), this);
    connect(sleepWatcher_, &SleepWatcher::goingToSleep, this, &Store::noteSleep);
    connect(sleepWatcher_, &SleepWatcher::woke, this, &Store::noteWake);
}

void Store::noteSleep() {
    const int64_t at = int64_t(currentDate().unix());
    if (!platform_.sleeps) return;
    notingSleep_ = true;
    offMainThread(
        this, [sleeps = platform_.sleeps] { return sleeps->read(); },
        [this, at](SleepSight seen) {
            notingSleep_ = false;
            SeenSleep sleep = SleepSights::asleep(at, seen);
            // Back before the sleep was noted (where the app held no lock): what the machine said may have
            // been read after the wake, so only when it slept and woke is told.
            if (const auto back = std::exchange(backBeforeNoted_, std::nullopt)) {
                sleep.last = std::max(*back, sleep.first + 1);
                sleep.kind.clear();
                heldAwake_->record(sleep, [this] {
                    sleepWatcher_->letSleep();
                    refreshLog();
                });
                return;
            }
            sleeping_ = {sleep, std::move(seen)};
            heldAwake_->record(sleep, [this] { sleepWatcher_->letSleep(); });
        });
}

void Store::noteWake() {
    refreshNow();
    const int64_t at = int64_t(currentDate().unix());
    if (notingSleep_)
        backBeforeNoted_ = at;
    else
        noteWakeAt(at);
}

void Store::noteWakeAt(int64_t at) {
    if (!platform_.sleeps || !sleeping_) {
        refreshLog();
        return;
    }
    // What the sources' devices are is read from the system too.
    offMainThread(
        this,
        [sleeps = platform_.sleeps, asleep = *std::exchange(sleeping_, std::nullopt), at] {
            return SleepSights::awake(asleep.first, at, asleep.second, sleeps->read(), sleeps->devices());
        },
        [this](const SeenSleep& sleep) { heldAwake_->record(sleep, [this] { refreshLog(); }); });
}

} // namespace dormio
