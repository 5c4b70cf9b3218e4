/*
 * Holds the published state and night navigation. Each setter hands its field, the new value and
 * its change signal to `publish`. The constructor wires both recorders' `written` signals to
 * `SaveNotices` with sentences naming each file, and relays demo and tray changes as
 * `dataSourcesChanged`. Nights live in an immutable shared list that is replaced whole, never
 * edited, and the list left over is freed on the background pool. "Last Night" depends on the
 * clock, so `checkTitles` compares `lastNightID` with the value the titles last gave.
 */
#include "Dormio/Core/Store.h"

#include "Dormio/Core/Clock.h"
#include "Dormio/Core/EnergyRecorder.h"
#include "Dormio/Core/Heap.h"
#include "Dormio/Core/HeldAwakeRecorder.h"
#include "Dormio/Core/Published.h"
#include "Dormio/Core/SupportDir.h"
#include "Dormio/Core/Toast.h"
#include "DormioKit/Fmt.h"
#include "DormioKit/NightSummary.h"
#include "OstrelKit/Background.h"

#include <QtConcurrent>
#include <algorithm>
#include <utility>

namespace dormio {

namespace {

// A night that ended less than this long ago is "Last Night" while it is the default night.
constexpr double lastNightSeconds = 72000;

// Ended within 20 hours: a night that ended 19 hours ago gives 68400 < 72000 and counts, while one
// that ended 21 hours ago does not.
bool endedLately(const Night& night) {
    return currentDate() - night.end < lastNightSeconds;
}

} // namespace

Store& Store::shared() {
    static Store* store =
        new Store(Platform::system(),
                  Toast::shared()); // never destroyed: timers and views use it until the process ends
    return *store;
}

// `loginItemEnabled_` is declared before `platform_`, so it reads the parameter before the move.
// `energy_` is declared after `platform_`, so it may read `platform_.energy`.
Store::Store(Platform platform, Toast& toast, QObject* parent)
    : QObject(parent), loginItemEnabled_(platform.loginItem->status() == LoginItemStatus::enabled),
      platform_(std::move(platform)), toast_(toast), saveNotices_(toast),
      energy_(
          std::make_unique<EnergyRecorder>(supportDir() + QStringLiteral("/energy.json"), platform_.energy)),
      heldAwake_(std::make_unique<HeldAwakeRecorder>(supportDir() + QLatin1Char('/') +
                                                     QLatin1String(HeldAwake::fileName))),
      historyURL_(supportDir() + QStringLiteral("/nights.json")) {
    // Each file is keyed by its own path, so the two recorders' failures are tracked apart.
    connect(heldAwake_.get(), &HeldAwakeRecorder::written, this, [this](const StoredFile::Written& written) {
        saveNotices_.tell({QStringLiteral("the record of what kept it awake"), QStringLiteral("its holders")},
                          heldAwake_->path(), written);
    });
    connect(energy_.get(), &EnergyRecorder::written, this, [this](const StoredFile::Written& written) {
        saveNotices_.tell({QStringLiteral("the energy history"), QStringLiteral("its samples")},
                          energy_->url(), written);
    });
    connect(&dormioDemo_, &DormioDemo::demoChanged, this, &Store::dataSourcesChanged);
    connect(platform_.tray.get(), &PanelTray::availableChanged, this, &Store::dataSourcesChanged);
}

Store::~Store() = default;

DataSources Store::dataSources() const {
    // While the demo runs, the sources are default-constructed and `ownRecord_` is ignored.
    if (dormioDemo_.demo()) return {};
    DataSources named = platform_.named();
    named.ownRecord = ownRecord_;
    return named;
}

QString Store::supportDir() {
    return SupportDir::path();
}

void Store::setPage(Page page) {
    publish(this, page_, page, &Store::pageChanged);
}
void Store::setNights(std::vector<Night> nights) {
    // Compares the whole lists element by element, which tells `replaceNights` whether to emit.
    const bool equal = nights == *nights_;
    replaceNights(std::move(nights), equal);
}
void Store::replaceNights(std::vector<Night> nights, bool equal) {
    std::shared_ptr<const std::vector<Night>> left;
    // An equal list changes nothing shown and emits nothing. The new copy still goes to the pool
    // to be freed off the main thread.
    if (equal) {
        left = std::make_shared<const std::vector<Night>>(std::move(nights));
    } else {
        left = std::exchange(nights_, std::make_shared<const std::vector<Night>>(std::move(nights)));
        // The views take the titles afresh from the new nights.
        lastNightID_ = lastNightID();
        emit nightsChanged();
    }
    // Sixty busy nights take milliseconds to free: a task frees the list that is left over, and gives the
    // heap's pages back, a log read's records' among them.
    (void)QtConcurrent::run(&Background::pool(), [left = std::move(left)]() mutable {
        // This drops only this task's reference. A log read still holding the old list keeps it
        // alive until it lets go.
        left.reset();
        Heap::giveBackFreed();
    });
}
void Store::setSelectedNightID(std::optional<std::string> id) {
    publish(this, selectedNightID_, std::move(id), &Store::selectedNightIDChanged);
}
void Store::setLoading(bool loading) {
    publish(this, loading_, loading, &Store::loadingChanged);
}
void Store::setLoadedOnce(bool loadedOnce) {
    publish(this, loadedOnce_, loadedOnce, &Store::loadedOnceChanged);
}
void Store::setLogFailure(std::optional<QString> failure) {
    publish(this, logFailure_, std::move(failure), &Store::logFailureChanged);
}
void Store::setLive(std::vector<LiveRow> live) {
    publish(this, live_, std::move(live), &Store::liveChanged);
}
void Store::setBattery(std::optional<BatteryInfo> battery) {
    publish(this, battery_, std::move(battery), &Store::batteryChanged);
}
void Store::setLastLiveRead(std::optional<Date> date) {
    publish(this, lastLiveRead_, date, &Store::lastLiveReadChanged);
}
void Store::setShowWelcome(bool show) {
    publish(this, showWelcome_, show, &Store::showWelcomeChanged);
}
void Store::setLoginItemEnabled(bool enabled) {
    publish(this, loginItemEnabled_, enabled, &Store::loginItemEnabledChanged);
}
void Store::setLoginItemMessage(std::optional<QString> message) {
    publish(this, loginItemMessage_, std::move(message), &Store::loginItemMessageChanged);
}

const Night* Store::selectedNight() const {
    const std::vector<Night>& all = nights();
    if (all.empty()) return nullptr;
    if (selectedNightID_) {
        auto found = std::find_if(all.begin(), all.end(),
                                  [&](const Night& night) { return night.id == *selectedNightID_; });
        if (found != all.end()) return &*found;
    }
    // An unset or no longer present id falls back to the last night.
    return &all.back();
}

std::optional<std::string> Store::defaultNightID() const {
    const std::vector<Night>& all = nights();
    // Searches from the end. With [A, B, C in progress] it gives B, with [C in progress] it gives
    // C, and with no nights it gives none.
    auto finished =
        std::find_if(all.rbegin(), all.rend(), [](const Night& night) { return !night.inProgress; });
    if (finished != all.rend()) return finished->id;
    if (all.empty()) return std::nullopt;
    return all.back().id;
}

bool Store::canStep(int offset) const {
    const Night* selected = selectedNight();
    if (!selected) return false;
    // `selectedNight` points into `nights()`, so the pointer difference is its index. With three
    // nights, index 2 and an offset of +1 gives 3, which is out of range, so the step is refused.
    const auto position = selected - nights().data();
    const auto target = position + offset;
    return target >= 0 && target < static_cast<std::ptrdiff_t>(nights().size());
}

void Store::step(int offset) {
    if (!canStep(offset)) return;
    setSelectedNightID(nights()[std::size_t(selectedNight() - nights().data() + offset)].id);
}

void Store::open(const Night& night) {
    setSelectedNightID(night.id);
    setPage(Page::night);
}

QString Store::title(const Night& night) const {
    if (night.inProgress) return QStringLiteral("Tonight, so far");
    // Only the default night gets "Last Night", and only within 20 hours of its end.
    if (night.id == defaultNightID() && endedLately(night)) return QStringLiteral("Last Night");
    return QString::fromStdString(Fmt::longDay(night.start)) + QStringLiteral(" night");
}

std::optional<std::string> Store::lastNightID() const {
    const std::optional<std::string> id = defaultNightID();
    const auto night =
        std::find_if(nights().begin(), nights().end(), [&](const Night& n) { return n.id == id; });
    // With no nights, `id` is empty, no night matches it, and the result is none.
    if (night == nights().end() || night->inProgress || !endedLately(*night)) return std::nullopt;
    return id;
}

// Time alone ends a "Last Night": every live read, at least every 30 seconds, looks whether it has.
void Store::checkTitles() {
    std::optional<std::string> lastNight = lastNightID();
    // Signals only when the id moves, such as "Last Night" passing 20 hours or a new night
    // finishing.
    if (lastNight == lastNightID_) return;
    lastNightID_ = std::move(lastNight);
    emit titlesChanged();
}

QString Store::menuSummary() const {
    const auto id = defaultNightID();
    auto night = std::find_if(nights().begin(), nights().end(), [&](const Night& n) { return n.id == id; });
    // The default night's summary comes first. Without one, the text is the reading note before
    // the first read, then the log failure, then the empty-history sentence.
    if (night != nights().end()) return QString::fromStdString(NightSummary::line(*night));
    if (!loadedOnce_) return QStringLiteral("Reading the power log…");
    return logFailure_.value_or(QStringLiteral("No nights recorded yet"));
}

} // namespace dormio
