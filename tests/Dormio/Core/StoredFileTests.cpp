/*
 * Tests StoredFile's reading, setting aside and writing of data files, each test in a fresh
 * temporary folder. A read is sorted into missing, present or damaged by what the path turns out
 * to be; setAside renames a file to a time-stamped name that never overwrites an earlier copy; a
 * write replaces the file whole, can set the old file aside first, keeps links and permissions,
 * and on failure names the step, the path and the system's reason while leaving the folder as it
 * was. Cases that lower the file-size limit or change the umask restore them right after the call.
 */
#include "DamagedCopies.h"
#include "Dormio/Core/StoredFile.h"
#include "FileSizeLimit.h"
#include "FixedClock.h"
#include "StoredFilePrint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace dormio::testing {
namespace {

using namespace std::chrono_literals;
using State = StoredFile::Contents::State;

class StoredFileTest : public ::testing::Test {
protected:
    // A new temporary folder per test, removed with the fixture, so no test sees another's files.
    QTemporaryDir folder;

    QString path(const QString& name) const { return folder.filePath(name); }

    // An ASSERT here only returns from this helper; the test itself goes on and fails later on the
    // contents.
    void write(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The marker for an unreadable file differs from every expected content, including an empty
    // one, so a missing file can never pass as empty.
    QByteArray contents(const QString& file) const {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("(unreadable)");
    }
};

TEST_F(StoredFileTest, ReadsWholeFilesAndTellsMissingFromDamaged) {
    struct Case {
        const char* name;
        std::function<void()> make;
        State state;
        QByteArray bytes;
    };
    // The cases run in this order and share one folder: linked.json points at file.json made by
    // the case before it, while nowhere.json is never made, so dangling.json stays dangling.
    const std::vector<Case> cases = {
        {"missing.json", [] {}, State::missing, {}},
        {"file.json", [&] { write("file.json", "[1,2]"); }, State::present, "[1,2]"},
        {"empty.json", [&] { write("empty.json", ""); }, State::present, {}},
        {"linked.json", [&] { QFile::link(path("file.json"), path("linked.json")); }, State::present,
         "[1,2]"},
        {"folder.json", [&] { QDir().mkpath(path("folder.json")); }, State::damaged, {}},
        // A pipe would never end: it is damaged, not waited on.
        {"pipe.json", [&] { mkfifo(path("pipe.json").toUtf8().constData(), 0600); }, State::damaged, {}},
        {"dangling.json",
         [&] { QFile::link(path("nowhere.json"), path("dangling.json")); },
         State::damaged,
         {}},
    };
    for (const Case& c : cases) {
        c.make();
        const StoredFile::Contents read = StoredFile::read(path(c.name));
        EXPECT_EQ(read.state, c.state) << c.name;
        EXPECT_EQ(read.bytes, c.bytes) << c.name;
    }
}

TEST_F(StoredFileTest, EveryCopySetAsideKeepsANameOfItsOwn) {
    // A fixed clock makes the time stamp in each aside name known in advance.
    FixedClock clock(Date::fromUnix(1'700'000'000)); // 2023-11-14 22:13:20 in the tests' zone, UTC
    // A copy under the plain ".damaged" name must survive: the stamped names are chosen beside it,
    // not over it.
    write("nights.json.damaged", "a copy an earlier version kept aside");
    const QString stamp = path("nights.json.damaged-20231114-221320");
    std::vector<QString> asides;
    for (const QByteArray& text : {QByteArray("first"), QByteArray("second"), QByteArray("third")}) {
        write("nights.json", text);
        const auto aside = StoredFile::setAside(path("nights.json"));
        ASSERT_TRUE(aside) << text.toStdString();
        asides.push_back(*aside);
    }
    // Three copies in the same second share one stamp, so the second and third get the suffixes -2
    // and -3.
    EXPECT_EQ(asides, (std::vector<QString>{stamp, stamp + "-2", stamp + "-3"}));
    EXPECT_EQ(contents(stamp), "first");
    EXPECT_EQ(contents(stamp + "-2"), "second");
    EXPECT_EQ(contents(stamp + "-3"), "third");
    EXPECT_EQ(contents(path("nights.json.damaged")), "a copy an earlier version kept aside");
    EXPECT_FALSE(QFile::exists(path("nights.json")));

    // A second later the copy is named by its own time; a link is moved itself, not its target.
    clock.step(1s);
    // A link to a file that does not exist, set aside as a link in its own right.
    QFile::link(path("nowhere.json"), path("nights.json"));
    EXPECT_EQ(StoredFile::setAside(path("nights.json")), path("nights.json.damaged-20231114-221321"));
    EXPECT_TRUE(QFileInfo(path("nights.json.damaged-20231114-221321")).isSymLink());
    // Four is the three stamped copies plus the moved link, so the plain ".damaged" copy is not
    // among them.
    EXPECT_EQ(damagedCopies(path("nights.json")).size(), 4);

    // Nothing to set aside.
    EXPECT_FALSE(StoredFile::setAside(path("nights.json")));
}

TEST_F(StoredFileTest, WritesAtomicallyAndSaysWhereTheDamagedFileWent) {
    write("energy.json", "{damaged");
    // With true, the existing file is set aside before the new contents go in, and the copy's path
    // is returned in setAside.
    const StoredFile::Written written = StoredFile::write(path("energy.json"), "{\"apps\":{}}", true);
    EXPECT_EQ(written.failure, std::nullopt);
    EXPECT_EQ(contents(path("energy.json")), "{\"apps\":{}}");
    ASSERT_EQ(damagedCopies(path("energy.json")).size(), 1);
    EXPECT_EQ(written.setAside, damagedCopies(path("energy.json"))[0]);
    EXPECT_EQ(contents(damagedCopies(path("energy.json"))[0]), "{damaged");

    // A damaged file that has gone meanwhile leaves nothing to keep: the write goes ahead.
    EXPECT_EQ(StoredFile::write(path("gone.json"), "[]", true), StoredFile::Written());
    EXPECT_EQ(contents(path("gone.json")), "[]");

    // A missing folder is made, with its parents.
    EXPECT_EQ(StoredFile::write(path("a/b/nights.json"), "[]"), StoredFile::Written());
    EXPECT_EQ(contents(path("a/b/nights.json")), "[]");
}

// What a write keeps of the file it replaces: a link stays a link, to the file written; a file's permissions
// stay its own; a new file gets those the user's umask gives.
TEST_F(StoredFileTest, AWriteKeepsTheLinkAndThePermissionsOfTheFileItReplaces) {
    QDir().mkpath(path("kept"));
    write("kept/nights.json", "old");
    QFile::setPermissions(path("kept/nights.json"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    ASSERT_TRUE(QFile::link(path("kept/nights.json"), path("nights.json")));
    // Writing through the link leaves the link in place and changes the file it points to.
    ASSERT_EQ(StoredFile::write(path("nights.json"), "new"), StoredFile::Written());
    EXPECT_TRUE(QFileInfo(path("nights.json")).isSymLink());
    EXPECT_EQ(contents(path("kept/nights.json")), "new");
    // Qt reports the owner's and the current user's flags alike for the user's own file, hence
    // both pairs.
    EXPECT_EQ(QFile::permissions(path("kept/nights.json")),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);

    // With umask 027 a new file gets 0640 rather than 0644; the old mask is put back at once so
    // the rest of the run is unaffected.
    const mode_t mask = ::umask(027);
    ASSERT_EQ(StoredFile::write(path("energy.json"), "{}"), StoredFile::Written());
    ::umask(mask);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(path("energy.json")).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

// A write that cannot be made says why in the system's own words, leaves the file as it was and nothing
// beside it. (A full disk, a read-only file or folder: the launch tests, which can make them.)
TEST_F(StoredFileTest, AFailedWriteSaysWhyAndLeavesTheFileAsItWas) {
    using Step = StoredFile::Failure::Step;
    write("blocker", "a file where the folder should be");
    write("nights.json", "[old]");
    QDir().mkpath(path("folder.json"));
    struct Case {
        const char* name;
        QString path;
        StoredFile::Failure failure;
        std::function<void()> before, after;
    };
    const std::vector<Case> cases = {
        {"a file where the folder should be",
         path("blocker/nights.json"),
         {Step::makeFolder, path("blocker"), "Not a directory"}},
        {"a folder where the file should be",
         path("folder.json"),
         {Step::write, path("folder.json"), "Is a directory"}},
        {"a file-size limit",
         path("nights.json"),
         {Step::write, path("nights.json"), "File too large"},
         [] { ASSERT_TRUE(limitFileSize(1024)); },
         [] { ASSERT_TRUE(limitFileSize(RLIM_INFINITY)); }},
    };
    // The folder's entries before the cases, to show that a failed write leaves no temporary file
    // beside the target.
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const Case& c : cases) {
        if (c.before) c.before();
        // 64 KiB, well past the 1024-byte limit of the third case.
        const StoredFile::Written written = StoredFile::write(c.path, std::string(64 * 1024, 'x'));
        // The limit is lifted before any expectation, since this fixture has no teardown to do it.
        if (c.after) c.after();
        // On a mismatch the failure's own sentence is printed, to show what was actually reported.
        EXPECT_EQ(written.failure, c.failure)
            << c.name << ": " << written.failure.value_or(StoredFile::Failure()).sentence().toStdString();
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before) << c.name;
    }
    EXPECT_EQ(contents(path("nights.json")), "[old]");
    EXPECT_EQ(StoredFile::Failure({Step::makeFolder, path("blocker"), "Not a directory"}).sentence(),
              "couldn’t make the folder “" + path("blocker") + "”: Not a directory");
}

TEST_F(StoredFileTest, WritesPieceByPieceOrLeavesTheFileAsItWas) {
    write("nights.json", "[old]");
    // The failure a write reports when the producer of its contents gives up.
    const StoredFile::Failure refused{StoredFile::Failure::Step::encode, path("nights.json"), "refused"};
    // Builds a producer that hands each part to put, stops as soon as put fails, and otherwise
    // returns fill as its verdict.
    const auto pieces = [](std::initializer_list<std::string_view> parts, bool fill) {
        return [=](const StoredFile::Put& put) {
            for (std::string_view part : parts)
                if (!put(part)) return false;
            return fill;
        };
    };
    // The parts go out but the producer returns false, so the write fails with the given failure
    // and "[old]" stays.
    EXPECT_EQ(StoredFile::write(path("nights.json"), pieces({"[1,", "2]"}, false), false, refused).failure,
              refused);
    EXPECT_EQ(contents(path("nights.json")), "[old]");
    EXPECT_EQ(StoredFile::write(path("nights.json"), pieces({"[1,", "2]"}, true), false, refused),
              StoredFile::Written());
    EXPECT_EQ(contents(path("nights.json")), "[1,2]");
    // Only the written file remains: nothing was left behind by either write.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"nights.json"});
}

} // namespace
} // namespace dormio::testing
