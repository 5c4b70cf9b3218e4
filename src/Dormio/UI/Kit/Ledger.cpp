/*
 * Lays out the four-column ledger and builds its header, rows and shared cells. LedgerColumns is a
 * custom QLayout that keeps up to four items in slot order and places them on the grid that
 * columns() derives from the width it is given. LedgerHeader and LedgerRow each build one, so
 * titles and cells use the same column positions. A row puts its grid on an inner cells_ widget
 * pinned to the row's bottom edge above a 1 px hairline. It scales its own height and opacity by
 * presence_, which appear() and disappear() animate.
 */
#include "Dormio/UI/Kit/Ledger.h"

#include "Dormio/UI/Kit/HolderGlyph.h"
#include "Dormio/UI/Kit/RowHover.h"
#include "Dormio/UI/Kit/Text.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <cmath>

namespace dormio {

LedgerColumns::LedgerColumns(QWidget* process, QWidget* reason, QWidget* held, QWidget* action,
                             QWidget* parent)
    : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
    // A missing cell becomes an empty spacer, so item i always sits in slot i and the Slot enum
    // can index items_ directly.
    for (QWidget* cell : {process, reason, held, action}) {
        if (cell)
            addWidget(cell);
        else
            addItem(new QSpacerItem(0, 0));
    }
}

