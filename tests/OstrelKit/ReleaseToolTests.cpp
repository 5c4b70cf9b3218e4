#include "ReleaseFixture.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace dormio {
namespace {

using namespace test;

// A file the release tool can't write whole, here past a file-size limit as on a full disk, is reported with
// the system's reason, the command fails, and no part of the file is left to be taken for the whole.
TEST(ReleaseTool, AFileItCannotWriteSaysWhyAndIsNotLeftHalfWritten) {
    QTemporaryDir folder;
    const QString key = folder.filePath("secret.key");
    const QString bundle = folder.filePath("Dormio.app");
    ReleaseFixture::write(QDir(bundle).filePath("Info.json"), "{}");
    for (int i = 0; i < 400; ++i)
        ReleaseFixture::write(QDir(bundle).filePath(QStringLiteral("lib/part-%1.dat").arg(i)), "data");
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    struct Case {
        QStringList arguments;
        qint64 limit;
        QString said;
        QString left; // the file that must not be there afterwards
    };
    const Case cases[] = {
        {{"keys", key},
         40,
         "ostrel-release: The secret key couldn’t be written to “" + key + "”: " + tooLarge + ".",
         key},
        {{"manifest", bundle},
         20000,
         "ostrel-release: The manifest couldn’t be written into “" + bundle + "”: " + tooLarge + ".",
         QDir(bundle).filePath("Manifest.json")},
    };
    for (const Case& c : cases) {
        const ToolRun run = runReleaseTool(c.arguments, c.limit);
        EXPECT_EQ(run.exitCode, 1) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.err.toStdString(), c.said.toStdString());
        EXPECT_FALSE(QFileInfo::exists(c.left)) << c.left.toStdString();
    }
    EXPECT_EQ(QDir(bundle).entryList(QDir::Files).join(", ").toStdString(), "Info.json")
        << "no temporary file is left";
    EXPECT_EQ(runReleaseTool({"keys", key}).exitCode, 0) << "a key is written where none was left";
}

} // namespace
} // namespace dormio
