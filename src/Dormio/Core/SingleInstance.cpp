#include "Dormio/Core/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <sys/socket.h>
#include <unistd.h>

namespace dormio {

namespace {

const QByteArray showRequest = "show\n";
const QByteArray shownAnswer = "shown\n";

// The process listening at the other end of `socket`, as the system recorded it when it began to listen.
std::optional<qint64> listenerPid(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        credentials.pid <= 0)
        return std::nullopt;
    return credentials.pid;
}

} // namespace

SingleInstance::SingleInstance(QString socketPath, int answerTimeoutMs, QObject* parent)
    : QObject(parent), path_(std::move(socketPath)), answerTimeoutMs_(answerTimeoutMs) {}

QString SingleInstance::defaultSocketPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists()) return QDir(runtime).filePath("dormio.sock");
    return QDir(QDir::tempPath()).filePath(QStringLiteral("dormio-%1.sock").arg(getuid()));
}

SingleInstance::Claim SingleInstance::claim() {
    if (auto asked = askRunningCopy()) return *asked;
    if (listen()) return {};
    // Another copy may have started between the two steps; if it listens now, it is the running one.
    if (auto asked = askRunningCopy()) return *asked;
    // Nobody listens: the socket was left behind by a copy that ended without removing it.
    QLocalServer::removeServer(path_);
    listen();
    return {};
}

std::optional<SingleInstance::Claim> SingleInstance::askRunningCopy() {
    QLocalSocket socket;
    socket.connectToServer(path_);
    if (!socket.waitForConnected(answerTimeoutMs_)) return std::nullopt;
    // The system queues a connection for a copy that is stopped as for one that runs: only its answer
    // tells them apart.
    const Claim unanswered{Claim::Outcome::notAnswering, listenerPid(socket)};
    socket.write(showRequest);
    const QDeadlineTimer deadline(answerTimeoutMs_);
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(int(deadline.remainingTime())))
        answer += socket.readAll();
    socket.disconnectFromServer();
    return answer == shownAnswer ? Claim{Claim::Outcome::handedOver, unanswered.runningPid} : unanswered;
}

bool SingleInstance::listen() {
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path_)) {
        delete server;
        return false;
    }
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                if (!client->readAll().contains('\n')) return;
                emit activationRequested();
                client->write(shownAnswer);
            });
        }
    });
    return true;
}

} // namespace dormio
