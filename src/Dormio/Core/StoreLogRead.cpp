#include "Dormio/Core/Clock.h"
#include "Dormio/Core/EnergyRecorder.h"
#include "Dormio/Core/HistoryFile.h"
#include "Dormio/Core/Store.h"
#include "Dormio/Core/Toast.h"
#include "DormioKit/Calendar.h"
#include "DormioKit/NightBuilder.h"
#include "DormioKit/NightWindow.h"
#include "DormioKit/PowerLogParser.h"
#include "OstrelKit/Background.h"
#include "OstrelKit/KitClock.h"

#include <QFutureWatcher>
#include <QtConcurrent>
#include <algorithm>
#include <new>
#include <utility>

namespace dormio {

using PowerLogParser::RunOutcome;

// What a log read hands to the main thread: the stored nights merged with those just read, the number read,
// and, when the log could not be read, the sentence that says so.
struct LogRead {
    std::optional<QString> failure;
    // When the log told only part of what it would (the nights the app watched itself): the sentence that
    // says so.
    std::optional<QString> notice = std::nullopt;
    std::vector<Night> nights;
    std::size_t built = 0;
    // The nights shown when the read started, and whether `nights` are the same: comparing sixty busy
    // nights takes the main thread too long.
    std::shared_ptr<const std::vector<Night>> shown;
    bool sameAsShown = false;
    // False when not even the history could be merged: the nights shown then stay as they are.
    bool merged = true;
    // What became of the history's write, when it was written.
    std::optional<StoredFile::Written> saved;
};

namespace {

constexpr std::chrono::seconds liveInterval{30};

// The nights of the log, or why there are none.
struct Built {
    std::optional<QString> failure;
    PowerLog log;
    std::vector<Night> nights;
    std::optional<QString> notice = std::nullopt;
};

// Anything the read throws is a failed read too: a log too large for the memory left, or a fault of the
// reader's, leaves the history to be shown and kept as it was.
Built readAndBuild(PowerLogSource& source, const NightWindow& window, Date now) {
    try {
        PowerLogParser::SystemLog system = source.read(now);
        if (system.failed())
            return {system.failure.empty() ? QStringLiteral("Couldn’t read the power log.")
                                           : QString::fromStdString(system.failure)};
        std::vector<Night> nights = NightBuilder::build(system.log, window, now, Calendar::current());
        std::erase_if(nights, [&](const Night& night) {
            return !NightBuilder::reaches(system.log, night.start) || !system.tells(night.start, night.end);
        });
        std::optional<QString> notice;
        if (!system.notice.empty()) notice = QString::fromStdString(system.notice);
        return {std::nullopt, std::move(system.log), std::move(nights), std::move(notice)};
    } catch (const std::bad_alloc&) {
        return {QStringLiteral("There isn’t enough memory to read the power log.")};
    } catch (...) {
        return {QStringLiteral("Couldn’t read the power log.")};
    }
}

// Everything of a log read that can run off the main thread: reading and building, and the merge with the
// history file, which only log reads write and which runs one at a time. The history file is read while
// the log is: sixty busy nights take about as long to read as a busy week's log. A log that cannot be read
// brings no nights, and the history is merged all the same: pruned to 60 days, shown and written. The
// merged nights are compared here with the nights `shown` when the read started, which stay as they are
// while it runs.
LogRead readAndMerge(std::shared_ptr<PowerLogSource> source, NightWindow window, QString historyPath,
                     Date now, std::shared_ptr<const std::vector<Night>> shown) {
    QFuture<HistoryFile::Stored> history =
        QtConcurrent::run(&Background::pool(), &HistoryFile::read, historyPath);
    Built built = readAndBuild(*source, window, now);
    HistoryFile::Stored stored = history.takeResult();
    const std::size_t count = built.nights.size();
    const bool damaged = stored.damaged;
    HistoryFile::Merged merged =
        HistoryFile::merge(std::move(stored), std::move(built.nights), built.log, now);
    // When the write fails the nights stay shown, and the next read writes them again.
    std::optional<StoredFile::Written> saved;
    if (!merged.alreadyStored) saved = HistoryFile::write(historyPath, merged.nights, damaged, merged.texts);
    const bool sameAsShown = merged.nights == *shown;
    return {std::move(built.failure),
            std::move(built.notice),
            std::move(merged.nights),
            count,
            std::move(shown),
            sameAsShown,
            true,
            std::move(saved)};
}

} // namespace

void Store::start(bool sampleEnergy) {
    refreshLog();
    refreshNow();
    if (trackEnergy() && sampleEnergy) energy_->start(sampleMinutes());
    liveTimer_ = new KitTimer(this);
    connect(liveTimer_, &KitTimer::timeout, this, &Store::refreshNow);
    liveTimer_->start(liveInterval);
    watchSleeps();
}

void Store::refresh(bool announce) {
    if (dormioDemo_.demo()) {
        if (announce)
            toast_.show(
                QStringLiteral("Power log read · %1 nights").arg(static_cast<qulonglong>(nights().size())),
                ToastSymbols::done);
        return;
    }
    announceNext_ = announce;
    refreshLog();
    refreshNow();
}

void Store::refreshLog() {
    if (dormioDemo_.demo()) return;
    if (loading_) {
        reloadPending_ = true;
        return;
    }
    setLoading(true);
    const NightWindow window{nightStartHour(), nightEndHour()};
    auto* watcher = new QFutureWatcher<LogRead>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        LogRead read;
        // What the read did not catch itself (the history too large to read, say) still ends the read.
        try {
            read = watcher->future().takeResult();
        } catch (...) {
            read = {QStringLiteral("Couldn’t read the power log.")};
            read.merged = false;
        }
        finishLogRead(std::move(read));
    });
    // The moment is taken here, on the main thread, so that one read sees one clock.
    watcher->setFuture(QtConcurrent::run(&Background::pool(), &readAndMerge, platform_.log, window,
                                         historyURL_, currentDate(), nights_));
}

