// The journal reader over libsystemd, on journal files made from the recorded exports by systemd's own
// converter (systemd-journal-remote), against the same exports read directly.

#include "Dormio/Core/System/LinuxPower.h"
#include "Dormio/Core/System/LogSources.h"
#include "Dormio/Core/System/SystemJournal.h"
#include "DormioKit/PowerLogParser.h"
#include "JournalExport.h"
#include "JournalRecording.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dormio {

void PrintTo(const JournalEntry& e, std::ostream* out) {
    *out << e.realtime << " " << e.monotonic << " " << e.bootId << " " << e.source << ": " << e.message
         << " (" << e.unit << ", " << e.operation << ")";
}

bool operator==(const JournalEntry& a, const JournalEntry& b) {
    return a.realtime == b.realtime && a.monotonic == b.monotonic && a.bootId == b.bootId &&
           a.source == b.source && a.message == b.message && a.unit == b.unit && a.operation == b.operation;
}

namespace {

const QString converter = QStringLiteral("/lib/systemd/systemd-journal-remote");

// A folder holding the export as a journal file; empty when the converter is missing or fails.
QString journalFolder(const QTemporaryDir& dir, const QString& exportFile) {
    QProcess convert;
    convert.setStandardInputFile(exportFile);
    convert.start(converter, {QStringLiteral("--output=") + dir.filePath(QStringLiteral("system.journal")),
                              QStringLiteral("-")});
    if (!convert.waitForFinished(30000) || convert.exitCode() != 0) return {};
    return dir.path();
}

QString exportFile(const char* name) {
    return QStringLiteral(DORMIO_TEST_DATA "/journal/") + QString::fromLatin1(name) +
           QStringLiteral(".export");
}

TEST(SystemJournal, ReadsWhatTheExportHolds) {
    if (!QFile::exists(converter)) GTEST_SKIP() << "systemd-journal-remote is not installed";
    for (const char* name : {"back-to-back", "boot-in-the-night", "clock-changes"}) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        const QString folder = journalFolder(dir, exportFile(name));
        ASSERT_FALSE(folder.isEmpty());
        JournalExport recorded = JournalExport::fromFile(exportFile(name));
        const JournalRead expected = recorded.read(0);
        const JournalRead read = SystemJournal(folder.toStdString()).read(0);
        EXPECT_EQ(read.access, JournalAccess::read);
        EXPECT_EQ(read.entries, expected.entries);
        EXPECT_EQ(read.bootStarts, expected.bootStarts);
        EXPECT_EQ(read.bootEnds, expected.bootEnds);
        EXPECT_FALSE(read.entries.empty());
    }
}

TEST(SystemJournal, StopsAtTheFirstEntryOlderThanAsked) {
    if (!QFile::exists(converter)) GTEST_SKIP() << "systemd-journal-remote is not installed";
    QTemporaryDir dir;
    const QString folder = journalFolder(dir, exportFile("boot-in-the-night"));
    ASSERT_FALSE(folder.isEmpty());
    const JournalRead all = SystemJournal(folder.toStdString()).read(0);
    ASSERT_EQ(all.bootStarts.size(), 2u);
    // From the second boot on: the first boot's sleep and start are left out.
    const int64_t since = all.bootStarts[1].realtime;
    const JournalRead recent = SystemJournal(folder.toStdString()).read(since);
    ASSERT_EQ(recent.bootStarts.size(), 1u);
    EXPECT_EQ(recent.bootStarts[0].bootId, all.bootStarts[1].bootId);
    for (const JournalEntry& entry : recent.entries)
        EXPECT_GE(entry.realtime, since);
    EXPECT_LT(recent.entries.size(), all.entries.size());
}

// A folder of journal files as journald leaves them: last week's file, which a hang left shorter than its
// header says (journald set it aside as "system@….journal~" when it found it dirty), and this week's.
class JournalFolder {
public:
    using Writer = JournalRecording::Writer;
    enum class File { good, cutShort, newer, garbage, refused };

    static constexpr const char* older = "system@0000000000061a2b-8f3e2d1c0b4a5968.journal~";
    static constexpr const char* current = "system.journal";

