/*
 * Builds the card that shows one story item's facts over the raw log records behind it, and the
 * popup window that holds that card beside a button with an arrow pointing at it. RawPopover lays
 * out a caption, one fact line per entry of facts(), and a scrolling RecordsBox of the sorted,
 * distinct records; it paints its own panel only when it is a window itself. RawPopup owns a
 * RawPopover, and open() must run before it shows: it picks the side, places the window on the
 * screen, places the arrow and the content, then shows. One shared slot holds the open popup;
 * open() closes any other first, and closing or destroying a popup clears the slot.
 */
#include "Dormio/UI/Pages/RawPopover.h"

#include "Dormio/UI/Kit/Compositor.h"
#include "Dormio/UI/Kit/ScrollBars.h"
#include "Dormio/UI/Kit/SelectableText.h"
#include "Dormio/UI/Kit/Shapes.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Kit/Theme.h"
#include "Dormio/UI/Pages/SourceTexts.h"
#include "DormioKit/Fmt.h"
#include "DormioKit/ProcessNames.h"

#include <QBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <algorithm>

namespace dormio {

namespace {

// The arrow's width beside the card: the popup is this much wider than its content, e.g. 440 + 8 =
// 448.
constexpr qreal arrowDepth = 8;
constexpr qreal arrowHalfWidth = 8;
// The records box grows with its lines up to this height and scrolls beyond it.
constexpr int recordsHeight = 150;

QString clock(Date date) {
    return text(Fmt::clockTime(date));
}

// The rounded paper box behind the raw records, outlined with a rule.
class RecordsBox : public QScrollArea {
public:
    explicit RecordsBox(QWidget* lines) {
        ScrollBars::makeColumn(this);
        viewport()->setAutoFillBackground(false);
        setWidget(lines);
        // Taking the lines turns their fill on, which would cover the box's rounded ground and outline.
        lines->setAutoFillBackground(false);
    }

    // The width is the card's less its l margins on both sides, and the lines are asked their
    // height at that width, so wrapped records are measured as they will show; with no widget the
    // height is 0.
    QSize sizeHint() const override {
        const int content =
            widget() ? widget()->heightForWidth(int(RawPopover::cardWidth - 2 * Theme::Space::l)) : 0;
        return {int(RawPopover::cardWidth - 2 * Theme::Space::l), std::min(recordsHeight, content)};
    }

protected:
    // The rounded ground and rule go on the viewport first; the painter is scoped so it ends
    // before the base class paints.
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter painter(viewport());
            painter.setRenderHint(QPainter::Antialiasing);
            const QRectF box = viewport()->rect();
            Shapes::fill(painter, box, Theme::Radius::control, Theme::paper);
            Shapes::strokeInside(painter, box, Theme::Radius::control, Theme::rule);
        }
        QScrollArea::paintEvent(event);
    }
};

QWidget* recordLines(const QStringList& records) {
    auto* lines = new QWidget;
    auto* stack = new QVBoxLayout(lines);
    stack->setContentsMargins(Theme::Space::margins(Theme::Space::ms, Theme::Space::ms));
    stack->setSpacing(int(Theme::Space::sm));
    for (const QString& record : records)
        stack->addWidget(new SelectableText(record, Theme::Typo::note(), Theme::ink, true));
    return lines;
}

// A function-local static, so every RawPopup reads and writes the same slot; it is null while none
// is open.
RawPopup*& openPopup() {
    static RawPopup* popup = nullptr;
    return popup;
}

} // namespace

RawPopover::RawPopover(const StoryItem& item, const DataSources& sources, QWidget* parent) : QWidget(parent) {
    setFixedWidth(int(cardWidth));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(Theme::Space::margins(Theme::Space::l, Theme::Space::l));
    stack->setSpacing(int(Theme::Space::m));

    auto* header = new QVBoxLayout;
    header->setSpacing(int(Theme::Space::xs));
    // The caption joins the sources' wording with the clock time of the item's first event.
    header->addWidget(new Kicker(SourceTexts::recordKicker(sources) + clock(item.first().date), Theme::ink3));
    header->addWidget(new Label(text(item.first().label), Theme::Typo::bodyStrong(), Theme::ink));
    stack->addLayout(header);

    for (const auto& [label, value] : facts(item))
        stack->addWidget(spec(label, value));

    auto* box = new RecordsBox(recordLines(records(item)));
    // Besides the size hint, this keeps the layout from ever stretching the box past
    // recordsHeight.
    box->setMaximumHeight(recordsHeight);
    stack->addWidget(box);
}

