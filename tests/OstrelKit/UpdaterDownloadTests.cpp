/*
 * Tests the updater's download path, from fetching a feed through downloading, verifying and
 * unpacking an archive to a staged app ready to install. Archives are built and signed by the
 * release fixture, served by the fixture's local server with chosen responses, and fetched by an
 * updater from make(). Most tests start a download, wait for a settled phase and then check the
 * phase, the staging folder, the server's request counts and how often the window was announced.
 * Refusals are checked both by the exact failure message and by nothing being left staged. Some
 * tests shorten the fixture's timeouts through an UpdaterEnvironment so that stalls and trickles
 * end quickly.
 */
#include "SmallDisk.h"
#include "UpdaterFixture.h"
#include "ostrel-release/ZipWriter.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace dormio {
namespace {

using namespace test;

// A fixed seed makes the bytes the same on every run. fillRange writes size / 4 whole 32-bit
// words, so any remainder past a multiple of 4 stays zero; the sizes used here are all multiples
// of 4.
QByteArray noise(qsizetype size) {
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(18);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

TEST_F(UpdaterTest, ANewerVersionDownloadsWithProgressAndIsReady) {
    // Random bytes do not compress, so the archive is big enough to report progress on the way.
    const QString bundle =
        release.bundle("Releases/2.1.0/Dormio.app", ReleaseFixture::info("2.1.0"),
                       {{"bin/dormio", "#!/bin/sh\necho 2.1.0\n"}, {"lib/data", noise(1 << 20)}});
    // The paced flag makes the server send the archive in pieces, so progress is reported in
    // several steps.
    const UpdateFeed feed = serveArchive(release.release(bundle), "2.1.0", /*paced=*/true);
    Updater& u = make();
    u.check(false);
    ASSERT_TRUE(waitUntilSettled());
    // The phase's message is printed on failure, so a refusal shows its reason.
    ASSERT_EQ(u.phase(), Updater::Phase::ready(feed)) << u.phase().message.toStdString();

    // At least five phases: checking, downloading at 0, one or more in between, downloading at
    // 1.0, and ready.
    ASSERT_GE(phases.size(), 5);
    EXPECT_EQ(phases.first(), Updater::Phase::checking());
    EXPECT_EQ(phases.at(1), Updater::Phase::downloading(feed, 0));
    EXPECT_EQ(phases.at(phases.size() - 2), Updater::Phase::downloading(feed, 1.0));
    double last = 0;
    int between = 0;
    // Skips the first (checking) and last (ready) phases; each one between must be downloading
    // with progress that never falls.
    for (const Updater::Phase& phase : phases.mid(1, phases.size() - 2)) {
        EXPECT_EQ(phase.kind, Kind::downloading);
        EXPECT_GE(phase.progress, last);
        between += phase.progress > 0 && phase.progress < 1;
        last = phase.progress;
    }
    EXPECT_GE(between, 1);

    const QString staged = stagingRoot() + "/2.1.0/Dormio.app";
    // The staged path is compared after canonicalising, so symlinks in the staging root don't
    // cause a mismatch.
    EXPECT_EQ(u.stagedApp(), QFileInfo(staged).canonicalFilePath());
    EXPECT_EQ(ReleaseFixture::read(staged + "/bin/dormio"), "#!/bin/sh\necho 2.1.0\n");
    EXPECT_EQ(server.requests("/Dormio-2.1.0.zip"), 1);
    EXPECT_EQ(windows->count(), 1); // announced once it is ready

    // Ready stays ready: a background check changes nothing, a user's brings the window forward.
    u.check(false);
    u.check(true);
    EXPECT_EQ(u.phase(), Updater::Phase::ready(feed));
    EXPECT_EQ(windows->count(), 2);
    EXPECT_EQ(server.requests("/feed.json"), 1);
}

TEST_F(UpdaterTest, TwoChecksAtOnceDownloadOnce) {
    const UpdateFeed feed = publish("2.1.0");
    Updater& u = make();
    // lastCheckedChanged fires once per arriving feed, so three checks give three signals.
    QSignalSpy fetched(&u, &Updater::lastCheckedChanged);
    u.check(true);
    u.check(false);
    u.check(true);
    // Every check's feed arrives; the first starts the download, the later ones change nothing.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return fetched.count() == 3 && u.phase().kind == Kind::ready; }, 10000));
    EXPECT_EQ(u.phase(), Updater::Phase::ready(feed));
    EXPECT_EQ(server.requests("/feed.json"), 3);
    EXPECT_EQ(server.requests("/Dormio-2.1.0.zip"), 1);

    // A download of the same feed while ready leaves the phase as it is.
    u.download(feed); // a ready update is never downloaded again
    EXPECT_EQ(u.phase(), Updater::Phase::ready(feed));
}

TEST_F(UpdaterTest, ACheckDuringADownloadLeavesItAlone) {
    const QString bundle = release.bundle("Releases/2.1.0/Dormio.app", ReleaseFixture::info("2.1.0"));
    const QString archive = release.release(bundle);
    const UpdateFeed feed = release.feed(archive, "2.1.0", server.url("/slow.zip"));
    // This response stalls, so the download stays at 0 progress for as long as the test runs.
    server.serve("/slow.zip", {200, ReleaseFixture::read(archive), std::nullopt, 100}); // stalls
    serveFeed(feed);
    Updater& u = make();
    u.download(feed);
    ASSERT_EQ(u.phase().kind, Kind::downloading);
    u.check(true);
    u.check(false);
    // Neither check nor a second download touches a running download: no feed request, no window,
    // and the phase stays the same.
    u.download(feed);
    EXPECT_EQ(u.phase(), Updater::Phase::downloading(feed, 0));
    EXPECT_EQ(windows->count(), 0);
    // Waiting until the one archive request lands shows the download really began and that no
    // second request followed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests("/slow.zip") == 1; }, 10000));
    EXPECT_EQ(u.phase(), Updater::Phase::downloading(feed, 0));
    EXPECT_EQ(server.requests("/feed.json"), 0);
}

// Each case is refused before any request, and the feed stays offered as available rather than
// failing.
TEST_F(UpdaterTest, ADownloadThatCannotStartLeavesTheUpdateOffered) {
    const UpdateFeed feed = publish("2.1.0");
    UpdateFeed noDownload = feed;
    noDownload.download.reset();
    UpdateFeed noAddress = feed;
    // An address that doesn't parse as a URL cannot start a download.
    noAddress.download->url = "not an address";
    make().download(noDownload);
    EXPECT_EQ(updater->phase(), Updater::Phase::available(noDownload));
    make().download(noAddress);
    EXPECT_EQ(updater->phase(), Updater::Phase::available(noAddress));
    QJsonObject noKey = installedInfo();
    noKey.remove("OstrelUpdatePublicKey");
    make(noKey).download(feed);
    EXPECT_EQ(updater->phase(), Updater::Phase::available(feed));
    EXPECT_EQ(server.requests("/Dormio-2.1.0.zip"), 0);
}

// Every refusal before unpacking: the phase says why, and nothing reaches the staging folder.
TEST_F(UpdaterTest, AnArchiveThatIsNotTheOneSignedIsRefusedBeforeUnpacking) {
    const QString bundle = release.bundle("Releases/2.1.0/Dormio.app", ReleaseFixture::info("2.1.0"));
    const QString archive = release.release(bundle);
    const QByteArray bytes = ReleaseFixture::read(archive);
    const UpdateFeed signedFeed = release.feed(archive, "2.1.0", server.url("/Dormio.zip"));
    const qint64 length = bytes.size();
    QByteArray tampered = bytes;
    // Flipping one bit in the middle keeps the length the same, so only the signature check can
    // catch it.
    tampered[length / 2] = char(tampered[length / 2] ^ 0x20);
    ReleaseFixture other;
    const QString otherSignature = other.sign(archive);

    // Copies the signed feed and changes only its download entry, so each case differs from a good
    // release in one field.
    const auto withDownload = [&](const std::function<void(UpdateFeed::Download&)>& change) {
        UpdateFeed feed = signedFeed;
        change(*feed.download);
        return feed;
    };
    struct Case {
        const char* what;
        Response response;
        UpdateFeed feed;
        QString message;
        QString publicKey = {};
    };
    const QString prefix = UpdateMessage::downloadFailedPrefix;
    // The three length cases fix the boundary: up to 1024 bytes beyond the feed's length reads as
    // incomplete, and 1025 or more as larger than expected, whether sent or only announced by the
    // server.
    const Case cases[] = {
        {"404", {404, "gone"}, signedFeed, UpdateMessage::fileNotDownloaded},
        {"shorter", {200, bytes.chopped(1)}, signedFeed, UpdateMessage::incomplete},
        {"length + 1024", {200, bytes + QByteArray(1024, 'x')}, signedFeed, UpdateMessage::incomplete},
        {"length + 1025",
         {200, bytes + QByteArray(1025, 'x')},
         signedFeed,
         UpdateMessage::largerThanExpected},
        {"a server announcing too much",
         {200, bytes, length + 1025, length},
         signedFeed,
         UpdateMessage::largerThanExpected},
        {"another key's signature",
         {200, bytes},
         withDownload([&](auto& d) { d.edSignature = otherSignature; }),
         UpdateMessage::badSignature},
        {"a tampered byte", {200, tampered}, signedFeed, UpdateMessage::badSignature},
        {"a malformed signature",
         {200, bytes},
         withDownload(
             [&](auto& d) { d.edSignature = d.edSignature.left(40) + "\n" + d.edSignature.mid(40); }),
         UpdateMessage::badSignature},
        {"a short signature",
         {200, bytes},
         withDownload([&](auto& d) { d.edSignature = d.edSignature.left(84) + "=="; }),
         UpdateMessage::badSignature},
        {"a malformed key",
         {200, bytes},
         signedFeed,
         UpdateMessage::badSignature,
         "AAAA" + release.publicKey()},
        {"a stalled transfer", {200, bytes, std::nullopt, 100}, signedFeed, prefix + UpdateMessage::timedOut},
        {"plain http elsewhere",
         {200, bytes},
         withDownload([&](auto& d) { d.url = "http://dormio.example/Dormio.zip"; }),
         UpdateMessage::insecureAddress},
        {"a redirect to plain http",
         {302, "", std::nullopt, std::nullopt, "http://dormio.example/Dormio.zip"},
         signedFeed,
         prefix + "The server sent the request to an address that isn’t secure."},
        {"a negative length",
         {200, bytes},
         withDownload([&](auto& d) { d.length = -1; }),
         UpdateMessage::badLength},
        {"a length beyond the cap",
         {200, bytes},
         withDownload([&](auto& d) { d.length = Updater::maxArchiveBytes + 1; }),
         UpdateMessage::badLength},
        {"a length at the top of the range",
         {200, bytes},
         withDownload([&](auto& d) { d.length = std::numeric_limits<qint64>::max(); }),
         UpdateMessage::badLength},
    };
    UpdaterEnvironment quick = environment();
    // A short stall time lets the stalled-transfer case fail in well under a second.
    quick.archiveStall = std::chrono::milliseconds(300);
    for (const Case& c : cases) {
        server.serve("/Dormio.zip", c.response);
        QJsonObject info = installedInfo();
        // The installed key is replaced only in the case that carries its own key.
        if (!c.publicKey.isEmpty()) info.insert("OstrelUpdatePublicKey", c.publicKey);
        Updater& u = make(info, quick);
        u.download(c.feed);
        ASSERT_TRUE(waitFor(Kind::failed)) << c.what;
        EXPECT_EQ(u.phase(), Updater::Phase::failed(c.message)) << c.what;
        EXPECT_EQ(u.stagedApp(), std::nullopt) << c.what;
        // Every refusal comes before unpacking, so the staging folder must stay empty.
        EXPECT_TRUE(nothingStaged()) << c.what;
    }
}

// A server that sends a byte now and then never lets a transfer stall; each one still ends by its
// deadline, and a new check afterwards works as if nothing had happened.
TEST_F(UpdaterTest, ATrickleEndsByTheDeadlineAndTheNextCheckWorks) {
    const QString archive =
        release.release(release.bundle("Releases/2.1.0/Dormio.app", ReleaseFixture::info("2.1.0")));
    const UpdateFeed feed = serveArchive(archive, "2.1.0");
    const QByteArray bytes = ReleaseFixture::read(archive);
    UpdaterEnvironment quick = environment();
    // Deadlines of 400 ms for both feed and archive, while the trickling server sends a byte every
    // so often, so the transfer never stalls yet is cut off by the overall deadline.
    quick.feedDeadline = std::chrono::milliseconds(400);
    quick.archiveDeadlineFloor = std::chrono::milliseconds(400);
    Updater& u = make(installedInfo(), quick);

    server.serve("/feed.json", {200, feed.encode(), std::nullopt, std::nullopt, {}, false, 50});
    u.check(true);
    ASSERT_TRUE(waitFor(Kind::failed));
    // A feed that runs past its deadline reads as a failed check, not as a failed download.
    EXPECT_EQ(u.phase(), Updater::Phase::failed(UpdateMessage::checkFailed));

    serveFeed(feed);
    server.serve("/Dormio-2.1.0.zip", {200, bytes, std::nullopt, std::nullopt, {}, false, 50});
    u.check(true);
    ASSERT_TRUE(waitFor(Kind::failed));
    EXPECT_EQ(u.phase(),
              Updater::Phase::failed(UpdateMessage::downloadFailedPrefix + QString(UpdateMessage::timedOut)));
    EXPECT_TRUE(nothingStaged());

    // Served whole again, the same archive downloads and reaches ready, showing the earlier
    // timeouts left nothing behind that blocks a new attempt.
    server.serve("/Dormio-2.1.0.zip", {200, bytes});
    u.check(true);
    ASSERT_TRUE(waitFor(Kind::ready));
    EXPECT_EQ(u.phase(), Updater::Phase::ready(feed));
}

TEST(UpdaterDeadline, TheArchivesDeadlineGrowsWithItsLength) {
    using std::chrono::minutes;
    using std::chrono::seconds;
    // The expected values fit two seconds per MiB with the given floor as the minimum: 300 MiB
    // gives 600 s, equal to the 10-minute floor, while 400 MiB gives 800 s and the largest allowed
    // archive 2048 s.
    EXPECT_EQ(Updater::archiveDeadline(0, minutes(10)), minutes(10));
    EXPECT_EQ(Updater::archiveDeadline(300 << 20, minutes(10)), minutes(10));
    EXPECT_EQ(Updater::archiveDeadline(400 << 20, minutes(10)), seconds(800));
    EXPECT_EQ(Updater::archiveDeadline(Updater::maxArchiveBytes, minutes(10)), seconds(2048));
}

TEST_F(UpdaterTest, AConnectionRefusedIsReportedInItsOwnWords) {
    const UpdateFeed feed = publish("2.1.0");
    UpdateFeed elsewhere = feed;
    QTcpServer closed;
    // Listening and then closing leaves a local port that nothing serves, so the connection is
    // refused.
    closed.listen(QHostAddress::LocalHost);
    elsewhere.download->url = QStringLiteral("http://127.0.0.1:%1/Dormio.zip").arg(closed.serverPort());
    closed.close();
    Updater& u = make();
    u.download(elsewhere);
    ASSERT_TRUE(waitFor(Kind::failed));
    EXPECT_TRUE(u.phase().message.startsWith(UpdateMessage::downloadFailedPrefix));
    // The message must carry more than the prefix, that is the system's own reason, and end with a
    // full stop.
    EXPECT_GT(u.phase().message.size(), QString(UpdateMessage::downloadFailedPrefix).size() + 3);
    EXPECT_TRUE(u.phase().message.endsWith(u'.'));
    EXPECT_TRUE(nothingStaged());
}

// An 8 MiB update onto caches that hold 2 MiB: whichever write first meets the full disk, the user reads
// the system's own reason, every time, and nothing is left staged. What else the disk holds moves the byte at
// which it fills against the pieces the download arrives in, and each size is tried more than once.
TEST_F(UpdaterTest, ADiskThatFillsDuringTheDownloadSaysSoEveryTime) {
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // SmallDisk mounts a 2 MiB tmpfs over the caches folder; the test is skipped where that can't
    // be done.
    const SmallDisk disk(caches, 2 << 20);
    if (!disk.isMounted())
        GTEST_SKIP() << "a 2 MiB tmpfs can't be mounted over the caches here: "
                     << disk.whyNot().toStdString();
    const QString bundle = release.bundle("Releases/2.1.0/Dormio.app", ReleaseFixture::info("2.1.0"),
                                          {{"lib/data", noise(8 << 20)}});
    const UpdateFeed feed = serveArchive(release.release(bundle), "2.1.0");
    // The expected message is the prefix, the system's text for ENOSPC and a full stop, so the
    // user reads the same words each time.
    const QString full =
        UpdateMessage::downloadFailedPrefix + QString::fromLocal8Bit(std::strerror(ENOSPC)) + ".";
    const QString filler = QDir(caches).filePath("filler");
    // Sizes just either side of 4096 and 65536 and at several other points, so the disk fills at
    // different places within a write.
    for (const qsizetype held : {0, 1, 4095, 4097, 65535, 65537, 262145, 1000001, 1500007, 1900000}) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            QFile taken(filler);
            // The filler is flushed before the download starts, so its bytes already count against
            // the 2 MiB.
            ASSERT_TRUE(taken.open(QIODevice::WriteOnly) && taken.write(QByteArray(held, 'x')) == held &&
                        taken.flush())
                << held;
            taken.close();
            Updater& u = make();
            u.download(feed);
            ASSERT_TRUE(waitFor(Kind::failed)) << held;
            EXPECT_EQ(u.phase().message.toStdString(), full.toStdString())
                << "with " << held << " bytes held";
            EXPECT_TRUE(nothingStaged()) << held;
            // Removing the filler after each attempt lets the next one start from an empty disk.
            QFile::remove(filler);
        }
    }
}