    explicit JournalFolder(std::initializer_list<std::pair<const char*, File>> files) {
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        for (const auto& [name, state] : files)
            add(name, state);
    }

    // What a user who is not root reads of it: the access, and the boots whose entries came through.
    std::pair<JournalAccess, std::vector<std::string>> read() const {
        const int said = asNobody([&] {
            const JournalRead read = SystemJournal(dir.path().toStdString()).read(0);
            int bootsRead = 0;
            for (const JournalEntry& entry : read.entries)
                bootsRead |= entry.bootId == lastWeek.id ? 1 : entry.bootId == thisWeek.id ? 2 : 4;
            return int(read.access) * 8 + bootsRead;
        });
        if (said < 0) return {JournalAccess::read, {"the reader failed"}};
        std::vector<std::string> boots;
        if (said & 1) boots.push_back(lastWeek.id);
        if (said & 2) boots.push_back(thisWeek.id);
        if (said & 4) boots.push_back("another boot");
        return {JournalAccess(said / 8), boots};
    }

    // What `read` says (0 to 99) when run by a user who is not root; -1 when it could not run. Root may open
    // any file: as root, the reading is done by a child that has given up root and says it in its status.
    static int asNobody(const std::function<int()>& read) {
        if (::geteuid() != 0) return read();
        const pid_t child = ::fork();
        if (child == 0) ::_exit(::setgid(65534) == 0 && ::setuid(65534) == 0 ? read() : 100);
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
            WEXITSTATUS(status) >= 100)
            return -1;
        return WEXITSTATUS(status);
    }

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Cut to end where its last object begins: shorter than its header says it is.
    static void cutShort(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray header = file.read(200);
        uint64_t tailObject = 0;
        for (int i = 7; i >= 0; --i)
            tailObject = (tailObject << 8) | uint8_t(header[136 + i]);
        ASSERT_TRUE(file.resize(qint64(tailObject)));
    }

    // As a later journald marks a file with a feature that this libsystemd does not know, which it then
    // refuses to open.
    static void markNewer(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(12 + 3)); // the incompatible flags, little-endian, at byte 12
        ASSERT_TRUE(file.putChar(char(0x80)));
    }

    JournalRecording::Boot lastWeek{"3a3a3a3a3a3a3a3a3a3a3a3a3a3a3a3a",
                                    1'709'542'800}; // 2024-03-04 09:00 UTC
    JournalRecording::Boot thisWeek{"3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b3b", 1'710'147'600}; // a week later

private:
    void add(const char* name, File state) {
        const QString file = path(name);
        if (state == File::garbage) {
            QFile garbage(file);
            ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
            garbage.write(QByteArray(4096, 'x'));
            return;
        }
        JournalRecording::Boot boot = std::string_view(name) == current ? thisWeek : lastWeek;
        JournalRecording journal;
        journal.start(boot);
        journal.lidNight(boot, double(boot.start + 14 * 3600), double(boot.start + 22 * 3600));
        // systemd's converter writes only names that end in ".journal".
        ASSERT_TRUE(journal.writeInto(dir.path(), QStringLiteral("new.journal")));
        ASSERT_TRUE(QFile::rename(path("new.journal"), file));
        if (state == File::cutShort) cutShort(file);
        if (state == File::newer) markNewer(file);
        ::chmod(QFile::encodeName(file).constData(), state == File::refused ? 0600 : 0644);
    }

    QTemporaryDir dir;
};

// Every file is read that can be: one that is cut short, is no journal file or may not be opened takes
// none of the others with it; the journal is unreadable, with the group as the remedy, only when every
// file is refused for permission.
TEST(SystemJournal, ReadsEveryFileThatCanBeReadAndSaysWhyWhenNoneCan) {
    if (!JournalRecording::canConvert()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    using File = JournalFolder::File;
    const char* older = JournalFolder::older;
    const char* current = JournalFolder::current;
    struct Case {
        const char* what;
        std::initializer_list<std::pair<const char*, File>> files;
        JournalAccess access;
        std::vector<bool> bootsRead; // last week's, this week's
    };
    for (const Case& c : {
             Case{"no files", {}, JournalAccess::none, {false, false}},
             Case{"both good",
                  {{older, File::good}, {current, File::good}},
                  JournalAccess::read,
                  {true, true}},
             Case{"a hang's file cut short",
                  {{older, File::cutShort}, {current, File::good}},
                  JournalAccess::read,
                  {false, true}},
             Case{"no journal file beside",
                  {{older, File::garbage}, {current, File::good}},
                  JournalAccess::read,
                  {false, true}},
             Case{"a later journald's file",
                  {{older, File::good}, {current, File::newer}},
                  JournalAccess::read,
                  {true, false}},
             Case{"only a later journald's file",
                  {{current, File::newer}},
                  JournalAccess::damaged,
                  {false, false}},
             Case{"one refused",
                  {{older, File::refused}, {current, File::good}},
                  JournalAccess::read,
                  {false, true}},
             Case{"every file refused",
                  {{older, File::refused}, {current, File::refused}},
                  JournalAccess::unreadable,
                  {false, false}},
             Case{"refused and cut short",
                  {{older, File::cutShort}, {current, File::refused}},
                  JournalAccess::damaged,
                  {false, false}},
             Case{"only one, cut short", {{current, File::cutShort}}, JournalAccess::damaged, {false, false}},
             Case{"only garbage", {{current, File::garbage}}, JournalAccess::damaged, {false, false}},
         }) {
        SCOPED_TRACE(c.what);
        const JournalFolder folder(c.files);
        std::vector<std::string> expected;
        if (c.bootsRead[0]) expected.push_back(folder.lastWeek.id);
        if (c.bootsRead[1]) expected.push_back(folder.thisWeek.id);
        EXPECT_EQ(folder.read(), std::pair(c.access, expected));
    }
    EXPECT_EQ(SystemJournal("/nonexistent/journal").read(0).access, JournalAccess::none);
}

// No log from the journal says why and what to do, in the shape of the app's other failure sentences; a
// journal closed to the user is no failure: the log of what the app watched itself is read, and the notice
// says that tonight needs nothing and the nights before need the group.
TEST(SystemJournal, AJournalThatGivesNoLogSaysWhyAndWhatToDo) {
    if (!JournalRecording::canConvert()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    using File = JournalFolder::File;
    const std::string sentences[] = {
        "There’s no system journal: journald keeps no log on this machine. Ask an administrator to set "
        "Storage=persistent in journald.conf, then refresh.",
        "Dormio can’t read the system journal, so it tells only the nights it watches while it runs, from "
        "tonight on. For the nights before, ask an administrator to add you to the systemd-journal group, "
        "then log in again.",
        "The system journal’s files are all damaged. Check them with journalctl --verify, then refresh.",
    };
    struct Case {
        const char* what;
        std::initializer_list<std::pair<const char*, File>> files;
        int sentence; // -1: none, the log is read
    };
    for (const Case& c : {Case{"journald keeps nothing", {}, 0},
                          Case{"every file refused", {{JournalFolder::current, File::refused}}, 1},
                          Case{"every file damaged", {{JournalFolder::current, File::cutShort}}, 2},
                          Case{"a file read", {{JournalFolder::current, File::good}}, -1}}) {
        SCOPED_TRACE(c.what);
        const JournalFolder folder(c.files);
        LinuxPower::machine() = {.journalFolder = folder.path("").toStdString(),
                                 .upowerFolder = folder.path("no-upower"),
                                 .rtcFolder = folder.path("no-rtc"),
                                 .useBus = false};
        const int said = JournalFolder::asNobody([&] {
            const PowerLogParser::SystemLog log = SystemPowerLog().read(Date::fromUnix(1'710'200'000));
            for (int i = 0; i < 3; ++i)
                if (log.failure == sentences[i] || (!log.failed() && log.notice == sentences[i])) return i;
            return log.failed() || !log.notice.empty() ? 99 : 3;
        });
        EXPECT_EQ(said, c.sentence < 0 ? 3 : c.sentence);
    }
    LinuxPower::machine() = {};
}

// journald may cut a file short while it is mapped; the read goes on without it instead of ending the app.
TEST(SystemJournal, AFileCutShortWhileItIsReadIsLeftOut) {
    if (!JournalRecording::canConvert()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    using File = JournalFolder::File;
    const JournalFolder folder({{JournalFolder::older, File::good}, {JournalFolder::current, File::good}});
    int opened = 0;
    const auto cutWhileOpen = [&](const std::vector<std::string>& files) {
        if (opened++ > 0) return;
        EXPECT_EQ(files.size(), 2u);
        ASSERT_TRUE(QFile(folder.path(JournalFolder::older)).resize(4096));
    };
    const JournalRead read = SystemJournal(folder.path("").toStdString(), cutWhileOpen).read(0);
    EXPECT_EQ(read.access, JournalAccess::read);
    std::set<std::string> boots;
    for (const JournalEntry& entry : read.entries)
        boots.insert(entry.bootId);
    EXPECT_EQ(boots, std::set{folder.thisWeek.id});
    EXPECT_EQ(opened, 2);
}

// A sender chooses its SYSLOG_IDENTIFIER and may rename its process; the journal records who it really is.
TEST(SystemJournal, KeepsOnlyWhatTheSystemsOwnWritersLogged) {
    if (!JournalRecording::canConvert()) GTEST_SKIP() << "systemd-journal-remote is not installed";
    using Writer = JournalRecording::Writer;
    JournalRecording journal;
    const JournalRecording::Boot boot{"2c2c2c2c2c2c2c2c2c2c2c2c2c2c2c2c", 1'700'000'000};
    const double t = 1'700'000'100;
    journal.add(boot, t, Writer::login, "Lid closed.");
    journal.addWithFields(
        boot, t + 1,
        "_TRANSPORT=syslog\n_PID=3000\n_UID=1000\nSYSLOG_IDENTIFIER=systemd-logind\n_COMM=logger\n"
        "_EXE=/usr/bin/logger\n",
        "Lid opened.");
    journal.addWithFields(boot, t + 2,
                          "_TRANSPORT=journal\n_PID=3001\n_UID=1000\nSYSLOG_IDENTIFIER=systemd-logind\n"
                          "_COMM=systemd-logind\n_EXE=/home/user/systemd-logind\n",
                          "Power key pressed short.");
    journal.addWithFields(boot, t + 3,
                          "_TRANSPORT=journal\n_PID=3002\n_UID=0\nSYSLOG_IDENTIFIER=systemd-sleep\n"
                          "_COMM=systemd-sleep\n_EXE=/usr/bin/python3.11\n",
                          "Entering sleep state 'suspend'...");
    journal.addWithFields(boot, t + 4, "_TRANSPORT=syslog\n_PID=3003\n_UID=1000\nSYSLOG_IDENTIFIER=kernel\n",
                          "PM: suspend entry (deep)");
    journal.addWithFields(
        boot, t + 5,
        "_TRANSPORT=journal\n_PID=3004\n_UID=1000\nSYSLOG_IDENTIFIER=systemd\n_COMM=systemd\n"
        "MESSAGE_ID=7d4958e842da4a758f6c1cdc7b36dcc5\nUNIT=apt-daily-upgrade.service\n",
        "Starting apt-daily-upgrade.service - Daily apt upgrade and clean activities...");
    journal.add(boot, t + 6, Writer::kernel, "PM: suspend entry (deep)");
    journal.add(boot, t + 7, Writer::manager, "Starting apt-daily-upgrade.service - Daily apt upgrade...",
                "apt-daily-upgrade.service");
    QTemporaryDir dir;
    ASSERT_TRUE(journal.writeInto(dir.path()));
    const JournalRead read = SystemJournal(dir.path().toStdString()).read(0);
    std::vector<std::pair<std::string, std::string>> kept;
    for (const JournalEntry& entry : read.entries)
        kept.emplace_back(entry.source, entry.message);
    EXPECT_EQ(kept, (std::vector<std::pair<std::string, std::string>>{
                        {"systemd-logind", "Lid closed."},
                        {"kernel", "PM: suspend entry (deep)"},
                        {"systemd", "Starting apt-daily-upgrade.service - Daily apt upgrade..."}}));
}

} // namespace
} // namespace dormio
