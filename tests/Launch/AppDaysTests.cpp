// The app itself through days and nights of an ordinary laptop's life, its clock run a day a minute: live
// reads every 30 seconds; each night a sleep that logind announces, the app stopped as a sleeping machine's
// programs are, and a wake that logind announces once the night is in the journal; the charger and the dock
// coming and going, the display asleep and the screen locked at lunch, a backup's lock and a player's,
// energy samples, the nights it reads and keeps, and its window brought forward by a second launch and closed
// as a window manager closes it. Built with a sanitizer, the app runs under its watch and any report fails
// the test. DORMIO_LAUNCH_DAYS says how many days the app lives through: two unless it is set (sixty for the
// long run).

#include "Dormio/Core/HistoryFile.h"
#include "Dormio/Core/System/HeldAwake.h"
#include "DormioKit/EnergyJson.h"
#include "LaunchedApp.h"
#include "LinuxNights.h"
#include "XScreen.h"

#include <QCoreApplication>
#include <algorithm>

namespace dormio::testing {
namespace {

constexpr int speed = 1440; // a day a minute
// How long after a change the test looks for it in the record: a few of the app's reads, which come later
// than every 30 seconds where a sanitizer slows the app.
constexpr int64_t reads = 10 * 60;

int daysToLive() {
    bool set = false;
    const int days = qEnvironmentVariableIntValue("DORMIO_LAUNCH_DAYS", &set);
    return set && days > 0 ? days : 2;
}

bool covers(const std::vector<SeenSpan>& spans, int64_t from, int64_t to) {
    return std::any_of(spans.begin(), spans.end(),
                       [&](const SeenSpan& span) { return span.first <= to && span.last >= from; });
}

class AppDays : public LaunchedApp {
protected:
    void SetUp() override {
        LaunchedApp::SetUp();
        QDir().mkpath(journalFolder());
        QDir().mkpath(work.filePath("journal-made"));
    }

    QString journalFolder() const { return work.filePath("root/var/log/journal"); }

    // A journal file of its own for each stretch of the journal, put in place whole.
    void addToJournal(const JournalRecording& journal) {
        const QString name =
            QStringLiteral("system@6b1e2a6f0c7d4b3e9a2f5c8d1e4b7a90-%1-000613a1b2c3d4e5.journal")
                .arg(++journalFiles, 16, 16, QLatin1Char('0'));
        ASSERT_TRUE(journal.writeInto(work.filePath("journal-made"), name));
        ASSERT_TRUE(
            QFile::rename(work.filePath("journal-made/") + name, journalFolder() + QLatin1Char('/') + name));
    }

    // The app's clock starts once its process has loaded, some way behind the test's reckoning (a second,
    // half an hour of the app's time, under a sanitizer on a busy machine): its first read, on disk at once,
    // says how far, and the test's waits follow the app's clock from then on.
    void followTheAppsClock() {
        const QString record = work.filePath("support/holders.json");
        for (int i = 0; i < 3000 && !QFile::exists(record); ++i)
            QThread::msleep(10);
        const HeldAwake held = HeldAwake::read(record);
        ASSERT_FALSE(held.watched.empty()) << app.readAll().toStdString();
        started -= started + clock.elapsed() * rateNow / 1000 - held.watched.front().first;
    }

    // The laptop's battery at `percent`, on the charger or not.
    void battery(int percent, bool onAC) const {
        supply("BAT0", {{"type", "Battery"},
                        {"present", "1"},
                        {"capacity", QByteArray::number(percent)},
                        {"status", percent == 100 && onAC ? "Full"
                                   : onAC                 ? "Charging"
                                                          : "Discharging"}});
        supply("AC", {{"type", "Mains"}, {"online", onAC ? "1" : "0"}});
    }

    void answer() { bus.answer(services); }

    // A second launch, which brings the running app's window forward and ends.
    void openWindow() {
        QProcess second;
        QProcessEnvironment env = environment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", screen.display());
        second.setProcessEnvironment(env);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(DORMIO_APP, {});
        ASSERT_TRUE(second.waitForFinished(60000));
        EXPECT_EQ(second.exitCode(), 0) << second.readAll().toStdString();
    }

    // Closes every window the app shows, a sheet before the window it belongs to.
    void closeWindows() const {
        int asked = screen.closeWindowsOf("dormio");
        EXPECT_GT(asked, 0) << "no window of the app's was on screen";
        for (int round = 0; round < 20 && asked > 0; ++round) {
            QThread::msleep(300);
            asked = screen.closeWindowsOf("dormio");
        }
        EXPECT_EQ(asked, 0) << "the app's windows stayed on screen";
    }

