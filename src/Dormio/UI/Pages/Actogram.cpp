/*
 * Builds the History page's list of nights. It has a header row with the "Night of" title, an hour
 * ruler and the figure column titles, then one ActogramLine per night. Every row shares the date
 * width, the figureColumns boxes and one span, so all bars use the same time scale. A row works
 * out its label and four figures once, in its constructor, and paintEvent only draws them. The
 * highlight follows either the pointer or the store's demo hover night: the Actogram passes the
 * store's change signal to every row, and a row animates only if its state flipped. ActogramLegend
 * draws the swatches and the last-night mark on its own.
 */
#include "Dormio/UI/Pages/Actogram.h"

#include "Dormio/Core/Clock.h"
#include "Dormio/Core/Store.h"
#include "Dormio/UI/Charts/ActogramRow.h"
#include "Dormio/UI/Charts/ChartCanvas.h"
#include "Dormio/UI/Charts/ChartPainting.h"
#include "Dormio/UI/Charts/HourRuler.h"
#include "Dormio/UI/Kit/Shapes.h"
#include "Dormio/UI/Kit/StateStyle.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Kit/Theme.h"
#include "DormioKit/Fmt.h"
#include "DormioKit/NightSummary.h"
#include "OstrelKit/Capture/DemoAnchors.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace dormio {

namespace {

// Eight hours counted in seconds, used as the span when there are no nights.
constexpr double defaultSpan = 8 * 3600;

// The figures' texts take the page's body face; the rows set no face of their own for them.
const Font& figureFont() {
    return Theme::Typo::body();
}

const Font& dateFace(bool tall, bool highlighted) {
    // Tall rows take the detail faces and short rows the caption faces. A highlighted row gets the
    // bold one.
    if (tall) return highlighted ? Theme::Typo::detailBold() : Theme::Typo::detail();
    return highlighted ? Theme::Typo::captionBold() : Theme::Typo::caption();
}

// The column titles over the figures, placed in the same boxes as every row's values.
class FigureTitles : public QWidget {
public:
    FigureTitles() {
        // The titles are in the same order as the array from figures(): asleep, wakes, drain,
        // rest.
        static const char* const titles[] = {"Asleep", "Wakes", "Drain", "Rest"};
        for (std::size_t i = 0; i < kickers_.size(); ++i) {
            kickers_[i] = new Kicker(QString::fromLatin1(titles[i]), Theme::ink3, this);
            // Aligned to the trailing edge, because the rows draw their figures right-aligned in
            // the same boxes.
            kickers_[i]->setAlignment(Qt::AlignTrailing);
        }
        // Fixed at figuresWidth, so figureColumns(rect()) here gives the same column widths as in
        // a row.
        setFixedSize(int(Actogram::figuresWidth()), kickers_[0]->sizeHint().height());
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        // Runs whenever the widget is resized; with a fixed size this places the kickers when the
        // widget first gets its size.
        const auto boxes = Actogram::figureColumns(rect());
        for (std::size_t i = 0; i < kickers_.size(); ++i)
            kickers_[i]->setGeometry(boxes[i].toRect());
    }

private:
    std::array<Kicker*, 4> kickers_{};
};

} // namespace

// The actogram.

Actogram::Actogram(Store& store, std::vector<Night> nights, qreal rowHeight, QWidget* parent)
    : QWidget(parent), store_(store), nights_(std::move(nights)), rowHeight_(rowHeight) {
    // No margins or spacing here. The vertical gaps come from the header's bottom margin and the
    // rows' own spacing.
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(header());

    auto* rows = new QVBoxLayout;
    rows->setSpacing(int(rowSpacing()));
    // Every row shares one span, so a night shorter than the longest gets a proportionally shorter
    // bar.
    const double shared = span(nights_);
    // Read once. Rows are built only here, so the default mark does not move until a new actogram
    // is made.
    const std::optional<std::string> defaultID = store_.defaultNightID();
    rows_.reserve(nights_.size());
    for (const Night& night : nights_) {
        // Comparing with the optional is true only when it holds an ID equal to this night's.
        auto* line = new ActogramLine(store_, night, shared, rowHeight_, night.id == defaultID, this);
        rows->addWidget(line);
        rows_.push_back(line);
    }
    stack->addLayout(rows);

    // Only the rows that were or become the hovered night change.
    connect(&store_.dormioDemo(), &DormioDemo::demoHoverNightChanged, this, [this] {
        // Every row is asked, but followDemoHover restarts the animation only in rows whose
        // highlight differs from their target.
        for (ActogramLine* line : rows_)
            line->followDemoHover();
    });
}

