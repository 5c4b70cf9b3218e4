#pragma once

// Tells when the machine goes to sleep and when it is back, from logind's PrepareForSleep signal on the
// system bus. Where it is asked to hold the sleep, it keeps one of logind's delay locks on sleep, which any
// user may take: logind then waits, five seconds at most, until the app lets it go, so that what the app
// notes of the sleep is on disk before the machine sleeps. Without a system bus or logind it simply never
// reports.

#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <optional>

namespace dormio {

class SleepWatcher final : public QObject {
    Q_OBJECT

public:
    explicit SleepWatcher(bool holdSleep = false, QObject* parent = nullptr);

    // Lets the sleep announced go on: the delay lock is given back, and taken again once the machine is
    // back.
    void letSleep();

public slots:
    // logind sends true before sleeping and false after waking.
    void prepareForSleep(bool sleeping);

signals:
    void goingToSleep();
    void woke();

private:
    void takeLock();

    bool holdSleep_;
    std::optional<QDBusUnixFileDescriptor> lock_;
    bool asking_ = false; // a lock is asked for and not yet given
};

} // namespace dormio