    // The day that begins at 7:00 on `day` (counted from Monday 11 March 2024, in Berlin) and ends asleep
    // at 23:30, or with the app ended at 22:00 on the last day. The window, on screen as the app starts, is
    // closed at 8:00 and opened again at 21:00, for ten minutes on even days and through the night and the
    // wake on odd days.
    void live(int day, bool last) {
        const auto when = [day](double hours) { return at(day, hours); };
        if (windowShown) {
            until(when(8));
            closeWindows();
        }
        until(when(9));
        services.docked = true;
        answer();
        battery(80, true);
        until(when(12));
        battery(100, true);
        until(when(12.5));
        services.screenSaverActive = true;
        services.powerSaveMode = 3;
        answer();
        until(when(13.25));
        services.screenSaverActive = false;
        services.powerSaveMode = 0;
        answer();
        until(when(14));
        services.logind = std::vector<LogindLock>{{"sleep", "restic", "Backing up the home folder", "block",
                                                   1000, uint(QCoreApplication::applicationPid())}};
        answer();
        until(when(14 + 2.0 / 3));
        services.logind = std::vector<LogindLock>{};
        answer();
        until(when(17));
        services.docked = false;
        answer();
        battery(96, false);
        until(when(20));
        services.sessionManager = std::vector<SessionInhibitor>{{"org.videolan.VLC", "Playing a film", 8, 0}};
        answer();
        battery(81, false);
        until(when(21));
        openWindow();
        windowShown = day % 2 == 1;
        if (!windowShown) {
            until(when(21 + 1.0 / 6));
            closeWindows();
        }
        until(when(21.5));
        services.sessionManager = std::vector<SessionInhibitor>{};
        answer();
        battery(74, false);
        if (last) {
            until(when(22));
            return;
        }
        // The night as the journal tells it, there when the app wakes five minutes after the end of the
        // night's window at 7:00, so that the read on waking keeps the night.
        const int64_t woke = at(day + 1, 7);
        services.lidClosed = true;
        answer();
        sleep(when(23.5), woke + 300, [&] {
            services.lidClosed = false;
            answer();
            JournalRecording night;
            chatter(night, boot, when(7), when(23.5));
            night.add(boot, double(when(23.5) - 1), Writer::login, "Lid closed.");
            night.suspend(boot, double(when(23.5)), double(woke));
            night.add(boot, double(woke + 1), Writer::login, "Lid opened.");
            addToJournal(night);
            battery(73, false);
        });
    }

    XScreen screen;
    Boot boot{"3f1c9a7e5b2d4c6e8f0a1b2c3d4e5f60", at(0, 6.9)};
    int journalFiles = 0;
    bool windowShown = true;
    FakeSessionBus::State services{
        std::vector<LogindLock>{}, std::vector<SessionInhibitor>{}, false, false, 0, false};
};

TEST_F(AppDays, TheAppLivesThroughDaysOfReadsSleepsAndWakesWithoutAFault) {
    if (!JournalRecording::canConvert()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    if (!bus.running()) GTEST_SKIP() << "dbus-daemon is not installed";
    if (!screen.running()) GTEST_SKIP() << "Xvfb is not installed";
    const int days = daysToLive();
    JournalRecording booted;
    booted.start(boot);
    addToJournal(booted);
    battery(96, false);
    answer();
    QProcessEnvironment onScreen;
    onScreen.insert("QT_QPA_PLATFORM", "xcb");
    onScreen.insert("DISPLAY", screen.display());
    launch(at(0, 7), speed, onScreen);
    followTheAppsClock();
    for (int day = 0; day < days; ++day) {
        live(day, day == days - 1);
        ASSERT_EQ(app.state(), QProcess::Running)
            << "ended on day " << day << ": " << app.readAll().toStdString() << sanitizerReports();
    }
    quit();

    // What it recorded and kept, day by day.
    const HeldAwake held = HeldAwake::read(work.filePath("support/holders.json"));
    const std::vector<Night> nights = HistoryFile::read(work.filePath("support/nights.json")).nights;
    for (int day = 0; day < days; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        EXPECT_TRUE(covers(held.watched, at(day, 8), at(day, 21)));
        EXPECT_TRUE(covers(held.docked, at(day, 10), at(day, 16)));
        EXPECT_TRUE(covers(held.blanked, at(day, 12.6), at(day, 13.1)));
        EXPECT_TRUE(std::any_of(held.holds.begin(), held.holds.end(), [&](const SeenHold& hold) {
            return hold.name == "Backing up the home folder" && hold.first >= at(day, 14) &&
                   hold.last <= at(day, 14 + 2.0 / 3) + reads;
        }));
        if (day == days - 1) continue;
        const std::string id = Calendar("Europe/Berlin").dayID(Date::fromUnix(double(at(day + 1, 7))));
        EXPECT_TRUE(std::any_of(nights.begin(), nights.end(), [&](const Night& night) {
            return night.id == id;
        })) << id;
    }
    const auto onAC = [](const SeenCharge& charge) { return charge.onAC; };
    EXPECT_TRUE(std::any_of(held.charges.begin(), held.charges.end(), onAC));
    EXPECT_FALSE(std::all_of(held.charges.begin(), held.charges.end(), onAC));
    QFile energy(work.filePath("support/energy.json"));
    ASSERT_TRUE(energy.open(QIODevice::ReadOnly));
    const QByteArray bytes = energy.readAll();
    const std::optional<EnergyFile> samples =
        decodeEnergyFile(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    ASSERT_TRUE(samples);
    EXPECT_FALSE(samples->samples.empty());
}

} // namespace
} // namespace dormio::testing