// Times shows only for a group, and Asked by and Held by only when the first event has them;
// Lasted is always added, so there is at least one fact.
std::vector<std::pair<QString, QString>> RawPopover::facts(const StoryItem& item) {
    std::vector<std::pair<QString, QString>> facts;
    const NightEvent& first = item.first();
    if (item.isGroup()) facts.emplace_back(QStringLiteral("Times"), times(item));
    if (first.scheduledBy) facts.emplace_back(QStringLiteral("Asked by"), text(*first.scheduledBy));
    if (first.culprit)
        facts.emplace_back(QStringLiteral("Held by"), text(ProcessNames::friendly(*first.culprit)));
    facts.emplace_back(QStringLiteral("Lasted"), text(Fmt::duration(item.totalDuration(), false)));
    return facts;
}

QString RawPopover::times(const StoryItem& item) {
    const qsizetype count = qsizetype(item.events.size());
    QStringList clocks;
    // At most shownTimes clocks: with 13 events, 12 are listed and the ellipsis below marks the
    // rest.
    for (qsizetype i = 0; i < std::min<qsizetype>(count, shownTimes); ++i)
        clocks << clock(item.events[size_t(i)].date);
    QString times = QString::number(count) + QStringLiteral("\u00D7 \u00B7 ") + clocks.join(QLatin1Char(' '));
    if (count > shownTimes) times += QStringLiteral(" \u2026");
    return times;
}

QStringList RawPopover::records(const StoryItem& item) {
    QStringList records;
    for (const NightEvent& event : item.events)
        records << text(event.raw);
    // Sorting first makes the six kept the first six in text order among the distinct records;
    // fewer than six are all kept.
    records.sort();
    records.removeDuplicates();
    return records.mid(0, shownRecords);
}

QWidget* RawPopover::spec(const QString& label, const QString& value) {
    auto* pair = new QWidget;
    auto* line = new QHBoxLayout(pair);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(int(Theme::Space::ms));
    auto* caption = new Kicker(label, Theme::ink3);
    caption->setFixedWidth(64);
    auto* shown = new SelectableText(value, Theme::Typo::detail(), Theme::ink2, true);
    // On the caption's baseline: both start at the top, and the value's first line is as tall as the
    // caption's within a pixel.
    line->addWidget(caption, 0, Qt::AlignTop);
    line->addWidget(shown, 1, Qt::AlignTop);
    return pair;
}

// Inside its popup the popup draws the card, arrow and all; a popover standing alone draws its own.
void RawPopover::paintEvent(QPaintEvent*) {
    // Inside a RawPopup this widget is not a window and paints nothing, leaving the popup's card
    // to show through.
    if (!isWindow()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Shapes::fill(painter, rect(), Theme::Radius::panel, Theme::panel);
    Shapes::strokeInside(painter, rect(), Theme::Radius::panel, Theme::ruleStrong);
}

RawPopup::RawPopup(const StoryItem& item, const DataSources& sources, QWidget* anchor,
                   std::function<void()> closed)
    : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), anchor_(anchor),
      content_(new RawPopover(item, sources, this)), closed_(std::move(closed)) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Closing frees the popup; the destructor then clears the shared slot.
    setAttribute(Qt::WA_DeleteOnClose);
    // The click that closes the card must not reach the button under it, which would open it again.
    setAttribute(Qt::WA_NoMouseReplay);
}

// The slot is cleared only if it still names this popup, so deleting an older one leaves a newer
// one in place.
RawPopup::~RawPopup() {
    if (openPopup() == this) openPopup() = nullptr;
}

RawPopup* RawPopup::current() {
    return openPopup();
}

