/*
 * Gives widgets the app's drop shadow and reports how far past each edge it spreads.
 */
#include "Dormio/UI/Kit/Shadow.h"

#include <QGraphicsDropShadowEffect>
#include <QWidget>
#include <cmath>

namespace dormio::Shadow {

void cast(QWidget* widget) {
    auto* shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setBlurRadius(blur);
    shadow->setOffset(offset);
    shadow->setColor(QColor(0, 0, 0, alpha));
    widget->setGraphicsEffect(shadow);
}

QMargins reach() {
    // With blur 10 and offset (0, 4), the reach is 10 left, 6 top, 10 right and 14 bottom; a
    // negative result is clamped to 0.
    const auto past = [](qreal shift) { return int(std::ceil(std::max<qreal>(blur + shift, 0))); };
    return {past(-offset.x()), past(-offset.y()), past(offset.x()), past(offset.y())};
}

} // namespace dormio::Shadow
