#pragma once

// Tooltips in the app's look wherever they show, in the app's windows and in the kit's alike: the theme's
// card with a strong rule round it, its corners rounded as a control's, the ink in the app's small type,
// in the current appearance. Qt draws every tooltip with the application's style, so the look is given to
// that style once, at start-up; everything else that style draws stays as it was.

#include "Dormio/UI/Kit/Theme.h"

#include <functional>

namespace dormio::Tooltips {

inline constexpr qreal radius = Theme::Radius::control;
// Between the card's edge and its text.
inline constexpr int padding = int(Theme::Space::sm);

// Gives the application's style the tooltips' look; calling it again only changes `blendsWindows`, which
// says whether the desktop blends a window's translucent corners: where it does not, a tooltip's window is
// cut to its rounded card instead.
void install(std::function<bool()> blendsWindows);
void install();

} // namespace dormio::Tooltips
