// The app itself keeping its record of the live reads over a busy afternoon on top of sixty days of them:
// after the fold at its first read, it only adds to the file, never writes the past again, and adds little.

#include "BusyReads.h"
#include "Dormio/Core/System/HeldAwake.h"
#include "LaunchedApp.h"

#include <QFileInfo>
#include <sys/stat.h>

namespace dormio::testing {
namespace {

constexpr int speed = 360; // the app's clock runs this many times as fast as the test's

class AppRecord : public LaunchedApp {
protected:
    QString record() const { return work.filePath(QStringLiteral("support/holders.json")); }

    ino_t inode() const {
        struct stat file {};
        return ::stat(QFile::encodeName(record()).constData(), &file) == 0 ? file.st_ino : 0;
    }
};

// Four hours at six minutes a second: the screen blanked and lit, a backup app holding the machine awake
// and letting go, each every ten minutes or so, with sixty busy days recorded before.
TEST_F(AppRecord, ABusyAfternoonOnlyAddsToTheFile) {
    if (!bus.running()) GTEST_SKIP() << "dbus-daemon is not installed";
    const int64_t today = 1'710'288'000; // 2024-03-13 00:00 UTC
    const HeldAwake before = busyRecord(today, 60);
    {
        QFile file(record());
        const std::string text = before.encode();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text.data(), qint64(text.size())), qint64(text.size()));
    }
    const ino_t written = inode();
    supply("BAT0", {{"type", "Battery"}, {"present", "1"}, {"capacity", "71"}, {"status", "Discharging"}});
    const LogindLock backup{"sleep", "deja-dup", "Backing up", "block", 1000, 3100};
    bus.answer({std::vector<LogindLock>{}, std::nullopt, false, false, 0});
    const int64_t from = today + 13 * 3600, hours = 4;
    launch(from, speed);

    // The first read folds the file back to its sixty days: a new file in its place.
    QElapsedTimer waited;
    waited.start();
    while (inode() == written && waited.elapsed() < 20000)
        QThread::msleep(20);
    ASSERT_NE(inode(), written) << "the first read never folded the file";
    const ino_t folded = inode();
    const qint64 foldedSize = QFileInfo(record()).size();

    int changes = 0;
    for (int64_t at = from + 600; at < from + hours * 3600; at += 600, ++changes) {
        until(at);
        const bool busy = changes % 2 == 0;
        bus.answer({busy ? std::vector<LogindLock>{backup} : std::vector<LogindLock>{}, std::nullopt, !busy,
                    false, busy ? 0 : 3});
    }
    quit();

    // Appended to, never replaced, and by little: well under a megabyte a day.
    EXPECT_EQ(inode(), folded);
    const qint64 added = QFileInfo(record()).size() - foldedSize;
    EXPECT_LT(added * 24 / hours, 1'000'000) << added << " bytes in " << hours << " hours";
    // Every change the reads saw, and the days before but for what is sixty days old.
    const HeldAwake held = HeldAwake::read(record());
    const auto since = [&](const auto& items) {
        return std::count_if(items.begin(), items.end(),
                             [&](const auto& item) { return item.first >= from; });
    };
    EXPECT_GE(since(held.blanked), changes / 2 - 1);
    EXPECT_GE(since(held.holds), changes / 2 - 1);
    const auto keptOf = [&](const auto& items) {
        return std::count_if(items.begin(), items.end(), [&](const auto& item) {
            return item.last >= from - HeldAwake::keptSeconds && item.first < from;
        });
    };
    EXPECT_EQ(keptOf(held.lit), keptOf(before.lit));
    int64_t watched = 0;
    for (const SeenSpan& span : held.watched)
        if (span.first >= from) watched += span.last - span.first;
    EXPECT_GE(watched, (hours - 1) * 3600);
}

} // namespace
} // namespace dormio::testing
