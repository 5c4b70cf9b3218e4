/*
 * Builds the update window: app icon, title, a spinner or progress bar, scrollable details, a
 * note, and "Later" beside a primary button. content() turns the updater's state into a Content
 * record, and refresh() applies it at construction and on every phaseChanged. act() decides what
 * the primary button does for the current phase, and closeWindow() closes the hosting window,
 * which it finds by window ID. A copy that can't update shows one fixed message, whatever its
 * phase.
 */
#include "OstrelKit/Windows/UpdateView.h"

#include "OstrelKit/Updater/UpdateUrl.h"
#include "OstrelKit/Updater/Updater.h"
#include "OstrelKit/Windows/BrandedButton.h"
#include "OstrelKit/Windows/KitStyle.h"
#include "OstrelKit/Windows/Spinner.h"
#include "OstrelKit/Windows/WindowHost.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>
#include <cmath>

namespace dormio {

namespace {

using Kind = Updater::Phase::Kind;

QString notes(const Updater& updater, const UpdateFeed& feed) {
    // A feed without notes still fills the detail area, with the version now running.
    return feed.notes ? *feed.notes : "You have " + updater.currentVersion() + ".";
}

// Only an update that can be checked and swapped in place is downloaded here; any other is offered as
// its web page.
bool offersDownload(const Updater& updater, const UpdateFeed& feed) {
    // All three are required: a download entry, an app that can be replaced where it lies, and a
    // key to check the signature with.
    return feed.download && updater.canInstallInPlace() && updater.publicKey();
}

QLabel* centredLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    // Plain text, so feed notes and error messages are shown as written and never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

} // namespace

AppIconView::AppIconView(int size, QWidget* parent) : QWidget(parent), size_(size) {
    setFixedSize(size, size);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    // Black at an alpha of 38 out of 255, blurred and dropped by 3 pixels.
    shadow->setColor(QColor(0, 0, 0, 38));
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 3);
    setGraphicsEffect(shadow);
}

bool AppIconView::event(QEvent* event) {
    // The application's icon reaches a window's widgets as a change of the window's own.
    if (event->type() == QEvent::WindowIconChange || event->type() == QEvent::ApplicationWindowIconChange)
        update();
    return QWidget::event(event);
}

void AppIconView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Paints whatever the application icon is at the moment, scaled to the fixed square; the event
    // handler above repaints when it changes.
    QGuiApplication::windowIcon().paint(&painter, QRect(0, 0, size_, size_));
}

UpdateView::UpdateView(Updater& updater, QWidget* parent)
    : QWidget(parent), updater_(updater), title_(centredLabel(this)), spinner_(new Spinner(this)),
      detailScroll_(new QScrollArea(this)), detail_(centredLabel(nullptr)), note_(centredLabel(this)),
      progress_(new QProgressBar(this)), later_(new QPushButton(QStringLiteral("Later"), this)),
      primary_(new BrandedButton(this)) {
    title_->setFont(KitStyle::font(KitStyle::title, true));
    note_->setFont(KitStyle::font(KitStyle::caption));
    detailScroll_->setWidget(detail_);
    detailScroll_->setWidgetResizable(true);
    detailScroll_->setFrameShape(QFrame::NoFrame);
    detailScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    detailScroll_->viewport()->setAutoFillBackground(false);
    detail_->setAutoFillBackground(false);
    progress_->setTextVisible(false);
    // Tenths of a percent: for example, progress 0.4567 becomes 457.
    progress_->setRange(0, 1000);
    progress_->setFixedWidth(barWidth);
    primary_->setDefault(true);
    connect(later_, &QPushButton::clicked, this, &UpdateView::closeWindow);
    connect(primary_, &QPushButton::clicked, this, &UpdateView::act);
    // Return presses the default button, as in a dialog.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter})
        connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, [this] {
            // In phases with no primary button, such as downloading, Return does nothing.
            if (primary_->isVisible()) primary_->animateClick();
        });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(later_);
    buttons->addWidget(primary_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(sideMargin, topMargin, sideMargin, bottomMargin);
    layout->setSpacing(spacing);
    layout->addWidget(new AppIconView(64, this), 0, Qt::AlignHCenter);
    layout->addWidget(title_);
    layout->addWidget(spinner_, 0, Qt::AlignHCenter);
    layout->addWidget(detailScroll_);
    layout->addWidget(note_);
    layout->addWidget(progress_, 0, Qt::AlignHCenter);
    layout->addSpacing(KitStyle::Space::xs);
    layout->addLayout(buttons);

    applyInks();
    connect(&updater_, &Updater::phaseChanged, this, &UpdateView::refresh);
    refresh();
}

