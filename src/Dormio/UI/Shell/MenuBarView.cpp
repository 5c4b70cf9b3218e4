/*
 * Fills the tray popup with three parts. The top shows the default night's title, rest grade,
 * small hypnogram and start and end times, or a summary text when there is no such night. The
 * middle is a live list of what holds the Mac awake, and the bottom holds the Open and Quit
 * buttons. Everything is read from the Store: showNight reruns on night, load, log-failure and
 * title changes, showHolders on live changes, and both run once at construction. HolderLine
 * widgets are kept by row key between showHolders calls so that a row that stays is updated in
 * place. The width is fixed; the height follows what is visible.
 */
#include "Dormio/UI/Shell/MenuBarView.h"

#include "Dormio/Core/Store.h"
#include "Dormio/UI/Charts/MiniHypnogramView.h"
#include "Dormio/UI/Kit/Buttons.h"
#include "Dormio/UI/Kit/Figures.h"
#include "Dormio/UI/Kit/HolderGlyph.h"
#include "Dormio/UI/Kit/StatusDot.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Kit/Theme.h"
#include "DormioKit/Fmt.h"
#include "DormioKit/NightSummary.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace dormio {

namespace {

constexpr int padding = int(Theme::Space::m);
// The column inside the padding on both sides. Dividers, the trace, the wrapped labels and the
// holder list are all sized to it, so no content can widen the view.
constexpr int contentWidth = MenuBarView::fixedWidth - 2 * padding;
constexpr int traceToTimes = 3; // the night's trace over its two times
constexpr qreal glyphSize = 14;

QHBoxLayout* hbox(int spacing) {
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// As wide as the column: it holds the view at its width whatever else shows.
class Divider : public QWidget {
public:
    Divider() { setFixedSize(contentWidth, 1); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(Theme::rule)); }
};

} // namespace

// The path and process are kept from the row the line was made for, because the glyph is built
// from them once; setRow later changes only the name and duration texts.
MenuBarView::HolderLine::HolderLine(const LiveRow& row)
    : path_(row.identity.path), process_(row.assertion.process),
      name_(new Label({}, Theme::Typo::body(), Theme::ink)),
      age_(new Label({}, Theme::Typo::detail(), Theme::ink2)) {
    auto* layout = hbox(int(Theme::Space::s));
    setLayout(layout);
    layout->addWidget(new HolderGlyph(path_, process_, glyphSize), 0, Qt::AlignVCenter);
    // A long name is cut; the duration keeps its place at the right.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(name_, 1, Qt::AlignVCenter);
    layout->addWidget(age_, 0, Qt::AlignVCenter);
    setRow(row);
}

void MenuBarView::HolderLine::setRow(const LiveRow& row) {
    name_->setText(text(row.identity.name));
    age_->setText(text(Fmt::duration(row.assertion.age, false)));
}

// True only when both path and process match. showHolders reuses a kept line only then, since
// setRow cannot redraw the glyph.
bool MenuBarView::HolderLine::drawsGlyphOf(const LiveRow& row) const {
    return path_ == row.identity.path && process_ == row.assertion.process;
}

