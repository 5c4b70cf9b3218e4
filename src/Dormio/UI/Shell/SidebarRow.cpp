#include "Dormio/UI/Shell/SidebarRow.h"

#include "Dormio/UI/Kit/FocusRing.h"
#include "Dormio/UI/Kit/RowHover.h"
#include "Dormio/UI/Kit/Shapes.h"
#include "Dormio/UI/Kit/Symbols.h"
#include "Dormio/UI/Kit/Theme.h"
#include "Dormio/UI/Shell/PageLabels.h"
#include "OstrelKit/Capture/DemoAnchors.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace dormio {

namespace {

constexpr qreal inset = Theme::Space::s; // of the symbol and the badge from the row's ends
constexpr qreal titleLeading = 32;       // the title's left edge, past the symbol

// The selected row's accent is too near the rose for the count to be read on it (1.8 : 1 on the dark
// appearance's lilac, 3.4 : 1 on the light one's indigo). There the count sits in a well of the dark
// appearance's paper, on which the rose reads at 5 : 1 in light and 7 : 1 in dark.
constexpr DynamicColor badgeWell = Color::dynamic(Theme::paper.dark, Theme::paper.dark);
constexpr qreal wellPadding = 5; // of the digits from the well's ends
constexpr qreal wellHeight = 18;

} // namespace

SidebarRow::SidebarRow(Page page, QWidget* parent)
    : QAbstractButton(parent), page_(page), badgeOpacity_(this), badgeChange_(this) {
    setText(PageLabels::title(page));
    // The scripted demo clicks the rows by these names.
    demoAnchor(this,
               QStringLiteral("side-") + QString::fromUtf8(rawValue(page).data(), rawValue(page).size()));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FocusRing::attach(this, Theme::Radius::control);
    // A click puts the focus on the row, as on a list, and takes the keyboard's ring off the row it left.
    setFocusPolicy(Qt::StrongFocus);
    RowHover::attach(this);
}

const Font& SidebarRow::badgeFont() {
    return Theme::Typo::detailBold();
}

void SidebarRow::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

void SidebarRow::setBadge(std::optional<int> count) {
    if (count == badge_) return;
    const QString before = badgeText_;
    badge_ = count;
    const Motion::Curve curve = Motion::unlessReduced(Motion::snappy());
    if (count) {
        badgeText_ = QString::number(*count);
        if (badgeOpacity_.target() > 0) badgeChange_.start(before, TextTransition::numeric, curve);
    }
    badgeOpacity_.animateTo(count ? 1 : 0, curve);
    update();
}

QSize SidebarRow::sizeHint() const {
    return {int(titleLeading + Theme::Typo::body().width(text()) + 40), height};
}

void SidebarRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    if (selected_) Shapes::fill(painter, frame, Theme::Radius::control, Theme::indigo);

    const QColor label = selected_ ? QColor(Theme::white) : QColor(Theme::ink);
    const QColor symbol = selected_ ? QColor(Theme::white) : QColor(Theme::indigo);
    const qreal middle = frame.height() / 2;
    Symbols::paint(painter, QRectF(inset, middle - symbolSize / 2.0, symbolSize, symbolSize),
                   PageLabels::symbol(page_), symbol);

    const Font& font = Theme::Typo::body();
    const qreal baseline = middle + (font.ascent() - font.descent()) / 2;
    // The well the count sits in on the selected row; elsewhere the count stands where it would be.
    QRectF well;
    if (badgeOpacity_.value() > 0) {
        const Font& badge = badgeFont();
        const qreal digits = badge.width(badgeText_);
        const qreal width = std::max(digits + 2 * wellPadding, wellHeight); // a round well for one digit
        well =
            QRectF(frame.width() - inset + wellPadding - width, middle - wellHeight / 2, width, wellHeight);
        painter.save();
        painter.setOpacity(badgeOpacity_.value());
        if (selected_) {
            QPainterPath shape;
            shape.addRoundedRect(well, wellHeight / 2, wellHeight / 2);
            painter.fillPath(shape, QColor(badgeWell));
            painter.setClipPath(shape); // the rolling digits come and go at the well's edges
        }
        painter.setPen(QColor(Theme::rose));
        badgeChange_.draw(painter, badge, {well.center().x() - digits / 2, baseline}, badgeText_);
        painter.restore();
    }
    painter.setPen(label);
    // Room for the well is kept on every row, so a title is cut the same whether its row is selected or not.
    const qreal room =
        (well.isEmpty() ? frame.width() - inset : well.left() - Theme::Space::sm) - titleLeading;
    font.draw(painter, {titleLeading, baseline}, font.elided(text(), Qt::ElideRight, room));
}

} // namespace dormio
