/*
 * Dates come from the kit's shared clock; HeldClock steps a system-timed clock from now and puts
 * it back on system time when it ends.
 */
#include "Dormio/Core/Clock.h"

#include "OstrelKit/KitClock.h"

namespace dormio {

Date currentDate() {
    return Date::fromUnix(KitClock::shared().unixSeconds());
}

HeldClock::HeldClock() : held_(KitClock::shared().mode() == KitClock::Mode::system) {
    if (held_) KitClock::shared().stepFrom(KitClock::shared().unixSeconds());
}

HeldClock::~HeldClock() {
    if (held_) KitClock::shared().useSystemTime();
}

} // namespace dormio
