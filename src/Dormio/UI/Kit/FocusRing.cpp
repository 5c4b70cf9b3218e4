#include "Dormio/UI/Kit/FocusRing.h"

#include "Dormio/UI/Kit/Shapes.h"
#include "Dormio/UI/Kit/Theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace dormio {

namespace {

// Whether the focus moving now is moved by the keyboard. Qt gives the same reason, Tab, to the focus it
// moves on by itself when the widget holding it goes (a page changed under a click), so the key itself is
// watched: the flag holds while a Tab or Shift+Tab is handled, and while a view passes on a ring.
bool byKeyboard = false;

class TabWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            byKeyboard = true;
            QTimer::singleShot(0, this, [] { byKeyboard = false; });
        }
        return false;
    }
};

void watchTabs() {
    static TabWatch* watch = [] {
        auto* made = new TabWatch(qApp);
        qApp->installEventFilter(made);
        return made;
    }();
    (void)watch;
}

} // namespace

void FocusRing::passFocus(QWidget* to, bool withRing) {
    const bool was = std::exchange(byKeyboard, withRing);
    to->setFocus(withRing ? Qt::TabFocusReason : Qt::OtherFocusReason);
    byKeyboard = was;
}

void FocusRing::stroke(QPainter& painter, const QRectF& frame, qreal radius) {
    Shapes::strokeInside(painter, frame, radius, Theme::Ring::color, Theme::Ring::width);
}

FocusRing::FocusRing(QAbstractButton* button, qreal radius)
    : QWidget(button), button_(button), radius_(radius) {
    watchTabs();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    button->setFocusPolicy(Qt::TabFocus);
    button->installEventFilter(this);
}

FocusRing* FocusRing::attach(QAbstractButton* button, qreal radius) {
    return new FocusRing(button, radius);
}

bool FocusRing::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        setGeometry(button_->rect());
        setVisible(byKeyboard && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason));
        raise();
        break;
    }
    case QEvent::FocusOut:
        hide();
        break;
    case QEvent::Resize:
        setGeometry(button_->rect());
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !key->isAutoRepeat()) {
            button_->click();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The indigo line shows on the page; the paper line inside it shows on a control filled with indigo.
    constexpr qreal line = Theme::Ring::width;
    stroke(painter, rect(), radius_);
    Shapes::strokeInside(painter, QRectF(rect()).adjusted(line, line, -line, -line),
                         std::max(radius_ - line, 0.0), Theme::paper, 1);
}

} // namespace dormio
