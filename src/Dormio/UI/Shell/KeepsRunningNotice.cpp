#include "Dormio/UI/Shell/KeepsRunningNotice.h"

#include "Dormio/Core/Store.h"
#include "Dormio/UI/Kit/ControlLook.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QWidget>

namespace dormio {

namespace {

constexpr int symbolPixels = 48;

} // namespace

const QString KeepsRunningNotice::question = QStringLiteral("Dormio is still running");
const QString KeepsRunningNotice::message = QStringLiteral(
    "It keeps watching in the background, so that in the morning it can tell you what happened overnight. "
    "Your desktop’s panel has no tray to show it in: to see this window again, open Dormio from your "
    "desktop’s applications.");

KeepsRunningNotice::KeepsRunningNotice(Store& store, QWidget& window, QObject* parent)
    : QObject(parent), store_(store) {
    window.installEventFilter(this);
}

KeepsRunningNotice::~KeepsRunningNotice() {
    delete box_;
}

bool KeepsRunningNotice::eventFilter(QObject* watched, QEvent* event) {
    // Where the tray shows the moon, the moon says that Dormio runs.
    if (event->type() == QEvent::Close && store_.platform().tray->available() == false &&
        !store_.keepsRunningNoticeShown()) {
        store_.setKeepsRunningNoticeShown(true);
        open();
    }
    return QObject::eventFilter(watched, event);
}

void KeepsRunningNotice::open() {
    // Of no window, and holding up none: the main window it speaks of is gone from the screen, and the
    // settings window may stay open beside it.
    box_ = new QMessageBox(QMessageBox::NoIcon, QString(), question, QMessageBox::Ok);
    box_->setWindowModality(Qt::NonModal);
    box_->setAttribute(Qt::WA_DeleteOnClose);
    box_->setTextFormat(Qt::PlainText);
    box_->setInformativeText(message);
    // The app's own picture heads it, as it heads "About Dormio".
    const QIcon icon = QGuiApplication::windowIcon();
    if (!icon.isNull()) box_->setIconPixmap(icon.pixmap(QSize(symbolPixels, symbolPixels), 2.0));
    box_->setEscapeButton(QMessageBox::Ok);
    ControlLook::adopt(box_);
    box_->show();
}

} // namespace dormio
