#include "Dormio/UI/Shell/TrayIcon.h"

#include "Dormio/Core/Store.h"
#include "Dormio/UI/Kit/Compositor.h"
#include "Dormio/UI/Kit/FloatingWindow.h"
#include "Dormio/UI/Kit/Symbols.h"
#include "Dormio/UI/Shell/MenuBarView.h"
#include "Dormio/UI/Shell/PopupPlace.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>

namespace dormio {

namespace {

constexpr int iconPixels = 22;

} // namespace

TrayIcon::TrayIcon(Store& store, QObject* parent)
    : QObject(parent), store_(store), icon_(new QSystemTrayIcon(this)), content_(new MenuBarView(store)),
      popup_(new FloatingWindow(content_, Theme::paper)), menu_(new QMenu) {
    icon_->setToolTip("Dormio");

    connect(content_, &MenuBarView::openMainWindow, this, [this] {
        popup_->hide();
        emit openMainWindow();
    });
    connect(content_, &MenuBarView::quitApplication, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    // A click opens the popup; the context click, the panel's small menu.
    connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason != QSystemTrayIcon::Trigger) return;
        // The desktop's StatusNotifier tray keeps where its icon is to itself: the pointer that clicked is on
        // it.
        const QRect at = icon_->geometry();
        togglePopup(at.isValid() ? at
                                 : QRect(QCursor::pos() - QPoint(iconPixels, iconPixels) / 2,
                                         QSize(iconPixels, iconPixels)));
    });
    connect(menu_->addAction(QStringLiteral("Open Dormio")), &QAction::triggered, this,
            &TrayIcon::openMainWindow);
    connect(menu_->addAction(QStringLiteral("Refresh")), &QAction::triggered, this,
            [this] { store_.refresh(true); });
    menu_->addSeparator();
    connect(menu_->addAction(QStringLiteral("Quit")), &QAction::triggered, qApp, &QCoreApplication::quit,
            Qt::QueuedConnection);
    icon_->setContextMenu(menu_);
    connect(&store_, &Store::showMenuBarChanged, this, &TrayIcon::followSetting);
    connect(store_.platform().tray.get(), &PanelTray::availableChanged, this, &TrayIcon::followSetting);
    connect(&store_, &Store::liveChanged, this, &TrayIcon::followHolders);
    followHolders();
    followSetting();
}

TrayIcon::~TrayIcon() {
    delete popup_;
    delete menu_;
}

QString TrayIcon::symbolName(bool someoneHolds) {
    return someoneHolds ? "moon.haze" : "moon.zzz";
}

bool TrayIcon::isShown() const {
    return icon_->isVisible();
}

void TrayIcon::followSetting() {
    icon_->setVisible(store_.showMenuBar() && store_.platform().tray->available().value_or(false));
    if (!icon_->isVisible()) popup_->hide();
}

void TrayIcon::followHolders() {
    const QString symbol = symbolName(!store_.noteworthy().empty());
    if (symbol == symbol_) return;
    symbol_ = symbol;
    drawIcon();
}

// The panel may be light or dark whatever the app's appearance, and tells us neither: a white moon with a
// dark rim reads on both. Desktops that recolour mask icons to their panel's ink take it as one.
QIcon TrayIcon::moon(const QString& symbol) {
    QIcon icon;
    for (const int scale : {1, 2}) {
        QPixmap pixmap(iconPixels * scale, iconPixels * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape =
            Symbols::outline(QRectF(1, 1, iconPixels - 2, iconPixels - 2), symbol.toStdString());
        painter.strokePath(shape, QPen(QColor(0, 0, 0, 150), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.fillPath(shape, Qt::white);
        painter.end();
        icon.addPixmap(pixmap);
    }
    icon.setIsMask(true);
    return icon;
}

void TrayIcon::drawIcon() {
    icon_->setIcon(moon(symbol_));
}

void TrayIcon::togglePopup(QRect icon) {
    const QScreen* screen = QGuiApplication::screenAt(icon.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    togglePopup([&](QSize card) {
        return PopupPlace::atIcon(icon, card, screen->geometry(), screen->availableGeometry());
    });
}

void TrayIcon::togglePopupBeside(const QWidget& window) {
    const QRect room = window.screen()->availableGeometry();
    togglePopup([&](QSize card) {
        return PopupPlace::besideWindow(window.frameGeometry(), window.geometry().top(), card, room);
    });
}

void TrayIcon::togglePopup(const std::function<QPoint(QSize card)>& place) {
    if (popup_->isVisible()) {
        popup_->hide();
        return;
    }
    popup_->setBlended(Compositor::blendsWindows());
    // Laid out before it is placed, on the first show as on every other: the card's size is its content's.
    popup_->layOut();
    popup_->moveCard(place(popup_->card().size()));
    popup_->show();
}

} // namespace dormio
