#pragma once

// The kit's few styles, shared by its windows: the type sizes of the desktop's small print, the spacing of
// its rows, and the two inks beside the window's own, both taken from the palette so that they follow the
// appearance.

#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

namespace dormio::KitStyle {

inline constexpr int title = 18;
inline constexpr int body = 13;
inline constexpr int callout = 12;
inline constexpr int caption = 10;

// Between the lines of one block, the parts of a row and the rows of a group; a row's inset.
namespace Space {
inline constexpr int xs = 4;
inline constexpr int sm = 6;
inline constexpr int s = 8;
inline constexpr int m = 12;
} // namespace Space

// A button's corners, and the ring round it that marks the keyboard's focus.
inline constexpr qreal radius = 6;
namespace Ring {
inline constexpr qreal width = 2;
} // namespace Ring

// The application's face at `pixels`.
QFont font(int pixels, bool bold = false);

bool isDark(const QPalette& palette);
// The window's ink, softened, for explanations.
QColor secondary(const QPalette& palette);
// The warning orange of the current appearance.
QColor orange(const QPalette& palette);

// Draws `widget`'s text in `ink`.
void setInk(QWidget* widget, const QColor& ink);

} // namespace dormio::KitStyle
