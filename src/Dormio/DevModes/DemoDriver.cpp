/*
 * Records a scripted walk-through of the app. `play` waits for the main window and places it,
 * loads the demo data into the store, and opens a DemoRecorder over the window's frame. It then
 * plays each entry of `script` in order under its caption and finishes the recording. Each scene
 * records its tap or pointer sweep first and only then changes the store, so the movie shows the
 * pointer before the result. `run` starts `play` only when DORMIO_DEMO_DIR is set, and its `end`
 * callback turns the reported 0 or 1 into the application's exit status.
 */
#include "Dormio/DevModes/DemoDriver.h"

#include "Dormio/Core/DemoData.h"
#include "Dormio/Core/DormioDemo.h"
#include "Dormio/Core/Store.h"
#include "Dormio/DevModes/DemoPointer.h"
#include "Dormio/DevModes/DemoRules.h"
#include "Dormio/DevModes/DemoWindow.h"
#include "Dormio/UI/Kit/Theme.h"
#include "OstrelKit/Capture/DemoRecorder.h"
#include "OstrelKit/KitClock.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <optional>

namespace dormio::DemoDriver {

namespace {

// Frames a second for the recorder; DemoPointer steps its sweeps by the same one-thirtieth of a
// second.
constexpr int fps = 30;

// Flushed at once, so the message is out before `end` exits the application.
void sayFailure(const CaptureFailure& failure) {
    std::fputs(qPrintable("demo failed: " + failure.message + "\n"), stdout);
    std::fflush(stdout);
}

// Finds the main window, places it on the screen in `frame` and keeps it in front; `window` stays null
// when there is no window or no screen.
Step showWindow(KitClock& clock, QWidget*& window, QRect& frame) {
    QWidget* found = DemoWindow::mainWindow();
    // Polls up to 50 times, 0.2 seconds apart (about 10 seconds of clock time), for the main
    // window to appear.
    for (int check = 0; check < 50 && !found; ++check) {
        co_await Sleep(clock, 0.2);
        found = DemoWindow::mainWindow();
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    // Leaves `window` null, which `play` turns into status 1.
    if (!found || !screen) co_return;
    frame = DemoRules::demoFrame(screen->availableGeometry(), DemoWindow::leastFrameSize(*found));
    DemoWindow::place(*found, frame);
    DemoWindow::movePointerOff(*screen, frame);
    DemoWindow::bringForward(*found);
    // Up to 20 more raises, 0.1 seconds apart, until the window reports itself in front.
    for (int check = 0; check < 20 && !DemoWindow::inFront(*found); ++check) {
        DemoWindow::bringForward(*found);
        co_await Sleep(clock, 0.1);
    }
    // A window that never reached the front is at least drawn as active, so the recording does not
    // show it greyed.
    if (!DemoWindow::inFront(*found)) DemoWindow::drawAsActive(*found);
    DemoWindow::keepInFront(clock, *found, frame);
    // Set only after the window has been placed and raised, so a non-null `window` always means a
    // ready window.
    window = found;
}

// The movie's scenes, each what happens under its caption, on the window and the store the recording shows.
class Scenes {
public:
    Scenes(DemoRecorder& recorder, KitClock& clock, Store& store, QWidget& window)
        : recorder_(recorder), clock_(clock), store_(store), window_(window) {}

    // Three legs over the selected night: 0.08 to 0.3, then on to the wake fraction (or the
    // fallback when the night has none) with a 1.2-second hold, then on to 0.93. With no selected
    // night the scene only shows its caption.
    Step lastNightTraced() {
        if (const auto night = selected()) {
            co_await scrub(*night, 0.08, 0.3, 1.2);
            const double target = DemoRules::wakeFraction(*night).value_or(DemoRules::fallbackWakeFraction);
            co_await scrub(*night, 0.3, target, 1.2);
            co_await recorder_.wait(1.2);
            co_await scrub(*night, target, 0.93, 1.1);
            co_await recorder_.wait(0.4);
        }
    }

    Step whatKeptItUp() {
        // Clears the cursor the previous scene's sweep left on the trace before scrolling to the
        // "kept" section.
        store_.dormioDemo().setDemoScrub(std::nullopt);
        store_.dormioDemo().setSnapshotScroll("kept", 0.9);
        co_await recorder_.wait(1.2);
        if (const auto night = selected()) {
            if (const auto item = DemoRules::darkWakeItem(*night)) {
                // The click on the item's info anchor is recorded first, then the store opens that
                // item's info directly.
                co_await tap("info-" + *item, 0.7);
                store_.dormioDemo().postShowInfo(*item);
            }
        }
        co_await recorder_.wait(2.2);
        // Closes the info again so the next scene starts without it.
        store_.dormioDemo().postShowInfo(std::nullopt);
        co_await recorder_.wait(0.3);
    }

    Step aMonthOfNights() {
        co_await tap(QStringLiteral("side-history"), 0.7);
        store_.setPage(Page::history);
        co_await recorder_.wait(0.8);
        co_await tap(QStringLiteral("span30"), 0.5);
        store_.dormioDemo().setDemoHistorySpan(30);
        co_await recorder_.wait(0.8);
        // The hover happens only when a night qualifies; otherwise the scene just waits on the
        // 30-night span.
        if (const auto pick = DemoRules::busiestRecentNight(store_.nights())) {
            co_await tap("history-" + QString::fromStdString(*pick), 0.8);
            store_.dormioDemo().setDemoHoverNight(*pick);
        }
        co_await recorder_.wait(1.3);
        store_.dormioDemo().setDemoHoverNight(std::nullopt);
    }

    Step quitWhatHoldsIt() {
        co_await tap(QStringLiteral("side-now"), 0.7);
        store_.setPage(Page::now);
        co_await recorder_.wait(1.0);
        if (const LiveRow* row = DemoRules::musicRow(store_.live())) {
            // Copied before the tap's await, like `selected`, so `quit` gets the row as found,
            // whatever the live list does during the tap.
            const LiveRow music = *row;
            co_await tap(QStringLiteral("quit-Music"), 0.7);
            store_.quit(music);
        }
        co_await recorder_.wait(2.0);
    }

    Step afterLightsOut() {
        co_await tap(QStringLiteral("side-night"), 0.7);
        store_.setPage(Page::night);
        store_.dormioDemo().setSnapshotScroll("top");
        co_await recorder_.wait(0.4);
        // A short 0.8-second sweep from 0.62 to 0.7 of the night.
        if (const auto night = selected()) co_await scrub(*night, 0.62, 0.7, 0.8);
        co_await recorder_.wait(1.5);
    }

private:
    // A copy: the store's nights may be replaced while a scrub runs.
    std::optional<Night> selected() const {
        const Night* night = store_.selectedNight();
        return night ? std::optional(*night) : std::nullopt;
    }

    // Binds the scene's fixed recorder, clock, store and window, so the scenes pass only the night
    // and the sweep.
    Step scrub(const Night& night, double from, double to, double seconds) {
        return DemoPointer::scrub(recorder_, clock_, store_, window_, night, from, to, seconds);
    }

    Step tap(QString anchor, double duration) {
        return DemoPointer::tap(recorder_, window_, std::move(anchor), duration);
    }

    // References only: a Scenes must not outlive the recorder, store and window it is built on,
    // which `play` keeps alive for the whole loop.
    DemoRecorder& recorder_;
    KitClock& clock_;
    Store& store_;
    QWidget& window_;
};

// A caption paired with a member-function pointer, called on the one Scenes object `play` builds.
struct Scene {
    const char* caption;
    Step (Scenes::*play)();
};

// Played top to bottom; the first two scenes rely on the night page `play` sets before recording,
// and the later ones switch pages themselves.
const Scene script[] = {
    {"Last night, traced minute by minute", &Scenes::lastNightTraced},
    {"What kept it up, and why", &Scenes::whatKeptItUp},
    {"A month of nights, one texture", &Scenes::aMonthOfNights},
    {"Quit what holds it awake", &Scenes::quitWhatHoldsIt},
    {"Know what happens after lights out", &Scenes::afterLightsOut},
};

} // namespace

Step play(QString folder, Store& store, KitClock& clock, std::function<void(int)> end) {
    // Demo mode and the light appearance are set before the window is looked for, so its first
    // frames already show them.
    store.dormioDemo().setDemo(true);
    Theme::setAppearance(Appearance::light);
    QWidget* window = nullptr;
    QRect frame;
    co_await showWindow(clock, window, frame);
    if (!window) {
        end(1);
        co_return;
    }

    // Demo data, the night page, the default night and the top of the page are all set before the
    // recorder exists, with 1.6 seconds of clock time to draw them.
    DemoData::apply(store);
    store.setPage(Page::night);
    store.setSelectedNightID(store.defaultNightID());
    store.dormioDemo().setSnapshotScroll("top");
    co_await Sleep(clock, 1.6);

    // The recorder's constructor reports failure by throwing CaptureFailure, which ends the run
    // with status 1 before anything is recorded.
    std::unique_ptr<DemoRecorder> made;
    try {
        // Records the window's frame at `fps`, with two light greys and the shared clock.
        made = std::make_unique<DemoRecorder>(
            folder, QRectF(frame), fps,
            QList<QColor>{QColor::fromRgbF(0.95f, 0.95f, 0.95f), QColor::fromRgbF(0.88f, 0.88f, 0.88f)},
            clock);
    } catch (const CaptureFailure& failure) {
        sayFailure(failure);
        end(1);
        co_return;
    }
    DemoRecorder& recorder = *made;
    recorder.start();
    // Records 0.6 seconds of the opening page before the first caption.
    co_await recorder.wait(0.6);

    Scenes scenes(recorder, clock, store, *window);
    for (const Scene& scene : script) {
        // The caption is set before its scene starts, so it stands over the whole scene.
        recorder.caption(QString::fromUtf8(scene.caption));
        // Each scene is awaited to its end before the next caption is set.
        co_await (scenes.*scene.play)();
    }

    try {
        // Finishing can also throw CaptureFailure; that takes the same status-1 path.
        recorder.finish(QStringLiteral("Dormio demo"));
    } catch (const CaptureFailure& failure) {
        sayFailure(failure);
        end(1);
        co_return;
    }
    // Status 0 only once `finish` has returned.
    end(0);
}

void run(Store& store, const EnvLookup& env, KitClock& clock) {
    // Without the variable there is no demo, and the store is left untouched.
    const std::optional<std::string> folder = env("DORMIO_DEMO_DIR");
    if (!folder) return;
    // The script lives as long as the process: it ends the application itself.
    static std::optional<Step> script;
    // Kept in a function-local static so the coroutine outlives this call; a second call replaces
    // the held Step with a new one.
    script.emplace(play(QString::fromStdString(*folder), store, clock,
                        [](int status) { QCoreApplication::exit(status); }));
}

} // namespace dormio::DemoDriver
