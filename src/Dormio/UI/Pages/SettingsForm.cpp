/*
 * Builds the preferences form as a column of Panel cards whose controls each write one Store
 * setting when the user acts, while a single showStore pass reads every setting back into the
 * controls after any change the store signals. The content builders all run in the constructor
 * before the first showStore, so every control pointer is set by the time it is read. Controls
 * react only to activated and clicked, and checks set from the store go through a signal blocker,
 * so showing the store's values never writes them back. The delete confirmation opens without
 * blocking, and its finished handler decides whether the energy data is cleared.
 */
#include "Dormio/UI/Pages/SettingsForm.h"

#include "Dormio/Core/EnergyRecorder.h"
#include "Dormio/Core/Settings.h"
#include "Dormio/Core/Store.h"
#include "Dormio/Core/Toast.h"
#include "Dormio/UI/Kit/Buttons.h"
#include "Dormio/UI/Kit/ControlLook.h"
#include "Dormio/UI/Kit/Headers.h"
#include "Dormio/UI/Kit/Panel.h"
#include "Dormio/UI/Kit/Symbols.h"
#include "Dormio/UI/Kit/Text.h"
#include "Dormio/UI/Kit/Theme.h"
#include "Dormio/UI/Kit/Toggle.h"
#include "Dormio/UI/Kit/ViewSymbols.h"
#include "Dormio/UI/Pages/HourText.h"
#include "Dormio/UI/Pages/SourceTexts.h"
#include "DormioKit/NightWindow.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>

namespace dormio {

namespace {

// A picker's title before its menu; the title greys out with the menu.
class Picker : public QWidget {
public:
    // The menu goes into this widget's row, so the picker owns it and disabling the picker greys
    // the menu too.
    Picker(const QString& title, QComboBox* menu)
        : title_(new Label(title, Theme::Typo::body(), Theme::ink)) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(int(Theme::Space::s));
        row->addWidget(title_, 0, Qt::AlignVCenter);
        row->addWidget(menu, 1, Qt::AlignVCenter);
    }

protected:
    void changeEvent(QEvent* event) override {
        // EnabledChange also arrives when a parent's enabled state changes, and isEnabled gives
        // the effective state, so the title follows the interval picker being disabled in
        // showStore.
        if (event->type() == QEvent::EnabledChange) title_->setColor(isEnabled() ? Theme::ink : Theme::ink3);
        QWidget::changeEvent(event);
    }

private:
    Label* title_;
};

// The setting's choices, each named by `text`.
QComboBox* menu(const Setting<int>& setting, QString (*text)(int)) {
    // Each entry keeps its value as item data, which select finds with findData and the activated
    // handlers read back with currentData. Entries follow the order of setting.choices().
    auto* box = new QComboBox;
    ControlLook::adopt(box);
    for (int value : setting.choices())
        box->addItem(text(value), value);
    return box;
}

// For example, 15 gives "15 minutes".
QString minutesText(int minutes) {
    return QStringLiteral("%1 minutes").arg(minutes);
}

// The cards' explanatory notes are created empty and filled by showStore from the data sources.
Label* note(const QString& text, const Font& font = Theme::Typo::small()) {
    auto* label = new Label(text, font, Theme::ink2);
    label->setWrapping(QWIDGETSIZE_MAX);
    return label;
}

// Zero margins leave the Panel's padding as the only inset around a card's content.
QVBoxLayout* stack(QWidget* content, qreal spacing) {
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(spacing));
    return layout;
}

// A value the menu does not offer (an hour the settings file was given elsewhere) selects no entry: the menu
// shows none rather than one that is not in use.
void select(QComboBox* box, int value) {
    // findData returns -1 for a missing value, and index -1 clears the selection.
    box->setCurrentIndex(box->findData(value));
}

void setChecked(QCheckBox* box, bool on) {
    // While the blocker lives, the box emits nothing, so any handler on toggled or stateChanged
    // misses this store echo as well.
    const QSignalBlocker quiet(box);
    box->setChecked(on);
}

} // namespace

