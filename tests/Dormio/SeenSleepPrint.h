#pragma once

// A sleep the app saw, as a failed expectation prints it.

#include "Dormio/Core/System/HeldAwake.h"

#include <ostream>

namespace dormio {

inline void PrintTo(const SeenSleep& sleep, std::ostream* out) {
    *out << sleep.first << "–" << sleep.last << " " << sleep.kind << " '" << sleep.cause << "'";
    for (const SeenWaker& waker : sleep.woke)
        *out << " [" << waker.name << ": " << waker.words << "]";
    if (sleep.irq) *out << " IRQ " << sleep.irq;
}

} // namespace dormio
