#include "OstrelKit/Capture/WindowCapture.h"

#include <QApplication>
#include <QGraphicsEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <tuple>

namespace dormio::WindowCapture {

namespace {

int layer(const QWidget* window) {
    switch (window->windowType()) {
    case Qt::Tool:
        return 1;
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
        return 2;
    default:
        return 0;
    }
}

bool onScreen(const QWidget* window) {
    return window->isVisible() && !window->isMinimized() && window->windowType() != Qt::Desktop &&
           !window->testAttribute(Qt::WA_DontShowOnScreen);
}

void paintBackdrop(QPainter& painter, const QRectF& area, const QList<QColor>& colours) {
    if (colours.isEmpty()) {
        painter.fillRect(area, Qt::black);
        return;
    }
    QLinearGradient gradient(area.topLeft(), area.bottomLeft());
    if (colours.size() == 1) {
        gradient.setColorAt(0, colours.front());
        gradient.setColorAt(1, colours.front());
    } else {
        for (qsizetype i = 0; i < colours.size(); ++i)
            gradient.setColorAt(qreal(i) / qreal(colours.size() - 1), colours[i]);
    }
    painter.fillRect(area, gradient);
}

// What of the window (in its own points) is drawn through a graphics effect.
QRegion throughEffects(const QWidget* window) {
    QList<const QWidget*> parts{window};
    for (const QWidget* part : window->findChildren<QWidget*>())
        parts.append(part);
    QRegion faded;
    for (const QWidget* part : parts) {
        const QGraphicsEffect* effect = part->graphicsEffect();
        if (effect && effect->isEnabled() && part->isVisible())
            faded += effect->boundingRect().toAlignedRect().translated(part->mapTo(window, QPoint()));
    }
    return faded;
}

} // namespace

QList<QWidget*> windowsIn(const QRect& region) {
    // Qt's list of windows keeps the order in which they were made; its list of widgets has no order.
    const QWindowList made = QGuiApplication::topLevelWindows();
    struct Entry {
        int layer;
        qsizetype made;
        QWidget* window;
    };
    QList<Entry> entries;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (onScreen(window) && window->geometry().intersects(region))
            entries.append({layer(window), made.indexOf(window->windowHandle()), window});
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.layer, a.made) < std::tie(b.layer, b.made);
    });
    QList<QWidget*> windows;
    for (const Entry& entry : entries)
        windows.append(entry.window);
    return windows;
}

void compose(QImage& frame, const QRect& region, const QList<QColor>& backdrop,
             const QList<QWidget*>& windows, const QRect& area) {
    const qreal sx = qreal(frame.width()) / region.width();
    const qreal sy = qreal(frame.height()) / region.height();
    // What the windows must draw, in the region's points: a point more all round, so that the edges
    // smoothing spreads into the area are drawn too; the painter's clip keeps to the area's pixels.
    const QRect points = QRectF(area.x() / sx, area.y() / sy, area.width() / sx, area.height() / sy)
                             .toAlignedRect()
                             .adjusted(-1, -1, 1, 1);

    QPainter painter(&frame);
    painter.setClipRect(area);
    // The backdrop goes under the windows too: a part that fades in or out lets through what is under its
    // window, and that must be the same whatever was drawn there before.
    painter.save();
    painter.scale(sx, sy);
    paintBackdrop(painter, QRectF(QPointF(), region.size()), backdrop);
    painter.restore();
    // Each window draws alone, with no clip of the painter's own (with one Qt leaves in what a widget's mask
    // hides), into a layer of the area's pixels, then goes over what is under it: where it leaves the layer
    // transparent (outside a mask, a translucent window's ground) that shows through.
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    for (QWidget* window : windows) {
        const QPoint offset = window->geometry().topLeft() - region.topLeft();
        // An empty source would mean the whole window to Qt.
        const QRect source = points.translated(-offset) & window->rect();
        if (source.isEmpty()) continue;
        QRegion shown(source);
        if (!window->mask().isEmpty()) shown &= window->mask();
        layer.fill(Qt::transparent);
        {
            QPainter drawn(&layer);
            drawn.setRenderHint(QPainter::SmoothPixmapTransform);
            drawn.translate(-area.topLeft());
            // Qt draws through the painter's transform, so text and shapes come out sharp at any scale.
            drawn.scale(sx, sy);
            drawn.translate(offset);
            // A graphics effect (a fade) draws its part from a picture at the device's own scale, not the
            // painter's, so it would come out at the wrong size and place: what it covers is drawn at the
            // window's own size and stretched, the rest straight at the frame's scale.
            const QRegion faded = throughEffects(window) & shown;
            const QRegion sharp = shown - faded;
            // Qt puts the top-left corner of the region's bounds at the target offset.
            if (!sharp.isEmpty())
                window->render(&drawn, sharp.boundingRect().topLeft(), sharp,
                               QWidget::DrawWindowBackground | QWidget::DrawChildren);
            if (!faded.isEmpty()) {
                QImage plain(faded.boundingRect().size(), QImage::Format_ARGB32_Premultiplied);
                plain.fill(Qt::transparent);
                window->render(&plain, QPoint(), faded,
                               QWidget::DrawWindowBackground | QWidget::DrawChildren);
                drawn.drawImage(faded.boundingRect().topLeft(), plain);
            }
        }
        // A part may draw past its window's edge where the scale is not whole; on screen the window ends it.
        painter.save();
        painter.setClipRect(
            QRectF(offset.x() * sx, offset.y() * sy, window->width() * sx, window->height() * sy),
            Qt::IntersectClip);
        painter.drawImage(area.topLeft(), layer);
        painter.restore();
    }
}

} // namespace dormio::WindowCapture
