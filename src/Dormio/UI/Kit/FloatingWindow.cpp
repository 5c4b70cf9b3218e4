#include "Dormio/UI/Kit/FloatingWindow.h"

#include "Dormio/UI/Kit/Shadow.h"
#include "Dormio/UI/Kit/Shapes.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace dormio {

// The card under the content, beside it rather than around it, so that the shadow's effect draws only the
// card and not every change of the content.
class FloatingWindow::Card : public QWidget {
public:
    Card(DynamicColor ground, QWidget* parent) : QWidget(parent), ground_(ground) {}

    void setShadow(bool shown) {
        if (shown && !graphicsEffect()) Shadow::cast(this);
        if (!shown) setGraphicsEffect(nullptr);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card = rect();
        // Cut to its shape, the window keeps each pixel of the rim whole: none is left half clear.
        if (!graphicsEffect()) painter.fillRect(card, QColor(ground_));
        Shapes::fill(painter, card, FloatingWindow::radius, ground_);
        Shapes::strokeInside(painter, card, FloatingWindow::radius, Theme::ruleStrong);
    }

private:
    DynamicColor ground_;
};

FloatingWindow::FloatingWindow(QWidget* content, DynamicColor ground, Qt::WindowFlags flags)
    : QWidget(nullptr, flags | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      card_(new Card(ground, this)), content_(content), layout_(new QVBoxLayout(this)) {
    // Translucent in either case: where nothing blends, the cut leaves no clear pixel to show.
    setAttribute(Qt::WA_TranslucentBackground);
    layout_->setSizeConstraint(QLayout::SetFixedSize);
    layout_->addWidget(content_);
    content_->setAutoFillBackground(false);
    content_->installEventFilter(this);
    card_->lower();
    setBlended(true);
}

void FloatingWindow::setBlended(bool blended) {
    blended_ = blended;
    layout_->setContentsMargins(blended ? Shadow::reach() : QMargins());
    card_->setShadow(blended);
    layout_->activate();
    cutToCard();
}

void FloatingWindow::layOut() {
    // Hidden, a window's layouts wait for its show, and there an inner one runs after the outer ones: a card
    // placed by the size it had before would grow off the screen once shown. Here each runs from the
    // innermost out, each widget after all that it holds.
    QList<QWidget*> held = content_->findChildren<QWidget*>();
    std::reverse(held.begin(), held.end());
    held.append(content_);
    for (const QWidget* widget : held)
        if (QLayout* layout = widget->layout()) layout->activate();
    layout_->activate();
}

QRect FloatingWindow::card() const {
    // The content's place, which the layout sets while the window is hidden too; the card under it follows
    // only once it is shown.
    return content_->geometry();
}

void FloatingWindow::moveCard(QPoint topLeft) {
    move(topLeft - card().topLeft());
}

bool FloatingWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        card_->setGeometry(content_->geometry());
        cutToCard();
    }
    return QWidget::eventFilter(watched, event);
}

void FloatingWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    cutToCard();
}

void FloatingWindow::cutToCard() {
    if (blended_) {
        clearMask();
        return;
    }
    setMask(QRegion(Shapes::continuousRect(QRectF(card()), radius).toFillPolygon().toPolygon()));
}

} // namespace dormio
