#pragma once

// One running copy of Dormio per user: a later launch asks the running copy to show its main window and
// then ends.

#include <QObject>
#include <QString>
#include <optional>

class QLocalServer;

namespace dormio {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `socketPath` is the local socket the copies meet at; the default is per user. A running copy that has
    // not answered within `answerTimeoutMs` is taken to be stopped or hung.
    explicit SingleInstance(QString socketPath = defaultSocketPath(), int answerTimeoutMs = 3000,
                            QObject* parent = nullptr);

    // In $XDG_RUNTIME_DIR, else in the temporary folder with the user id in its name.
    static QString defaultSocketPath();

    struct Claim {
        enum class Outcome {
            // This process is the running copy. It is also when the socket could not be made: two copies
            // running beat none.
            claimed,
            // The running copy answered and shows its main window.
            handedOver,
            // A copy listens but never answered: stopped, or hung.
            notAnswering,
        };
        Outcome outcome = Outcome::claimed;
        std::optional<qint64> runningPid; // the running copy's process, where the system tells it
    };
    Claim claim();

signals:
    // A later launch asked this copy to show itself.
    void activationRequested();

private:
    std::optional<Claim> askRunningCopy();
    bool listen();

    QString path_;
    int answerTimeoutMs_;
    QLocalServer* server_ = nullptr;
};

} // namespace dormio
