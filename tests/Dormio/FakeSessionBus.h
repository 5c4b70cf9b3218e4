#pragma once

// A private D-Bus daemon of the test's own, with the services the app asks about a Linux desktop standing
// in on it: logind's inhibitor locks, whether it says the machine is docked or its lid shut, its signal
// before and after a sleep and the delay locks that hold a sleep back until they are given back, GNOME's
// session manager with its inhibitors and clients, GNOME's lock screen, Mutter's power of the displays, and
// the watcher that StatusNotifier trays register with. The app's readers connect to it as they would to the
// system and session buses, and make the same calls.

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace dormio::testing {

// One of logind's locks as ListInhibitors gives it.
struct LogindLock {
    QString what, who, why, mode;
    uint uid = 1000, pid = 0;
};

// An app's inhibitor in GNOME's session manager.
struct SessionInhibitor {
    QString appId, reason;
    uint flags = 4; // suspend
    uint pid = 0;   // of its registered client; 0: none registered
};

} // namespace dormio::testing

Q_DECLARE_METATYPE(dormio::testing::LogindLock)

inline QDBusArgument& operator<<(QDBusArgument& out, const dormio::testing::LogindLock& lock) {
    out.beginStructure();
    out << lock.what << lock.who << lock.why << lock.mode << lock.uid << lock.pid;
    out.endStructure();
    return out;
}

inline const QDBusArgument& operator>>(const QDBusArgument& in, dormio::testing::LogindLock& lock) {
    in.beginStructure();
    in >> lock.what >> lock.who >> lock.why >> lock.mode >> lock.uid >> lock.pid;
    in.endStructure();
    return in;
}

namespace dormio::testing {

class FakeSessionBus {
public:
    // What the services answer; set before the calls, under the lock.
    struct State {
        std::optional<std::vector<LogindLock>> logind;               // none: logind is not on the bus
        std::optional<std::vector<SessionInhibitor>> sessionManager; // none: no session manager
        std::optional<bool> screenSaverActive;     // the lock screen is up; none: no screen saver
        std::optional<bool> docked = std::nullopt; // logind's; none: not answered
        // Mutter's power of the displays: 0 on … 3 off, -1 unknown; none: no Mutter.
        std::optional<int> powerSaveMode = std::nullopt;
        std::optional<bool> lidClosed = std::nullopt; // logind's; none: not answered
    };