// Deleting a layout item does not delete its widget, so this frees only the items and spacers; the
// cells stay with their parent widget.
LedgerColumns::~LedgerColumns() {
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

// If spacing is 12 and padding 4, fixedWidth is 418. At width 600 the reason column gets 182:
// process at x 4, reason at 226, held at 420, action at 508, ending at 596. Below 418 the reason
// column is 0 wide and the later columns run past the width.
std::array<LedgerColumns::Column, 4> LedgerColumns::columns(qreal width) {
    const qreal reasonWidth = std::max<qreal>(width - fixedWidth, 0);
    std::array<Column, 4> columns;
    columns[process] = {padding, processWidth, Qt::AlignLeading};
    columns[reason] = {columns[process].x + processWidth + spacing, reasonWidth, Qt::AlignLeading};
    columns[held] = {columns[reason].x + reasonWidth + spacing, heldWidth, Qt::AlignTrailing};
    columns[action] = {columns[held].x + heldWidth + spacing, actionWidth, Qt::AlignTrailing};
    return columns;
}

void LedgerColumns::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* LedgerColumns::itemAt(int index) const {
    // QList::value gives nullptr past the end, which is how QLayout callers find the end of the
    // items.
    return items_.value(index);
}

QLayoutItem* LedgerColumns::takeAt(int index) {
    // An out-of-range index yields nullptr rather than failing, which is what ends the
    // destructor's loop.
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int LedgerColumns::count() const {
    return int(items_.size());
}

std::array<QRect, 4> LedgerColumns::cells(const QRect& rect) const {
    std::array<QRect, 4> frames;
    const auto grid = columns(rect.width());
    // Only the first four items get frames; with fewer items the remaining frames stay empty
    // rectangles.
    for (int i = 0; i < std::min<int>(count(), 4); ++i) {
        QLayoutItem* item = items_[i];
        const Column& column = grid[size_t(i)];
        const int columnWidth = int(std::lround(column.width));
        const bool fills = item->expandingDirections() & Qt::Horizontal;
        // An expanding cell fills its column; any other cell gets its preferred width, capped at
        // the column's.
        const int width = fills ? columnWidth : std::min(item->sizeHint().width(), columnWidth);
        // A height-for-width cell is measured at the width it will actually get, then capped at
        // the content height and centred vertically in it.
        const int height = std::min(rect.height(), item->hasHeightForWidth() ? item->heightForWidth(width)
                                                                             : item->sizeHint().height());
        // For a trailing column the spare width shifts the cell right. For example, a 50 px cell
        // in the 76 px held column starts 26 px into the column.
        const int free = columnWidth - width;
        const int x =
            rect.x() + int(std::lround(column.x)) + (column.alignment & Qt::AlignTrailing ? free : 0);
        frames[size_t(i)] = QRect(x, rect.y() + (rect.height() - height) / 2, width, height);
    }
    return frames;
}

// Measures each cell exactly as cells() will size it, so the height asked for matches the height
// placed; the row is as tall as its tallest cell.
int LedgerColumns::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const auto grid = columns(width - margins.left() - margins.right());
    int height = 0;
    for (int i = 0; i < std::min<int>(count(), 4); ++i) {
        QLayoutItem* item = items_[i];
        const int columnWidth = int(std::lround(grid[size_t(i)].width));
        const int cellWidth = item->expandingDirections() & Qt::Horizontal
                                  ? columnWidth
                                  : std::min(item->sizeHint().width(), columnWidth);
        height = std::max(height, item->hasHeightForWidth() ? item->heightForWidth(cellWidth)
                                                            : item->sizeHint().height());
    }
    return height + margins.top() + margins.bottom();
}

QSize LedgerColumns::sizeHint() const {
    const QMargins margins = contentsMargins();
    // The preferred width is the fixed columns plus whatever the reason cell would like.
    const int reasonWidth = count() > reason ? items_[reason]->sizeHint().width() : 0;
    const int width = int(fixedWidth) + reasonWidth + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize LedgerColumns::minimumSize() const {
    const QMargins margins = contentsMargins();
    // At the minimum the reason column may shrink to nothing, so only the fixed columns count.
    const int width = int(fixedWidth) + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

void LedgerColumns::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    // Cells are placed inside the margins. This is how the header's bottom margin leaves room for
    // its rule.
    const auto frames = cells(rect.marginsRemoved(contentsMargins()));
    for (int i = 0; i < std::min<int>(count(), 4); ++i)
        items_[i]->setGeometry(frames[size_t(i)]);
}

LedgerHeader::LedgerHeader(const QStringList& columns, QWidget* parent) : QWidget(parent) {
    std::array<Kicker*, 4> titles;
    // columns.value returns an empty string for a missing title, so a short list still yields four
    // Kickers.
    for (int i = 0; i < 4; ++i)
        titles[size_t(i)] = new Kicker(columns.value(i), Theme::ink3);
    auto* grid = new LedgerColumns(titles[0], titles[1], titles[2], titles[3], this);
    // Room under the titles, then the hairline.
    grid->setContentsMargins(Theme::Space::margins(0, 0, 0, Theme::Space::sm + Theme::Space::hair));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QStringList LedgerHeader::titles() const {
    QStringList titles;
    // Every item is a Kicker because the constructor passes four non-null ones, so the cast holds.
    for (int i = 0; i < layout()->count(); ++i)
        titles << static_cast<Kicker*>(layout()->itemAt(i)->widget())->text();
    return titles;
}

void LedgerHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The rule fills the bottom pixel row, inside the room the grid's bottom margin leaves.
    painter.fillRect(QRectF(0, height() - 1, width(), 1), QColor(Theme::ruleStrong));
}

LedgerRow::LedgerRow(QWidget* process, QWidget* reason, QWidget* held, QWidget* action, QWidget* parent)
    : QWidget(parent), cells_(new QWidget(this)), presence_(this, 1, [this](qreal p) { showPresence(p); }) {
    auto* grid = new LedgerColumns(process, reason, held, action, cells_);
    grid->setContentsMargins(Theme::Space::margins(0, Theme::Space::s));
    // The hover is attached to cells_, not to the row, so its wash never covers the hairline.
    hover_ = RowHover::attach(cells_);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Without this flag, parent layouts would not call heightForWidth and the row could not shrink
    // while animating.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int LedgerRow::heightForWidth(int width) const {
    const int full = cells_->heightForWidth(width) + 1; // the cells and the hairline
    // For example, 40 px cells give a full height of 41. At presence 0.5 that is ceil(20.5) = 21,
    // and at 1 it is 41. The small epsilon keeps a product a hair over a whole number from
    // rounding up one more pixel.
    return int(std::ceil(full * presence_.value() - 1e-6));
}

QSize LedgerRow::sizeHint() const {
    const int width = cells_->sizeHint().width();
    return {width, heightForWidth(width)};
}

QSize LedgerRow::minimumSizeHint() const {
    const int width = cells_->minimumSizeHint().width();
    return {width, heightForWidth(width)};
}

// The cells keep their full height, standing on the row's bottom edge, so a row that is still coming in
// shows only its lower part, as if it slid down from behind its top edge.
void LedgerRow::placeCells() {
    const int cellsHeight = cells_->heightForWidth(width());
    // When the row is shorter than its cells, y goes negative. For example, a 21 px row over 40 px
    // cells puts them at y -20, so their top is clipped.
    cells_->setGeometry(0, height() - 1 - cellsHeight, width(), cellsHeight);
}

void LedgerRow::resizeEvent(QResizeEvent*) {
    placeCells();
}

// A cell that changes its size asks its row to measure again.
bool LedgerRow::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        // updateGeometry makes the parent layout ask for the new height; placeCells refits the
        // cells at once at the current size.
        updateGeometry();
        placeCells();
    }
    return QWidget::event(event);
}

void LedgerRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRectF(0, height() - 1, width(), 1), QColor(Theme::rule));
}

void LedgerRow::appear(const Motion::Curve& curve) {
    // The jump to 0 comes first so the row starts collapsed even if it was already fully shown.
    presence_.jumpTo(0);
    presence_.animateTo(1, curve);
}

void LedgerRow::disappear(const Motion::Curve& curve) {
    // The row deletes itself only after presence reaches 0.
    presence_.animateTo(0, curve, [this] { deleteLater(); });
}

void LedgerRow::showPresence(qreal presence) {
    if (presence >= 1) {
        // A fully present row drops the opacity effect, so a settled row paints without one.
        setGraphicsEffect(nullptr);
    } else {
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
        // One effect is made on the first frame below 1 and reused for the rest of the animation.
        if (!fade) setGraphicsEffect(fade = new QGraphicsOpacityEffect(this));
        fade->setOpacity(std::clamp<qreal>(presence, 0, 1));
    }
    // The row's height follows presence, so every frame asks the parent layout to measure again.
    updateGeometry();
}

namespace LedgerCells {

QWidget* holder(const std::optional<std::string>& path, const std::string& process, const QString& name,
                Qt::TextElideMode elide) {
    // The cell is made without a parent; whoever takes it into a layout gives it one.
    auto* cell = new QWidget;
    auto* line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(int(Theme::Space::s));
    line->addWidget(new HolderGlyph(path, process, 16), 0, Qt::AlignVCenter);
    auto* shown = new Label(name, Theme::Typo::bodyStrong(), Theme::ink);
    shown->setElide(elide);
    // The glyph keeps its size while the name gets stretch 1, so the name takes the remaining
    // width and is the part that elides.
    line->addWidget(shown, 1, Qt::AlignVCenter);
    return cell;
}

QWidget* twoLines(QWidget* first, QWidget* second) {
    auto* cell = new QWidget;
    auto* lines = new QVBoxLayout(cell);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(int(Theme::Space::hair));
    lines->addWidget(first);
    lines->addWidget(second);
    return cell;
}

Label* word(const QString& text, const QString& tooltip) {
    auto* word = new Label(text, Theme::Typo::fine(), Theme::ink3);
    word->setToolTip(tooltip);
    return word;
}

Label* partOfSystem(bool onLinux) {
    if (onLinux)
        return word(QStringLiteral("system"),
                    QStringLiteral("Part of the system \u2014 it lets go on its own"));
    return word(QStringLiteral("macOS"), QStringLiteral("Part of macOS \u2014 it lets go on its own"));
}

} // namespace LedgerCells

} // namespace dormio
