/*
 * Checks the Motion kit: the two springs' lengths and shapes, the Bezier eases, how Reduce Motion
 * is chosen from an environment variable or a gsettings found on PATH, and the Value and Loop
 * animators. Reduce Motion can be overridden for the whole process through
 * Motion::setReduceMotion, so the fixture drops that override after each test. The Value and Loop
 * tests move time only through test::SteppedClock::advance and read the value, phase and running
 * state between steps. Where a test switches AnimationClock::shared() to another mode, it sets the
 * mode back before the test ends.
 */
#include "Dormio/UI/Kit/Motion.h"
#include "KitTest.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace dormio {
namespace {

// Restores the desktop's Reduce Motion after each test.
class MotionTest : public testing::Test {
protected:
    // Without this, a test that forces Reduce Motion on would leave it on for every test after it,
    // since the override outlives the test.
    void TearDown() override { Motion::setReduceMotion(std::nullopt); }
};

TEST_F(MotionTest, SpringsLastUntilTheySettle) {
    // Each spring is named for the failure message and paired with the length in milliseconds its
    // curve must report.
    struct Case {
        const char* name;
        Motion::Curve curve;
        int milliseconds;
    };
    const Case cases[] = {{"snappy", Motion::snappy(), 285}, {"standard", Motion::standard(), 422}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.curve.milliseconds, c.milliseconds) << c.name;
        const QEasingCurve& easing = c.curve.easing;
        // Both ends are exact, whatever the spring does in between: the curve starts at rest and
        // lands on its target.
        EXPECT_EQ(easing.valueForProgress(0), 0) << c.name;
        EXPECT_EQ(easing.valueForProgress(1), 1) << c.name;
        // Quick at first, then a barely visible overshoot that has died down well before the end.
        EXPECT_GT(easing.valueForProgress(0.25), 0.7) << c.name;
        // Samples progress at 101 even steps from 0 to 1, both ends included, and keeps the
        // largest eased value, which is the overshoot's peak to within one sampling step.
        qreal highest = 0;
        for (int i = 0; i <= 100; ++i)
            highest = std::max(highest, easing.valueForProgress(i / 100.0));
        // A peak above 1 proves there is an overshoot, and a peak below 1.01 keeps it under one
        // percent of the travel.
        EXPECT_GT(highest, 1) << c.name;
        EXPECT_LT(highest, 1.01) << c.name;
        // What is left of the swing at the end is a thousandth of the travel, jumped over unseen.
        EXPECT_NEAR(easing.valueForProgress(0.999), 1, 0.0011) << c.name;
    }
}

TEST_F(MotionTest, EasesAreBezierCurvesOfTheirLength) {
    // The eases take seconds and report milliseconds, so 0.2 s becomes 200 ms.
    const Motion::Curve inOut = Motion::easeInOut(0.2);
    EXPECT_EQ(inOut.milliseconds, 200);
    // A symmetric ease-in-out covers half the travel at half the time, is behind the linear line
    // at 0.2 and ahead of it at 0.8.
    EXPECT_NEAR(inOut.easing.valueForProgress(0.5), 0.5, 0.001);
    EXPECT_LT(inOut.easing.valueForProgress(0.2), 0.2);
    EXPECT_GT(inOut.easing.valueForProgress(0.8), 0.8);

    const Motion::Curve out = Motion::easeOut(1.6);
    EXPECT_EQ(out.milliseconds, 1600);
    // An ease-out moves most at the start, so a quarter of the time already covers more than 35
    // percent of the travel.
    EXPECT_GT(out.easing.valueForProgress(0.25), 0.35);
    // A tolerance rather than exact equality, because the Bezier value at the end is computed and
    // may differ from 1 by rounding.
    EXPECT_NEAR(out.easing.valueForProgress(1), 1, 1e-9);

    EXPECT_EQ(Motion::linear(1.8).milliseconds, 1800);
    // A linear curve maps progress to itself, so 0.62 of the time gives 0.62 of the travel.
    EXPECT_NEAR(Motion::linear(1.8).easing.valueForProgress(0.62), 0.62, 1e-9);
}

TEST_F(MotionTest, ReduceMotionTradesTheSpringForAShortEase) {
    // With the override off, the standard spring's 422 ms is kept; with it on, the curve is 200 ms
    // long with its midpoint at 0.5, the same length and midpoint as easeInOut(0.2) above.
    Motion::setReduceMotion(false);
    EXPECT_EQ(Motion::standardOrReduced().milliseconds, 422);
    Motion::setReduceMotion(true);
    EXPECT_EQ(Motion::standardOrReduced().milliseconds, 200);
    EXPECT_NEAR(Motion::standardOrReduced().easing.valueForProgress(0.5), 0.5, 0.001);
}

