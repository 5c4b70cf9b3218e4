/*
 * Implements both clock modes and the timers on them. The clock reads either the system's clocks
 * or a start moment plus the milliseconds stepped; a `KitTimer` arms either its own `QTimer` or an
 * entry in the clock's `steppedTimers_`, according to the mode at the time of arming. On
 * `modeChanged` every active timer re-arms with its full interval under the new mode. `advance`
 * hands each due stepped timer to `fire`, with the clock set to that timer's moment first.
 */
#include "OstrelKit/KitClock.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace dormio {

namespace {

double systemUnixSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

int64_t milliseconds(double seconds) {
    // Negative waits count as none, and the result rounds to the nearest millisecond: 0.25 gives
    // 250, and -3 gives 0.
    return std::llround(std::max(0.0, seconds) * 1000.0);
}

} // namespace

KitClock::KitClock(Mode mode, QObject* parent) : QObject(parent) {
    // A stepped clock starts at the system's moment, with no time stepped yet.
    if (mode == Mode::stepped) stepFrom(systemUnixSeconds());
}

KitClock& KitClock::shared() {
    static KitClock* const clock =
        new KitClock(); // never destroyed: the timers on it live as long as the process
    return *clock;
}

QDateTime KitClock::now() const {
    return QDateTime::fromMSecsSinceEpoch(std::llround(unixSeconds() * 1000), Qt::UTC);
}

double KitClock::unixSeconds() const {
    // Example: stepped from 1000.0 with 1500 ms stepped since, this gives 1001.5.
    if (stepped_.load()) return steppedFrom_.load() + double(steppedMs_.load()) / 1000;
    return systemUnixSeconds();
}

double KitClock::seconds() const {
    if (stepped_.load()) return double(steppedMs_.load()) / 1000;
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void KitClock::stepFrom(double unixSeconds) {
    steppedFrom_.store(unixSeconds);
    steppedMs_.store(0);
    stepped_.store(true);
    emit modeChanged();
}

void KitClock::useSystemTime() {
    stepped_.store(false);
    emit modeChanged();
}

void KitClock::advance(double seconds) {
    if (!stepped_.load()) return;
    const int64_t end = steppedMs_.load() + milliseconds(seconds);
    // The clock stands at each due timer's own moment while it fires, so the timer's action reads
    // the time it was due.
    steppedTimers_.runUntil(end, [this](uint64_t, KitTimer* timer, int64_t at) {
        steppedMs_.store(at);
        timer->fire();
    });
    // After the due timers, the clock ends at the step's end even when the last timer was due
    // earlier.
    steppedMs_.store(end);
}

void KitClock::after(double seconds, QObject* receiver, std::function<void()> action) {
    schedule(seconds, false, receiver, std::move(action));
}

void KitClock::every(double seconds, QObject* receiver, std::function<void()> action) {
    schedule(seconds, true, receiver, std::move(action));
}

void KitClock::schedule(double seconds, bool repeating, QObject* receiver, std::function<void()> action) {
    // The timer belongs to the receiver, so it stops when the receiver goes.
    auto* timer = new KitTimer(*this, receiver);
    timer->setSingleShot(!repeating);
    connect(timer, &KitTimer::timeout, receiver, [timer, repeating, action = std::move(action)] {
        // `deleteLater` is used because the timer is still emitting `timeout` while this runs.
        if (!repeating) timer->deleteLater();
        action();
    });
    timer->start(std::chrono::milliseconds(milliseconds(seconds)));
}

KitTimer::KitTimer(KitClock& clock, QObject* parent) : QObject(parent), clock_(&clock) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &KitTimer::fire);
    connect(&clock, &KitClock::modeChanged, this, [this] {
        // Stopped timers stay unarmed; a running one starts its interval afresh from now on the
        // new mode.
        if (active_) arm();
    });
}

KitTimer::~KitTimer() {
    disarm();
}

void KitTimer::start(std::chrono::milliseconds interval) {
    // A negative interval waits no time at all.
    interval_ = std::max(interval, std::chrono::milliseconds(0));
    active_ = true;
    arm();
}

void KitTimer::stop() {
    active_ = false;
    disarm();
}

void KitTimer::arm() {
    disarm();
    KitClock* clock = clock_.data();
    if (!clock) return;
    if (clock->mode() == KitClock::Mode::stepped) {
        // Due at the time stepped so far plus the interval; a repeating timer repeats with the
        // interval as its period.
        steppedID_ = clock->steppedTimers_.add(clock->steppedMs_.load() + interval_.count(), this,
                                               !singleShot_, interval_.count());
        return;
    }
    timer_.setSingleShot(singleShot_);
    // The timer counts whole milliseconds in an int; a longer interval waits as long as it can.
    timer_.start(int(std::min<int64_t>(interval_.count(), std::numeric_limits<int>::max())));
}

void KitTimer::disarm() {
    timer_.stop();
    // The ID goes back to 0, which marks no stepped entry. When the clock is gone, only the
    // `QTimer` is stopped.
    if (KitClock* clock = clock_.data()) clock->steppedTimers_.remove(std::exchange(steppedID_, 0));
}

void KitTimer::fire() {
    // Stops before emitting, so a handler that starts the timer again keeps it running.
    if (singleShot_) stop();
    emit timeout();
}

} // namespace dormio
