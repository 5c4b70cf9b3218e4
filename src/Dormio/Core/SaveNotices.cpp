/*
 * Turns what a write in the support folder reported into a toast and a stderr line. A damaged copy
 * set aside is told on every write that reports one, while a failure is told only when it differs
 * from the last failure told for the same path. A write without a failure forgets that path's
 * entry in `told_`, so the next failure there is told again.
 */
#include "Dormio/Core/SaveNotices.h"

#include "Dormio/Core/Toast.h"

#include <QDir>
#include <QFileInfo>

namespace dormio {

namespace {

QString quoted(const QString& text) {
    return QStringLiteral("“") + text + QStringLiteral("”");
}

// Only the first character is raised, and an empty text comes back empty: "the history" becomes
// "The history".
QString capitalised(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

// A path in the user's home as a terminal would show it, short enough for a toast.
QString shown(const QString& path) {
    const QString home = QDir::homePath();
    // The trailing '/' keeps the home folder itself, and a sibling such as "/home/ann2" when home
    // is "/home/ann", from being shortened. "/home/ann/.local/x" becomes "~/.local/x".
    if (path.startsWith(home + QLatin1Char('/'))) return QStringLiteral("~") + path.mid(home.size());
    return path;
}

} // namespace

SaveNotices::SaveNotices(Toast& toast) : toast_(toast) {}

QString SaveNotices::failureSentence(const KeptFile& file, const QString& path,
                                     const StoredFile::Failure& failure) {
    // A folder failure names the folder that could not be made. Any other step names only the
    // file's last path component.
    if (failure.step == StoredFile::Failure::Step::makeFolder)
        return QStringLiteral("Can’t make the folder %1 for %2: %3. Dormio will try again.")
            .arg(quoted(shown(failure.path)), file.name, failure.reason);
    return QStringLiteral("Can’t save %1 %2: %3. Dormio will try again.")
        .arg(file.name, quoted(QFileInfo(path).fileName()), failure.reason);
}

QString SaveNotices::setAsideSentence(const KeptFile& file, const QString& path, const QString& aside) {
    return QStringLiteral("%1 %2 was damaged: %3 are kept in %4.")
        .arg(capitalised(file.name), quoted(QFileInfo(path).fileName()), file.contents, quoted(shown(aside)));
}

void SaveNotices::tell(const KeptFile& file, const QString& path, const StoredFile::Written& written) {
    // A set-aside copy is told whether or not the write then failed, outside the repeat check
    // below.
    if (written.setAside) {
        qWarning("Dormio: %s %s was damaged and is kept as %s%s", qUtf8Printable(file.name),
                 qUtf8Printable(quoted(path)), qUtf8Printable(quoted(*written.setAside)),
                 written.failure ? "" : "; a new one is written in its place");
        toast_.show(setAsideSentence(file, path, *written.setAside), ToastSymbols::failed);
    }
    if (!written.failure) {
        told_.erase(path);
        return;
    }
    const auto told = told_.find(path);
    // Keyed by path, so the same failure on another file is still told.
    if (told != told_.end() && told->second == *written.failure) return;
    told_.insert_or_assign(path, *written.failure);
    qWarning("Dormio: %s", qUtf8Printable(written.failure->sentence()));
    // A failure says more than the copy set aside before it.
    toast_.show(failureSentence(file, path, *written.failure), ToastSymbols::failed);
}

} // namespace dormio