// A signed archive can still hold the wrong thing; after unpacking it is refused and removed.
TEST_F(UpdaterTest, AnUnpackedUpdateThatIsNotThisAppIntactIsRefused) {
    const auto bundleWith = [&](const QString& name, const QJsonObject& info,
                                const QMap<QString, QByteArray>& files) {
        return release.bundle("Cases/" + name + "/Dormio.app", info, files);
    };
    const auto packed = [&](const QString& bundle) { return release.release(bundle); };
    // Builds a correct bundle, writes its manifest with the release tool, then applies the change
    // and zips the bundle by hand, so the manifest no longer matches.
    const auto changedAfterManifest = [&](const QString& name,
                                          const std::function<void(const QString&)>& change) {
        const QString bundle = bundleWith(name, ReleaseFixture::info("2.1.0"), {{"bin/dormio", "program"}});
        EXPECT_EQ(runReleaseTool({"manifest", bundle}).exitCode, 0);
        change(bundle);
        const QString archive = bundle + ".zip";
        release::ZipWriter zip(archive);
        QDirIterator files(bundle, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QByteArray name = "Dormio.app/" + QFile::encodeName(QDir(bundle).relativeFilePath(path));
            if (QFileInfo(path).isSymLink())
                zip.addSymlink(name, QFile::encodeName(QFileInfo(path).symLinkTarget()));
            else if (!QFileInfo(path).isDir())
                zip.add(name, S_IFREG | (QFileInfo(path).permissions() & QFile::ExeOwner ? 0755 : 0644),
                        ReleaseFixture::read(path));
        }
        EXPECT_TRUE(zip.close());
        return archive;
    };
    // A correct release with one more entry written into its archive.
    const auto withEntry = [&](const QString& name, const std::function<void(release::ZipWriter&)>& add) {
        const QString bundle = bundleWith(name, ReleaseFixture::info("2.1.0"), {{"bin/dormio", "program"}});
        EXPECT_EQ(runReleaseTool({"manifest", bundle}).exitCode, 0);
        const QString archive = bundle + ".zip";
        release::ZipWriter zip(archive);
        zip.addFile("Dormio.app/Info.json", ReleaseFixture::read(bundle + "/Info.json"));
        zip.addFile("Dormio.app/Manifest.json", ReleaseFixture::read(bundle + "/Manifest.json"));
        zip.addFile("Dormio.app/bin/dormio", "program");
        add(zip);
        EXPECT_TRUE(zip.close());
        return archive;
    };
    QJsonObject otherApp = ReleaseFixture::info("2.1.0");
    otherApp.insert("CFBundleIdentifier", "app.someone.else");
    QJsonObject noIdentifier = ReleaseFixture::info("2.1.0");
    noIdentifier.remove("CFBundleIdentifier");
    // A version given as a JSON number, not a string, is refused even though it reads like a
    // version.
    QJsonObject numericVersion = ReleaseFixture::info("2.1.0");
    numericVersion.insert("CFBundleShortVersionString", 2.1);

    // Entries aimed here must never be written; the check after each case shows none escaped the
    // staging folder.
    const QString outside = stagingRoot() + "/outside";
    struct Case {
        const char* what;
        std::function<QString()> archive;
        QString message;
    };
    const Case cases[] = {
        {"no .app at the top",
         [&] {
             const QString archive = release.path("Cases/payload.zip");
             QDir().mkpath(release.path("Cases"));
             release::ZipWriter zip(archive);
             zip.addFolder("Payload/Dormio.app");
             zip.addFile("Payload/Dormio.app/Info.json",
                         QJsonDocument(ReleaseFixture::info("2.1.0")).toJson());
             EXPECT_TRUE(zip.close());
             return archive;
         },
         UpdateMessage::noApp},
        {"another identifier", [&] { return packed(bundleWith("other", otherApp, {})); },
         UpdateMessage::otherApp},
        {"no identifier", [&] { return packed(bundleWith("none", noIdentifier, {})); },
         UpdateMessage::otherApp},
        {"version 2.1 for 2.1.0",
         [&] { return packed(bundleWith("short", ReleaseFixture::info("2.1"), {})); },
         UpdateMessage::otherApp},
        {"a version that is a number", [&] { return packed(bundleWith("number", numericVersion, {})); },
         UpdateMessage::otherApp},
        {"no Info.json",
         [&] {
             return changedAfterManifest("noinfo", [](const QString& b) { QFile::remove(b + "/Info.json"); });
         },
         UpdateMessage::otherApp},
        {"a file changed after the manifest",
         [&] {
             return changedAfterManifest(
                 "changed", [](const QString& b) { ReleaseFixture::write(b + "/bin/dormio", "evil"); });
         },
         UpdateMessage::damaged},
        {"an extra file",
         [&] {
             return changedAfterManifest(
                 "extra", [](const QString& b) { ReleaseFixture::write(b + "/bin/helper", "evil"); });
         },
         UpdateMessage::damaged},
        {"no manifest",
         [&] {
             return changedAfterManifest("nomanifest",
                                         [](const QString& b) { QFile::remove(b + "/Manifest.json"); });
         },
         UpdateMessage::damaged},
        {"a ../ entry",
         [&] {
             return withEntry("dotdot",
                              [](release::ZipWriter& z) { z.addFile("Dormio.app/../../outside", "x"); });
         },
         UpdateMessage::notUnpacked},
        {"an absolute entry",
         [&] {
             return withEntry("absolute",
                              [&](release::ZipWriter& z) { z.addFile(QFile::encodeName(outside), "x"); });
         },
         UpdateMessage::notUnpacked},
        {"a symlink leading out of the folder",
         [&] {
             // These three links lead out of the staging folder, out of the app to its parent, and
             // out of the app to a folder beside it; each is refused.
             return withEntry("linkout",
                              [](release::ZipWriter& z) { z.addSymlink("Dormio.app/lib", "../../.."); });
         },
         UpdateMessage::notUnpacked},
        {"a symlink leading out of the app",
         [&] {
             return withEntry("linkapp",
                              [](release::ZipWriter& z) { z.addSymlink("Dormio.app/lib", "../.."); });
         },
         UpdateMessage::notUnpacked},
        {"a symlink out of the app but inside the folder",
         [&] {
             return withEntry("linkbeside", [](release::ZipWriter& z) {
                 z.addFolder("Beside");
                 z.addSymlink("Dormio.app/lib", "../Beside");
             });
         },
         UpdateMessage::notUnpacked},
        {"a setuid file its manifest lists as setuid",
         [&] {
             return changedAfterManifest("setuid", [](const QString& b) {
                 QByteArray manifest = ReleaseFixture::read(b + "/Manifest.json");
                 // The manifest now lists the program as setuid, while unpacking leaves it without
                 // that bit, so the two disagree and the update reads as damaged.
                 manifest.replace("\"0644\"", "\"4755\"");
                 ReleaseFixture::write(b + "/Manifest.json", manifest);
             });
         },
         UpdateMessage::damaged},
    };
    for (const Case& c : cases) {
        // Each case's archive is built and served with a feed for 2.1.0, then downloaded on a
        // fresh updater.
        const UpdateFeed feed = serveArchive(c.archive(), "2.1.0");
        Updater& u = make();
        u.download(feed);
        ASSERT_TRUE(waitUntilSettled()) << c.what;
        EXPECT_EQ(u.phase(), Updater::Phase::failed(c.message)) << c.what;
        EXPECT_EQ(u.stagedApp(), std::nullopt) << c.what;
        EXPECT_FALSE(QFileInfo::exists(stagingRoot() + "/2.1.0")) << c.what;
        EXPECT_FALSE(QFileInfo::exists(outside)) << c.what;
        // No window is announced for a refused update.
        EXPECT_EQ(windows->count(), 0) << c.what;
    }
}

// A release tool run on a setuid program lists it as unpacking leaves it: the bit is cleared and the
// update is accepted.
TEST_F(UpdaterTest, ASetuidBitIsClearedOnUnpacking) {
    const QString bundle = release.bundle("Releases/2.1.0/Dormio.app", ReleaseFixture::info("2.1.0"),
                                          {{"bin/dormio", "program"}});
    ::chmod(QFile::encodeName(bundle + "/bin/dormio").constData(), 06777);
    const UpdateFeed feed = serveArchive(release.release(bundle), "2.1.0");
    Updater& u = make();
    u.download(feed);
    ASSERT_TRUE(waitUntilSettled());
    ASSERT_EQ(u.phase(), Updater::Phase::ready(feed)) << u.phase().message.toStdString();
    struct stat status {};
    ASSERT_EQ(::lstat(QFile::encodeName(*u.stagedApp() + "/bin/dormio").constData(), &status), 0);
    // The staged program ends up at 0755: the setuid and setgid bits are gone, along with group
    // and other write.
    EXPECT_EQ(status.st_mode & 07777, 0755u);
}

} // namespace
} // namespace dormio