    FakeSessionBus() {
        qDBusRegisterMetaType<LogindLock>();
        qDBusRegisterMetaType<QList<LogindLock>>();
        // The session bus's own settings, but open to every user: an app run as another user than the test's
        // reaches it too, as a user reaches the system bus.
        QFile config(folder_.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly)) return;
        config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><include>/usr/share/dbus-1/session.conf</include>"
                     "<policy context=\"default\"><allow user=\"*\"/></policy></busconfig>\n");
        config.close();
        QFile::setPermissions(folder_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadOther | QFile::ExeOther);
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                       QStringLiteral("--nopidfile"), QStringLiteral("--print-address"),
                       QStringLiteral("--address=unix:path=") + folder_.filePath(QStringLiteral("bus"))});
        if (!daemon_.waitForStarted(5000) || !daemon_.waitForReadyRead(5000)) return;
        address_ = QString::fromUtf8(daemon_.readLine().trimmed());
        // The services answer on a thread of their own: the readers' calls block the test's thread.
        services_.start();
        QMetaObject::invokeMethod(
            &host_,
            [this] {
                QDBusConnection server = QDBusConnection::connectToBus(address_, QStringLiteral("services"));
                for (const char* name : {"org.freedesktop.login1", "org.gnome.SessionManager",
                                         "org.gnome.ScreenSaver", "org.gnome.Mutter.DisplayConfig"})
                    server.registerService(QString::fromLatin1(name));
                server.registerVirtualObject(QStringLiteral("/"), &object_, QDBusConnection::SubPath);
            },
            Qt::BlockingQueuedConnection);
    }

    ~FakeSessionBus() {
        QMetaObject::invokeMethod(
            &host_, [] { QDBusConnection::disconnectFromBus(QStringLiteral("services")); },
            Qt::BlockingQueuedConnection);
        services_.quit();
        services_.wait();
        QDBusConnection::disconnectFromBus(QStringLiteral("reader"));
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }

    bool running() const { return !address_.isEmpty(); }
    // For a process of its own to connect to, as its system and session bus both.
    const QString& address() const { return address_; }

    void answer(State state) {
        const std::lock_guard lock(object_.mutex);
        object_.state = std::move(state);
    }

    // The desktop's StatusNotifier watcher: none, off the bus; else on it, with a tray registered with it as
    // its host or not. A tray that comes or goes while the watcher stays is told by the watcher's signals.
    void statusNotifierWatcher(std::optional<bool> host) {
        QMetaObject::invokeMethod(
            &host_,
            [this, host] {
                QDBusConnection server(QStringLiteral("services"));
                const QString name = QStringLiteral("org.kde.StatusNotifierWatcher");
                if (!host)
                    server.unregisterService(name);
                else if (!watcherHost_)
                    server.registerService(name);
                else if (*host != *watcherHost_)
                    server.send(
                        QDBusMessage::createSignal(QStringLiteral("/StatusNotifierWatcher"), name,
                                                   *host ? QStringLiteral("StatusNotifierHostRegistered")
                                                         : QStringLiteral("StatusNotifierHostUnregistered")));
                watcherHost_ = host;
            },
            Qt::BlockingQueuedConnection);
    }
    std::optional<bool> statusNotifierHost() const { return watcherHost_; }

    // logind's signal as the machine goes to sleep (true) and once it is back (false).
    void prepareForSleep(bool goingToSleep) {
        QMetaObject::invokeMethod(
            &host_,
            [goingToSleep] {
                QDBusMessage signal = QDBusMessage::createSignal(
                    QStringLiteral("/org/freedesktop/login1"),
                    QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
                signal << goingToSleep;
                QDBusConnection(QStringLiteral("services")).send(signal);
            },
            Qt::BlockingQueuedConnection);
    }

    // Waits, as logind does, until every delay lock taken on the sleep has been given back, for `ms` at most;
    // whether they all were.
    bool delayLocksGiven(int ms) {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            {
                const std::lock_guard lock(object_.mutex);
                std::erase_if(object_.delayLocks, [](int fd) {
                    pollfd held{fd, POLLIN, 0};
                    if (::poll(&held, 1, 0) != 1 || !(held.revents & POLLHUP)) return false;
                    ::close(fd);
                    return true;
                });
                if (object_.delayLocks.empty()) return true;
            }
            if (waited.elapsed() >= ms) return false;
            QThread::msleep(10);
        }
    }

    // A connection of the app's readers, as the system's and the session's bus both.
    QDBusConnection connection() const {
        return QDBusConnection::connectToBus(address_, QStringLiteral("reader"));
    }