void Store::finishLogRead(LogRead read) {
    // Sample data put in place while the read ran stays: in demo mode log reads leave the nights alone.
    // The failure is set first, so that the pages that redraw on the read's end already say why it failed.
    if (!dormioDemo_.demo()) {
        setLogFailure(read.failure ? read.failure : read.notice);
        // A log of only what the app watched is its own record, not the journal's.
        if (const bool own = !read.failure && read.notice; own != std::exchange(ownRecord_, own))
            emit dataSourcesChanged();
        if (read.merged) {
            // Nights set while the read ran (sample data) are compared with here.
            if (std::exchange(read.shown, nullptr) == nights_)
                replaceNights(std::move(read.nights), read.sameAsShown);
            else
                setNights(std::move(read.nights));
            const bool selectionKnown =
                selectedNightID_ && std::any_of(nights().begin(), nights().end(),
                                                [&](const Night& n) { return n.id == *selectedNightID_; });
            if (!selectionKnown) setSelectedNightID(defaultNightID());
        }
    }
    setLoading(false);
    setLoadedOnce(true);
    if (announceNext_) {
        announceNext_ = false;
        announce(read);
    }
    // After the announcement, which a failure to keep the nights it names replaces.
    if (read.saved)
        saveNotices_.tell({QStringLiteral("the history"), QStringLiteral("its nights")}, historyURL_,
                          *read.saved);
    if (reloadPending_) {
        reloadPending_ = false;
        refreshLog();
    }
}

void Store::announce(const LogRead& read) {
    if (read.failure) {
        toast_.show(*read.failure, ToastSymbols::failed);
        return;
    }
    // Nothing watched yet: what the user can do is what there is to say.
    if (read.notice && read.built == 0) {
        toast_.show(*read.notice, ToastSymbols::failed);
        return;
    }
    const QString noun = read.built == 1 ? QStringLiteral("night") : QStringLiteral("nights");
    toast_.show(QStringLiteral("Power log read · %1 %2").arg(static_cast<qulonglong>(read.built)).arg(noun),
                ToastSymbols::done);
}

} // namespace dormio