// header_ stays null when showHeader is false, and header() then returns null.
SettingsForm::SettingsForm(Store& store, bool showHeader, QWidget* parent) : QWidget(parent), store_(store) {
    auto* cards = stack(this, Theme::Space::l);
    if (showHeader) {
        header_ = new PageHeader(QStringLiteral("Preferences"), QStringLiteral("Settings"), nullptr);
        cards->addWidget(header_);
        cards->addSpacing(int(Theme::Space::s));
    }
    const qreal padding = Theme::Space::l;
    // The note is an empty string rather than none, because showStore writes the window's length
    // into this card's header.
    nightCard_ = new Panel(QStringLiteral("Your night"), QString(), padding, nightContent());
    cards->addWidget(nightCard_);
    cards->addWidget(new Panel(QStringLiteral("Energy sampling"), std::nullopt, padding, energyContent()));
    moonCard_ = new Panel(QStringLiteral("Menu bar"), std::nullopt, padding, menuBarContent());
    cards->addWidget(moonCard_);
    cards->addWidget(new Panel(QStringLiteral("Help"), std::nullopt, padding, helpContent()));
    cards->addWidget(new Panel(QStringLiteral("Privacy"), std::nullopt, padding, privacyContent()));

    // Every store change takes the same path: a full redraw of all controls, so no control can be
    // missed or left stale.
    for (auto changed :
         {&Store::nightStartHourChanged, &Store::nightEndHourChanged, &Store::trackEnergyChanged,
          &Store::sampleMinutesChanged, &Store::loginItemEnabledChanged, &Store::loginItemMessageChanged,
          &Store::showMenuBarChanged, &Store::dataSourcesChanged})
        connect(&store_, changed, this, &SettingsForm::showStore);
    // Fills the controls once before any signal arrives.
    showStore();
}

// NightWindow gives the window's length in hours, for example 5 and 7 giving "05:00 → 07:00 · 2
// h".
QString SettingsForm::nightNote(int startHour, int endHour) {
    const NightWindow window{startHour, endHour};
    return hourText(startHour) + QStringLiteral(" → ") + hourText(endHour) + QStringLiteral(" · ") +
           QString::number(window.hours()) + QStringLiteral(" h");
}

QWidget* SettingsForm::nightContent() {
    // The two menus list the hours each setting allows, labelled by hourText.
    start_ = menu(Settings::nightStartHour, hourText);
    end_ = menu(Settings::nightEndHour, hourText);
    // `activated` is the user's choice alone: showing the store's value writes nothing back.
    connect(start_, &QComboBox::activated, this,
            [this] { store_.setNightStartHour(start_->currentData().toInt()); });
    connect(end_, &QComboBox::activated, this,
            [this] { store_.setNightEndHour(end_->currentData().toInt()); });

    auto* pickers = new QWidget;
    pickers->setMaximumWidth(420);
    auto* row = new QHBoxLayout(pickers);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(Theme::Space::l));
    row->addWidget(new Picker(QStringLiteral("Starts"), start_));
    row->addWidget(new Picker(QStringLiteral("Ends"), end_));

    auto* content = new QWidget;
    auto* column = stack(content, Theme::Space::m);
    column->addWidget(pickers, 0, Qt::AlignLeading);
    windowNote_ = note({});
    column->addWidget(windowNote_);
    return content;
}

QWidget* SettingsForm::energyContent() {
    track_ = new Toggle(QStringLiteral("Measure energy per app while Dormio is open"));
    // clicked fires only on the user's own toggle, never on setChecked, so the store is written
    // only by a choice.
    connect(track_, &QCheckBox::clicked, this, [this](bool on) { store_.setTrackEnergy(on); });

    sample_ = menu(Settings::sampleMinutes, minutesText);
    connect(sample_, &QComboBox::activated, this,
            [this] { store_.setSampleMinutes(sample_->currentData().toInt()); });
    // The menu is wrapped in a Picker kept in interval_, so showStore can grey the title and the
    // menu together.
    interval_ = new Picker(QStringLiteral("Sample every"), sample_);
    interval_->setMaximumWidth(260);

    login_ = new Toggle(QStringLiteral("Open Dormio at login, so it can measure every night"));
    // The system decides: the switch then shows what the store reports, refused or not.
    connect(login_, &QCheckBox::clicked, this, [this](bool on) {
        store_.setLoginItem(on);
        // If the store refused or failed, this flips the switch back to the real state without
        // emitting a signal.
        setChecked(login_, store_.loginItemEnabled());
    });
    // Hidden until the store reports a login-item message.
    loginMessage_ = new Label(QString(), Theme::Typo::small(), Theme::rose);
    loginMessage_->setWrapping(QWIDGETSIZE_MAX);

    delete_ =
        new Button(QuietButtonStyle{Theme::rose, false}, QStringLiteral("Delete Measured Energy Data…"));
    // The click only asks; nothing is deleted until the confirmation is answered.
    connect(delete_, &QAbstractButton::clicked, this, &SettingsForm::confirmDelete);

    auto* content = new QWidget;
    auto* column = stack(content, Theme::Space::m);
    column->addWidget(track_);
    column->addWidget(interval_, 0, Qt::AlignLeading);
    column->addWidget(login_);
    column->addWidget(loginMessage_);
    energyNote_ = note({});
    column->addWidget(energyNote_);
    column->addWidget(delete_, 0, Qt::AlignLeading);
    return content;
}

