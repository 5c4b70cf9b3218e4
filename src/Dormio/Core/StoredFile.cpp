#include "Dormio/Core/StoredFile.h"

#include "Dormio/Core/Clock.h"
#include "DormioKit/Date.h"
#include "OstrelKit/AtomicFile.h"
#include "OstrelKit/Background.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace dormio::StoredFile {

namespace {

// Renames without ever replacing what is at `to`; false with errno set when it did not rename.
bool renameNoReplace(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system that cannot promise it: look first, on a folder only this app writes in.
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink()) {
        errno = EEXIST;
        return false;
    }
    return std::rename(source.constData(), target.constData()) == 0;
}

QString quoted(const QString& path) {
    return QStringLiteral("“") + path + QStringLiteral("”");
}

Failure failed(Failure::Step step, const QString& path, int error) {
    return {step, path, systemReason(error)};
}

// The folder made with its missing parents; the system's error when it could not be.
std::optional<int> makeFolder(const QString& folder) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()),
                                        error);
    if (error) return error.value() ? error.value() : EIO;
    return std::nullopt;
}

// Where a write to `path` lands: a link is followed to its final target, which need not exist yet.
QString target(const QString& path) {
    QFileInfo info(path);
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

} // namespace

QString Failure::sentence() const {
    const QString steps[] = {QStringLiteral("couldn’t make the folder"),
                             QStringLiteral("couldn’t set aside the damaged file"),
                             QStringLiteral("couldn’t write"), QStringLiteral("couldn’t encode")};
    return steps[int(step)] + QLatin1Char(' ') + quoted(path) + QStringLiteral(": ") + reason;
}

Contents read(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return {};
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) return {Contents::State::damaged, {}};
    return {Contents::State::present, file.readAll()};
}

std::optional<QString> setAside(const QString& path) {
    const QString stamp = QDateTime::fromSecsSinceEpoch(qint64(currentDate().unix()))
                              .toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path + QStringLiteral(".damaged-") + stamp;
    for (int copy = 1; copy < 10'000; ++copy) {
        const QString aside = copy == 1 ? base : base + QLatin1Char('-') + QString::number(copy);
        if (renameNoReplace(path, aside)) return aside;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

Written write(const QString& path, std::string_view bytes, bool damaged) {
    return write(
        path, [&](const Put& put) { return put(bytes); }, damaged, Failure());
}

Written write(const QString& path, const std::function<bool(const Put&)>& fill, bool damaged,
              const Failure& refused) {
    // Never cut short by the process's end, and never begun once it is ending.
    const Background::Writing writing;
    if (!writing) return {Failure{Failure::Step::write, path, QStringLiteral("Dormio is quitting")}};
    const QString folder = QFileInfo(path).absolutePath();
    if (const auto error = makeFolder(folder)) return {failed(Failure::Step::makeFolder, folder, *error)};
    Written written;
    // Aside before the new file is made: a write goes through a link to its target, which would overwrite a
    // damaged target and leave the link's own name without the new contents. A file that has gone
    // meanwhile leaves nothing to keep.
    if (damaged) {
        written.setAside = setAside(path);
        if (!written.setAside && errno != ENOENT) return {failed(Failure::Step::setAside, path, errno)};
    }
    AtomicFile file(target(path));
    if (!file.open()) {
        written.failure = failed(Failure::Step::write, path, file.error());
        return written;
    }
    bool putFailed = false;
    const bool filled = fill([&](std::string_view bytes) {
        putFailed = !file.put(bytes);
        return !putFailed;
    });
    if (!filled && !putFailed)
        written.failure = refused;
    else if (!filled || !file.commit())
        written.failure = failed(Failure::Step::write, path, file.error());
    return written;
}

Written append(const QString& path, std::string_view bytes, bool sync) {
    const Background::Writing writing;
    if (!writing) return {Failure{Failure::Step::write, path, QStringLiteral("Dormio is quitting")}};
    const QString folder = QFileInfo(path).absolutePath();
    if (const auto error = makeFolder(folder)) return {failed(Failure::Step::makeFolder, folder, *error)};
    // Read as well, for its last byte; not blocking: a pipe put in the file's place would otherwise hold the
    // write until something read it.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return {failed(Failure::Step::write, path, errno)};
    struct stat file {};
    int error = ::fstat(fd, &file) != 0 ? errno : S_ISREG(file.st_mode) ? 0 : EINVAL;
    char last = '\n';
    if (!error && file.st_size > 0 && ::pread(fd, &last, 1, file.st_size - 1) != 1) error = EIO;
    if (!error) {
        if (last != '\n') error = writeAll(fd, "\n");
        if (!error) error = writeAll(fd, bytes);
        if (!error && sync && ::fdatasync(fd) != 0) error = errno;
        // A line cut short by a full disk would stand in the middle of the file once a later one followed.
        if (error) (void)::ftruncate(fd, file.st_size);
    }
    if (::close(fd) != 0 && !error) error = errno;
    if (error) return {failed(Failure::Step::write, path, error)};
    return {};
}

} // namespace dormio::StoredFile
