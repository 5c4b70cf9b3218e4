#include "Dormio/UI/Shell/PageHost.h"

#include "Dormio/Core/Store.h"
#include "Dormio/UI/Kit/Motion.h"
#include "Dormio/UI/Kit/ShownPixels.h"
#include "Dormio/UI/Shell/PageFactory.h"
#include "Dormio/UI/Shell/PageLabels.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace dormio {

// The old page's last picture over the new page, fading out as the new one shows through it, so that
// every frame holds one page or both and never bare paper. Its first frame is the old picture alone and
// opaque: the window paints nothing under it, and the new page is first painted in the frame after.
class PageHost::CrossFade : public QWidget {
public:
    CrossFade(PageHost* host, QPixmap outgoing)
        : QWidget(host), outgoing_(std::move(outgoing)), progress_(this, 0, [this](qreal) { step(); }) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(host->rect());
        raise();
        show();
        step();
        progress_.animateTo(1, Motion::standardOrReduced(), [this] { deleteLater(); });
    }
    qreal progress() const { return std::clamp<qreal>(progress_.value(), 0, 1); } // the spring overshoots

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(1 - progress());
        painter.drawPixmap(0, 0, outgoing_);
    }

private:
    void step() {
        setAttribute(Qt::WA_OpaquePaintEvent, progress_.value() == 0 && !outgoing_.hasAlphaChannel());
        update();
    }

    QPixmap outgoing_;
    Motion::Value progress_;
};

PageHost::PageHost(Store& store, QWidget* parent)
    : QWidget(parent), store_(store), layout_(new QVBoxLayout(this)), shown_(store.page()) {
    layout_->setContentsMargins(0, 0, 0, 0);
    // A click on a page's text or ground takes the keyboard focus out of the sidebar, and its ring with it.
    setFocusPolicy(Qt::ClickFocus);
    connect(&store_, &Store::pageChanged, this, &PageHost::showPage);
    showPage();
}

QString PageHost::title() const {
    if (page_ && !page_->windowTitle().isEmpty()) return page_->windowTitle();
    return PageLabels::title(shown_);
}

qreal PageHost::fade() const {
    return crossFade_ ? crossFade_->progress() : 1;
}

void PageHost::showPage() {
    shown_ = store_.page();
    // The old page as it shows now, a cross-fade under way included; nothing to fade from when unseen.
    QPixmap outgoing;
    if (page_) {
        if (isVisible()) outgoing = shownPixels(this, rect());
        page_->removeEventFilter(this);
        page_->hide();
        page_->deleteLater();
    }
    delete crossFade_;
    page_ = makePage(shown_, store_, this);
    page_->installEventFilter(this);
    layout_->addWidget(page_);
    // At once, not at the event loop's next turn, so the cross-fade's second frame has it to show.
    page_->show();
    emit titleChanged(title());
    if (outgoing.isNull()) return;
    layout_->activate();
    crossFade_ = new CrossFade(this, std::move(outgoing));
}

bool PageHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == page_ && event->type() == QEvent::WindowTitleChange) emit titleChanged(title());
    return QWidget::eventFilter(watched, event);
}

} // namespace dormio
