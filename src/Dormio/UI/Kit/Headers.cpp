/*
 * Provides two headers. SectionHeader paints an uppercase title at the left and an optional note
 * right-aligned on the same baseline, eliding the note to whatever room the title leaves.
 * PageHeader stacks a kicker over a title at the left, followed by an expanding spacer; any
 * trailing widget is appended after it, aligned to the bottom.
 */
#include "Dormio/UI/Kit/Headers.h"

#include <QBoxLayout>
#include <QPainter>
#include <cmath>

namespace dormio {

SectionHeader::SectionHeader(const QString& title, const std::optional<QString>& note, QWidget* parent)
    : QWidget(parent), title_(title), note_(note) {
    // The height comes only from the two fonts' metrics, so it stays fixed vertically.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(title);
}

const Font& SectionHeader::noteFont() {
    return Theme::Typo::note();
}

void SectionHeader::setNote(const std::optional<QString>& note) {
    note_ = note;
    updateGeometry();
    update();
}

QString SectionHeader::shownNote() const {
    if (!note_) return {};
    // With a width of 300 and a title 80 wide, the note gets 220 minus minimumGap before it is
    // elided.
    const qreal room = width() - Kicker::font().width(title_.toUpper()) - minimumGap;
    return noteFont().elided(*note_, Qt::ElideRight, room);
}

// The taller of the two ascents becomes the shared baseline, so both texts fit above it.
qreal SectionHeader::baseline() const {
    return std::max(Kicker::font().ascent(), noteFont().ascent());
}

QSize SectionHeader::sizeHint() const {
    qreal width = Kicker::font().width(title_.toUpper());
    if (note_) width += minimumGap + noteFont().width(*note_);
    const qreal height = baseline() + std::max(Kicker::font().descent(), noteFont().descent());
    return {int(std::ceil(width)), int(std::ceil(height))};
}

// The minimum width keeps the whole title and the gap but none of the note, which shrinks by
// elision.
QSize SectionHeader::minimumSizeHint() const {
    const qreal width = Kicker::font().width(title_.toUpper()) + (note_ ? minimumGap : 0);
    return {int(std::ceil(width)), sizeHint().height()};
}

void SectionHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Font kicker = Kicker::font();
    const qreal y = baseline();
    painter.setPen(QColor(Theme::ink2));
    kicker.draw(painter, {0, y}, kicker.elided(title_.toUpper(), Qt::ElideRight, width()));
    const QString note = shownNote();
    // The result is empty when there is no note.
    if (note.isEmpty()) return;
    painter.setPen(QColor(Theme::ink3));
    // The note is right-aligned: it starts at the widget's width minus the shown note's width.
    noteFont().draw(painter, {width() - noteFont().width(note), y}, note);
}

PageHeader::PageHeader(const QString& kicker, const QString& title, QWidget* trailing, QWidget* parent)
    : QWidget(parent), kicker_(new Kicker(kicker, Theme::ink3)),
      title_(new Label(title, Theme::Typo::title(), Theme::ink)) {
    title_->setTransition(TextTransition::opacity);
    auto* heading = new QVBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(int(Theme::Space::sm));
    heading->addWidget(kicker_);
    heading->addWidget(title_);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(Theme::Space::m));
    row->addLayout(heading, 1);
    row->addSpacerItem(
        new QSpacerItem(int(Theme::Space::s), 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Passing a null trailing widget leaves the row with just the heading and the spacer.
    if (trailing) setTrailing(trailing);
}

void PageHeader::setTrailing(QWidget* trailing) {
    // The widget is appended after the spacer, which pushes it to the right edge. Each call
    // appends another widget rather than replacing the previous one.
    static_cast<QBoxLayout*>(layout())->addWidget(trailing, 0, Qt::AlignBottom);
}

void PageHeader::setKicker(const QString& kicker) {
    kicker_->setText(kicker);
}

void PageHeader::setTitle(const QString& title) {
    title_->setText(title);
}

} // namespace dormio