private:
    class Services final : public QDBusVirtualObject {
    public:
        std::mutex mutex;
        State state;
        std::vector<int> delayLocks; // logind's ends of the delay locks it gave out

        ~Services() override {
            for (const int fd : delayLocks)
                ::close(fd);
        }

        QString introspect(const QString&) const override { return {}; }

        bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
            const std::lock_guard lock(mutex);
            // A lock is one end of a pipe, as logind gives it: the lock holds while the taker keeps it open.
            int ends[2];
            if (message.path() == QStringLiteral("/org/freedesktop/login1") &&
                message.member() == QStringLiteral("Inhibit") && state.logind &&
                ::pipe2(ends, O_CLOEXEC) == 0) {
                QDBusConnection(connection)
                    .send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]))));
                ::close(ends[1]);
                delayLocks.push_back(ends[0]);
                return true;
            }
            const std::optional<QVariant> reply = answerTo(message);
            if (!reply) return false;
            QDBusConnection(connection).send(message.createReply(*reply));
            return true;
        }

    private:
        std::optional<QVariant> answerTo(const QDBusMessage& message) const {
            const QString path = message.path(), member = message.member();
            const QString inhibitor = QStringLiteral("/org/gnome/SessionManager/Inhibitor");
            const QString client = QStringLiteral("/org/gnome/SessionManager/Client");
            if (path == QStringLiteral("/org/freedesktop/login1") &&
                member == QStringLiteral("ListInhibitors") && state.logind)
                return QVariant::fromValue(QList<LogindLock>(state.logind->begin(), state.logind->end()));
            if (path == QStringLiteral("/org/freedesktop/login1") && member == QStringLiteral("Get") &&
                message.arguments().value(1).toString() == QStringLiteral("Docked") && state.docked)
                return QVariant::fromValue(QDBusVariant(*state.docked));
            if (path == QStringLiteral("/org/freedesktop/login1") && member == QStringLiteral("Get") &&
                message.arguments().value(1).toString() == QStringLiteral("LidClosed") && state.lidClosed)
                return QVariant::fromValue(QDBusVariant(*state.lidClosed));
            if (path == QStringLiteral("/org/gnome/ScreenSaver") && member == QStringLiteral("GetActive") &&
                state.screenSaverActive)
                return QVariant(*state.screenSaverActive);
            if (path == QStringLiteral("/org/gnome/Mutter/DisplayConfig") &&
                member == QStringLiteral("Get") &&
                message.arguments().value(1).toString() == QStringLiteral("PowerSaveMode") &&
                state.powerSaveMode)
                return QVariant::fromValue(QDBusVariant(*state.powerSaveMode));
            if (!state.sessionManager) return std::nullopt;
            const std::vector<SessionInhibitor>& inhibitors = *state.sessionManager;
            if (path == QStringLiteral("/org/gnome/SessionManager") &&
                member == QStringLiteral("GetInhibitors")) {
                QList<QDBusObjectPath> paths;
                for (std::size_t i = 0; i < inhibitors.size(); ++i)
                    paths.append(QDBusObjectPath(inhibitor + QString::number(i + 1)));
                return QVariant::fromValue(paths);
            }
            const auto numbered = [&](const QString& prefix) -> const SessionInhibitor* {
                bool ok = false;
                const qsizetype n = path.startsWith(prefix) ? path.mid(prefix.size()).toLongLong(&ok) : 0;
                return ok && n >= 1 && std::size_t(n) <= inhibitors.size() ? &inhibitors[std::size_t(n - 1)]
                                                                           : nullptr;
            };
            if (const SessionInhibitor* found = numbered(inhibitor)) {
                if (member == QStringLiteral("GetFlags")) return QVariant(found->flags);
                if (member == QStringLiteral("GetAppId")) return QVariant(found->appId);
                if (member == QStringLiteral("GetReason")) return QVariant(found->reason);
                if (member == QStringLiteral("GetClientId"))
                    return QVariant::fromValue(QDBusObjectPath(
                        found->pid ? client + path.mid(inhibitor.size()) : QStringLiteral("/")));
            }
            if (const SessionInhibitor* found = numbered(client);
                found && member == QStringLiteral("GetUnixProcessId"))
                return QVariant(found->pid);
            return std::nullopt;
        }
    };

    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    QThread services_;
    QObject host_; // lives on the services' thread, to run their connection's set-up there
    std::optional<bool> watcherHost_;
    Services object_;

public:
    FakeSessionBus(const FakeSessionBus&) = delete;
    FakeSessionBus& operator=(const FakeSessionBus&) = delete;

private:
    struct MoveHost {
        MoveHost(QObject& host, QObject& object, QThread& thread) {
            host.moveToThread(&thread);
            object.moveToThread(&thread);
        }
    } moveHost_{host_, object_, services_};
};

} // namespace dormio::testing
