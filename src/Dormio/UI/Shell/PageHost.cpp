#include "Dormio/UI/Shell/PageHost.h"

#include "Dormio/Core/Store.h"
#include "Dormio/UI/Kit/CrossFade.h"
#include "Dormio/UI/Kit/ShownPixels.h"
#include "Dormio/UI/Shell/PageFactory.h"
#include "Dormio/UI/Shell/PageLabels.h"

#include <QEvent>
#include <QVBoxLayout>

namespace dormio {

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
    crossFade_ = new CrossFade(page_, std::move(outgoing), QPoint(0, 0));
}

bool PageHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == page_ && event->type() == QEvent::WindowTitleChange) emit titleChanged(title());
    return QWidget::eventFilter(watched, event);
}

} // namespace dormio
