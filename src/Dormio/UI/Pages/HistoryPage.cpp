/*
 * Builds a scrolling page whose centred column holds a header with a 7/30 span picker and, under
 * it, one body: an empty state, or the averages row and an actogram. `follow` is the single path
 * that refreshes the page. It works out the effective span (a demo override beats the user's
 * pick), filters the store's nights to it, and returns early when the nights, the default night ID
 * and the span all match what was last built. Otherwise it snapshots the visible part of the old
 * body, deletes the old body and any running fade, inserts the new body, and starts a `CrossFade`
 * from the snapshot. The accessor pointers are reset first and are set again only by the builder
 * that makes their widget.
 */
#include "Dormio/UI/Pages/HistoryPage.h"

#include "Dormio/Core/Store.h"
#include "Dormio/UI/Charts/ChartCanvas.h"
#include "Dormio/UI/Charts/RestTrend.h"
#include "Dormio/UI/Kit/CrossFade.h"
#include "Dormio/UI/Kit/EmptyState.h"
#include "Dormio/UI/Kit/Figures.h"
#include "Dormio/UI/Kit/Headers.h"
#include "Dormio/UI/Kit/Panel.h"
#include "Dormio/UI/Kit/ScrollBars.h"
#include "Dormio/UI/Kit/SegmentedPicker.h"
#include "Dormio/UI/Kit/ShownPixels.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Kit/Theme.h"
#include "Dormio/UI/Pages/Actogram.h"
#include "Dormio/UI/Pages/HistoryTexts.h"
#include "Dormio/UI/Pages/SourceTexts.h"
#include "DormioKit/Fmt.h"
#include "DormioKit/NightSummary.h"
#include "OstrelKit/Capture/DemoAnchors.h"

#include <QBoxLayout>
#include <QPainter>
#include <QScrollArea>

namespace dormio {

namespace {

// Fixed sizes in points for the picker and for the trend sparkline.
constexpr qreal pickerWidth = 170;
constexpr qreal trendWidth = 180;
constexpr qreal trendHeight = 30;
// The rest trend needs a few nights to say anything.
constexpr std::size_t trendFrom = 3;

// Wraps `child` with only top and bottom padding, with no sides and no spacing.
QWidget* bare(QWidget* child, int top, int bottom) {
    auto* holder = new QWidget;
    auto* stack = new QVBoxLayout(holder);
    stack->setContentsMargins(0, top, 0, bottom);
    stack->setSpacing(0);
    stack->addWidget(child);
    return holder;
}

} // namespace

HistoryPage::HistoryPage(Store& store, QWidget* parent) : QWidget(parent), store_(store) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea;
    ScrollBars::makeColumn(scroll_);
    // With the viewport and canvas unfilled, the page's own `paintEvent` provides the background.
    scroll_->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll_);

    // The column keeps to 1180 points and stands centred on wider windows.
    auto* canvas = new QWidget;
    auto* centring = new QHBoxLayout(canvas);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->setSpacing(0);
    auto* column = new QWidget;
    column->setMaximumWidth(int(maxWidth));
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The column takes all the width up to its maximum; only what is left goes to the margins.
    centring->addStretch(0);
    centring->addWidget(column, 1);
    centring->addStretch(0);
    column_ = new QVBoxLayout(column);
    const int side = int(Theme::Space::xxl), end = int(Theme::Space::xl);
    column_->setContentsMargins(side, end, side, end);
    column_->setSpacing(int(Theme::Space::xl));
    // An empty kicker to start with; `follow` sets the real one from the shown nights.
    header_ = new PageHeader(HistoryTexts::kicker({}), QStringLiteral("History"), spanPicker());
    column_->addWidget(header_);
    // The body is later inserted at index 1, between the header and this stretch, so the stretch
    // keeps the content at the top.
    column_->addStretch(1);
    scroll_->setWidget(canvas);
    // The page's own paper shows through: the scroll area would fill its content with Qt's window colour.
    canvas->setAutoFillBackground(false);

    // Both the nights and a demo span change go through `follow`, whose comparison drops calls
    // that change nothing.
    connect(&store_, &Store::nightsChanged, this, [this] { follow(); });
    connect(&store_.dormioDemo(), &DormioDemo::demoHistorySpanChanged, this, [this] { follow(); });
    connect(&store_, &Store::dataSourcesChanged, this, [this] {
        // Source changes only rewrite the empty state's message in place, without rebuilding the
        // body.
        if (emptyState_) emptyState_->message()->setText(SourceTexts::noHistoryYet(store_.dataSources()));
    });
    follow();
}

