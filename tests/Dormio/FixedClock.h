#pragma once

// The app's clock stepped for the life of a test, from a moment of its choosing (by default the present),
// and moved on only by the test's steps.

#include "Dormio/Core/Clock.h"
#include "DormioKit/Date.h"
#include "OstrelKit/KitClock.h"

#include <chrono>

namespace dormio::testing {

class FixedClock {
public:
    explicit FixedClock(Date at = currentDate()) { KitClock::shared().stepFrom(at.unix()); }
    ~FixedClock() { KitClock::shared().useSystemTime(); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    void step(std::chrono::milliseconds time) {
        KitClock::shared().advance(std::chrono::duration<double>(time).count());
    }
};

} // namespace dormio::testing
