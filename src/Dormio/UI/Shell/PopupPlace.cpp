#include "Dormio/UI/Shell/PopupPlace.h"

#include <algorithm>

namespace dormio::PopupPlace {

namespace {

enum class Edge { top, bottom, left, right };

// The panel keeps its strip out of the room: an icon beyond a side of the room lies on that side's panel.
// A panel that keeps no strip lies along the screen's edge nearest the icon; most panels lie across the
// screen, so a top or bottom edge wins a tie, as in a corner.
Edge panelEdge(QRect icon, QRect screen, QRect room) {
    const QPoint centre = icon.center();
    if (centre.y() < room.top()) return Edge::top;
    if (centre.y() > room.bottom()) return Edge::bottom;
    if (centre.x() < room.left()) return Edge::left;
    if (centre.x() > room.right()) return Edge::right;
    const int top = icon.top() - screen.top(), bottom = screen.bottom() - icon.bottom();
    const int left = icon.left() - screen.left(), right = screen.right() - icon.right();
    if (std::min(top, bottom) <= std::min(left, right)) return top <= bottom ? Edge::top : Edge::bottom;
    return left <= right ? Edge::left : Edge::right;
}

// Moved the least that puts the card whole within the room, or at its top left where it is larger.
QPoint within(QPoint at, QSize card, QRect room) {
    return {std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - card.width())),
            std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - card.height()))};
}

} // namespace

QPoint atIcon(QRect icon, QSize card, QRect screen, QRect room) {
    QPoint at = icon.center() - QPoint(card.width() / 2, card.height() / 2);
    switch (panelEdge(icon, screen, room)) {
    case Edge::top:
        at.setY(icon.bottom() + 1 + gap);
        break;
    case Edge::bottom:
        at.setY(icon.top() - gap - card.height());
        break;
    case Edge::left:
        at.setX(icon.right() + 1 + gap);
        break;
    case Edge::right:
        at.setX(icon.left() - gap - card.width());
        break;
    }
    return within(at, card, room);
}

QPoint besideWindow(QRect frame, int contentTop, QSize card, QRect room) {
    const int right = frame.right() + 1 + gap;
    if (right + card.width() <= room.right() + 1) return within({right, contentTop}, card, room);
    const int left = frame.left() - gap - card.width();
    if (left >= room.left()) return within({left, contentTop}, card, room);
    return within({room.right() + 1 - card.width(), room.top()}, card, room);
}

} // namespace dormio::PopupPlace