MenuBarView::MenuBarView(Store& store, QWidget* parent)
    : QWidget(parent), store_(store), title_(new Label({}, Theme::Typo::heading(), Theme::ink)),
      grade_(new RestGrade(0, true)), night_(new QWidget), trace_(new MiniHypnogramView(true)),
      start_(new Label({}, Theme::Typo::caption(), Theme::ink3)),
      end_(new Label({}, Theme::Typo::caption(), Theme::ink3)),
      line_(new Label({}, Theme::Typo::summary(), Theme::ink)),
      summary_(new Label({}, Theme::Typo::body(), Theme::ink2)), dot_(new StatusDot(Theme::indigo, false)),
      headline_(new Label({}, Theme::Typo::bodyStrong(), Theme::ink)), holders_(new QWidget),
      open_(new Button(PrimaryButtonStyle{}, QStringLiteral("Open Dormio"))),
      quit_(new Button(QuietButtonStyle{Theme::ink}, QStringLiteral("Quit"))) {
    setFixedWidth(fixedWidth);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Theme::Space::margins(padding, padding));
    layout->setSpacing(int(Theme::Space::ms));
    // The height follows the content, as the night and the holders come and go.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The title and "REST 57" share their first baseline: whichever lies higher in its own box moves down.
    auto* titleRow = hbox(int(Theme::Space::s));
    // Worked case: if the title's ascent is 15 and the grade's kicker baseline sits at 11, the
    // title is lowered by max(11 - 15, 0) = 0 and the grade by 4, so both first baselines land at
    // 15.
    const qreal titleBaseline = title_->textFont().ascent(); // at its natural height
    const qreal gradeBaseline = RestGrade::geometry(0, true).kicker.y();
    const auto lowered = [](QWidget* cell, qreal by) {
        auto* box = new QVBoxLayout;
        // Negative offsets are clamped to zero, so only the cell whose baseline lies higher gets a
        // top margin, rounded to whole pixels.
        box->setContentsMargins(0, int(std::lround(std::max<qreal>(by, 0))), 0, 0);
        box->addWidget(cell, 0, Qt::AlignTop);
        return box;
    };
    titleRow->addLayout(lowered(title_, gradeBaseline - titleBaseline), 1);
    titleRow->addLayout(lowered(grade_, titleBaseline - gradeBaseline));
    layout->addLayout(titleRow);

    auto* nightLayout = new QVBoxLayout(night_);
    nightLayout->setContentsMargins(0, 0, 0, 0);
    nightLayout->setSpacing(traceToTimes);
    trace_->setFixedSize(contentWidth, 30);
    nightLayout->addWidget(trace_);
    auto* times = hbox(0);
    times->addWidget(start_);
    times->addStretch(1);
    times->addWidget(end_);
    nightLayout->addLayout(times);
    layout->addWidget(night_);
    line_->setWrapping(contentWidth);
    layout->addWidget(line_);
    summary_->setWrapping(contentWidth);
    layout->addWidget(summary_);

    layout->addWidget(new Divider);
    auto* headlineRow = hbox(int(Theme::Space::s));
    headlineRow->addWidget(dot_, 0, Qt::AlignVCenter);
    headline_->setElide(Qt::ElideRight);
    // The Ignored horizontal policy lets the headline shrink below its text width and elide at the
    // right instead of pushing the fixed-width view wider.
    headline_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    headlineRow->addWidget(headline_, 1, Qt::AlignVCenter);
    layout->addLayout(headlineRow);
    auto* holderList = new QVBoxLayout(holders_);
    // Under the headline, past the dot and its gap.
    holderList->setContentsMargins(Theme::Space::margins(StatusDot::diameter + Theme::Space::s, 0, 0, 0));
    holderList->setSpacing(int(Theme::Space::xs));
    holders_->setFixedWidth(contentWidth);
    layout->addWidget(holders_);

    layout->addWidget(new Divider);
    auto* buttons = hbox(int(Theme::Space::s));
    buttons->addWidget(open_);
    buttons->addStretch(1);
    quit_->setToolTip(QStringLiteral("Quit Dormio (sampling stops)"));
    buttons->addWidget(quit_);
    layout->addLayout(buttons);

    connect(open_, &Button::clicked, this, &MenuBarView::openMainWindow);
    connect(quit_, &Button::clicked, this, &MenuBarView::quitApplication);
    // Return and Enter click Open, and Ctrl+Q clicks Quit, so the keys go through the same clicked
    // connections as the mouse.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(key, this), &QShortcut::activated, open_, &Button::click);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this), &QShortcut::activated, quit_,
            &Button::click);

    // Each of these four changes can alter which night is the default, its title or the fallback
    // summary, so each one reruns showNight in full.
    for (auto changed :
         {&Store::nightsChanged, &Store::loadedOnceChanged, &Store::logFailureChanged, &Store::titlesChanged})
        connect(&store_, changed, this, &MenuBarView::showNight);
    connect(&store_, &Store::liveChanged, this, &MenuBarView::showHolders);
    showNight();
    showHolders();
}

