/*
 * Lays a fading picture of the old view over the new one, as a sibling of the new view that lets
 * clicks through. It watches the new view's moves and resizes so that it keeps covering the new
 * view. Each step of the progress value resizes it and repaints; when the value reaches 1 it
 * deletes itself.
 */
#include "Dormio/UI/Kit/CrossFade.h"

#include "Dormio/UI/Kit/Theme.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

namespace dormio {

CrossFade::CrossFade(QWidget* incoming, QPixmap outgoing, QPoint at)
    : QWidget(incoming->parentWidget()), incoming_(incoming), outgoing_(std::move(outgoing)),
      outgoingArea_(at, outgoing_.deviceIndependentSize().toSize()),
      progress_(this, 0, [this](qreal) { step(); }) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    incoming->installEventFilter(this);
    raise();
    show();
    // Sets the geometry and the first paint at progress 0, before the animation starts.
    step();
    progress_.animateTo(1, Motion::standardOrReduced(), [this] { deleteLater(); });
}

qreal CrossFade::progress() const {
    // A value of 1.03 reads as 1.
    return std::clamp<qreal>(progress_.value(), 0, 1); // the spring overshoots its end
}

bool CrossFade::eventFilter(QObject* watched, QEvent* event) {
    if (watched == incoming_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) cover();
    return QWidget::eventFilter(watched, event);
}

void CrossFade::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const qreal t = progress();
    const QRect old = outgoingArea_.translated(-pos());
    QRegion fresh = rect();
    // An opaque picture hides what is under it, so the veil goes only where the picture is not.
    if (!outgoing_.hasAlphaChannel()) fresh -= old;
    QColor veil = Theme::paper;
    // The paper's own alpha fades with progress: at 0.25 it keeps three quarters.
    veil.setAlphaF(float(veil.alphaF() * (1 - t)));
    for (const QRect& part : fresh)
        painter.fillRect(part, veil);
    painter.setOpacity(1 - t);
    painter.drawPixmap(old.topLeft(), outgoing_);
}

void CrossFade::step() {
    // Only the first frame of an opaque picture covers every pixel, so only then does the window
    // skip painting underneath.
    setAttribute(Qt::WA_OpaquePaintEvent, progress_.value() == 0 && !outgoing_.hasAlphaChannel());
    cover();
    update();
}

// The old picture and the new view, wherever the layout has put it by now.
void CrossFade::cover() {
    QRect area = outgoingArea_;
    if (incoming_) area |= incoming_->geometry();
    // The fade never reaches past its parent's bounds.
    setGeometry(area & parentWidget()->rect());
}

} // namespace dormio
