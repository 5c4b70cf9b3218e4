#pragma once

// Where the tray's window stands: next to the tray's icon, on the side away from the screen's edge its panel
// lies along, or, opened from the main window, beside that window. All in global coordinates; `room` is the
// part of the screen that windows may take, the panels' strips left out.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace dormio::PopupPlace {

// The space left between the icon or the window and the card.
inline constexpr int gap = 4;

// The card's top-left corner at a tray icon covering `icon` on a screen of `screen`: below an icon on a top
// panel, above one on a bottom panel, beside one on a side panel, centred on the icon and whole within
// `room`.
QPoint atIcon(QRect icon, QSize card, QRect screen, QRect room);

// The card's top-left corner beside the window whose frame is `frame`, level with the top of its content at
// `contentTop`: to the right of the window where the room has space for the card, else to its left, else at
// the room's top right corner, where a tray's window stands under an icon at the end of a top panel.
QPoint besideWindow(QRect frame, int contentTop, QSize card, QRect room);

} // namespace dormio::PopupPlace