UpdateView::Content UpdateView::content(const Updater& updater) {
    const QString name = updater.appName();
    const QStringList ok{QStringLiteral("OK")};
    // A copy that can't update is handled before the phase is looked at, so every phase shows the
    // same message and a single OK.
    if (!updater.isUpdatable())
        return {QStringLiteral("Updates aren’t available"), cannotUpdateText(name), Indicator::none,
                Note::none, ok};
    const Updater::Phase& phase = updater.phase();
    switch (phase.kind) {
    case Kind::idle:
    case Kind::checking:
        // Idle is shown as checking, since the window opens while a check is under way or about to
        // start.
        return {QStringLiteral("Checking for updates…"), {}, Indicator::spinner, Note::none, ok};
    case Kind::upToDate:
        return {QStringLiteral("You’re up to date"),
                name + " " + updater.currentVersion() + " is the newest version.", Indicator::none,
                Note::none, ok};
    case Kind::available:
        return {name + " " + phase.feed->version + " is available",
                notes(updater, *phase.feed),
                Indicator::none,
                updater.canInstallInPlace() ? Note::none : Note::moveToInstall,
                {QStringLiteral("Later"), offersDownload(updater, *phase.feed)
                                              ? QStringLiteral("Download & Install")
                                              : QStringLiteral("Open Download Page")}};
    case Kind::downloading:
        // No buttons at all: both are hidden while the bar runs.
        return {"Downloading " + name + " " + phase.feed->version + "…", {}, Indicator::bar, Note::none, {}};
    case Kind::ready:
        return {name + " " + phase.feed->version + " is ready",
                notes(updater, *phase.feed),
                Indicator::none,
                Note::installsAtQuit,
                {QStringLiteral("Later"), QStringLiteral("Restart Now")}};
    case Kind::failed:
        return {QStringLiteral("Update problem"), phase.message, Indicator::none, Note::none, ok};
    }
    return {};
}

QString UpdateView::cannotUpdateText(const QString& appName) {
    return "This copy of " + appName + " isn’t set up to update itself.";
}

QString UpdateView::noteText(Note note, const QString& appName) {
    switch (note) {
    case Note::none:
        return {};
    case Note::moveToInstall:
        // The places an update can replace the app in: a folder the user may change, on a disk of this
        // computer's own.
        return "Move " + appName +
               " to a folder of your own on this computer, such as Applications in your home folder, to get "
               "updates automatically.";
    case Note::installsAtQuit:
        return "It installs automatically the next time you quit " + appName + ".";
    }
    return {};
}

void UpdateView::show(Updater& updater) {
    // The height is 0, so only the width is fixed here.
    WindowHost::show(windowID, windowTitle, QSize(width, 0), [&updater] { return new UpdateView(updater); });
}

void UpdateView::closeWindow() {
    // Closing goes through the host's window for this ID, not this widget, so the whole window
    // closes.
    if (QWidget* window = WindowHost::window(windowID)) window->close();
}

void UpdateView::act() {
    const Updater::Phase& phase = updater_.phase();
    // When the copy can't update, the primary button is "OK" and only closes the window.
    if (!updater_.isUpdatable()) return closeWindow();
    switch (phase.kind) {
    case Kind::available:
        // Starting the download keeps the window open; it then follows the download through
        // phaseChanged.
        if (offersDownload(updater_, *phase.feed)) return updater_.download(*phase.feed);
        // The address comes from the feed: only a web page is ever opened.
        if (const auto page = UpdateUrl::parse(phase.feed->url)) QDesktopServices::openUrl(*page);
        return closeWindow();
    case Kind::ready:
        // In any phase other than these two the primary button reads "OK".
        return updater_.installAndRelaunch();
    default:
        return closeWindow();
    }
}

void UpdateView::refresh() {
    const Content shown = content(updater_);
    // Release notes, shown only for available and ready, use the smaller callout size; other
    // details use body text.
    const bool notes = updater_.isUpdatable() &&
                       (updater_.phase().kind == Kind::available || updater_.phase().kind == Kind::ready);
    title_->setText(shown.title);
    spinner_->setVisible(shown.indicator == Indicator::spinner);
    progress_->setVisible(shown.indicator == Indicator::bar);
    if (shown.indicator == Indicator::bar)
        progress_->setValue(int(std::lround(std::clamp(updater_.phase().progress, 0.0, 1.0) * 1000)));

    detail_->setFont(notes ? KitStyle::font(KitStyle::callout) : KitStyle::font(KitStyle::body));
    detail_->setText(shown.detail);
    detailScroll_->setVisible(!shown.detail.isEmpty());
    const int textWidth = width - 2 * sideMargin;
    // The scroll area takes the text's wrapped height at the window's inner width, up to
    // maxNotesHeight; longer notes scroll.
    detailScroll_->setFixedHeight(std::min(detail_->heightForWidth(textWidth), maxNotesHeight));

    note_->setText(noteText(shown.note, updater_.appName()));
    // The move hint uses the smallest caption size and the install note uses callout.
    note_->setFont(KitStyle::font(shown.note == Note::moveToInstall ? KitStyle::caption : KitStyle::callout));
    note_->setVisible(shown.note != Note::none);
    applyInks();

    // "Later" shows only when there are two buttons; the primary shows whenever there is at least
    // one.
    later_->setVisible(shown.buttons.size() == 2);
    primary_->setVisible(!shown.buttons.isEmpty());
    // A button's "&" marks its access key; these texts mean the character itself.
    if (!shown.buttons.isEmpty()) primary_->setText(QString(shown.buttons.last()).replace(u'&', "&&"));
}

void UpdateView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) applyInks();
    QWidget::changeEvent(event);
}

void UpdateView::applyInks() {
    KitStyle::setInk(detail_, KitStyle::secondary(palette()));
    // Builds the content again to learn the note kind, so the orange warning ink follows the
    // current phase as well as palette changes.
    const bool warning = content(updater_).note == Note::moveToInstall;
    KitStyle::setInk(note_, warning ? KitStyle::orange(palette()) : KitStyle::secondary(palette()));
}

} // namespace dormio
