/*
 * Draws small fixed-size badges, an outlined Tag in one colour and a filled KeyCap, each sized
 * from its font's measurements and painted through one shared rounded-card routine.
 */
#include "Dormio/UI/Kit/Badges.h"

#include "Dormio/UI/Kit/Shapes.h"

#include <QPainter>
#include <cmath>

namespace dormio {

namespace {

QSize ceilSize(qreal width, qreal height) {
    // Taking off 1e-6 before rounding up keeps a size such as 30.0000001 at 30 rather than 31.
    return {int(std::ceil(width - 1e-6)), int(std::ceil(height - 1e-6))};
}

// A rounded card of `fill` with an outline inside its edge and the text centred on it.
void paintBadge(QWidget& widget, const Font& font, const QString& text, const QColor& ink, const QColor& fill,
                const QColor& outline) {
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = widget.rect();
    Shapes::fill(painter, frame, Theme::Radius::tag, fill);
    Shapes::strokeInside(painter, frame, Theme::Radius::tag, outline);
    painter.setPen(ink);
    // The left edge is half the spare width in; the baseline is half the spare height down plus
    // the ascent.
    const QPointF origin((frame.width() - font.width(text)) / 2,
                         (frame.height() - font.height()) / 2 + font.ascent());
    font.draw(painter, origin, text);
}

} // namespace

Tag::Tag(const QString& text, DynamicColor color, QWidget* parent)
    : QWidget(parent), text_(text), color_(color) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

const Font& Tag::font() {
    return Theme::Typo::kicker();
}

void Tag::setText(const QString& text) {
    // An unchanged text skips the relayout and repaint.
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize Tag::sizeHint() const {
    return ceilSize(font().width(text_) + 2 * 5, font().height() + 2 * 1.5);
}

void Tag::paintEvent(QPaintEvent*) {
    // The fill is transparent; the outline is the text's colour at 45% opacity.
    paintBadge(*this, font(), text_, color_, Qt::transparent, color_.opacity(0.45));
}

KeyCap::KeyCap(const QString& key, QWidget* parent) : QWidget(parent), key_(key) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(shownKey());
}

const Font& KeyCap::font() {
    return Theme::Typo::figureMini();
}

QString KeyCap::shownKey() const {
    // Only this key is replaced, by Ctrl; the accessible name uses the same string.
    return key_ == QStringLiteral("\u2318") ? QStringLiteral("Ctrl") : key_;
}

QSize KeyCap::sizeHint() const {
    // At least 22 by 20, with 6 of padding either side of the text and none above or below.
    return ceilSize(std::max<qreal>(22, font().width(shownKey()) + 2 * 6),
                    std::max<qreal>(20, font().height()));
}

void KeyCap::paintEvent(QPaintEvent*) {
    paintBadge(*this, font(), shownKey(), Theme::ink, Theme::panel, Theme::ruleStrong);
}

} // namespace dormio
