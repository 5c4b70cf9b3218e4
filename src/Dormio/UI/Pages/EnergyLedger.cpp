/*
 * Shows one night's per-app energy shares as a panel. `rebuild` asks the store for the night's
 * shares, keeps at most `shownApps` of them, and swaps the panel's content for either a list of
 * rows with a footnote or, when nothing was sampled, an explanation that may offer to open the app
 * at login. Each row pairs a holder glyph and name with a bar scaled against the first share and a
 * figure label. The panel rebuilds on queued store, recorder and demo signals and at once on
 * `setNight`.
 */
#include "Dormio/UI/Pages/EnergyLedger.h"

#include "Dormio/Core/EnergyRecorder.h"
#include "Dormio/Core/Store.h"
#include "Dormio/Core/Toast.h"
#include "Dormio/UI/Kit/Buttons.h"
#include "Dormio/UI/Kit/FilledBar.h"
#include "Dormio/UI/Kit/HolderGlyph.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Kit/Theme.h"
#include "Dormio/UI/Pages/SourceTexts.h"

#include <QBoxLayout>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace dormio {

namespace {

// The frame every bar sits in. A bar is never wider than the frame and never narrower than
// `leastBar`, so a tiny share still shows as a sliver.
constexpr qreal barFrame = 64;
constexpr qreal leastBar = 2;

// A share's bar, trailing-aligned in its frame.
class ShareBar : public QWidget {
public:
    // The widget always takes the full frame width, whatever the share, so bars on different rows
    // end at the same edge.
    explicit ShareBar(qreal width) : width_(width) { setFixedSize(int(barFrame), 2); }

protected:
    void paintEvent(QPaintEvent*) override {
        // The bar is drawn from the right: a width of 16 fills x from 48 to 64.
        QPainter(this).fillRect(QRectF(barFrame - width_, 0, width_, 2), QColor(Theme::ink3));
    }

private:
    qreal width_;
};

// Builds one row. `largest` is the scale every bar in the list is measured against.
QWidget* row(const EnergyShare& share, double largest) {
    auto* box = new QWidget;
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(Theme::Space::margins(0, Theme::Space::s));
    line->setSpacing(int(Theme::Space::s));
    line->addWidget(new HolderGlyph(share.path, share.name, 14), 0, Qt::AlignVCenter);
    auto* name = new Label(text(share.name), Theme::Typo::body(), Theme::ink);
    name->setElide(Qt::ElideRight);
    line->addWidget(name, 1, Qt::AlignVCenter);
    // Takes the row's own spacing off the spacer, so the gap before the bar is set by `sm` rather
    // than `s`.
    line->addSpacing(int(Theme::Space::sm) - line->spacing());
    line->addWidget(new ShareBar(energyBarWidth(share.share, largest)), 0, Qt::AlignVCenter);
    auto* label = new Label(text(share.label()), Theme::Typo::figureMini(), Theme::ink);
    label->setAlignment(Qt::AlignTrailing);
    // A fixed width keeps the figures in one column down the list, however long each label is.
    label->setFixedWidth(62);
    line->addWidget(label, 0, Qt::AlignVCenter);
    return box;
}

} // namespace

// The bar is `share / largest` of the frame, e.g. 0.2 of 0.4 gives 32, and 0.001 of 0.4 gives
// 0.16, which is clamped up to 2.
qreal energyBarWidth(double share, double largest) {
    const double width = share * barFrame / largest;
    // A zero `largest` gives infinity, or NaN when the share is zero too; both fall back to the
    // thinnest bar.
    if (!std::isfinite(width)) return leastBar;
    return std::clamp<qreal>(width, leastBar, barFrame);
}

