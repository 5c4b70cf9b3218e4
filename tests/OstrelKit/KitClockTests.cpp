// The one clock of the kit and the app: a stepped clock stands still and moves by its steps, and its timers
// run by the rule of every stepped clock (OstrelKit/SteppedTimers.h): a step lets the time pass as it would
// for an app waiting in its event loop. The rule's table runs against a clock made stepped and against the
// shared clock stepped from a moment, as the app's tests and developer modes step it.

#include "OstrelKit/KitClock.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace dormio::test {
namespace {

using namespace std::chrono_literals;

constexpr double noon = 1'700'000'000;

// The shared clock stepped from noon for the life of a test.
class SharedStepped {
public:
    SharedStepped() { KitClock::shared().stepFrom(noon); }
    ~SharedStepped() { KitClock::shared().useSystemTime(); }
    KitClock& clock() { return KitClock::shared(); }
};

// What the table asks of a stepped clock: timers by name, steps, and the time the clock shows.
class Stepped {
public:
    explicit Stepped(KitClock& clock) : clock_(clock), start_(clock.unixSeconds()) {}

    // `then` runs when the timer fires, after its firing is noted.
    void once(const QString& name, double delay, std::function<void()> then) {
        clock_.after(delay, &owner(name), [this, name, then] {
            note(name);
            if (then) then();
        });
    }
    void every(const QString& name, double interval) {
        clock_.every(interval, &owner(name), [this, name] { note(name); });
    }
    // The timer goes, as its owner would.
    void cancel(const QString& name) { owners_.erase(name); }
    void step(double seconds) { clock_.advance(seconds); }

    // "name@ms" for every firing, in order, with the time the clock showed.
    QStringList fired;

private:
    void note(const QString& name) {
        fired << QString("%1@%2").arg(name).arg(std::llround((clock_.unixSeconds() - start_) * 1000));
    }
    QObject& owner(const QString& name) {
        auto& owner = owners_[name];
        if (!owner) owner = std::make_unique<QObject>();
        return *owner;
    }

