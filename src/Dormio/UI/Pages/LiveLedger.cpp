/*
 * Shows the current power assertions as a ledger whose rows survive from one reading to the next.
 * `setRows` gives each row a key (its ID, plus an occurrence suffix for repeats), then matches
 * keys against the rows already shown. A match with the same holder and process only updates its
 * time; a changed holder gets a fresh row, and a new key gets a fresh row that animates in. Keys
 * no longer present animate out or are deleted, and `place` reorders the layout to match. With no
 * rows the table is dropped for a checkmark and a sentence, and `setOnLinux` rebuilds every row.
 */
#include "Dormio/UI/Pages/LiveLedger.h"

#include "Dormio/UI/Kit/Buttons.h"
#include "Dormio/UI/Kit/HolderGlyph.h"
#include "Dormio/UI/Kit/Ledger.h"
#include "Dormio/UI/Kit/Symbols.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Kit/Theme.h"
#include "Dormio/UI/Kit/ViewSymbols.h"
#include "DormioKit/Fmt.h"
#include "OstrelKit/Capture/DemoAnchors.h"

#include <QBoxLayout>
#include <QPainter>
#include <algorithm>
#include <map>

namespace dormio {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QString held(const LiveAssertion& assertion) {
    return qs(Fmt::duration(assertion.age, false));
}

// The checkmark before an empty ledger's sentence.
class Checkmark : public QWidget {
public:
    Checkmark() { setFixedSize(11, 11); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Symbols::paint(painter, QRectF(rect()), ViewSymbols::nothingHeld, Theme::indigo,
                       Symbols::Weight::semibold);
    }
};

QWidget* hbox(int spacing, std::initializer_list<QWidget*> widgets) {
    auto* box = new QWidget;
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    for (QWidget* widget : widgets)
        line->addWidget(widget, 0, Qt::AlignVCenter);
    return box;
}

QWidget* processCell(const LiveRow& row) {
    return LedgerCells::holder(row.identity.path, row.assertion.process, qs(row.identity.name),
                               Qt::ElideMiddle);
}

QWidget* reasonCell(const LiveAssertion& assertion) {
    // Noteworthy assertions show their type in rose instead of the usual ink.
    auto* type = new Label(qs(assertion.friendlyType()), Theme::Typo::small(),
                           assertion.isNoteworthy() ? Theme::rose : Theme::ink2);
    auto* detail = new Label(LiveLedger::detail(assertion), Theme::Typo::caption(), Theme::ink3);
    detail->setElide(Qt::ElideMiddle);
    return LedgerCells::twoLines(type, detail);
}

// Quit for a user app; for anything else the system's name, since the system lets go of its own holds.
QWidget* actionCell(const LiveRow& row, bool onLinux, std::function<void()> quit) {
    const QString name = qs(row.identity.name);
    // Only user apps get a button; anything else gets the system label.
    if (!row.identity.isUserApp) return LedgerCells::partOfSystem(onLinux);
    auto* button = new Button(QuietButtonStyle{Theme::ink, false}, QStringLiteral("Quit\u2026"));
    button->setToolTip(QStringLiteral("Ask ") + name + QStringLiteral(" to quit so your Mac can sleep"));
    // The object name, for example "quit-Mail", also serves as the demo anchor's name.
    button->setObjectName(QStringLiteral("quit-") + name);
    demoAnchor(button, button->objectName());
    // With the button as context, the connection ends when the button is destroyed.
    QObject::connect(button, &QAbstractButton::clicked, button, std::move(quit));
    return button;
}

} // namespace

// A row that keeps its widgets while its holder stays the same: a new reading changes only the time held.
class LiveLedger::RowView : public LedgerRow {
public:
    // Delegates so the held-time label is created once and can be both handed to `LedgerRow` and
    // kept in `held_`.
    RowView(const LiveRow& row, bool onLinux, const Quit& onQuit)
        : RowView(row, onLinux, onQuit,
                  new Label(held(row.assertion), Theme::Typo::figureCompact(), Theme::ink)) {}

    // Whether the row can show `next` (of the same key) by a new time alone.
    bool shows(const LiveRow& next) const {
        // The reason and the time may differ; the identity and the process must both match.
        return next.identity == row_.identity && next.assertion.process == row_.assertion.process;
    }
    void update(const LiveRow& next) {
        // An unchanged row leaves the label's text alone.
        if (next == row_) return;
        row_ = next;
        held_->setText(held(row_.assertion));
    }

private:
    RowView(const LiveRow& row, bool onLinux, const Quit& onQuit, Label* heldLabel)
        : LedgerRow(processCell(row), reasonCell(row.assertion), heldLabel,
                    actionCell(row, onLinux, [this, onQuit] { onQuit(row_); })),
          row_(row), held_(heldLabel) {}

    LiveRow row_;
    Label* held_;
};

LiveLedger::LiveLedger(const QString& title, const QString& empty, Quit onQuit, QWidget* parent)
    : Panel(title, std::nullopt, Theme::Space::l, nullptr, parent), empty_(empty),
      onQuit_(std::move(onQuit)) {
    showEmpty();
}

