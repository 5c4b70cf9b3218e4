#pragma once

// Time and the timers that wait on it: one clock for the kit and the app.
//
// - The present moment and every wait on time passing run on a `KitClock`: the kit's updater and demo
//   recorder on the clock they are given (the shared one unless a test hands in its own), the app's store,
//   toasts, recorders and pages on `KitClock::shared()`, whose moment the app reads as `currentDate()`
//   (Dormio/Core/Clock.h). A new timer in the kit or the app is a `KitTimer`, or a `KitClock::after` or
//   `every` when it never needs stopping early.
// - The model keeps no timer and never asks what time it is: whoever calls it hands it the moment it means
//   by now.
// - An animation of the app's views runs on the `AnimationClock` (Dormio/UI/Kit/AnimationClock.h), which
//   draws frames on a time line of its own and can jump every animation to its end.
// - The system's own timers are left for what is no wait on the clock: a zero delay that lets the event
//   loop turn, a time-out on real work (a download that stalls, a child process that hangs), a developer
//   mode waiting for real work, and the frames of the kit's own spinner.
//
// Normally the clock is the system's. A test or a developer mode steps it instead: it stands at a moment of
// its choosing and moves only when told, and its timers then run as the steps reach their times, by the
// rule of every stepped clock (SteppedTimers.h). The timers started when the clock changes mode start
// afresh.

#include "OstrelKit/SteppedTimers.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

namespace dormio {

class KitTimer;

class KitClock final : public QObject {
    Q_OBJECT
public:
    enum class Mode { system, stepped };
    // A stepped clock starts at the system's present moment.
    explicit KitClock(Mode mode = Mode::system, QObject* parent = nullptr);

    // The clock of the running application, never destroyed: timers on it live as long as the process.
    static KitClock& shared();

    Mode mode() const { return stepped_.load() ? Mode::stepped : Mode::system; }
    // The present moment, also as seconds since 1970 with their fraction. Safe on any thread.
    QDateTime now() const;
    double unixSeconds() const;
    // Seconds on a clock that never jumps back: the system's monotonic clock, or the time stepped. Only
    // differences mean anything.
    double seconds() const;

    // Stands the clock at `unixSeconds`, stepped from there on. Main thread only, like the steps.
    void stepFrom(double unixSeconds);
    // Back to the system's time.
    void useSystemTime();
    // Moves a stepped clock on, running every timer that falls due on the way, in time order; a step of no
    // time (or less) runs the timers due now, as one turn of the event loop. Does nothing on the system's
    // clock.
    void advance(double seconds);

    // Runs `action` once, `seconds` from now; nothing runs once `receiver` is gone.
    void after(double seconds, QObject* receiver, std::function<void()> action);
    // Runs `action` every `seconds`, for as long as `receiver` lives.
    void every(double seconds, QObject* receiver, std::function<void()> action);

signals:
    // The clock was stepped from a moment or went back to the system's time.
    void modeChanged();

private:
    friend class KitTimer;

    void schedule(double seconds, bool repeating, QObject* receiver, std::function<void()> action);

    // Read by any thread; written on the main thread only. The steps are counted in whole milliseconds, so
    // that steps that add up to a timer's interval reach it exactly.
    std::atomic<bool> stepped_{false};
    std::atomic<double> steppedFrom_{0}; // seconds since 1970
    std::atomic<int64_t> steppedMs_{0};
    SteppedTimers<KitTimer*> steppedTimers_; // the started timers while stepped; main thread only
};

// A timer on a clock, which can be stopped and started again: a plain timer while the clock runs on the
// system's time, else it fires as the clock's steps reach its times.
class KitTimer final : public QObject {
    Q_OBJECT
public:
    explicit KitTimer(QObject* parent = nullptr) : KitTimer(KitClock::shared(), parent) {}
    explicit KitTimer(KitClock& clock, QObject* parent = nullptr);
    ~KitTimer() override;

    void setSingleShot(bool singleShot) { singleShot_ = singleShot; }
    // Starts afresh, `interval` from now.
    void start(std::chrono::milliseconds interval);
    void stop();
    bool isActive() const { return active_; }
    std::chrono::milliseconds interval() const { return interval_; }

signals:
    void timeout();

private:
    friend class KitClock;

    void arm();
    void disarm();
    void fire();

    QPointer<KitClock> clock_; // a timer on a clock that has gone never fires
    QTimer timer_;
    std::chrono::milliseconds interval_{0};
    uint64_t steppedID_ = 0; // its place among a stepped clock's timers; 0 for none
    bool singleShot_ = false;
    bool active_ = false;
};

} // namespace dormio