QWidget* Actogram::header() {
    auto* header = new QWidget(this);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(Theme::Space::margins(0, 0, 0, Theme::Space::sm));
    line->setSpacing(int(columnSpacing));
    auto* nightOf = new Kicker(QStringLiteral("Night of"), Theme::ink3);
    nightOf->setFixedWidth(int(dateWidth));
    line->addWidget(nightOf, 0, Qt::AlignBottom);

    // The ruler starts from the last night's start in the list, or from today when there are no
    // nights.
    const Date start = nights_.empty() ? currentDate() : nights_.back().start;
    const double width = span(nights_);
    // start and width are captured by value, so the paint closure still has them after header()
    // returns.
    ruler_ = new ChartCanvas([start, width](QPainter& painter, QSizeF size, const CanvasPalette& palette) {
        HourRuler::paint(painter, size, start, width, palette);
    });
    ruler_->setFixedHeight(18);
    ruler_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    line->addWidget(ruler_, 1, Qt::AlignBottom);
    line->addWidget(new FigureTitles, 0, Qt::AlignBottom);
    return header;
}

double Actogram::span(const std::vector<Night>& nights) {
    if (nights.empty()) return defaultSpan;
    // Starts from the first night rather than from zero, so the result is always a real night's
    // duration.
    double longest = nights.front().duration();
    for (const Night& night : nights)
        longest = std::max(longest, night.duration());
    return longest;
}

qreal Actogram::figuresWidth() {
    // The column widths add to 50 + 42 + 52 + 34 = 178, plus three gaps of figureSpacing.
    return std::accumulate(figWidths.begin(), figWidths.end(), qreal(0)) +
           figureSpacing * qreal(figWidths.size() - 1);
}

std::array<QRectF, 4> Actogram::figureColumns(const QRectF& area) {
    std::array<QRectF, 4> boxes;
    // Starting this far left puts the last column's right edge on area.right().
    qreal x = area.right() - figuresWidth();
    for (std::size_t i = 0; i < figWidths.size(); ++i) {
        boxes[i] = QRectF(x, area.top(), figWidths[i], area.height());
        x += figWidths[i] + figureSpacing;
    }
    return boxes;
}

std::array<ActogramFigure, 4> Actogram::figures(const Night& night) {
    // One or more wakes tints the figure rose. A night without a lost value shows an em dash in
    // the drain column.
    const int64_t wakes = night.wakeCount();
    const std::optional<int64_t> lost = night.lost();
    return {{
        {text(Fmt::clock(night.asleep()))},
        {QString::number(wakes), wakes >= 1},
        {lost ? text(Fmt::drop(*lost)) : QStringLiteral("\u2014")},
        {QString::number(night.score())},
    }};
}

// One row.

ActogramLine::ActogramLine(Store& store, Night night, double span, qreal rowHeight, bool isDefault,
                           QWidget* parent)
    : QWidget(parent), store_(store), night_(std::move(night)), span_(span), rowHeight_(rowHeight),
      isDefault_(isDefault), label_(label(night_, isDefault)), figures_(Actogram::figures(night_)),
      highlight_(this) {
    // The policy is fixed vertically, so the height comes from sizeHint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(tooltip(night_));
    setAccessibleName(label());
    demoAnchor(this, QStringLiteral("history-") + text(night_.id));
    // A row built while its night is already the demo hover night starts fully highlighted, with
    // no animation.
    if (highlighted()) highlight_.jumpTo(1);
}

QString ActogramLine::label(const Night& night, bool isDefault) {
    QString day = text(Fmt::day(night.start)).toUpper();
    // Appends the same triangle that the legend's "last night" mark uses.
    if (isDefault) day += QStringLiteral(" \u25C2");
    return day;
}

QString ActogramLine::tooltip(const Night& night) {
    return text(Fmt::longDay(night.start)) + QStringLiteral(" night \u2014 ") +
           text(NightSummary::line(night)) + QStringLiteral(". Click to open.");
}

bool ActogramLine::highlighted() const {
    return hovering_ || store_.dormioDemo().demoHoverNight() == night_.id;
}

void ActogramLine::followDemoHover() {
    // Compares the target rather than the current value, so an animation already heading the right
    // way is not restarted.
    if ((highlight_.target() == 1) != highlighted()) showHighlight();
}

void ActogramLine::showHighlight() {
    highlight_.animateTo(highlighted() ? 1 : 0, Motion::snappy());
    update();
}

const Font& ActogramLine::dateFont() const {
    // Follows the target, not the eased value, so the face switches as soon as the highlight
    // starts while the colours ease.
    return dateFace(isTall(), highlight_.target() == 1);
}

QRectF ActogramLine::barRect() const {
    const qreal left = Actogram::dateWidth + Actogram::columnSpacing;
    // The bar takes the space between the date column and the figures, with a column gap on each
    // side. Its width is clamped to zero on narrow rows.
    const qreal right = width() - Actogram::figuresWidth() - Actogram::columnSpacing;
    // Centred vertically, since the faces can make the row taller than rowHeight.
    return {left, (height() - rowHeight_) / 2, std::max<qreal>(right - left, 0), rowHeight_};
}