QStringList LiveLedger::columnTitles() {
    return {QStringLiteral("Holder"), QStringLiteral("Assertion"), QStringLiteral("Held for"), QString()};
}

// Zero gives no note, 1 gives "1 assertion" and 3 gives "3 assertions".
std::optional<QString> LiveLedger::note(std::size_t count) {
    if (count == 0) return std::nullopt;
    return QString::number(count) +
           (count == 1 ? QStringLiteral(" assertion") : QStringLiteral(" assertions"));
}

// Repeated IDs are numbered from their second occurrence: IDs a, a, b give the keys "a", "a#1",
// "b".
std::vector<std::string> LiveLedger::keys(const std::vector<LiveRow>& rows) {
    std::map<std::string, int> seen;
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    for (const LiveRow& row : rows) {
        std::string id = row.id();
        const int occurrence = seen[id]++;
        keys.push_back(occurrence == 0 ? std::move(id) : id + "#" + std::to_string(occurrence));
    }
    return keys;
}

QString LiveLedger::detail(const LiveAssertion& assertion) {
    // Without a name, the detail line falls back to the assertion's type.
    if (assertion.name.empty()) return qs(assertion.type);
    return QStringLiteral("\u201C") + qs(assertion.name) + QStringLiteral("\u201D \u00B7 ") +
           qs(assertion.process);
}

// A linear search through the rows in their shown order; returns null for an unknown key.
LedgerRow* LiveLedger::row(const std::string& key) const {
    for (const auto& [shownKey, view] : shown_)
        if (shownKey == key) return view;
    return nullptr;
}

void LiveLedger::showEmpty() {
    auto* sentence = new Label(empty_, Theme::Typo::body(), Theme::ink2);
    sentence->setWrapping(QWIDGETSIZE_MAX);
    QWidget* line = hbox(int(Theme::Space::s), {new Checkmark, sentence});
    // The sentence takes the spare width so it wraps beside the fixed-size checkmark.
    static_cast<QHBoxLayout*>(line->layout())->setStretchFactor(sentence, 1);
    // The table and its rows are replaced by the new content, so both references are dropped here.
    table_ = nullptr;
    shown_.clear();
    setContent(line);
}

QWidget* LiveLedger::table() {
    // The table is built once and reused by every later `setRows` until the ledger goes back to
    // empty.
    if (table_) return table_;
    table_ = new QWidget;
    auto* stack = new QVBoxLayout(table_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(new LedgerHeader(columnTitles()));
    setContent(table_);
    return table_;
}

void LiveLedger::setOnLinux(bool onLinux) {
    if (onLinux == onLinux_) return;
    onLinux_ = onLinux;
    // The rows shown are made again, naming the system anew.
    for (const auto& [key, view] : shown_)
        delete view;
    shown_.clear();
    // Every row is made again from the saved rows, none of them matched, so each new key appears
    // with the default curve.
    setRows(rows_);
}

void LiveLedger::setRows(const std::vector<LiveRow>& rows, const Motion::Curve& curve) {
    // The note changes only with the count, so a reading with the same number of rows leaves it
    // alone.
    if (rows.size() != rows_.size()) header()->setNote(note(rows.size()));
    rows_ = rows;
    if (rows.empty()) {
        // Without a table the empty sentence is already shown, so there is nothing to switch.
        if (table_) showEmpty();
        return;
    }
    table();
    const std::vector<std::string> order = keys(rows);
    // A copy for lookup by key; matched entries are erased as they are used, so what remains is
    // the rows that went away.
    std::map<std::string, RowView*> before(shown_.begin(), shown_.end());
    shown_.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto found = before.find(order[i]);
        RowView* view = found == before.end() ? nullptr : found->second;
        if (view && view->shows(rows[i])) {
            view->update(rows[i]);
        } else {
            delete view; // the same assertion now stands for another holder: a row of its own
            view = new RowView(rows[i], onLinux_, onQuit_);
            // Only a key that is new animates in; a row rebuilt in place of an existing key just
            // takes its spot.
            if (found == before.end()) view->appear(curve);
        }
        if (found != before.end()) before.erase(found);
        shown_.emplace_back(order[i], view);
    }
    for (const auto& [key, gone] : before) {
        // A zero-length curve removes vanished rows at once; otherwise each is handed its
        // disappearing animation.
        if (curve.milliseconds > 0)
            gone->disappear(curve);
        else
            delete gone;
    }
    place();
}

// Puts the rows in their order under the header; rows on their way out end up below them.
void LiveLedger::place() {
    auto* stack = static_cast<QVBoxLayout*>(table_->layout());
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        QWidget* view = shown_[i].second;
        // Index 0 holds the column header, so row `i` belongs at layout index `i + 1`.
        const int at = int(i) + 1;
        if (stack->indexOf(view) == at) continue;
        stack->removeWidget(view);
        // `min` keeps the insert index within the layout when rows ahead of it have not been
        // placed yet.
        stack->insertWidget(std::min(at, stack->count()), view);
    }
}

} // namespace dormio
