#pragma once

// The present moment for the whole app: the kit's shared clock (OstrelKit/KitClock.h, which also says which
// clock a timer runs on). Nothing else reads the system's time.

#include "DormioKit/Date.h"

namespace dormio {

// The present moment: the system's, or the stepped clock's. Safe on any thread.
Date currentDate();

// Holds the app's clock at the present moment while it lives, so that a run of checks sees one moment
// from its first to its last; a clock that is stepped already is left as it is, steps and all.
class HeldClock final {
public:
    HeldClock();
    ~HeldClock();
    HeldClock(const HeldClock&) = delete;
    HeldClock& operator=(const HeldClock&) = delete;

private:
    bool held_;
};

} // namespace dormio
