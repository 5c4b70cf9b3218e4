/*
 * Shows what holds the machine awake right now: a header whose kicker tells when the live list was
 * last read, a state line, three ledgers of live rows and a footnote on the data sources. The
 * constructor stacks these blocks and wires the store: a live change refills everything with
 * motion, a read time or demo change only rewrites the kicker, and a change of sources rewrites
 * the footnote, each ledger's platform and the housekeeping title. ask() opens a quit confirmation
 * for one row and keeps a copy of the row until the dialog finishes.
 */
#include "Dormio/UI/Pages/RightNowPage.h"

#include "Dormio/Core/Clock.h"
#include "Dormio/Core/Store.h"
#include "Dormio/UI/Kit/Headers.h"
#include "Dormio/UI/Kit/QuitConfirmation.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Kit/Theme.h"
#include "Dormio/UI/Pages/LiveLedger.h"
#include "Dormio/UI/Pages/SourceTexts.h"
#include "Dormio/UI/Pages/StateLine.h"
#include "DormioKit/Fmt.h"

#include <QMessageBox>

namespace dormio {

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

QString RightNowPage::kicker(const Store& store) {
    std::optional<Date> time = store.lastLiveRead();
    // On sample data the kicker shows the current time rather than a read time; with no time at
    // all it shows a dash.
    if (store.dormioDemo().demo()) time = currentDate();
    return QStringLiteral("On duty \u00B7 read every 30 s \u00B7 last ") +
           (time ? qs(Fmt::clockTime(*time)) : QStringLiteral("\u2014"));
}

QString RightNowPage::quitMessage(const LiveRow& row, bool onLinux) {
    return qs(row.identity.name) + QStringLiteral(" is asking ") +
           (onLinux ? QStringLiteral("the system") : QStringLiteral("macOS")) +
           QStringLiteral(" to stay awake (\u201C") + qs(row.assertion.name) +
           QStringLiteral(
               "\u201D). Quitting lets your Mac sleep normally. Unsaved work may prompt you first.");
}

QString RightNowPage::housekeepingTitle(bool onLinux) {
    return onLinux ? QStringLiteral("System housekeeping") : QStringLiteral("macOS housekeeping");
}

RightNowPage::RightNowPage(Store& store, QWidget* parent)
    : PageScroll(QStringLiteral("Right Now"), parent), store_(store),
      header_(new PageHeader(kicker(store), QStringLiteral("Right Now"), nullptr)),
      stateLine_(new StateLine) {
    const auto ask = [this](const LiveRow& row) { this->ask(row); };
    holders_ = new LiveLedger(QStringLiteral("Holding the Mac awake"),
                              QStringLiteral("No app is stopping your Mac from going to sleep."), ask);
    screenKeepers_ = new LiveLedger(QStringLiteral("Keeping the screen on"),
                                    QStringLiteral("Nothing is holding the display on."), ask);
    // Starts with the non-Linux title; showSources below sets the one for the actual sources
    // straight away.
    housekeeping_ = new LiveLedger(housekeepingTitle(false), QString(), ask);

    auto* footnote = new Label(QString(), Theme::Typo::note(), Theme::ink3);
    footnote->setWrapping(QWIDGETSIZE_MAX);

    for (QWidget* block : {static_cast<QWidget*>(header_), static_cast<QWidget*>(stateLine_),
                           static_cast<QWidget*>(holders_), static_cast<QWidget*>(screenKeepers_),
                           static_cast<QWidget*>(housekeeping_), static_cast<QWidget*>(footnote)})
        addBlock(block);

    const auto showSources = [this, footnote] {
        const DataSources sources = store_.dataSources();
        footnote->setText(SourceTexts::liveFootnote(sources));
        for (LiveLedger* ledger : {holders_, screenKeepers_, housekeeping_})
            ledger->setOnLinux(sources.logind);
        // Only the title changes; the header keeps its current note.
        housekeeping_->setHeader(housekeepingTitle(sources.logind), housekeeping_->header()->note());
    };
    showSources();
    // The first fill uses an empty curve, unlike later live changes, which use the standard or
    // reduced motion curve.
    follow({});
    connect(&store_, &Store::liveChanged, this, [this] { follow(Motion::standardOrReduced()); });
    connect(&store_, &Store::lastLiveReadChanged, this, [this] { header_->setKicker(kicker(store_)); });
    connect(&store_.dormioDemo(), &DormioDemo::demoChanged, this,
            [this] { header_->setKicker(kicker(store_)); });
    connect(&store_, &Store::dataSourcesChanged, this, showSources);
}

void RightNowPage::showEvent(QShowEvent* event) {
    // On sample data the kicker tells the time of showing.
    header_->setKicker(kicker(store_));
    PageScroll::showEvent(event);
}

void RightNowPage::follow(const Motion::Curve& curve) {
    header_->setKicker(kicker(store_));
    stateLine_->setNames(store_.holderNames());
    holders_->setRows(store_.noteworthy(), curve);
    screenKeepers_->setRows(store_.screenKeepers(), curve);
    const std::vector<LiveRow> other = store_.otherLive();
    housekeeping_->setRows(other, curve);
    // The housekeeping ledger hides whenever there are no other live rows.
    housekeeping_->setVisible(!other.empty());
}

void RightNowPage::ask(const LiveRow& row) {
    // The row is kept only while the box is open: finished resets it whatever the answer.
    confirm_ = row;
    // The box may have waited through live reads, and the row may be gone: its hold let go while the app
    // still runs. The store asks the very process the user saw, if it still runs, and reads the list again.
    confirmation_ = confirmQuit(this, qs(row.identity.name), quitMessage(row, store_.dataSources().logind),
                                [this, row] { store_.quit(row); });
    connect(confirmation_, &QDialog::finished, this, [this] { confirm_.reset(); });
}

} // namespace dormio
