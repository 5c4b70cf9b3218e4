/*
 * Lays out label–value pairs in two side-by-side columns of Row widgets: a label, a dotted leader
 * and a value sharing one text baseline above a hairline. setRows rebuilds the rows only when the
 * labels change; with the same labels in the same order it only replaces the value texts, so the
 * existing Label widgets remain. Rows place their children by hand in resizeEvent rather than with
 * a layout. leftCount decides how many rows go in the left column.
 */
#include "Dormio/UI/Pages/SpecSheet.h"

#include "Dormio/UI/Kit/Shapes.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Kit/Theme.h"

#include <QBoxLayout>
#include <QPainter>
#include <algorithm>

namespace dormio {

namespace {

// Space above the tallest ascent and again below the descent, before the hairline.
constexpr qreal rowPadding = 7;
constexpr qreal gap = Theme::Space::sm;

} // namespace

Leader::Leader(QWidget* parent) : QWidget(parent) {
    // height here is the Leader's own constant, which hides the QWidget member of the same name.
    setFixedHeight(int(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Leader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen dots = Shapes::pen(Theme::ruleStrong, 1);
    // With a 1-wide pen the pattern is a 1-unit dash then a 3-unit gap: one dot every 4 pixels.
    dots.setDashPattern({1, 3});
    dots.setDashOffset(0);
    painter.setPen(dots);
    // QWidget::height() is named explicitly because the constant shadows it; the dots sit 3 pixels
    // above the bottom edge.
    const qreal y = QWidget::height() - 3;
    painter.drawLine(QPointF(0, y), QPointF(width(), y));
}

// Label, leader and value on the texts' shared baseline, the leader's bottom edge on it too, over a
// hairline.
class SpecSheet::Row : public QWidget {
public:
    Row(const BatteryTexts::SpecRow& row, QWidget* parent)
        : QWidget(parent), label_(new Label(row.first, Theme::Typo::body(), Theme::ink2, this)),
          leader_(new Leader(this)),
          value_(new Label(row.second, Theme::Typo::figureSmall(), Theme::ink, this)) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    Label* value() const { return value_; }
    const QString& label() const { return label_->text(); }

    QSize sizeHint() const override {
        // The leader needs no width of its own; it takes whatever slack resizeEvent leaves between
        // the two gaps.
        const qreal width = label_->sizeHint().width() + gap + value_->sizeHint().width() + gap;
        // Height is baseline plus descent plus bottom padding plus one pixel for the hairline.
        return {int(std::ceil(width)), int(std::ceil(baseline() + descent() + rowPadding + 1))};
    }
    // A zero minimum width lets the columns shrink; resizeEvent then narrows the label before the
    // value.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent*) override {
        const qreal y = baseline();
        const QSize label = label_->sizeHint();
        const QSize value = value_->sizeHint();
        // A long value keeps its room; the label gives way first.
        const int valueWidth = std::min(value.width(), width());
        // For example, in a 200-wide row with an 80-wide value, the label gets at most 120 −
        // 2·gap, and never less than 0.
        const int labelWidth = std::max(0, std::min(label.width(), width() - valueWidth - int(2 * gap)));
        // Each text's top sits its own ascent above the shared baseline, so a body label and a
        // figure value line up despite different fonts.
        label_->setGeometry(0, int(std::lround(y - label_->textFont().ascent())), labelWidth, label.height());
        value_->setGeometry(width() - valueWidth, int(std::lround(y - value_->textFont().ascent())),
                            valueWidth, value.height());
        const int leaderX = labelWidth + int(gap);
        // The leader's bottom edge rests on the baseline. It spans from one gap after the label to
        // one gap before the value, clamped at 0.
        leader_->setGeometry(leaderX, int(std::lround(y - Leader::height)),
                             std::max(0, width() - valueWidth - int(gap) - leaderX), int(Leader::height));
    }
    void paintEvent(QPaintEvent*) override {
        // The hairline fills the bottom pixel row.
        QPainter(this).fillRect(QRectF(0, height() - 1, width(), 1), QColor(Theme::rule));
    }

private:
    qreal baseline() const {
        // The tallest of the two ascents and the leader height sets the baseline, so none of the
        // three pokes above the top padding.
        return rowPadding +
               std::max({label_->textFont().ascent(), value_->textFont().ascent(), Leader::height});
    }
    qreal descent() const { return std::max(label_->textFont().descent(), value_->textFont().descent()); }

    Label* label_;
    Leader* leader_;
    Label* value_;
};

// The horizontal layout holds the two columns; with no columns yet, setRows always builds.
SpecSheet::SpecSheet(const std::vector<BatteryTexts::SpecRow>& rows, QWidget* parent) : QWidget(parent) {
    auto* sides = new QHBoxLayout(this);
    sides->setContentsMargins(0, 0, 0, 0);
    sides->setSpacing(int(Theme::Space::xxl));
    setRows(rows);
}

void SpecSheet::setRows(const std::vector<BatteryTexts::SpecRow>& rows) {
    // The labels count as the same only when columns already exist, the counts match and every
    // label matches in order.
    const bool sameLabels = !columns_.empty() && rows.size() == rows_.size() &&
                            std::equal(rows.begin(), rows.end(), rows_.begin(),
                                       [](const auto& a, const auto& b) { return a.first == b.first; });
    rows_ = rows;
    if (!sameLabels) return build();
    // Each value is found by its label in the existing rows.
    for (const auto& [label, text] : rows_)
        value(label)->setText(text);
}

void SpecSheet::build() {
    auto* sides = static_cast<QHBoxLayout*>(layout());
    // Deleting each column widget also deletes its Rows, which are its children.
    while (QLayoutItem* item = sides->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    columns_.clear();
    const std::size_t half = leftCount(rows_.size());
    // Two ranges, [0, half) and [half, size), one per column; a column may be empty.
    for (const auto& [from, to] : {std::pair{std::size_t(0), half}, std::pair{half, rows_.size()}}) {
        auto* column = new QWidget;
        auto* stack = new QVBoxLayout(column);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        // columns_ gains one vector per column even when its range is empty.
        std::vector<Row*>& rows = columns_.emplace_back();
        for (std::size_t i = from; i < to; ++i)
            stack->addWidget(rows.emplace_back(new Row(rows_[i], column)));
        // The stretch keeps rows at the top when the columns differ in length.
        stack->addStretch(1);
        sides->addWidget(column, 1);
    }
}

// The labels column by column, as built.
std::vector<std::vector<QString>> SpecSheet::columns() const {
    std::vector<std::vector<QString>> labels;
    for (const auto& column : columns_) {
        std::vector<QString>& texts = labels.emplace_back();
        for (const Row* row : column)
            texts.push_back(row->label());
    }
    return labels;
}

// Searches every row in order and returns the first matching label's value, or null if none
// matches.
Label* SpecSheet::value(const QString& label) const {
    for (const auto& column : columns_)
        for (Row* row : column)
            if (row->label() == label) return row->value();
    return nullptr;
}

} // namespace dormio