QSize ActogramLine::sizeHint() const {
    // Measured with the highlighted date face, so the row keeps its height when the bold face
    // shows.
    const qreal tallest = std::max({rowHeight_, figureFont().height(), dateFace(isTall(), true).height()});
    // Leaves at least 120 px for the bar.
    const qreal least = Actogram::dateWidth + 2 * Actogram::columnSpacing + Actogram::figuresWidth() + 120;
    return {int(std::ceil(least)), int(std::ceil(tallest))};
}

QSize ActogramLine::minimumSizeHint() const {
    return sizeHint();
}

void ActogramLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool on = highlight_.target() == 1;
    const qreal progress = highlight_.value();
    const qreal middle = height() / 2.0;

    const Font& date = dateFont();
    // The date's colour eases from ink2 to ink as the highlight progresses.
    painter.setPen(Shapes::mix(Theme::ink2, Theme::ink, progress));
    // A baseline at middle + (ascent − descent) / 2 centres the glyphs on the row's middle line.
    date.draw(painter, QPointF(0, middle + (date.ascent() - date.descent()) / 2),
              date.elided(label_, Qt::ElideRight, Actogram::dateWidth));

    const QRectF bar = barRect();
    painter.save();
    painter.translate(bar.topLeft());
    ActogramRow::paint(painter, bar.size(), night_, span_, on, CanvasPalette::current());
    painter.restore();

    const Font& font = figureFont();
    // The figures' opacity is carried by their colours rather than the painter's: Qt draws glyphs under a
    // painter opacity span by span through its thread pool, many times slower than its direct glyph blit.
    const qreal opacity = 0.85 + 0.15 * progress;
    const auto boxes = Actogram::figureColumns(rect());
    for (std::size_t i = 0; i < figures_.size(); ++i) {
        painter.setPen(faded(figures_[i].rose ? Theme::rose : Theme::ink, opacity));
        // Elided to fit its column, then placed so the text's right edge meets the column's right
        // edge.
        const QString shown = font.elided(figures_[i].text, Qt::ElideRight, boxes[i].width());
        font.draw(
            painter,
            QPointF(boxes[i].right() - font.width(shown), middle + (font.ascent() - font.descent()) / 2),
            shown);
    }
}

void ActogramLine::enterEvent(QEnterEvent*) {
    hovering_ = true;
    showHighlight();
}

void ActogramLine::leaveEvent(QEvent*) {
    hovering_ = false;
    showHighlight();
}

void ActogramLine::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the row, after dragging off it, opens nothing.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    // Opening the night changes the page, which may take this row away: the store does it once the click
    // has been handled.
    QMetaObject::invokeMethod(
        &store_, [store = &store_, night = night_] { store->open(night); }, Qt::QueuedConnection);
}

// The legend.

namespace {

constexpr qreal legendTop = Theme::Space::s;
constexpr qreal swatchHeight = 10;
constexpr qreal swatchGap = Theme::Space::sm;

const QString lastNight = QStringLiteral("\u25C2 last night");

} // namespace

std::vector<ActogramLegend::Item> ActogramLegend::items() {
    return {
        {QStringLiteral("Asleep"), stateSwatch(PowerState::asleep), 10},
        {QStringLiteral("Dark wake"), stateSwatch(PowerState::dark), 2},
        {QStringLiteral("Awake, screen off"), stateSwatch(PowerState::awake), 10},
        {QStringLiteral("Screen on"), stateSwatch(PowerState::screenOn), 10},
    };
}

ActogramLegend::ActogramLegend(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ActogramLegend::sizeHint() const {
    // The width starts with the last-night mark, then adds each item's swatch, gap, upper-cased
    // text and trailing space.
    qreal width = Theme::Typo::caption().width(lastNight);
    for (const Item& item : items())
        width += item.width + swatchGap + Theme::Typo::legend().width(item.text.toUpper()) + Theme::Space::l;
    const qreal height = legendTop + std::max(swatchHeight, Theme::Typo::legend().height());
    return {int(std::ceil(width)), int(std::ceil(height))};
}

QSize ActogramLegend::minimumSizeHint() const {
    // The legend can be squeezed to no width at all but keeps its height.
    return {0, sizeHint().height()};
}

void ActogramLegend::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The middle of the area below legendTop.
    const qreal middle = legendTop + (height() - legendTop) / 2;
    const qreal baseline = middle + (Theme::Typo::legend().ascent() - Theme::Typo::legend().descent()) / 2;
    qreal x = 0;
    painter.setPen(QColor(Theme::ink3));
    for (const Item& item : items()) {
        painter.fillRect(QRectF(x, middle - swatchHeight / 2, item.width, swatchHeight), item.swatch);
        x += item.width + swatchGap;
        const QString shown = item.text.toUpper();
        Theme::Typo::legend().draw(painter, QPointF(x, baseline), shown);
        x += Theme::Typo::legend().width(shown) + Theme::Space::l;
    }
    // The mark sits at the right edge, or just after the last item if that is further right.
    const qreal markX = std::max(x, width() - Theme::Typo::caption().width(lastNight));
    Theme::Typo::caption().draw(painter, QPointF(markX, baseline), lastNight);
}

} // namespace dormio