    KitClock& clock_;
    double start_;
    std::map<QString, std::unique_ptr<QObject>> owners_;
};

struct Case {
    const char* what;
    std::function<void(Stepped&)> run;
    QStringList fired;
};

const std::vector<Case> cases = {
    {"a timer that runs once, reached in two steps",
     [](Stepped& c) {
         c.once("a", 1, {});
         c.step(0.999);
         c.step(0.001);
         c.step(5);
     },
     {"a@1000"}},
    {"a timer that runs once, passed in one step",
     [](Stepped& c) {
         c.once("a", 1, {});
         c.step(3);
     },
     {"a@1000"}},
    {"a repeating timer, once per interval",
     [](Stepped& c) {
         c.every("a", 1);
         for (const double step : {1.0, 1.0, 0.5, 0.5})
             c.step(step);
     },
     {"a@1000", "a@2000", "a@3000"}},
    {"a repeating timer that a long step carries past several intervals fires at each",
     [](Stepped& c) {
         c.every("a", 1);
         c.step(3.5);
         c.step(0.5);
     },
     {"a@1000", "a@2000", "a@3000", "a@4000"}},
    {"timers in time order, each at its own time",
     [](Stepped& c) {
         c.every("every", 10);
         c.once("once", 15, {});
         c.step(9.999);
         c.step(25.001);
     },
     {"every@10000", "once@15000", "every@20000", "every@30000"}},
    {"timers due at the same moment run in the order they were set",
     [](Stepped& c) {
         c.once("first", 0.5, {});
         c.every("second", 0.5);
         c.once("third", 0.5, {});
         c.step(0.5);
     },
     {"first@500", "second@500", "third@500"}},
    {"a timer set by a timer runs in the same step when its time comes",
     [](Stepped& c) {
         c.once("first", 1, [&c] { c.once("second", 1, {}); });
         c.step(3);
     },
     {"first@1000", "second@2000"}},
    {"a timer gone before its time never runs, also when it goes during the step",
     [](Stepped& c) {
         c.every("kept", 1);
         c.every("gone", 1);
         c.once("ender", 1.5, [&c] { c.cancel("gone"); });
         c.step(3);
     },
     {"kept@1000", "gone@1000", "ender@1500", "kept@2000", "kept@3000"}},
};

TEST(KitClock, AClockMadeSteppedRunsItsTimersByTheRule) {
    for (const Case& c : cases) {
        KitClock clock(KitClock::Mode::stepped);
        Stepped stepped(clock);
        c.run(stepped);
        EXPECT_EQ(stepped.fired, c.fired) << c.what;
    }
}

TEST(KitClock, TheSharedClockSteppedFromAMomentRunsItsTimersByTheRule) {
    for (const Case& c : cases) {
        SharedStepped shared;
        Stepped stepped(shared.clock());
        c.run(stepped);
        EXPECT_EQ(stepped.fired, c.fired) << c.what;
    }
}

TEST(KitClock, ASteppedClockStandsStillAndMovesByItsSteps) {
    KitClock& clock = KitClock::shared();
    ASSERT_EQ(clock.mode(), KitClock::Mode::system);
    const double before = clock.unixSeconds();
    {
        SharedStepped stepped;
        EXPECT_EQ(clock.mode(), KitClock::Mode::stepped);
        EXPECT_EQ(clock.unixSeconds(), noon);
        EXPECT_EQ(clock.now(), QDateTime::fromSecsSinceEpoch(qint64(noon), Qt::UTC));
        QTest::qWait(5);
        EXPECT_EQ(clock.unixSeconds(), noon);
        clock.advance(1.5);
        EXPECT_EQ(clock.unixSeconds(), noon + 1.5);
        clock.advance(0);
        clock.advance(-10);
        EXPECT_EQ(clock.unixSeconds(), noon + 1.5);
    }
    EXPECT_EQ(clock.mode(), KitClock::Mode::system);
    EXPECT_GE(clock.unixSeconds(), before);
    // The system's clock takes no steps.
    clock.advance(3600);
    EXPECT_LT(clock.unixSeconds(), before + 600);
}

TEST(KitTimer, AStoppedOrRestartedTimerKeepsToItsNewTime) {
    SharedStepped stepped;
    KitTimer timer;
    QSignalSpy fired(&timer, &KitTimer::timeout);
    timer.start(1s);
    stepped.clock().advance(0.8);
    timer.start(1s); // counts from now
    stepped.clock().advance(0.8);
    EXPECT_EQ(fired.count(), 0);
    stepped.clock().advance(0.2);
    EXPECT_EQ(fired.count(), 1);
    timer.stop();
    stepped.clock().advance(5);
    EXPECT_EQ(fired.count(), 1);
}

TEST(KitTimer, TimersFollowTheClockBetweenSystemAndSteppedTime) {
    // Started on the system's time, a timer waits for steps once the clock is stepped.
    KitTimer timer;
    QSignalSpy fired(&timer, &KitTimer::timeout);
    timer.start(30s);
    {
        SharedStepped stepped;
        stepped.clock().advance(29);
        EXPECT_EQ(fired.count(), 0);
        stepped.clock().advance(1);
        EXPECT_EQ(fired.count(), 1);
    }
    // And back on the system's time it runs as a plain timer.
    timer.start(1ms);
    EXPECT_TRUE(fired.wait(1000));
}

// The plain timer under it counts whole milliseconds in an int: a longer interval waits as long as it can
// rather than wrapping round to a short one (here, to a single millisecond).
TEST(KitTimer, AnIntervalBeyondThePlainTimersReachWaits) {
    KitTimer timer;
    QSignalSpy fired(&timer, &KitTimer::timeout);
    timer.start(std::chrono::milliseconds((int64_t(1) << 32) + 1));
    EXPECT_TRUE(timer.isActive());
    EXPECT_FALSE(fired.wait(50));
}

TEST(KitClock, AfterRunsOnceUnlessItsReceiverHasGone) {
    SharedStepped stepped;
    KitClock& clock = stepped.clock();
    int calls = 0;
    auto receiver = std::make_unique<QObject>();
    clock.after(1.5, receiver.get(), [&] { ++calls; });
    clock.advance(1.499);
    EXPECT_EQ(calls, 0);
    clock.advance(0.001);
    EXPECT_EQ(calls, 1);
    clock.advance(10);
    EXPECT_EQ(calls, 1);

    clock.after(1, receiver.get(), [&] { ++calls; });
    receiver.reset();
    clock.advance(2);
    EXPECT_EQ(calls, 1);
}

// A clock of a test's own may go before the objects whose timers run on it; those timers never fire again,
// and go with their objects.
TEST(KitClock, TimersOutliveTheirClockWithoutFiring) {
    auto receiver = std::make_unique<QObject>();
    int calls = 0;
    {
        KitClock clock(KitClock::Mode::stepped);
        clock.every(1, receiver.get(), [&] { ++calls; });
        clock.advance(1);
    }
    QTest::qWait(5);
    receiver.reset();
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace dormio::test
