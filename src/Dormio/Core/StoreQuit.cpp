/*
 * Quits the applications that the live and kept-awake rows name, and turns the login item on or
 * off. A quit first finds the running application the row stands for, asks the platform's quit
 * service to terminate it, says what happened in a toast and, unless it was already gone, reads
 * the live state again after a short delay. In demo mode no process is touched: the rows or the
 * toast alone show the quit.
 */
#include "Dormio/Core/Store.h"
#include "Dormio/Core/Toast.h"
#include "OstrelKit/KitClock.h"

#include <QFileInfo>
#include <algorithm>

namespace dormio {

namespace {

// Long enough for an app that accepted Quit to have gone, so the next read shows it gone.
constexpr double liveReadAfterQuit = 1.5; // seconds

QString nameOf(const AppIdentity& identity) {
    return QString::fromStdString(identity.name);
}

} // namespace

void Store::refreshNowLater() {
    KitClock::shared().after(liveReadAfterQuit, this, [this] { refreshNow(); });
}

// In demo mode every row of the same pid is dropped, and the toast says the machine can sleep once
// no noteworthy row is left.
void Store::quit(const LiveRow& row) {
    const int32_t pid = row.assertion.ownerPID();
    const QString name = nameOf(row.identity);
    if (dormioDemo_.demo()) {
        std::vector<LiveRow> rows = live_;
        std::erase_if(rows, [&](const LiveRow& r) { return r.assertion.ownerPID() == pid; });
        setLive(std::move(rows));
        toast_.show(noteworthy().empty() ? name + QStringLiteral(" quit — your Mac can sleep")
                                         : name + QStringLiteral(" quit"),
                    ToastSymbols::appQuit);
        return;
    }
    // Only the process the row stood for: a pid reused since the live read is someone else.
    const auto app = row.owner ? platform_.apps->runningApp(pid) : std::nullopt;
    // A row with no owner stamp never matches. A running app without an executable path compares
    // as an empty path, so the stamp must hold an empty path too.
    const bool same =
        app && row.owner == ProcessStamp{app->startTime, app->executablePath.value_or(QString())};
    const auto request = same ? platform_.quit->terminate(*app) : QuitRequest::gone;
    // A pid that now belongs to another process ends here as well: nothing is sent, and the live
    // read runs at once.
    if (request == QuitRequest::gone) {
        toast_.show(name + QStringLiteral(" has already quit"), ToastSymbols::done);
        refreshNow();
        return;
    }
    // Any answer other than sent or gone counts as no response to Quit.
    if (request == QuitRequest::sent)
        toast_.show(QStringLiteral("Asked ") + name + QStringLiteral(" to quit"), ToastSymbols::done);
    else
        toast_.show(name + QStringLiteral(" didn’t respond to Quit"), ToastSymbols::failed);
    refreshNowLater();
}

std::optional<RunningApp> Store::runningApp(const KeptAwakeRow& row) const {
    return runningApp(row, running());
}

// Only user apps with a regular activation policy are candidates. The first one whose executable's
// file name equals the recorded process, or whose localized name equals the identity's name, wins:
// a process "mail" matches "/usr/bin/mail".
std::optional<RunningApp> Store::runningApp(const KeptAwakeRow& row, const RunningAppsSnapshot& running) {
    if (!row.identity.isUserApp) return std::nullopt;
    const QString process = QString::fromStdString(row.entry.process);
    const QString name = nameOf(row.identity);
    for (const RunningApp& app : running.apps) {
        if (app.policy != ActivationPolicy::regular) continue;
        const bool executableMatches =
            app.executablePath && QFileInfo(*app.executablePath).fileName() == process;
        if (executableMatches || app.localizedName == name) return app;
    }
    return std::nullopt;
}

void Store::quit(const KeptAwakeRow& row) {
    const QString name = nameOf(row.identity);
    if (dormioDemo_.demo()) {
        toast_.show(name + QStringLiteral(" quit"), ToastSymbols::appQuit);
        return;
    }
    // The applications running at the click, not those of the last live read.
    const auto app = runningApp(row, *platform_.apps->snapshot());
    // A fresh snapshot is taken, so an app started since the last live read can still be found.
    const auto request = app ? platform_.quit->terminate(*app) : QuitRequest::gone;
    if (request == QuitRequest::gone) {
        toast_.show(name + QStringLiteral(" isn’t running"), ToastSymbols::done);
        return;
    }
    toast_.show(request == QuitRequest::sent ? QStringLiteral("Asked ") + name + QStringLiteral(" to quit")
                                             : name + QStringLiteral(" didn’t respond to Quit"),
                ToastSymbols::done);
    refreshNowLater();
}

void Store::setLoginItem(bool on) {
    LoginItemService& service = *platform_.loginItem;
    // The error text is optional: empty means the change was accepted.
    const auto error = on ? service.registerApp() : service.unregisterApp();
    if (!error)
        setLoginItemMessage(std::nullopt);
    else if (dataSources().autostart)
        setLoginItemMessage(QStringLiteral("Dormio’s autostart entry couldn’t be changed (") +
                            QString::fromStdString(*error) +
                            QStringLiteral("). You can add Dormio in your desktop’s list of startup "
                                           "applications."));
    else
        setLoginItemMessage(
            QStringLiteral("macOS didn’t accept the change (") + QString::fromStdString(*error) +
            QStringLiteral("). You can add Dormio in System Settings › General › Login Items."));
    // The status is read back from the service after the change rather than taken from `on`.
    setLoginItemEnabled(service.status() == LoginItemStatus::enabled);
    // This replaces any message set above, error or not, while approval is pending.
    if (service.status() == LoginItemStatus::requiresApproval)
        setLoginItemMessage(QStringLiteral("Approve Dormio in System Settings › General › Login Items."));
}

} // namespace dormio
