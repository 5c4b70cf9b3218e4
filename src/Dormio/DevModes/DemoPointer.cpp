/*
 * Moves the recorded pointer over the demo window. `tap` brings every layout up to date and then
 * records a click on a named anchor. `scrub` moves the night trace's cursor one frame at a time
 * and sends the pointer along the plot when the plot's place is known. `plotPoint` maps fractions
 * of the plot frame that DormioDemo holds into global screen coordinates.
 */
#include "Dormio/DevModes/DemoPointer.h"

#include "Dormio/Core/DormioDemo.h"
#include "Dormio/Core/Store.h"
#include "Dormio/DevModes/DemoRules.h"
#include "OstrelKit/KitClock.h"

#include <QLayout>
#include <QWidget>

namespace dormio::DemoPointer {

namespace {

// The pointer rests at this height of the plot, over the trace's middle bands.
constexpr double pointerHeight = 0.62;
// Seconds spent moving to the sweep's starting point before the sweep itself begins.
constexpr double leadIn = 0.4;
// One recorded frame, in seconds: each step of a sweep lasts this long.
constexpr double frame = 1.0 / 30;

// The event loop would lay the window out only after the click has looked its anchor up.
void activateLayouts(QWidget& widget) {
    // Activates this widget's layout, then recurses depth-first through direct children, so nested
    // layouts are settled too.
    if (QLayout* layout = widget.layout()) layout->activate();
    for (QWidget* child : widget.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        activateLayouts(*child);
}

} // namespace

Step tap(DemoRecorder& recorder, QWidget& window, QString anchor, double duration) {
    activateLayouts(window);
    co_await recorder.click(std::move(anchor), duration);
}

std::optional<QPointF> plotPoint(const DormioDemo& demo, const QWidget& window, double fraction,
                                 double height) {
    const QRectF plot = demo.plotFrame();
    if (plot.isNull()) return std::nullopt;
    // E.g. a plot at (100, 50) sized 400 by 200, at fraction 0.5 and height 0.62, gives the local
    // point (300, 174).
    const QPointF local(plot.left() + plot.width() * fraction, plot.top() + plot.height() * height);
    return window.mapToGlobal(local);
}

Step scrub(DemoRecorder& recorder, KitClock& clock, Store& store, QWidget& window, Night night, double from,
           double to, double seconds) {
    // Without a known plot there is no lead-in; the sweep starts wherever the pointer is.
    if (const auto start = plotPoint(store.dormioDemo(), window, from, pointerHeight))
        co_await recorder.move(*start, leadIn);
    const double began = clock.seconds();
    for (;;) {
        const double elapsed = clock.seconds() - began;
        // The fraction comes from elapsed clock time rather than a step count, so a slow frame
        // skips ahead instead of stretching the sweep.
        const double fraction = DemoRules::scrubFraction(from, to, elapsed, seconds);
        store.dormioDemo().setDemoScrub(DemoRules::scrubDate(night, fraction));
        if (const auto point = plotPoint(store.dormioDemo(), window, fraction, pointerHeight))
            co_await recorder.move(*point, frame);
        else
            co_await recorder.wait(frame);
        // Checked after the step has been taken, so the step taken once `elapsed` reaches
        // `seconds` is the last.
        if (!(elapsed < seconds)) co_return;
    }
}

} // namespace dormio::DemoPointer