QWidget* HistoryPage::spanPicker() {
    // Each segment carries its span as its value, so a pick hands 7 or 30 straight to `pick`.
    picker_ = new SegmentedPicker(
        {{QStringLiteral("7 nights"), spans[0]}, {QStringLiteral("30 nights"), spans[1]}}, pickerWidth);
    picker_->setToolTip(QStringLiteral("How many nights to show"));
    picker_->onPick([this](int span) { pick(span); });
    // The demo clicks the "30 nights" half by this clear area over it, which lets every click through.
    auto* thirty = new QWidget(picker_);
    thirty->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The overlay takes the second segment's rectangle once, at construction.
    thirty->setGeometry(picker_->segment(1).toRect());
    demoAnchor(thirty, QStringLiteral("span30"));
    return picker_;
}

std::vector<Night> HistoryPage::shownNights(const std::vector<Night>& nights, int span) {
    std::vector<Night> finished;
    for (const Night& night : nights)
        if (!night.inProgress) finished.push_back(night);
    // A negative span keeps every finished night; with 10 finished and a span of 7, the first 3
    // are erased, leaving the newest 7.
    if (span >= 0 && finished.size() > std::size_t(span))
        finished.erase(finished.begin(), finished.end() - span);
    return finished;
}

int HistoryPage::effectiveSpan() const {
    // A demo span, while one is set, wins over the user's pick.
    return store_.dormioDemo().demoHistorySpan().value_or(span_);
}

void HistoryPage::pick(int span) {
    // Clears the demo override so `effectiveSpan` falls back to the span just picked.
    store_.dormioDemo().setDemoHistorySpan(std::nullopt);
    span_ = span;
    follow();
}

void HistoryPage::follow() {
    const int span = effectiveSpan();
    // The picker follows the effective span, so a demo override shows on it too.
    picker_->setSelection(span);
    std::vector<Night> shown = shownNights(store_.nights(), span);
    std::optional<std::string> defaultID = store_.defaultNightID();
    // The rows follow the span as well as the nights: their height is the span's.
    if (built_ && shown == shown_ && defaultID == defaultID_ && span == shownSpan_) return;
    // Only a rebuild after the first one can fade, since the first has no old body.
    const bool replacing = built_;
    built_ = true;
    shown_ = std::move(shown);
    defaultID_ = std::move(defaultID);
    shownSpan_ = span;

    header_->setKicker(HistoryTexts::kicker(shown_));
    // The old body is deleted below, so every pointer into it is cleared first; the builders set
    // again only the ones they make.
    emptyState_ = nullptr;
    actogram_ = nullptr;
    figures_.clear();
    trend_ = nullptr;
    // A hidden page takes no snapshot; the empty rectangle then skips both the pixmap and the
    // fade.
    const QRect outgoingArea = replacing && isVisible() ? shownBodyArea() : QRect();
    // The old body as it shows now, a cross-fade under way included.
    const QPixmap outgoing = outgoingArea.isEmpty() ? QPixmap() : shownPixels(column(), outgoingArea);
    // `fade_` is a `QPointer`, so it is null if the fade has already gone, and deleting null does
    // nothing.
    delete fade_;
    delete body_;
    body_ = shown_.empty() ? emptyBody() : nightsBody();
    // Index 1 places the body right after the header and before the trailing stretch.
    column_->insertWidget(1, body_);
    // At once, not at the event loop's next turn, so the cross-fade's second frame has it to show.
    body_->show();
    if (outgoing.isNull()) return;
    // Lays out the column now so the new body has its geometry before the fade is built over it.
    column_->activate();
    fade_ = new CrossFade(body_, outgoing, outgoingArea.topLeft());
}

