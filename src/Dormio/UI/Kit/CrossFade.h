#pragma once

// A view replaced in place: the old view's last picture lies over the new view and fades out as the new one
// shows through it, so that every frame holds one view or both and never bare paper. Where the new view
// reaches past the old picture it comes in from the page's paper, which is what showed there before. The
// first frame is the old picture alone and opaque: the window paints nothing under it, and the new view is
// first painted in the frame after. The fade keeps over the new view while the layout settles, lets every
// click through and goes once the new view shows alone. It runs the standard spring, or the short ease
// under Reduce Motion.

#include "Dormio/UI/Kit/Motion.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace dormio {

class CrossFade : public QWidget {
public:
    // `outgoing` showed at `at` in the coordinates of `incoming`'s parent, where the fade lies.
    CrossFade(QWidget* incoming, QPixmap outgoing, QPoint at);

    // 0 shows only the old picture, 1 only the new view.
    qreal progress() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void step();
    void cover();

    QPointer<QWidget> incoming_;
    QPixmap outgoing_;
    QRect outgoingArea_; // in the parent's coordinates
    Motion::Value progress_;
};

} // namespace dormio
