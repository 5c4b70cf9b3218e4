/*
 * Gathers what holds the machine awake from two buses: logind's ListInhibitors on the system bus,
 * each lock aged from the file logind keeps of it in the state folder, and GNOME's session
 * inhibitors, each asked in turn for its flags, app id, reason and client process. inhibitors()
 * joins the two lists, drops the lock the session manager mirrors into logind when the session
 * lists any app, and clears the pid of locks a wrapper took for another. AssertionListing::write
 * turns such a list into pmset-style text: a dated header, a count per assertion type, then one
 * row per lock that maps to a type.
 */
#include "Dormio/Core/System/Inhibitors.h"

#include "Dormio/Core/System/BusCall.h"
#include "Dormio/Core/System/OneLine.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <map>

namespace dormio {

namespace {

constexpr int callTimeoutMs = 2000;
// Bits of GetFlags' result: the suspend bit gives a "sleep" lock and the idle bit a "screensaver"
// one, so an inhibitor with both gives two locks and one with neither gives none.
constexpr uint sessionSuspendFlag = 4;
constexpr uint sessionIdleFlag = 8;
// The reason the session manager's own logind lock gives; it is matched against why as a whole
// string.
constexpr std::string_view sessionMirror = "user session inhibited";
// Programs that only take a lock for another, named by the lock's who.
constexpr std::array<std::string_view, 2> lockWrappers = {"systemd-inhibit", "gnome-session-inhibit"};

QDBusMessage call(const QDBusConnection& bus, const QString& service, const QString& path,
                  const QString& interface, const QString& method) {
    return BusCall::call(bus, QDBusMessage::createMethodCall(service, path, interface, method),
                         callTimeoutMs);
}

// Callers read arguments().first(), so only a method return with at least one argument counts; an
// error reply leaves that source with no locks.
bool replied(const QDBusMessage& reply) {
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
}

// The lock files logind keeps ("WHAT=", "WHO=", "PID=" ... lines), written when a lock is taken: their
// times give the locks' ages.
std::map<std::string, QDateTime> lockTimes(const QString& folder) {
    // Keyed by pid, what and who joined by line feeds, the same key logind() builds from each
    // ListInhibitors entry; two files with the same three keep the time of the one read later.
    std::map<std::string, QDateTime> times;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files)) {
        QFile file(info.filePath());
        // An unreadable file is passed over, and its lock then has no age.
        if (!file.open(QIODevice::ReadOnly)) continue;
        QString what, who, pid;
        // A line missing from the file leaves that part of the key empty.
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("WHAT=")) what = QString::fromUtf8(line.mid(5));
            if (line.startsWith("WHO=")) who = QString::fromUtf8(line.mid(4));
            if (line.startsWith("PID=")) pid = QString::fromUtf8(line.mid(4));
        }
        times[(pid + QLatin1Char('\n') + what + QLatin1Char('\n') + who).toStdString()] = info.lastModified();
    }
    return times;
}

} // namespace

BusInhibitors::BusInhibitors(QDBusConnection system, QDBusConnection session, int64_t now,
                             QString stateFolder, std::string processes)
    : system_(std::move(system)), session_(std::move(session)), now_(now),
      stateFolder_(std::move(stateFolder)), processes_(std::move(processes)) {}

std::vector<Inhibitor> BusInhibitors::inhibitors() {
    std::vector<Inhibitor> all = logind();
    const std::vector<Inhibitor> apps = session();
    // GNOME's session manager takes a logind lock of its own, in the user's name, for as long as an app
    // inhibits through the session: the app is the holder, and it is listed from the session.
    if (!apps.empty()) std::erase_if(all, [](const Inhibitor& lock) { return lock.why == sessionMirror; });
    // The session's locks go after logind's.
    all.insert(all.end(), apps.begin(), apps.end());
    // Only a lock with a who loses its pid, since the who must be left to name it; a wrapper's
    // lock with no who keeps its pid.
    for (Inhibitor& lock : all)
        if (!lock.who.empty() && takesLocksForOthers(lock.pid)) lock.pid = 0;
    return all;
}

