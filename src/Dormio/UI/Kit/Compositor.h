#pragma once

// Whether the desktop blends what a window leaves transparent with what lies under it. On X11 that takes a
// compositing manager; a desktop without one shows those parts black, so a window with round corners or an
// arrow cuts its shape out instead.

namespace dormio::Compositor {

// True on Wayland, headless and on X11 while a compositing manager runs on the window's X screen.
bool blendsWindows();

} // namespace dormio::Compositor
