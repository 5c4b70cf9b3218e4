/*
 * Each setter stores its value through publish together with the property's change signal.
 * setSnapshotScroll sets the duration before the target, so whatever that signal triggers reads
 * the new seconds; the duration has no signal of its own.
 */
#include "Dormio/Core/DormioDemo.h"

#include "Dormio/Core/Published.h"

namespace dormio {

void DormioDemo::setDemo(bool demo) {
    publish(this, demo_, demo, &DormioDemo::demoChanged);
}
void DormioDemo::setSnapshotScroll(std::optional<std::string> target, double seconds) {
    snapshotScrollSeconds_ = seconds;
    publish(this, snapshotScroll_, std::move(target), &DormioDemo::snapshotScrollChanged);
}
void DormioDemo::setDemoHistorySpan(std::optional<int> span) {
    publish(this, demoHistorySpan_, span, &DormioDemo::demoHistorySpanChanged);
}
void DormioDemo::setDemoScrub(std::optional<Date> scrub) {
    publish(this, demoScrub_, scrub, &DormioDemo::demoScrubChanged);
}
void DormioDemo::setDemoHoverNight(std::optional<std::string> id) {
    publish(this, demoHoverNight_, std::move(id), &DormioDemo::demoHoverNightChanged);
}
void DormioDemo::setDemoEnergy(DemoEnergy energy) {
    publish(this, demoEnergy_, std::move(energy), &DormioDemo::demoEnergyChanged);
}

} // namespace dormio
