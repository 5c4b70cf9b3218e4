/*
 * Manages the one XDG autostart entry that opens Dormio at login, found at the path `entryPath`
 * builds. `status` reads and checks that entry, `registerApp` writes it so that it starts the
 * running executable by its absolute path, and `unregisterApp` deletes it. Each failure comes back
 * as a sentence fragment that names the folder or file and ends with the system's reason.
 */
#include "Dormio/Core/System/LoginItem.h"

#include "Dormio/Core/StoredFile.h"
#include "Dormio/Core/System/DesktopEntry.h"
#include "Dormio/Core/System/ProcessTable.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace dormio::LoginItem {

namespace {

// Every function here reads, writes or removes this single path.
QString entryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/dormio.desktop");
}

// Wraps the path in curly quotes, e.g. “/tmp/a” for /tmp/a.
std::string quoted(const QString& path) {
    return "“" + path.toStdString() + "”";
}

// Gives ": reason", so each fragment ends with the system's words.
std::string because(const QString& reason) {
    return ": " + reason.toStdString();
}

} // namespace

LoginItemStatus status() {
    const auto entry = DesktopEntryFile::read(entryPath());
    // A missing entry, an unreadable one, or one marked Hidden counts as not registered; this
    // function never returns requiresApproval.
    if (!entry || entry->hidden) return LoginItemStatus::notRegistered;
    // An entry left behind by a copy of the app that has since been moved or deleted starts nothing.
    const QFileInfo program(DesktopEntryFile::execProgram(entry->exec));
    // A relative program path also counts as not found.
    if (!program.isAbsolute() || !program.isFile() || !program.isExecutable())
        return LoginItemStatus::notFound;
    return LoginItemStatus::enabled;
}

std::optional<std::string> registerApp() {
    // Looks up this process's own executable by its pid, so the entry names the copy that is
    // running now.
    const auto executable = ProcessTable::exePath(int32_t(::getpid()));
    if (!executable) return "the app’s own location can’t be read";
    // The path is first quoted as an Exec argument and then escaped as a key value, in that order.
    const QString exec = DesktopEntryFile::quoteExecArgument(QString::fromStdString(*executable));
    const QByteArray text = "[Desktop Entry]\nType=Application\nName=Dormio\nExec=" +
                            DesktopEntryFile::escapeValue(exec).toUtf8() + "\n";
    const StoredFile::Written written =
        StoredFile::write(entryPath(), std::string_view(text.constData(), std::size_t(text.size())));
    if (!written.failure) return std::nullopt;
    const StoredFile::Failure& failure = *written.failure;
    // The failed step decides whether the message names the folder or the file.
    if (failure.step == StoredFile::Failure::Step::makeFolder)
        return "the folder " + quoted(failure.path) + " can’t be created" + because(failure.reason);
    return "the file " + quoted(failure.path) + " can’t be written" + because(failure.reason);
}

std::optional<std::string> unregisterApp() {
    const QString path = entryPath();
    if (::unlink(QFile::encodeName(path).constData()) == 0) return std::nullopt;
    // Saved right away, before the string conversions below can change errno.
    const int error = errno;
    // No entry, or not even its folder: nothing opens Dormio at login.
    if (error == ENOENT || error == ENOTDIR) return std::nullopt;
    return "the file " + quoted(path) + " can’t be removed" +
           because(QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace dormio::LoginItem
