#pragma once

// The soft shadow the app's floating surfaces cast below them: the toast over the page, the menu bar window
// over whatever lies under it.

#include <QMargins>
#include <QPointF>

class QWidget;

namespace dormio::Shadow {

inline constexpr qreal blur = 10;
inline constexpr QPointF offset{0, 4};
inline constexpr int alpha = 26; // black at 0.1

// Gives `widget` the shadow; it falls outside the widget, over its parent.
void cast(QWidget* widget);
// How far the shadow reaches past each edge of the widget that casts it.
QMargins reach();

} // namespace dormio::Shadow