QWidget* HistoryPage::column() const {
    return column_->parentWidget();
}

QRect HistoryPage::shownBodyArea() const {
    const QWidget* viewport = scroll_->viewport();
    // Maps the viewport's origin into column coordinates and intersects its rectangle with the
    // body's, giving only the on-screen part of the body when the page is scrolled.
    return body_->geometry() & QRect(column()->mapFrom(viewport, QPoint(0, 0)), viewport->size());
}

QWidget* HistoryPage::emptyBody() {
    emptyState_ = new EmptyState(QStringLiteral("Actogram empty"), QStringLiteral("No history yet"),
                                 SourceTexts::noHistoryYet(store_.dataSources()),
                                 QStringLiteral("Read the Power Log Again"),
                                 [store = &store_] { store->refresh(true); });
    const int pad = int(Theme::Space::s);
    return new Panel(std::nullopt, std::nullopt, Theme::Space::l, bare(emptyState_, pad, pad));
}

QWidget* HistoryPage::nightsBody() {
    auto* body = new QWidget;
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(int(Theme::Space::xl));
    // The row is left out when there are no averages to show.
    if (QWidget* row = figuresRow()) stack->addWidget(row);

    // Spans over 7 nights get half-height rows, 11 points instead of 22.
    const qreal rowHeight = shownSpan_ > 7 ? 11 : 22;
    actogram_ = new Actogram(store_, shown_, rowHeight);
    auto* content = new QWidget;
    auto* inside = new QVBoxLayout(content);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(0);
    inside->addWidget(actogram_);
    inside->addWidget(new ActogramLegend);
    stack->addWidget(new Panel(QStringLiteral("Actogram"),
                               QStringLiteral("one row per night \u00B7 click a row to open it"),
                               Theme::Space::l, content));
    return body;
}

QWidget* HistoryPage::figuresRow() {
    const std::optional<NightSummary::Averages> averages = NightSummary::averages(shown_);
    // No averages means no figures and no trend either.
    if (!averages) return nullptr;
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(int(Theme::Space::xxl));
    line->setAlignment(Qt::AlignBottom);
    figures_.push_back(new Figure(QString::number(averages->rest), QStringLiteral("avg rest"), Theme::ink));
    figures_.push_back(
        new Figure(QString::number(averages->wakes), QStringLiteral("wakes / night"), Theme::rose));
    // Rest and wakes are always shown; drain only when the averages carry it, so `figures_` ends
    // up with two or three entries.
    if (averages->drain)
        figures_.push_back(new Figure(QString::fromStdString(Fmt::drop(*averages->drain)),
                                      QStringLiteral("drain / night"), Theme::ink));
    for (Figure* figure : figures_)
        line->addWidget(figure, 0, Qt::AlignBottom);
    // The expanding spacer pushes the trend block to the trailing edge.
    line->addSpacerItem(
        new QSpacerItem(int(Theme::Space::l), 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // With fewer than `trendFrom` nights, `trend_` stays null.
    if (shown_.size() >= trendFrom) {
        std::vector<int64_t> scores;
        for (const Night& night : shown_)
            scores.push_back(night.score());
        auto* block = new QWidget;
        auto* stack = new QVBoxLayout(block);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(int(Theme::Space::xs));
        stack->addWidget(new Kicker(QStringLiteral("Rest trend"), Theme::ink3), 0, Qt::AlignTrailing);
        // `scores` is captured by value, so the painter keeps its own copy after this function
        // returns.
        trend_ = new ChartCanvas([scores](QPainter& painter, QSizeF size, const CanvasPalette& palette) {
            RestTrend::paint(painter, size, scores, palette);
        });
        trend_->setFixedSize(int(trendWidth), int(trendHeight));
        trend_->setAccessibleName(QStringLiteral("Rest trend"));
        trend_->setAccessibleDescription(RestTrend::accessibleValue(scores));
        stack->addWidget(trend_, 0, Qt::AlignTrailing);
        line->addWidget(block, 0, Qt::AlignBottom);
    }
    return row;
}

void HistoryPage::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), QColor(Theme::paper));
}

} // namespace dormio
