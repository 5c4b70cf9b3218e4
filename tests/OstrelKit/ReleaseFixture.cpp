/*
 * Runs the release tool as a child process and wraps it in a fixture that works inside a temporary
 * folder. runReleaseTool starts the tool, waits up to 10 s, and returns exit code -1 if the tool
 * times out or crashes. The constructor has the tool write secret.key and keeps the public key it
 * prints. bundle writes a folder, release turns it into an archive, and feed and sign then use
 * that archive with the secret key.
 */
#include "ReleaseFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace dormio::test {

ToolRun runReleaseTool(const QStringList& arguments, std::optional<qint64> fileSizeLimit) {
    QProcess tool;
    // The modifier runs in the child between fork and exec, so only the tool gets the limit.
    if (fileSizeLimit)
        tool.setChildProcessModifier([bytes = rlim_t(*fileSizeLimit)] {
            // Ignored, as the tool's own caller would: a write past the limit then fails with its reason.
            std::signal(SIGXFSZ, SIG_IGN);
            // Soft and hard limits are equal, so the tool cannot raise its own.
            const rlimit limit{bytes, bytes};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    tool.start(QStringLiteral(OSTREL_RELEASE_TOOL), arguments);
    // On a timeout the tool is killed and then waited for, so no zombie is left; the empty ToolRun
    // returned has exit code -1.
    if (!tool.waitForFinished(10000)) {
        tool.kill();
        tool.waitForFinished();
        ADD_FAILURE() << "the release tool did not finish";
        return {};
    }
    // Trimming drops the newline after printed keys and feeds.
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            QString::fromUtf8(tool.readAllStandardOutput()).trimmed(),
            QString::fromUtf8(tool.readAllStandardError()).trimmed()};
}

ReleaseFixture::ReleaseFixture() {
    // Constructors cannot ASSERT, so a failure here is recorded and the fixture goes on.
    const ToolRun keys = runReleaseTool({"keys", secretKeyFile()});
    EXPECT_EQ(keys.exitCode, 0) << keys.err.toStdString();
    publicKey_ = keys.out;
}

QJsonObject ReleaseFixture::info(const QString& version) {
    return {{"CFBundleIdentifier", appIdentifier},
            {"CFBundleName", "Dormio"},
            {"CFBundleShortVersionString", version}};
}

QString ReleaseFixture::bundle(const QString& relative, const QJsonObject& info,
                               const QMap<QString, QByteArray>& files) const {
    const QString folder = path(relative);
    QDir().mkpath(folder);
    write(QDir(folder).filePath("Info.json"), QJsonDocument(info).toJson());
    for (auto file = files.begin(); file != files.end(); ++file)
        write(QDir(folder).filePath(file.key()), file.value());
    return folder;
}

QString ReleaseFixture::release(const QString& bundle) const {
    const ToolRun manifest = runReleaseTool({"manifest", bundle});
    EXPECT_EQ(manifest.exitCode, 0) << manifest.err.toStdString();
    const QString archive = bundle + ".zip";
    // The old archive is removed first, so a failed pack leaves no archive from an earlier run.
    QFile::remove(archive);
    const ToolRun pack = runReleaseTool({"pack", bundle, archive});
    EXPECT_EQ(pack.exitCode, 0) << pack.err.toStdString();
    return archive;
}

UpdateFeed ReleaseFixture::feed(const QString& archive, const QString& version,
                                const QString& downloadUrl) const {
    const ToolRun run = runReleaseTool({"feed", secretKeyFile(), archive, "--version", version, "--url",
                                        "https://dormio.example/release", "--download-url", downloadUrl});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const auto feed = UpdateFeed::decode(run.out.toUtf8());
    EXPECT_TRUE(feed.has_value()) << run.out.toStdString();
    // If decoding fails, an empty feed is returned so the test can report further failures.
    return feed.value_or(UpdateFeed{});
}

QString ReleaseFixture::sign(const QString& file) const {
    const ToolRun run = runReleaseTool({"sign", secretKeyFile(), file});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return run.out;
}

QByteArray ReleaseFixture::read(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

void ReleaseFixture::write(const QString& file, const QByteArray& bytes) {
    // Parent folders are made first, as for "lib/part-3.dat".
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
}

} // namespace dormio::test
