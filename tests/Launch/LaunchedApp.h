#pragma once

// The app itself, launched by a test: on a private bus of mock services (FakeSessionBus), in a home, support
// folder and machine root of the test's making (DORMIO_SYSTEM_ROOT), its clock moved by libfaketime, and put
// to sleep as a machine's sleep stops it.

#include "Dormio/Core/HistoryFile.h"
#include "FakeSessionBus.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace dormio::testing {

class LaunchedApp : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"home", "config", "data", "cache", "support", "root"})
            QDir().mkpath(work.filePath(QString::fromLatin1(name)));
        QDir().mkpath(work.filePath("runtime"));
        QFile::setPermissions(work.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A supply's attributes as the kernel's files hold them.
    void supply(const char* name, const std::vector<std::pair<const char*, const char*>>& attributes) const {
        const QString folder =
            work.filePath(QStringLiteral("root/sys/class/power_supply/") + QLatin1String(name));
        QDir().mkpath(folder);
        for (const auto& [attribute, value] : attributes) {
            QFile file(folder + QLatin1Char('/') + QLatin1String(attribute));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(value) + '\n');
        }
    }

    // Starts the app at `from` (seconds since 1970) on its own clock, `rate` times as fast as the test's.
    void launch(int64_t from, int rate) {
        setClock(from, rate);
        QProcessEnvironment env;
        env.insert("PATH", qEnvironmentVariable("PATH"));
        env.insert("LC_ALL", "C.UTF-8");
        env.insert("TZ", "Europe/Berlin");
        env.insert("HOME", work.filePath("home"));
        env.insert("XDG_CONFIG_HOME", work.filePath("config"));
        env.insert("XDG_DATA_HOME", work.filePath("data"));
        env.insert("XDG_CACHE_HOME", work.filePath("cache"));
        env.insert("XDG_RUNTIME_DIR", work.filePath("runtime"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("DORMIO_SUPPORT_DIR", work.filePath("support"));
        env.insert("DORMIO_SYSTEM_ROOT", work.filePath("root"));
        env.insert("DBUS_SYSTEM_BUS_ADDRESS", bus.address());
        env.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
        env.insert("LD_PRELOAD", FAKETIME_LIBRARY);
        env.insert("FAKETIME_FMT", "%s");
        // Read again at most every second, so that a sleep can move it.
        env.insert("FAKETIME_TIMESTAMP_FILE", work.filePath("clock"));
        env.insert("FAKETIME_CACHE_DURATION", "1");
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::MergedChannels);
        if (user)
            app.setChildProcessModifier([uid = *user] {
                if (::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(127);
            });
        app.start(DORMIO_APP, {});
        ASSERT_TRUE(app.waitForStarted(10000));
    }

    // The app is run as the user `uid` (the test's own by default), in whose hands its folders are put.
    void runAs(uid_t uid) {
        QDirIterator each(work.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                          QDirIterator::Subdirectories);
        ASSERT_EQ(::lchown(QFile::encodeName(work.path()).constData(), uid, uid), 0);
        while (each.hasNext())
            ASSERT_EQ(::lchown(QFile::encodeName(each.next()).constData(), uid, uid), 0);
        user = uid;
    }

    // The machine goes to sleep when the app's clock shows `time`, and the app runs again at `resumed`:
    // logind's signals before and after, the app stopped in between as the kernel freezes it once the delay
    // locks on the sleep are given back (five seconds at most, as logind waits); `asleep` runs meanwhile.
    void sleep(int64_t time, int64_t resumed, const std::function<void()>& asleep = {}) {
        until(time);
        bus.prepareForSleep(true);
        bus.delayLocksGiven(5000);
        ::kill(pid_t(app.processId()), SIGSTOP);
        if (asleep) asleep();
        setClock(resumed, rateNow);
        // The app reads the clock again only once a second has passed.
        QThread::msleep(2000);
        ::kill(pid_t(app.processId()), SIGCONT);
        clock.restart();
        bus.prepareForSleep(false);
    }

    // The app's clock shows `from` (seconds since 1970) and runs on `rate` times as fast as the test's.
    void setClock(int64_t from, int rate) {
        QFile file(work.filePath("clock"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral("@%1 x%2\n").arg(from).arg(rate).toUtf8());
        started = from;
        rateNow = rate;
        clock.start();
    }

    // Waits until the app's clock shows `time`.
    void until(int64_t time) const {
        const int64_t wait = (time - started) * 1000 / rateNow - clock.elapsed();
        if (wait > 0) QThread::msleep(uint64_t(wait));
    }

    // Ends the app as a logout does, and waits for it to be gone.
    void quit() {
        ::kill(pid_t(app.processId()), SIGTERM);
        ASSERT_TRUE(app.waitForFinished(20000)) << app.readAll().toStdString();
        EXPECT_EQ(app.exitCode(), 0) << app.readAll().toStdString();
    }

    // The night `id` once the app has it in its history, waited for up to half a minute.
    std::optional<Night> storedNight(const char* id) const {
        const QString history = work.filePath("support/nights.json");
        for (int i = 0; i < 600; ++i) {
            for (Night& stored : HistoryFile::read(history).nights)
                if (stored.id == id) return std::move(stored);
            QThread::msleep(50);
        }
        return std::nullopt;
    }

    QTemporaryDir work;
    std::optional<uid_t> user;
    FakeSessionBus bus;
    QProcess app;
    QElapsedTimer clock;
    int64_t started = 0;
    int rateNow = 1;
};

} // namespace dormio::testing
