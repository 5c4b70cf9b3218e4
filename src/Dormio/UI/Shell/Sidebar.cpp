#include "Dormio/UI/Shell/Sidebar.h"

#include "Dormio/Core/Store.h"
#include "Dormio/UI/Kit/FocusRing.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Kit/Theme.h"
#include "Dormio/UI/Shell/SidebarFooter.h"
#include "Dormio/UI/Shell/SidebarRow.h"

#include <QPainter>
#include <QVBoxLayout>

namespace dormio {

namespace {

constexpr int sectionGap = 14;

} // namespace

Sidebar::Sidebar(Store& store, QWidget* parent)
    : QWidget(parent), store_(store), footer_(new SidebarFooter(store)) {
    setMinimumWidth(minimumWidth);
    setMaximumWidth(maximumWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Theme::Space::margins(Theme::Space::ms, Theme::Space::m, Theme::Space::ms, 0));
    layout->setSpacing(int(Theme::Space::xxs));
    for (Page page : Pages::allCases) {
        auto* row = new SidebarRow(page);
        connect(row, &SidebarRow::clicked, this, [this, page] { store_.go(page); });
        rows_.push_back(row);
        if (page == Page::now) {
            layout->addSpacing(sectionGap);
            auto* header = new Label(QStringLiteral("Live"), Theme::Typo::sectionLabel(), Theme::ink3);
            auto* indented = new QHBoxLayout;
            indented->setContentsMargins(Theme::Space::margins(Theme::Space::s, 0, 0, Theme::Space::xs));
            indented->addWidget(header);
            layout->addLayout(indented);
        }
        if (page == Page::settings) layout->addSpacing(sectionGap);
        layout->addWidget(row);
    }
    layout->addStretch(1);
    // The footer stays at the foot, 14 px in from the sides and 12 px above the bottom edge.
    auto* foot = new QVBoxLayout;
    foot->setContentsMargins(Theme::Space::margins(Theme::Space::xs, 0, Theme::Space::xs, Theme::Space::m));
    foot->addWidget(footer_);
    layout->addLayout(foot);

    connect(&store_, &Store::pageChanged, this, &Sidebar::showPage);
    connect(&store_, &Store::liveChanged, this, &Sidebar::showHolders);
    showPage();
    showHolders();
}

SidebarRow* Sidebar::row(Page page) const {
    for (SidebarRow* row : rows_)
        if (row->page() == page) return row;
    return nullptr;
}

Page Sidebar::selected() const {
    for (SidebarRow* row : rows_)
        if (row->selected()) return row->page();
    return store_.page();
}

// The sidebar holds the keyboard focus as a list does, on its selected row: a page changed from the menu
// or by a shortcut while a row has the focus takes the focus (and its ring, if it showed one) along.
void Sidebar::showPage() {
    SidebarRow* focused = nullptr;
    for (SidebarRow* row : rows_) {
        row->setSelected(row->page() == store_.page());
        if (row->hasFocus()) focused = row;
    }
    if (!focused || focused->selected()) return;
    const auto* ring = focused->findChild<FocusRing*>(QString(), Qt::FindDirectChildrenOnly);
    FocusRing::passFocus(row(store_.page()), ring && ring->shown());
}

void Sidebar::showHolders() {
    const size_t holders = store_.holderNames().size();
    row(Page::now)->setBadge(holders > 0 ? std::optional(int(holders)) : std::nullopt);
}

void Sidebar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(Theme::panel));
}

} // namespace dormio