// The wrapper's own executable tells it; a process whose executable this user may not read (another
// user's) is named by the lock's who already.
bool BusInhibitors::takesLocksForOthers(int32_t pid) const {
    // Pids of 0 and below name no process; the session gives 0 for inhibitors with no registered
    // client.
    if (pid < 1) return false;
    const std::optional<std::string> executable = ProcessTable::exePath(pid, processes_);
    if (!executable) return false;
    // A path without '/' gives npos from rfind, and npos + 1 wraps to 0, so the whole path is
    // compared.
    const std::string_view file = std::string_view(*executable).substr(executable->rfind('/') + 1);
    return std::find(lockWrappers.begin(), lockWrappers.end(), file) != lockWrappers.end();
}

std::vector<Inhibitor> BusInhibitors::logind() {
    std::vector<Inhibitor> locks;
    if (!system_.isConnected()) return locks;
    const QDBusMessage reply =
        call(system_, QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
             QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors"));
    if (!replied(reply)) return locks;
    // Read once per listing, so each lock costs one map lookup.
    const auto times = lockTimes(stateFolder_);
    // Ages are measured to now_, the time given at construction, not to the clock at the call.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(now_, Qt::UTC);
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString what, who, why, mode;
        uint uid = 0, pid = 0;
        list.beginStructure();
        // Each entry is the (ssssuu) structure ListInhibitors returns; uid is read only to step
        // past it.
        list >> what >> who >> why >> mode >> uid >> pid;
        list.endStructure();
        // The app's own delay lock holds a sleep only while the app notes it: no holder of the machine.
        if (pid == uint(QCoreApplication::applicationPid()) && mode == QStringLiteral("delay")) continue;
        Inhibitor lock{what.toStdString(), who.toStdString(), why.toStdString(),
                       mode.toStdString(), int32_t(pid),      {}};
        const auto taken = times.find(
            (QString::number(pid) + QLatin1Char('\n') + what + QLatin1Char('\n') + who).toStdString());
        // secsTo is negative for a file written after now, and the max makes that 0; a lock with
        // no matching file keeps no age, which the listing writes as 00:00:00.
        if (taken != times.end()) lock.age = std::max<qint64>(taken->second.secsTo(now), 0);
        locks.push_back(std::move(lock));
    }
    list.endArray();
    return locks;
}

std::vector<Inhibitor> BusInhibitors::session() {
    std::vector<Inhibitor> locks;
    if (!session_.isConnected()) return locks;
    const QString service = QStringLiteral("org.gnome.SessionManager");
    const QDBusMessage reply = call(session_, service, QStringLiteral("/org/gnome/SessionManager"), service,
                                    QStringLiteral("GetInhibitors"));
    if (!replied(reply)) return locks;
    const QString inhibitorInterface = QStringLiteral("org.gnome.SessionManager.Inhibitor");
    // A failed call gives an empty QVariant, which reads as flags 0 or an empty string; with flags
    // 0 the inhibitor gives no lock.
    const auto text = [&](const QString& path, const char* method) {
        const QDBusMessage answer =
            call(session_, service, path, inhibitorInterface, QString::fromLatin1(method));
        return replied(answer) ? answer.arguments().first() : QVariant();
    };
    for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().first())) {
        const uint flags = text(path.path(), "GetFlags").toUInt();
        const std::string who = text(path.path(), "GetAppId").toString().toStdString();
        const std::string why = text(path.path(), "GetReason").toString().toStdString();
        // Registered clients say their process; others are known by their application id only.
        int32_t pid = 0;
        // An empty client path or "/" means no registered client, and the pid stays 0.
        const QString client = text(path.path(), "GetClientId").value<QDBusObjectPath>().path();
        if (!client.isEmpty() && client != QStringLiteral("/")) {
            const QDBusMessage answer =
                call(session_, service, client, QStringLiteral("org.gnome.SessionManager.Client"),
                     QStringLiteral("GetUnixProcessId"));
            if (replied(answer)) pid = int32_t(answer.arguments().first().toUInt());
        }
        if (flags & sessionSuspendFlag) locks.push_back({"sleep", who, why, "block", pid, {}});
        if (flags & sessionIdleFlag) locks.push_back({"screensaver", who, why, "block", pid, {}});
    }
    return locks;
}

