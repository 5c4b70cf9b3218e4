#pragma once

// What a button shows and does under the keyboard: a ring while focus reached with Tab (or Shift+Tab) is on
// it, none for the focus a click gives or that Qt moves on by itself; Return and Enter press it as Space
// does. Attached to any button; the ring is a child drawn over the button's own picture, so a button that
// paints itself needs no part in it.

#include <QWidget>

class QAbstractButton;
class QPainter;

namespace dormio {

class FocusRing : public QWidget {
    Q_OBJECT
public:
    static FocusRing* attach(QAbstractButton* button, qreal radius);
    // Moves the keyboard focus to `to`, with the ring when `withRing` (a view passing on the focus that
    // showed one), else without.
    static void passFocus(QWidget* to, bool withRing);
    // Strokes the ring inside `frame`: for a control that draws its focus itself, in its own picture.
    static void stroke(QPainter& painter, const QRectF& frame, qreal radius);

    bool shown() const { return isVisible(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    FocusRing(QAbstractButton* button, qreal radius);
    QAbstractButton* button_;
    qreal radius_;
};

} // namespace dormio
