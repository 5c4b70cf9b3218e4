/*
 * Paints a push button by hand: a rounded face in the first brand colour, faded when disabled,
 * darker while pressed and lighter on hover, with a focus ring drawn only for keyboard focus and
 * the label centred in an ink that contrasts with the fill.
 */
#include "OstrelKit/Windows/BrandedButton.h"

#include "OstrelKit/Ostrel.h"
#include "OstrelKit/Windows/KitStyle.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace dormio {

BrandedButton::BrandedButton(QWidget* parent) : QPushButton(parent) {
    // Without this attribute Qt sets no hover state and sends no repaint on entering, so the
    // lighter hover fill would never show.
    setAttribute(Qt::WA_Hover);
}

QColor BrandedButton::ink(const QColor& fill) {
    // QColor lightness runs from 0 to 255. A pale brand colour with a lightness of, say, 200 gets
    // near-black text, and a mid blue at about 120 gets white.
    return fill.lightness() > 170 ? QColor(0x1C, 0x1C, 0x1E) : QColor(Qt::white);
}

void BrandedButton::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QColor brand = BrandStore::colors().constFirst();
    QColor fill = brand;
    if (!isEnabled())
        fill.setAlphaF(0.4f);
    else if (isDown())
        fill = fill.darker(115);
    else if (option.state & QStyle::State_MouseOver)
        fill = fill.lighter(112);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the antialiased edge of the face inside the widget's rectangle.
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(face, KitStyle::radius, KitStyle::radius);
    // The ring shows only for a focus the keyboard gave, as the desktop's own buttons do; it is drawn in the
    // label's ink inside the face, which fills the button's whole room.
    if ((option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_KeyboardFocusChange)) {
        QColor ring = ink(brand);
        ring.setAlphaF(0.6f);
        // With the ring 2 wide, the inset is 3 and each corner radius is 6 − 1.5 = 4.5, so the
        // ring's corners follow the face's.
        const qreal inset = 1.5 * KitStyle::Ring::width;
        painter.setPen(QPen(ring, KitStyle::Ring::width));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(face.adjusted(inset, inset, -inset, -inset), KitStyle::radius - inset / 2,
                                KitStyle::radius - inset / 2);
    }
    // The ink is chosen from the actual fill, so a pressed or hovered face keeps readable text.
    // The ring instead takes its ink from the unchanged brand colour.
    painter.setPen(ink(fill));
    painter.setFont(font());
    // TextShowMnemonic underlines the character after a single "&" rather than printing the "&".
    painter.drawText(face, Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

} // namespace dormio