QWidget* SettingsForm::menuBarContent() {
    menuBar_ = new Toggle(QString());
    connect(menuBar_, &QCheckBox::clicked, this, [this](bool on) { store_.setShowMenuBar(on); });
    auto* content = new QWidget;
    auto* column = stack(content, Theme::Space::m);
    column->addWidget(menuBar_);
    moonNote_ = note({});
    column->addWidget(moonNote_);
    return content;
}

QWidget* SettingsForm::helpContent() {
    welcome_ = new Button(QuietButtonStyle{Theme::ink, false}, QStringLiteral("Show Welcome Again"));
    connect(welcome_, &QAbstractButton::clicked, this, &SettingsForm::showWelcome);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(
        new Label(QStringLiteral("A short tour of what Dormio shows."), Theme::Typo::body(), Theme::ink2), 0,
        Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(welcome_, 0, Qt::AlignVCenter);
    return content;
}

QWidget* SettingsForm::privacyContent() {
    privacyNote_ = note({});
    return privacyNote_;
}

// Reads each value fresh from the store, so the order of the store's signals does not matter.
void SettingsForm::showStore() {
    const int start = store_.nightStartHour();
    const int end = store_.nightEndHour();
    nightCard_->header()->setNote(nightNote(start, end));
    select(start_, start);
    select(end_, end);
    setChecked(track_, store_.trackEnergy());
    select(sample_, store_.sampleMinutes());
    // The interval keeps its value while sampling is off, greyed out with its title.
    interval_->setEnabled(store_.trackEnergy());
    setChecked(login_, store_.loginItemEnabled());
    // A message shows with its text; when there is none, the label is hidden and emptied.
    const std::optional<QString>& message = store_.loginItemMessage();
    loginMessage_->setText(message.value_or(QString()));
    loginMessage_->setVisible(message.has_value());
    setChecked(menuBar_, store_.showMenuBar());
    const DataSources sources = store_.dataSources();
    moonCard_->setHeader(SourceTexts::moonCardTitle(sources), std::nullopt);
    menuBar_->setText(SourceTexts::moonToggle(sources));
    // Without a tray the setting has nothing to show or hide; it keeps its value for a tray that comes.
    menuBar_->setEnabled(sources.tray.value_or(true));
    moonNote_->setText(SourceTexts::moonNote(sources));
    windowNote_->setText(SourceTexts::nightWindowNote(sources));
    energyNote_->setText(SourceTexts::energyNote(sources));
    privacyNote_->setText(SourceTexts::privacyNote(sources));
}

void SettingsForm::confirmDelete() {
    // A second request while the box is up does nothing. The QPointer turns null once the closed
    // box deletes itself, and the next request then builds a new one.
    if (confirm_) return;
    confirm_ = new QMessageBox(QMessageBox::NoIcon, QString(),
                               QStringLiteral("Delete all measured energy data?"), QMessageBox::Cancel, this);
    // The kit's warning symbol, sharp at any pixel ratio, in place of Qt's bitmap triangle.
    confirm_->setIconPixmap(Symbols::icon(ViewSymbols::warning, Theme::rose, 48).pixmap(QSize(48, 48), 2.0));
    confirm_->setInformativeText(QStringLiteral(
        "Per-app estimates for past nights will disappear. Sleep and wake history is not affected."));
    QPushButton* confirmed = confirm_->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    // Cancel is both the default and the escape button, so Return or Esc never deletes.
    confirm_->setDefaultButton(QMessageBox::Cancel);
    confirm_->setEscapeButton(QMessageBox::Cancel);
    ControlLook::adopt(confirm_);
    confirm_->setAttribute(Qt::WA_DeleteOnClose);
    // finished fires on any close. Only a press on the captured Delete button clears the data.
    connect(confirm_, &QMessageBox::finished, this, [this, confirmed] {
        if (confirm_->clickedButton() == confirmed) deleteEnergyData();
    });
    // open() returns at once with the box window-modal; the answer comes through finished.
    confirm_->open();
}

void SettingsForm::deleteEnergyData() {
    // Clears the recorded energy, then confirms with a toast.
    store_.energy().clear();
    store_.toast().show(QStringLiteral("Energy data deleted"), ToastSymbols::deleted);
}

void SettingsForm::showWelcome() {
    // The key window is taken before the tour is asked for: asking brings the main window forward.
    const QPointer<QWidget> key = QApplication::activeWindow();
    store_.setShowWelcome(true);
    // Only a window named for Settings closes, so a form hosted in the main window's page leaves
    // that window open.
    if (key && key->objectName().contains(QStringLiteral("Settings"))) key->close();
}

} // namespace dormio
