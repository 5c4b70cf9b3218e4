#include "Dormio/UI/Shell/SettingsWindow.h"

#include "Dormio/UI/Kit/ControlLook.h"
#include "Dormio/UI/Kit/Headers.h"
#include "Dormio/UI/Kit/ScrollBars.h"
#include "Dormio/UI/Kit/Symbols.h"
#include "Dormio/UI/Kit/Theme.h"
#include "Dormio/UI/Kit/ViewSymbols.h"
#include "Dormio/UI/Pages/SettingsForm.h"
#include "OstrelKit/Windows/UpdateSettingsRows.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>

namespace dormio {

namespace {

constexpr int tabIconSize = 16;

// The paper every page of the window stands on.
class Paper : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(Theme::paper)); }
};

} // namespace

SettingsWindow::SettingsWindow(Store& store, bool single, Updater& updater, QWidget* parent)
    : QWidget(parent) {
    // The platform adds the app's name, as to every window's title: "Settings — Dormio".
    setWindowTitle(QStringLiteral("Settings"));
    // "Show Welcome Again" closes the key window whose name holds "Settings".
    setObjectName(QStringLiteral("Settings"));
    setFixedSize(fixedSize);
    // File › Close Window's key closes it, as it closes the main window.
    connect(new QShortcut(QKeySequence::Close, this), &QShortcut::activated, this, &QWidget::close);
    // The paper also shows beside the tabs.
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (single) {
        layout->addWidget(formContent(store));
        return;
    }
    tabs_ = new QTabWidget(this);
    tabs_->setDocumentMode(true);
    ControlLook::adopt(tabs_->tabBar());
    tabs_->addTab(formContent(store), QStringLiteral("General"));
    tabs_->addTab(updatesContent(updater), QStringLiteral("Updates"));
    layout->addWidget(tabs_);
    showTabIcons();
    connect(ThemeEvents::instance(), &ThemeEvents::appearanceChanged, this, &SettingsWindow::showTabIcons);
}

// Escape closes it, as it closes About and Software Update: an Escape its controls leave unused, so that one
// that closes an open menu closes only the menu.
void SettingsWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The symbols are pictures in the appearance's ink, drawn again when the appearance changes.
void SettingsWindow::showTabIcons() {
    tabs_->setTabIcon(0, Symbols::icon(ViewSymbols::settingsTab, Theme::ink, tabIconSize));
    tabs_->setTabIcon(1, Symbols::icon(ViewSymbols::updatesTab, Theme::ink, tabIconSize));
}

QScrollArea* SettingsWindow::formContent(Store& store) {
    auto* page = new Paper;
    auto* inset = new QVBoxLayout(page);
    const int padding = int(Theme::Space::l);
    inset->setContentsMargins(padding, padding, padding, padding);
    form_ = new SettingsForm(store, false);
    inset->addWidget(form_);
    inset->addStretch(1);

    scroll_ = new QScrollArea;
    ScrollBars::makeColumn(scroll_);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setWidget(page);
    return scroll_;
}

// The kit's update rows, as the one section of this tab.
QWidget* SettingsWindow::updatesContent(Updater& updater) {
    auto* page = new Paper;
    auto* inset = new QVBoxLayout(page);
    const int padding = int(Theme::Space::l);
    inset->setContentsMargins(padding, padding, padding, padding);
    auto* rows = new UpdateSettingsRows(updater);
    // The app's own switch, as a grouped form's setting shows, and its button.
    ControlLook::adoptAsSwitch(rows->automatic());
    ControlLook::adopt(rows->checkNow());
    inset->addWidget(rows);
    inset->addStretch(1);
    return page;
}

} // namespace dormio
