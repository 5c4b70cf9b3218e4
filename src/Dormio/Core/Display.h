#pragma once

// Whether there is a display to open Dormio's windows on. Without one Qt aborts with a message about
// reinstalling; Dormio says instead, in one sentence, what is missing and what to do.

#include <QString>

namespace dormio::Display {

// Whether the environment (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM) or a -platform argument names a display
// or a platform for Qt to open windows on.
bool isNamed(int argc, char** argv);

// Said when none is named.
QString noneSentence();

// While one of these lives (around the making of the application object), Qt's failure to open the display
// it was given ends the process with status 1 and a sentence naming that display, instead of Qt's abort;
// whatever Qt says meanwhile is held back, and said once the guard ends without a failure.
class OpeningGuard {
public:
    OpeningGuard();
    ~OpeningGuard();
    OpeningGuard(const OpeningGuard&) = delete;
    OpeningGuard& operator=(const OpeningGuard&) = delete;
};

} // namespace dormio::Display
