/*
 * Turns three style presets into the shared ButtonStyle and paints a Button from it. Each preset's
 * conversion operator sets the colours for rest and hover, the padding, height and faded opacity.
 * A Button keeps its own copy of the style and a hover value that eases toward 1 when the pointer
 * enters and toward 0 when it leaves. Painting asks the static look() to blend the rest and hover
 * colours by that value, then fills and outlines the rounded frame and draws either a symbol or
 * the centred text.
 */
#include "Dormio/UI/Kit/Buttons.h"

#include "Dormio/UI/Kit/FocusRing.h"
#include "Dormio/UI/Kit/Shapes.h"
#include "Dormio/UI/Kit/Symbols.h"

#include <QPainter>
#include <cmath>

namespace dormio {

// The outline is the rose at zero opacity rather than clear, so a hover fades the same hue in to
// 0.7.
PrimaryButtonStyle::operator ButtonStyle() const {
    ButtonStyle style{large ? Theme::Typo::bodyStrong() : Theme::Typo::controlProminent()};
    style.label = style.labelHover = Theme::white;
    style.fill = style.fillHover = Theme::brandIndigo;
    style.fillPressed = Theme::brandIndigo.opacity(0.82);
    style.outline = Theme::brandRose.opacity(0);
    style.outlineHover = Theme::brandRose.opacity(0.7);
    style.padding = large ? 16 : 12;
    style.height = large ? 30 : 26;
    style.disabledOpacity = 0.45;
    return style;
}

QuietButtonStyle::operator ButtonStyle() const {
    ButtonStyle style{large ? Theme::Typo::bodyStrong() : Theme::Typo::control()};
    style.label = style.labelHover = tint;
    style.fill = clear;
    style.fillHover = Theme::wash;
    style.fillPressed = Theme::rule;
    style.outline = Theme::rule;
    style.outlineHover = Theme::ruleStrong;
    style.padding = large ? 14 : 10;
    style.height = large ? 30 : 24;
    style.disabledOpacity = 0.45;
    return style;
}

// The label font is half of `size` (28 gives 14 px), and setting `side` makes sizeHint square.
IconButtonStyle::operator ButtonStyle() const {
    ButtonStyle style{Font(size * 0.5, QFont::Medium)};
    style.label = Theme::ink2;
    style.labelHover = Theme::ink;
    style.fill = clear;
    style.fillHover = Theme::wash;
    style.fillPressed = Theme::rule;
    style.outline = style.outlineHover = clear;
    style.height = style.side = size;
    style.disabledOpacity = 0.35;
    return style;
}

Button::Button(const ButtonStyle& style, const QString& text, QWidget* parent)
    : QAbstractButton(parent), style_(style), hover_(this) {
    setText(text);
    setAccessibleName(text);
    // Fixed policy keeps layouts at sizeHint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    FocusRing::attach(this, Theme::Radius::control);
    // Hover shows on disabled buttons too, as the pointer moves over them.
    setAttribute(Qt::WA_Hover);
}

// Such a button has no text; paintEvent draws the symbol instead.
Button* Button::withSymbol(const ButtonStyle& style, std::string_view symbol, QWidget* parent) {
    auto* button = new Button(style, QString(), parent);
    button->symbol_ = std::string(symbol);
    return button;
}

QSize Button::sizeHint() const {
    if (style_.side > 0) {
        const int side = int(std::ceil(style_.side));
        return {side, side};
    }
    // The epsilon absorbs float error: a width of 64.0000001 gives 64, not 65, while 64.3 still
    // gives 65.
    const qreal width = style_.font.width(text()) + 2 * style_.padding;
    return {int(std::ceil(width - 1e-6)), int(std::ceil(style_.height))};
}

// Pressed replaces the fill outright, whatever the hover; disabled fades the whole painting.
Button::Look Button::look(const ButtonStyle& style, qreal hover, bool pressed, bool enabled) {
    Look look;
    look.label = Shapes::mix(style.label, style.labelHover, hover);
    look.fill = pressed ? QColor(style.fillPressed) : Shapes::mix(style.fill, style.fillHover, hover);
    look.outline = Shapes::mix(style.outline, style.outlineHover, hover);
    look.opacity = enabled ? 1 : style.disabledOpacity;
    return look;
}

void Button::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look paint = look(style_, hover_.value(), isDown(), isEnabled());
    // Set first, so fill, outline and label all fade together.
    painter.setOpacity(paint.opacity);
    const QRectF frame = rect();
    Shapes::fill(painter, frame, Theme::Radius::control, paint.fill);
    Shapes::strokeInside(painter, frame, Theme::Radius::control, paint.outline);

    if (!symbol_.empty()) {
        // The symbol is a square as wide as the font's pixel size, centred in the frame.
        const qreal side = style_.font.pixels();
        Symbols::paint(painter, QRectF(frame.center() - QPointF(side, side) / 2, QSizeF(side, side)), symbol_,
                       paint.label);
        return;
    }
    const Font& font = style_.font;
    painter.setPen(paint.label);
    // The baseline sits an ascent below a text box centred vertically: a height of 26, font height
    // 16 and ascent 12 give 17.
    font.draw(
        painter,
        {(frame.width() - font.width(text())) / 2, (frame.height() - font.height()) / 2 + font.ascent()},
        text());
}

// A hover eases in and out under Reduce Motion too: it changes colours and moves nothing.
void Button::enterEvent(QEnterEvent* event) {
    hover_.animateTo(1, Motion::snappy());
    QAbstractButton::enterEvent(event);
}

void Button::leaveEvent(QEvent* event) {
    hover_.animateTo(0, Motion::snappy());
    QAbstractButton::leaveEvent(event);
}

} // namespace dormio