EnergyLedger::EnergyLedger(Store& store, Night night, QWidget* parent)
    : Panel(QStringLiteral("Energy by app"), QStringLiteral("estimate"), Theme::Space::l, nullptr, parent),
      store_(store), night_(std::move(night)) {
    // Queued: a change can come from this panel's own button, which a rebuild deletes.
    connect(
        &store_, &Store::loginItemEnabledChanged, this, [this] { rebuild(); }, Qt::QueuedConnection);
    connect(
        &store_.energy(), &EnergyRecorder::sampleApplied, this, [this] { rebuild(); }, Qt::QueuedConnection);
    connect(
        &store_.energy(), &EnergyRecorder::cleared, this, [this] { rebuild(); }, Qt::QueuedConnection);
    connect(
        &store_, &Store::dataSourcesChanged, this, [this] { rebuild(); }, Qt::QueuedConnection);
    // The sample data may bring its shares after the nights that built this panel.
    connect(
        &store_.dormioDemo(), &DormioDemo::demoEnergyChanged, this, [this] { rebuild(); },
        Qt::QueuedConnection);
    // Builds the first content. The queued signals only take over after construction.
    rebuild();
}

void EnergyLedger::setNight(const Night& night) {
    // Unlike the signals, a new night rebuilds at once rather than on the next turn of the event
    // loop.
    night_ = night;
    rebuild();
}

void EnergyLedger::rebuild() {
    shown_ = store_.energyShares(night_);
    // The first share becomes the scale in `rows()`; any later share larger than it is clamped to
    // the full frame.
    if (shown_.size() > shownApps) shown_.resize(shownApps);
    // `rows()` reads `front()`, so an empty list must go to the other branch.
    setContent(shown_.empty() ? notSampled() : rows());
}

QWidget* EnergyLedger::rows() const {
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // Never empty here, since `rebuild` only calls this with shares in hand.
    const double largest = shown_.front().share;
    for (const EnergyShare& share : shown_) {
        stack->addWidget(row(share, largest));
        // A hairline follows every row, the last one included, so it sits above the footnote's
        // spacing.
        stack->addWidget(FilledBar::hairline());
    }
    // The footnote's wording depends on the data sources and on whether the night has a `lost`
    // value.
    auto* note = new Label(SourceTexts::energyFootnote(store_.dataSources(), night_.lost().has_value()),
                           Theme::Typo::small(), Theme::ink3);
    note->setWrapping(QWIDGETSIZE_MAX);
    // The rows and the footnote stand apart as two children of the panel's own stack would.
    stack->addSpacing(int(Theme::Space::m));
    stack->addWidget(note);
    return content;
}

QWidget* EnergyLedger::notSampled() {
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(int(Theme::Space::s));
    // The card is 320 points wide beside the logbook: its sentences wrap there rather than being cut.
    auto* what = new Label(QStringLiteral("Dormio wasn\u2019t sampling during this night."),
                           Theme::Typo::bodyStrong(), Theme::ink);
    what->setWrapping(QWIDGETSIZE_MAX);
    stack->addWidget(what);
    auto* why = new Label(
        QStringLiteral("Per-app energy is only measured while Dormio runs. Keep it open "
                       "overnight \u2014 or let it open at login \u2014 and this fills in tomorrow."),
        Theme::Typo::small(), Theme::ink2);
    why->setWrapping(QWIDGETSIZE_MAX);
    stack->addWidget(why);
    // The button is offered only while login launch is off; the queued `loginItemEnabledChanged`
    // rebuild removes it once that changes.
    if (!store_.loginItemEnabled()) {
        auto* open = new Button(QuietButtonStyle{Theme::ink, false}, QStringLiteral("Open at Login"));
        open->setObjectName(QStringLiteral("openAtLogin"));
        connect(open, &QAbstractButton::clicked, this, [this] {
            store_.setLoginItem(true);
            // The toast only shows if the store reports the setting actually took; a refused
            // request stays silent.
            if (store_.loginItemEnabled())
                store_.toast().show(QStringLiteral("Dormio will open at login"), ToastSymbols::opensAtLogin);
        });
        stack->addSpacing(int(Theme::Space::xxs));
        stack->addWidget(open, 0, Qt::AlignLeading);
    }
    return content;
}

} // namespace dormio
