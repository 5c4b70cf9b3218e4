/*
 * Shared chart painting helpers. `labelBox` places a label's text box by its anchor and
 * `drawLabel` draws the text on that box's baseline. `pathOf` gathers separate segments into one
 * path. `picture` draws into a transparent image on a reserved pool thread while the caller blocks
 * until the drawing is done.
 */
#include "Dormio/UI/Charts/ChartPainting.h"

#include <QPainter>
#include <QSemaphore>
#include <QThreadPool>

namespace dormio::Charts {

QRectF labelBox(const Font& font, const ChartLabel& label) {
    const QSizeF size(font.width(label.text), font.height());
    const QPointF at = label.at;
    // E.g. text 40 wide anchored topCentre at (100, 20) gives a box whose top-left corner is (80,
    // 20).
    switch (label.anchor) {
    case Anchor::topCentre:
        return {QPointF(at.x() - size.width() / 2, at.y()), size};
    case Anchor::topTrailing:
        return {QPointF(at.x() - size.width(), at.y()), size};
    case Anchor::bottomCentre:
        return {QPointF(at.x() - size.width() / 2, at.y() - size.height()), size};
    case Anchor::bottomLeading:
        return {QPointF(at.x(), at.y() - size.height()), size};
    case Anchor::bottomTrailing:
        return {QPointF(at.x() - size.width(), at.y() - size.height()), size};
    case Anchor::leadingCentre:
        return {QPointF(at.x(), at.y() - size.height() / 2), size};
    case Anchor::trailingCentre:
        return {QPointF(at.x() - size.width(), at.y() - size.height() / 2), size};
    }
    // An anchor not listed above puts the box's top-left corner on the point.
    return {at, size};
}

void drawLabel(QPainter& painter, const Font& font, const QColor& color, const ChartLabel& label) {
    const QRectF box = labelBox(font, label);
    painter.setPen(color);
    // The text's baseline is the box's top plus the font's ascent.
    font.draw(painter, QPointF(box.left(), box.top() + font.ascent()), label.text);
}

QImage picture(QSizeF size, qreal ratio, const std::function<void(QPainter&)>& draw) {
    // Pixel size is the point size times the ratio; e.g. 100 by 50 points at ratio 2 gives 200 by
    // 100 pixels.
    QImage image((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QSemaphore done;
    QThreadPool* pool = QThreadPool::globalInstance();
    // A reserved thread starts at once, however many tasks the pool has queued.
    pool->reserveThread();
    // The task captures `image`, `draw` and `done` by reference; they stay valid because the
    // caller waits on `done` until the task releases it.
    pool->startOnReservedThread([&] {
        QPainter painter(&image);
        draw(painter);
        painter.end();
        done.release();
    });
    // Blocks the calling thread until the drawing has finished and the painter has ended.
    done.acquire();
    return image;
}

QPainterPath pathOf(const std::vector<QLineF>& lines) {
    QPainterPath path;
    for (const QLineF& line : lines) {
        // Each segment starts with its own moveTo, so no segment is joined to the one before it.
        path.moveTo(line.p1());
        path.lineTo(line.p2());
    }
    return path;
}

} // namespace dormio::Charts
