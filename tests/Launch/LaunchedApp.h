#pragma once

// The app itself, launched by a test: on a private bus of mock services (FakeSessionBus), in a home, support
// folder and machine root of the test's making (DORMIO_SYSTEM_ROOT), its clock moved by libfaketime, and put
// to sleep as a machine's sleep stops it. Where the app is built with a sanitizer, the sanitizer's reports
// go to files the test reads back, and a run that wrote one fails.

#include "Dormio/Core/HistoryFile.h"
#include "FakeSessionBus.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace dormio::testing {

class LaunchedApp : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"home", "config", "data", "cache", "support", "root", "reports"})
            QDir().mkpath(work.filePath(QString::fromLatin1(name)));
        QDir().mkpath(work.filePath("runtime"));
        QFile::setPermissions(work.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void TearDown() override {
        if (app.state() == QProcess::NotRunning) return;
        app.kill();
        app.waitForFinished(20000);
    }

    // A supply's attributes as the kernel's files hold them, each file replaced whole, so that a read of the
    // running app's never sees half a value.
    void supply(const char* name, const std::vector<std::pair<const char*, QByteArray>>& attributes) const {
        const QString folder =
            work.filePath(QStringLiteral("root/sys/class/power_supply/") + QLatin1String(name));
        QDir().mkpath(folder);
        for (const auto& [attribute, value] : attributes) {
            QSaveFile file(folder + QLatin1Char('/') + QLatin1String(attribute));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(value + '\n');
            ASSERT_TRUE(file.commit());
        }
    }

    // What the app starts with, its clock aside: the test's home, machine and bus.
    QProcessEnvironment environment() const {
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
        const QString reports = QStringLiteral("log_path=") + work.filePath("reports/report");
        for (const char* sanitizer : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
            env.insert(QString::fromLatin1(sanitizer), reports);
        return env;
    }

    // Starts the app at `from` (seconds since 1970) on its own clock, `rate` times as fast as the test's,
    // with the `extra` variables besides.
    void launch(int64_t from, int rate, const QProcessEnvironment& extra = {}) {
        setClock(from, rate);
        QProcessEnvironment env = environment();
        for (const QString& name : extra.keys())
            env.insert(name, extra.value(name));
        // libfaketime alone, ahead of a sanitizer's runtime: the sanitizer's allocator then reads the
        // system's clock, where reading libfaketime's before libfaketime has started would wait on itself.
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

    // Ends the app as a logout does, waits for it to be gone, and fails on whatever a sanitizer said.
    void quit() {
        ::kill(pid_t(app.processId()), SIGTERM);
        ASSERT_TRUE(app.waitForFinished(60000)) << app.readAll().toStdString();
        const std::string output = app.readAll().toStdString();
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << output;
        EXPECT_EQ(app.exitCode(), 0) << output;
        EXPECT_EQ(sanitizerReports(), "");
    }

    // What the sanitizers reported, of every process of the app's the test started.
    std::string sanitizerReports() const {
        std::string all;
        const QDir reports(work.filePath("reports"));
        for (const QString& name : reports.entryList(QDir::Files, QDir::Name)) {
            QFile file(reports.filePath(name));
            if (file.open(QIODevice::ReadOnly)) all += file.readAll().toStdString();
        }
        return all;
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
