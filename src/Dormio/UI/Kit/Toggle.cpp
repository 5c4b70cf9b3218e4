/*
 * Draws a check box as a rounded square, filled in indigo with a checkmark when checked or
 * outlined in ink when not, followed by its title in the body face. The box's rect from box() is
 * used for both the size hint and the paint, and paintBox is static so other code can draw the
 * same box. The focus handlers set keyboardFocus_ before passing each event to QCheckBox, and
 * paintEvent reads that flag to decide whether to draw the ring.
 */
#include "Dormio/UI/Kit/Toggle.h"

#include "Dormio/UI/Kit/FocusRing.h"
#include "Dormio/UI/Kit/Shapes.h"
#include "Dormio/UI/Kit/Symbols.h"
#include "Dormio/UI/Kit/Theme.h"

#include <QFocusEvent>
#include <QPainter>
#include <cmath>

namespace dormio {

namespace {

constexpr qreal boxRadius = 4;
// One gap serves as both the box's left inset and the ring's distance outside the box, so the ring
// stays inside the widget.
constexpr qreal ringGap = Theme::Space::xxs;

} // namespace

Toggle::Toggle(const QString& title, QWidget* parent) : QCheckBox(title, parent) {
    setFont(Theme::Typo::body());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize Toggle::sizeHint() const {
    const Font& font = Theme::Typo::body();
    // Room for the focus ring around the box.
    const qreal height = std::max(font.height(), boxSide + 2 * ringGap);
    // The width adds up the ring's inset on the left, the box, the gap and the title.
    return {int(std::ceil(ringGap + boxSide + titleGap + font.width(text()))), int(std::ceil(height))};
}

QRectF Toggle::box() const {
    // Rounded to whole pixels so the outline does not fall between rows: a height of 21 gives (21
    // − 14) / 2 = 3.5, which is drawn at 4.
    return {ringGap, std::round((height() - boxSide) / 2), boxSide, boxSide};
}

void Toggle::paintBox(QPainter& painter, const QRectF& box, bool checked, bool focused) {
    // Save and restore keep the antialiasing hint from leaking into a caller's painter, since
    // paintBox can be called from outside this widget.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (checked) {
        Shapes::fill(painter, box, boxRadius, Theme::indigo);
        // The glyph is inset 2 px on each side, so a 14 px box gets a 10 px area.
        Symbols::paint(painter, box.adjusted(2, 2, -2, -2), "checkmark", Theme::white,
                       Symbols::Weight::semibold);
    } else {
        Shapes::strokeInside(painter, box, boxRadius, Theme::ink2, 1.5);
    }
    if (focused) {
        // The ring's radius grows by the same gap, so its corners stay concentric with the box's.
        const QRectF ring = box.adjusted(-ringGap, -ringGap, ringGap, ringGap);
        FocusRing::stroke(painter, ring, boxRadius + ringGap);
    }
    painter.restore();
}

void Toggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled toggle fades the box and the title together through the painter's opacity.
    if (!isEnabled()) painter.setOpacity(0.45);
    const QRectF square = box();
    paintBox(painter, square, isChecked(), keyboardFocus_);
    const Font& font = Theme::Typo::body();
    painter.setPen(QColor(Theme::ink));
    font.draw(painter, {square.right() + titleGap, (height() - font.height()) / 2 + font.ascent()}, text());
}

// The whole line takes the click, title included, as a check box's does.
bool Toggle::hitButton(const QPoint& point) const {
    return rect().contains(point);
}

void Toggle::focusInEvent(QFocusEvent* event) {
    // Only Tab and Backtab count: focus from a click leaves the ring off.
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QCheckBox::focusInEvent(event);
}

void Toggle::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_ = false;
    QCheckBox::focusOutEvent(event);
}

} // namespace dormio