// DORMIO_REDUCE_MOTION wins when set; otherwise GNOME's enable-animations, asked through gsettings.
TEST_F(MotionTest, ReadsReduceMotionFromTheVariableOrTheDesktop) {
    // This directory becomes the whole PATH, so the only gsettings that can be found is the script
    // written here, or none at all.
    const QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    // Both values are saved so they can be restored after the loop; isNull tells an unset variable
    // apart from one set to an empty value.
    const QByteArray path = qgetenv("PATH");
    const QByteArray variable = qgetenv("DORMIO_REDUCE_MOTION");
    // Writes a shell script named gsettings that prints the given answer whatever it is asked, and
    // makes it readable and executable by its owner so it can be run.
    const auto desktopAnswers = [&](const char* answer) {
        QFile script(bin.filePath("gsettings"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QByteArray("#!/bin/sh\necho ") + answer + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    };
    struct Case {
        const char* variable; // nullptr: unset
        const char* desktop;  // what gsettings prints; nullptr: no gsettings at all
        bool reduces;
    };
    // A set variable wins over the desktop: "1" and "yes" reduce against a desktop answering true,
    // and "0" keeps motion against false. When the variable is unset, false from gsettings reduces
    // and true does not, and with no gsettings at all motion stays on.
    const Case cases[] = {
        {"1", "true", true},      {"yes", "true", true}, {"0", "false", false},     {nullptr, "false", true},
        {nullptr, "true", false}, {"", "false", true},   {nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        // Removes the previous case's script first, so a case with no desktop really finds no
        // gsettings.
        QFile::remove(bin.filePath("gsettings"));
        if (c.desktop) desktopAnswers(c.desktop);
        qputenv("PATH", bin.path().toLocal8Bit());
        if (c.variable)
            qputenv("DORMIO_REDUCE_MOTION", c.variable);
        else
            qunsetenv("DORMIO_REDUCE_MOTION");
        // Asks the desktop reading directly, which the setReduceMotion override does not affect.
        EXPECT_EQ(Motion::desktopReducesMotion(), c.reduces)
            << (c.variable ? c.variable : "unset") << " / " << (c.desktop ? c.desktop : "no gsettings");
    }
    // Puts back the saved PATH and variable, unsetting the variable if it was unset before.
    qputenv("PATH", path);
    if (variable.isNull())
        qunsetenv("DORMIO_REDUCE_MOTION");
    else
        qputenv("DORMIO_REDUCE_MOTION", variable);
}

using namespace std::chrono_literals;

TEST_F(MotionTest, AValueFollowsItsCurveAndTellsWhenItArrives) {
    // Time moves only when advance is called, so the values read between steps are exact.
    const test::SteppedClock time;
    QWidget owner;
    std::vector<qreal> steps;
    // The value starts at 0, and steps records every value the change callback receives.
    Motion::Value value(&owner, 0, [&](qreal v) { steps.push_back(v); });
    int arrived = 0;
    // linear(0.1) is 100 ms long, so after 50 ms the value stands at half of 10, that is 5.
    value.animateTo(10, Motion::linear(0.1), [&] { ++arrived; });
    EXPECT_TRUE(value.running());
    EXPECT_EQ(value.target(), 10);
    time.advance(50ms);
    EXPECT_DOUBLE_EQ(value.value(), 5);
    time.advance(50ms);
    EXPECT_EQ(value.value(), 10);
    EXPECT_FALSE(value.running());
    EXPECT_EQ(arrived, 1);
    // The callback saw 0, 5 and 10 in that order, with nothing repeated or left out.
    EXPECT_EQ(steps, (std::vector<qreal>{0, 5, 10}));

    // A new target takes over from where the value stands; the old arrival is never told.
    value.animateTo(0, Motion::linear(0.1), [&] { arrived += 10; });
    // Halfway back to 0 the value stands at 5, and the new animation to 20 starts from there. The
    // first completion is dropped, so arrived goes from 1 to 2 and never gains 10.
    time.advance(50ms);
    value.animateTo(20, Motion::linear(0.1), [&] { ++arrived; });
    // 100 ms is the full length of the second curve, so the value lands exactly on 20.
    time.advance(100ms);
    EXPECT_EQ(value.value(), 20);
    EXPECT_EQ(arrived, 2);

    // A jump lands at once and cancels what ran.
    value.animateTo(0, Motion::linear(0.1), [&] { arrived += 10; });
    // Advancing 200 ms, twice the cancelled curve's length, shows that the cancelled animation
    // neither moves the value again nor reports arrival.
    value.jumpTo(3);
    time.advance(200ms);
    EXPECT_EQ(value.value(), 3);
    EXPECT_EQ(arrived, 2);
}

TEST_F(MotionTest, AValueJumpsWithoutTimeOrInTheInstantMode) {
    QWidget owner;
    // No SteppedClock here, so the first animation cannot move and stays running.
    Motion::Value value(&owner, 1);
    int arrived = 0;
    value.animateTo(0, Motion::unlessReduced(Motion::snappy()), [&] { ++arrived; });
    EXPECT_TRUE(value.running());
    Motion::setReduceMotion(true);
    // With Reduce Motion forced on, unlessReduced makes this call land at once, and arrived counts
    // a single arrival for the two calls.
    value.animateTo(1, Motion::unlessReduced(Motion::snappy()), [&] { ++arrived; });
    EXPECT_EQ(value.value(), 1);
    EXPECT_FALSE(value.running());
    EXPECT_EQ(arrived, 1);

    // In instant mode even the 422 ms standard spring lands during animateTo and reports arrival
    // at once; the mode is set back to running straight after, so the shared clock does not stay
    // instant.
    AnimationClock::shared().setMode(AnimationClock::Mode::instant);
    value.animateTo(4, Motion::standard(), [&] { ++arrived; });
    AnimationClock::shared().setMode(AnimationClock::Mode::running);
    EXPECT_EQ(value.value(), 4);
    EXPECT_EQ(arrived, 2);
}

// A loop runs only while it is wanted and its window can be seen; otherwise no frame timer runs.
TEST_F(MotionTest, ALoopRunsOnlyWhileWantedAndSeen) {
    const test::SteppedClock time;
    QWidget window;
    auto* owner = new QWidget(&window);
    // With true as the third argument the phase runs from 0 to 1 and back, as the checks below
    // show.
    Motion::Loop loop(owner, Motion::linear(1.8), true);
    loop.setWanted(true);
    // The loop is wanted, but the owner's window has not been shown yet.
    EXPECT_FALSE(loop.running()); // not shown yet

    window.show();
    EXPECT_TRUE(loop.running());
    // 900 ms is half of 1.8 s, so the linear phase is 0.5; at 1800 ms it reaches 1, and at 2700 ms
    // it is halfway back.
    time.advance(900ms);
    EXPECT_NEAR(loop.phase(), 0.5, 1e-9);
    time.advance(900ms);
    EXPECT_NEAR(loop.phase(), 1, 1e-9); // there, and now back
    time.advance(900ms);
    EXPECT_NEAR(loop.phase(), 0.5, 1e-9);

    // Each way out of sight has an away and a back action; not being wanted is added as one more
    // way.
    std::vector<test::OutOfSight> cases = test::waysOutOfSight(window, *owner);
    cases.push_back({"not wanted", [&] { loop.setWanted(false); }, [&] { loop.setWanted(true); }});
    for (const test::OutOfSight& c : cases) {
        c.away();
        EXPECT_FALSE(loop.running()) << c.what;
        // A loop that stops also resets its phase to 0.
        EXPECT_EQ(loop.phase(), 0) << c.what;
        // In running mode the shared clock would tick a real frame timer, and it must not while
        // the loop is stopped. The mode is then set back to stepped so the SteppedClock keeps
        // control of time.
        AnimationClock::shared().setMode(AnimationClock::Mode::running);
        EXPECT_FALSE(AnimationClock::shared().isTicking()) << c.what;
        AnimationClock::shared().setMode(AnimationClock::Mode::stepped);
        c.back();
        EXPECT_TRUE(loop.running()) << c.what;
    }
}

TEST_F(MotionTest, AForwardLoopStartsOverAlongItsEase) {
    const test::SteppedClock time;
    QWidget owner;
    // With false, the loop runs forward only.
    Motion::Loop pulse(&owner, Motion::easeOut(1.6), false);
    owner.show();
    pulse.setWanted(true);
    time.advance(400ms);
    // 400 ms of 1600 ms is a quarter of the time, so the phase must be the ease's value at 0.25,
    // not 0.25 itself.
    const qreal quarter = Motion::easeOut(1.6).easing.valueForProgress(0.25);
    EXPECT_NEAR(pulse.phase(), quarter, 1e-9);
    // 1600 ms more brings the total to 2000 ms, 400 ms into the second pass, so the phase is the
    // quarter value again: the loop starts over from 0 rather than turning back.
    time.advance(1600ms);
    EXPECT_NEAR(pulse.phase(), quarter, 1e-9);
}

} // namespace
} // namespace dormio
