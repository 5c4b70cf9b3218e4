/*
 * Draws and animates the on/off switch. Each change of check state reaches checkStateSet, which
 * moves knob_ toward 0 or 1. paintEvent passes knob_'s current value to the static paint, which
 * other code can also call to draw a switch on any painter.
 */
#include "Dormio/UI/Kit/Switch.h"

#include "Dormio/UI/Kit/FocusRing.h"
#include "Dormio/UI/Kit/Shapes.h"
#include "Dormio/UI/Kit/Theme.h"

#include <QPainter>

namespace dormio {

namespace {

constexpr qreal knobInset = Theme::Space::xxs;

} // namespace

Switch::Switch(const QString& name, QWidget* parent) : QAbstractButton(parent), knob_(this) {
    setCheckable(true);
    setAccessibleName(name);
    setFixedSize(fixedSize);
    setCursor(Qt::PointingHandCursor);
    // A ring shows only for focus reached with Tab, as the buttons do.
    setFocusPolicy(Qt::TabFocus);
}

void Switch::checkStateSet() {
    // The knob's target follows the check state: 1 when checked, 0 when not.
    knob_.animateTo(isChecked() ? 1 : 0, Motion::unlessReduced(Motion::snappy()));
}

void Switch::nextCheckState() {
    QAbstractButton::nextCheckState();
    checkStateSet();
}

void Switch::paint(QPainter& painter, const QRectF& frame, qreal on, bool focused) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = frame.adjusted(ringGap, ringGap, -ringGap, -ringGap);
    const qreal radius = track.height() / 2;
    Shapes::fill(painter, track, radius, Shapes::mix(Theme::ruleStrong, Theme::indigo, on));
    const qreal side = track.height() - 2 * knobInset;
    // With the 32 × 18 track and an inset of 2: side = 14 and travel = 32 − 14 − 4 = 14. At on =
    // 0.5 the knob starts 2 + 7 from the track's left.
    const qreal travel = track.width() - side - 2 * knobInset;
    const QRectF knob(track.left() + knobInset + travel * on, track.top() + knobInset, side, side);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Theme::white));
    painter.drawEllipse(knob);
    if (focused) FocusRing::stroke(painter, frame, frame.height() / 2);
    painter.restore();
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The fade covers the track, knob and focus ring alike.
    if (!isEnabled()) painter.setOpacity(disabledOpacity);
    paint(painter, rect(), knob_.value(), hasFocus());
}

} // namespace dormio