void MenuBarView::showNight() {
    const std::optional<std::string> id = store_.defaultNightID();
    const std::vector<Night>& nights = store_.nights();
    // When the default id is empty or matches no loaded night, nothing is found and the view falls
    // back to the title "Last Night" and the store's summary.
    const auto shown = std::find_if(nights.begin(), nights.end(), [&](const Night& n) { return n.id == id; });
    const bool has = shown != nights.end();
    title_->setText(has ? store_.title(*shown) : QStringLiteral("Last Night"));
    grade_->setVisible(has);
    night_->setVisible(has);
    line_->setVisible(has);
    // The summary is shown only without a night, and the night's own lines only with one, so
    // exactly one of the two appears.
    summary_->setVisible(!has);
    if (!has) {
        summary_->setText(store_.menuSummary());
        return;
    }
    grade_->setScore(shown->score());
    trace_->setNight(*shown);
    start_->setText(text(Fmt::clockTime(shown->start)));
    end_->setText(text(Fmt::clockTime(shown->end)));
    line_->setText(text(NightSummary::line(*shown)));
}

void MenuBarView::showHolders() {
    const std::vector<LiveRow> noteworthy = store_.noteworthy();
    const std::vector<std::string> names = store_.holderNames();
    dot_->setColor(names.empty() ? Theme::indigo : Theme::rose);
    dot_->setLive(!names.empty());
    // The headline counts holder names, not noteworthy rows, so it can give a different number
    // from the list below it.
    if (names.empty())
        headline_->setText(QStringLiteral("Nothing is keeping your Mac awake"));
    else if (names.size() == 1)
        headline_->setText(text(names.front()) + QStringLiteral(" is holding it awake"));
    else
        headline_->setText(QString::number(names.size()) + QStringLiteral(" apps are holding it awake"));

    // Lines are kept by their row's key, so a line that stays is updated in place rather than made anew.
    const std::vector<std::string> keys = uniqueKeys(noteworthy);
    // At most shownHolders rows become lines. keys is indexed in step with noteworthy, so keys[i]
    // names the row noteworthy[i].
    const size_t count = std::min<size_t>(noteworthy.size(), shownHolders);
    std::map<std::string, HolderLine*> kept;
    auto* list = static_cast<QVBoxLayout*>(holders_->layout());
    for (size_t i = 0; i < count; ++i) {
        auto found = lines_.find(keys[i]);
        HolderLine* line = nullptr;
        if (found != lines_.end() && found->second->drawsGlyphOf(noteworthy[i])) {
            line = found->second;
            // A reused line is taken out of lines_ so the cleanup below does not delete it. A line
            // whose key matches but whose glyph source differs stays in lines_, so it is deleted
            // and a new line is built.
            lines_.erase(found);
            line->setRow(noteworthy[i]);
        } else {
            line = new HolderLine(noteworthy[i]);
        }
        // Removing and reinserting at i puts every line at its row's position. For a newly built
        // line the removal does nothing.
        list->removeWidget(line);
        list->insertWidget(int(i), line);
        kept.emplace(keys[i], line);
    }
    // What is left in lines_ was not reused: rows that went away, fell past shownHolders or
    // changed glyph. For example, with kept lines for A and B and new rows B and C, B moves to
    // position 0, C is built at 1, and A is deleted here.
    for (auto& [key, line] : lines_)
        delete line;
    lines_ = std::move(kept);
    // An empty list is hidden so the fixed-size layout drops its height.
    holders_->setVisible(count > 0);
}

std::vector<MenuBarView::HolderLine*> MenuBarView::holderLines() const {
    std::vector<HolderLine*> shown;
    const QLayout* list = holders_->layout();
    for (int i = 0; i < list->count(); ++i)
        shown.push_back(static_cast<HolderLine*>(list->itemAt(i)->widget()));
    return shown;
}

} // namespace dormio
