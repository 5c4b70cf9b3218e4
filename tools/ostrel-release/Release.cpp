/*
 * Makes a signing key pair, writes a bundle's manifest, packs the bundle into a zip archive, signs
 * a file, and writes a feed entry for an archive. Each step returns a Result: a Failure with a
 * message for the user, or a text to print. writeManifest records the bundle's entries with modes
 * normalised, and pack refuses to pack unless the manifest on disk still matches those entries, so
 * the manifest must be written after the bundle's last change. feedEntry signs the archive with
 * the secret key that makeKeys wrote.
 */
#include "ostrel-release/Release.h"

#include "OstrelKit/AtomicFile.h"
#include "OstrelKit/Updater/AppBundle.h"
#include "OstrelKit/Updater/Manifest.h"
#include "OstrelKit/Updater/UniqueFd.h"
#include "OstrelKit/Updater/UpdateUrl.h"
#include "ostrel-release/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sodium.h>
#include <sys/stat.h>

namespace dormio::release {

namespace {

QString base64(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

// Reads at most 1024 bytes, trims them and decodes them strictly as base64; anything but exactly
// crypto_sign_SECRETKEYBYTES decoded bytes is refused.
Result<QByteArray> readSecretKey(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return Failure{"The secret key file “" + file + "” can’t be read."};
    const auto decoded =
        QByteArray::fromBase64Encoding(in.read(1024).trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != crypto_sign_SECRETKEYBYTES)
        return Failure{"“" + file + "” doesn’t hold a secret key."};
    return decoded.decoded;
}

// The bundle's entries as they will be once unpacked: permission bits normalised.
Result<QList<ManifestEntry>> unpackedEntries(const QString& bundle) {
    if (!AppBundle::open(bundle))
        return Failure{"“" + bundle + "” isn’t a bundle: a folder ending in “.app” with an Info.json."};
    auto described = Manifest::describe(bundle);
    if (const auto* failure = std::get_if<QString>(&described)) return Failure{*failure};
    auto entries = std::get<QList<ManifestEntry>>(std::move(described));
    // Symlinks keep their described mode; only other entries are normalised, so the list compares
    // equal to the manifest writeManifest wrote.
    for (ManifestEntry& entry : entries)
        if (!entry.isSymlink()) entry.mode = Manifest::normalisedMode(entry.mode, false);
    return entries;
}

// Writes a new file that only its owner may read, never in place of one: 0, or the errno of the step that
// failed, and then no file is left.
int writeNewPrivateFile(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL with O_NOFOLLOW fails on any existing path, a dangling symlink included, so nothing
    // is written through a link; the 0600 mode is further narrowed by the umask.
    UniqueFd file(
        ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (!file.isOpen()) return errno;
    int error = writeAll(file.get(), std::string_view(bytes.constData(), size_t(bytes.size())));
    if (!error && ::fsync(file.get()) != 0) error = errno;
    // release() hands the descriptor over so that UniqueFd doesn't close it a second time; a
    // failing close counts as a failed write.
    if (!error && ::close(file.release()) != 0) error = errno;
    if (error) ::unlink(name.constData());
    return error;
}

} // namespace

Result<QString> makeKeys(const QString& secretKeyFile) {
    if (sodium_init() < 0) return Failure{"The cryptography library can’t start."};
    QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
    QByteArray secretKey(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                        reinterpret_cast<unsigned char*>(secretKey.data()));
    // exists() follows links and reports false for a dangling symlink, which isSymLink() still
    // catches.
    if (QFileInfo::exists(secretKeyFile) || QFileInfo(secretKeyFile).isSymLink())
        return Failure{"“" + secretKeyFile + "” exists already; it is never overwritten."};
    QByteArray text = secretKey.toBase64() + '\n';
    const int error = writeNewPrivateFile(secretKeyFile, text);
    // Both copies of the secret key are zeroed whether or not the write succeeded.
    sodium_memzero(secretKey.data(), size_t(secretKey.size()));
    sodium_memzero(text.data(), size_t(text.size()));
    if (error)
        return Failure{"The secret key couldn’t be written to “" + secretKeyFile +
                       "”: " + systemReason(error) + "."};
    // Only the public key leaves this function, in base64, for the caller to publish with the app.
    return base64(publicKey);
}

Result<QString> writeManifest(const QString& bundle) {
    auto entries = unpackedEntries(bundle);
    if (const auto* failure = std::get_if<Failure>(&entries)) return *failure;
    const QByteArray manifest = Manifest::encode(std::get<QList<ManifestEntry>>(entries));
    // A nonzero result is an errno value, which systemReason turns into text.
    if (const int error = AtomicFile::write(QDir(bundle).filePath(Manifest::fileName),
                                            std::string_view(manifest.constData(), size_t(manifest.size()))))
        return Failure{"The manifest couldn’t be written into “" + bundle + "”: " + systemReason(error) +
                       "."};
    // For example, "12 files listed".
    return QString::number(std::get<QList<ManifestEntry>>(entries).size()) + " files listed";
}

Result<QString> pack(const QString& bundle, const QString& archive) {
    auto entries = unpackedEntries(bundle);
    if (const auto* failure = std::get_if<Failure>(&entries)) return *failure;
    QFile listed(QDir(bundle).filePath(Manifest::fileName));
    const auto manifest =
        listed.open(QIODevice::ReadOnly) ? Manifest::decode(listed.readAll()) : std::nullopt;
    // A missing, unreadable or undecodable manifest fails the same way as one that differs from
    // the bundle.
    if (!manifest || *manifest != std::get<QList<ManifestEntry>>(entries))
        return Failure{"The manifest of “" + bundle + "” doesn’t match what it holds; write it again first."};

    namespace fs = std::filesystem;
    // An absolute, cleaned root makes lexically_relative give each entry's path inside the bundle.
    const fs::path root(
        QFile::encodeName(QDir::cleanPath(QFileInfo(bundle).absoluteFilePath())).toStdString());
    // Sorted, so that the same bundle always packs into the same archive.
    std::vector<fs::path> paths;
    std::error_code error;
    // The walk stops at the first error, which is reported together with the zip's own failure
    // below.
    for (fs::recursive_directory_iterator walk(root, error), end; !error && walk != end;
         walk.increment(error))
        paths.push_back(walk->path());
    // A folder's path is a prefix of its contents' paths, so it sorts ahead of them.
    std::sort(paths.begin(), paths.end());

    const QByteArray top = QFile::encodeName(QFileInfo(bundle).fileName());
    ZipWriter zip(archive);
    zip.addFolder(top);
    for (const fs::path& full : paths) {
        // For a bundle /x/Dormio.app and a file /x/Dormio.app/Contents/a, this gives
        // "Dormio.app/Contents/a".
        const QByteArray path = top + '/' + QByteArray::fromStdString(full.lexically_relative(root).string());
        struct stat status {};
        // lstat, so a symlink is stored as a link rather than as the file it points to.
        if (::lstat(full.c_str(), &status) != 0)
            return Failure{"“" + QFile::decodeName(path) + "” can’t be read."};
        if (S_ISDIR(status.st_mode)) {
            // The mask keeps the setuid, setgid and sticky bits along with the permissions.
            zip.addFolder(path, status.st_mode & 07777);
        } else if (S_ISLNK(status.st_mode)) {
            // A failure to read the link's target is left in error and reported once the loop
            // ends.
            zip.addSymlink(path, QByteArray::fromStdString(fs::read_symlink(full, error).string()));
        } else {
            QFile file(QFile::decodeName(full.c_str()));
            if (!file.open(QIODevice::ReadOnly))
                return Failure{"“" + QFile::decodeName(path) + "” can’t be read."};
            zip.add(path, S_IFREG | (status.st_mode & 07777), file.readAll());
        }
    }
    if (error || !zip.close()) return Failure{"The archive “" + archive + "” couldn’t be written."};
    return archive;
}

Result<QString> sign(const QString& secretKeyFile, const QString& file) {
    auto secretKey = readSecretKey(secretKeyFile);
    if (const auto* failure = std::get_if<Failure>(&secretKey)) return *failure;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return Failure{"“" + file + "” can’t be read."};
    const QByteArray data = in.readAll();
    QByteArray signature(crypto_sign_BYTES, '\0');
    const QByteArray& key = std::get<QByteArray>(secretKey);
    // sign can run without makeKeys, so the library is started here as well; sodium_init returns a
    // nonnegative value when it is already started.
    if (sodium_init() < 0 ||
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()),
                             reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        return Failure{"“" + file + "” couldn’t be signed."};
    return base64(signature);
}

Result<QString> feedEntry(const QString& secretKeyFile, const QString& archive, UpdateFeed feed) {
    // The version is checked before anything is signed, so a bad feed never reaches the secret
    // key.
    if (!isPlainVersionText(feed.version))
        return Failure{"“" + feed.version +
                       "” isn’t a plain version: letters, digits, “.”, “-” and “+”, at most 64."};
    if (!feed.download || !UpdateUrl::parse(feed.download->url) ||
        !UpdateUrl::isAllowed(*UpdateUrl::parse(feed.download->url)))
        return Failure{QStringLiteral("The download address must be an https address.")};
    auto signature = sign(secretKeyFile, archive);
    if (const auto* failure = std::get_if<Failure>(&signature)) return *failure;
    // The length is the archive's size on disk, read after it has been signed.
    feed.download->length = QFileInfo(archive).size();
    feed.download->edSignature = std::get<QString>(signature);
    return QString::fromUtf8(feed.encode());
}

} // namespace dormio::release