namespace AssertionListing {

namespace {

// Whether kind is one whole item of the colon-separated list: "sleep:idle" holds both,
// "handle-sleep" holds neither. The loop runs once past the last colon so the last item is
// compared too.
bool has(const std::string& what, std::string_view kind) {
    std::size_t at = 0;
    while (at <= what.size()) {
        const std::size_t end = std::min(what.find(':', at), what.size());
        if (std::string_view(what).substr(at, end - at) == kind) return true;
        at = end + 1;
    }
    return false;
}

// The assertion type a lock stands for; none for locks that keep nothing awake.
std::optional<std::string> typeOf(const Inhibitor& lock) {
    // Checked in this order, so a lock on both sleep and idle gives only a system-sleep row.
    if (has(lock.what, "sleep")) return lock.mode == "delay" ? "BackgroundTask" : "PreventSystemSleep";
    if (has(lock.what, "idle")) return "PreventUserIdleSystemSleep";
    if (has(lock.what, "screensaver")) return "PreventUserIdleDisplaySleep";
    return std::nullopt;
}

// A name the listing's "pid N(name): " cannot misread.
std::string processName(const Inhibitor& lock) {
    // A lock with no who is named "pid N". Each "): " becomes ") : ", so the first "): " in a row
    // is always the one written after the name.
    std::string name = OneLine::of(lock.who.empty() ? "pid " + std::to_string(lock.pid) : lock.who);
    for (std::size_t at = name.find("): "); at != std::string::npos; at = name.find("): ", at))
        name.replace(at, 3, ") : ");
    return name;
}

std::string hms(double seconds) {
    // Negative seconds show as 00:00:00, and hours do not wrap at 24: 90061 seconds read 25:01:01.
    const auto whole = int64_t(std::max(seconds, 0.0));
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(whole / 3600),
                  static_cast<long long>(whole / 60 % 60), static_cast<long long>(whole % 60));
    return text;
}

std::string dateLine(int64_t now) {
    const time_t t = now;
    std::tm local{};
    // In the local zone, with %z giving its offset.
    localtime_r(&t, &local);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
    return text;
}

} // namespace

std::string write(const std::vector<Inhibitor>& inhibitors, int64_t now) {
    std::map<std::string, int> counts;
    std::string rows;
    // Slots count only the rows written, from 0x0001; a lock with no assertion type takes none.
    int slot = 0;
    for (const Inhibitor& lock : inhibitors) {
        const auto type = typeOf(lock);
        if (!type) continue;
        ++counts[*type];
        char group[32];
        std::snprintf(group, sizeof group, "[0x%04x %s]", ++slot, lock.mode == "delay" ? "delay" : "block");
        rows += "   pid " + std::to_string(lock.pid) + "(" + processName(lock) + "): " + group + " " +
                hms(lock.age.value_or(0)) + " " + *type + " named: \"" + OneLine::of(lock.why) + "\" \n";
    }
    std::string text = dateLine(now) + " \nAssertion status system-wide:\n";
    // counts is a std::map, so each type is listed once, in name order.
    for (const auto& [type, count] : counts) {
        std::string name = "   " + type;
        // Pads the indented name to 34 characters, or to one space past it when it is longer, so
        // the counts line up.
        name.resize(std::max<std::size_t>(name.size() + 1, 34), ' ');
        text += name + std::to_string(count) + "\n";
    }
    return text + "Listed by owning process:\n" + rows;
}

} // namespace AssertionListing
} // namespace dormio