void RawPopup::open(Edge edge) {
    // The other popup's closeEvent clears the slot before this one takes it.
    if (RawPopup* other = openPopup(); other && other != this) other->close();
    openPopup() = this;

    const QSize inner = content_->sizeHint();
    const QSize whole(inner.width() + int(arrowDepth), inner.height());
    resize(whole);
    const QRect button(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
    const QRect screen = anchor_->screen() ? anchor_->screen()->availableGeometry() : QRect();
    const bool rightToLeft = anchor_->layoutDirection() == Qt::RightToLeft;
    // Trailing is to the right of the button in a left-to-right layout.
    const auto onRight = [&](Edge e) { return (e == Edge::trailing) != rightToLeft; };
    const auto fits = [&](Edge e) {
        return screen.isEmpty() || (onRight(e) ? button.right() + whole.width() <= screen.right()
                                               : button.left() - whole.width() >= screen.left());
    };
    // The requested edge stays if it fits or if the other side fits no better; it switches only
    // when it has no room and the other side has. With no known screen every side fits.
    edge_ = fits(edge) || !fits(edge == Edge::leading ? Edge::trailing : Edge::leading)
                ? edge
                : (edge == Edge::leading ? Edge::trailing : Edge::leading);

    // QRect::right() is the last pixel inside the button, so a card on the right starts one past
    // it.
    const int x = onRight(edge_) ? button.right() + 1 : button.left() - whole.width();
    int y = button.center().y() - whole.height() / 2;
    if (!screen.isEmpty())
        y = std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() - whole.height()));
    move(x, y);
    // The arrow points at the button's middle but stays clear of the rounded corners: for a window
    // 300 tall the range is from panel radius + 8 to 300 − panel radius − 8.
    arrowY_ = std::clamp<qreal>(button.center().y() - y, Theme::Radius::panel + arrowHalfWidth,
                                whole.height() - Theme::Radius::panel - arrowHalfWidth);
    // With the arrow on the left, the content moves right by the arrow's depth to leave it room.
    content_->move(onRight(edge_) ? int(arrowDepth) : 0, 0);
    // Where nothing blends the corners and the sides of the arrow with the page, they are cut out rather
    // than left black.
    if (Compositor::blendsWindows())
        clearMask();
    else
        setMask(QRegion(shape().toFillPolygon().toPolygon()));
    show();
}

QRectF RawPopup::card() const {
    // The arrow's side is read back from where open() put the content; before open() the content
    // sits at 0, so the arrow is on the right.
    const bool arrowLeft = content_->x() > 0;
    return QRectF(arrowLeft ? arrowDepth : 0, 0, width() - arrowDepth, height());
}

QPainterPath RawPopup::shape() const {
    const QRectF body = card();
    const bool arrowLeft = body.left() > 0;
    // The arrow's base sits one pixel inside the card so the united shape has no seam between
    // them.
    const qreal base = arrowLeft ? body.left() + 1 : body.right() - 1;
    const qreal tip = arrowLeft ? 0 : width();
    QPainterPath arrow;
    arrow.moveTo(base, arrowY_ - arrowHalfWidth);
    arrow.lineTo(tip, arrowY_);
    arrow.lineTo(base, arrowY_ + arrowHalfWidth);
    arrow.closeSubpath();
    return Shapes::continuousRect(body, Theme::Radius::panel).united(arrow);
}

void RawPopup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath outline = shape();
    // A cut-out card has no half-covered pixels at its rim to blend: each pixel it keeps is filled whole.
    if (!mask().isEmpty()) painter.fillRect(rect(), QColor(Theme::panel));
    painter.fillPath(outline, QColor(Theme::panel));
    painter.strokePath(outline, Shapes::pen(Theme::ruleStrong, 1));
}

void RawPopup::closeEvent(QCloseEvent* event) {
    if (openPopup() == this) openPopup() = nullptr;
    QWidget::closeEvent(event);
    // closed_ is emptied before it is called, so the callback runs at most once even if another
    // close event comes.
    if (closed_) std::exchange(closed_, nullptr)();
}

} // namespace dormio
