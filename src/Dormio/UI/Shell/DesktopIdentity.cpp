#include "Dormio/UI/Shell/DesktopIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

namespace dormio::DesktopIdentity {

namespace {

// The sizes of the icon theme that a window's icon is sent at; a larger one would make every window's icon
// property a megabyte.
constexpr int windowIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The same pictures as the install's, built into the program for a run from the build folder or a bundle.
QIcon ownIcon() {
    QIcon icon;
    for (const int size : windowIconSizes)
        icon.addFile(
            QStringLiteral(":/application-icon/hicolor/%1x%1/apps/%2.png").arg(size).arg(entryName()),
            QSize(size, size));
    return icon;
}

} // namespace

QString entryName() {
    return QStringLiteral(DORMIO_APP_ID);
}

QIcon applicationIcon(const QStringList& searchPaths) {
    const QStringList pathsBefore = QIcon::themeSearchPaths();
    const QString themeBefore = QIcon::themeName();
    QIcon::setThemeSearchPaths(searchPaths);
    // Without a desktop's theme (a bare X session, the offscreen platform) the fallback theme every icon
    // theme ends in is the one to look in.
    if (themeBefore.isEmpty()) QIcon::setThemeName(QStringLiteral("hicolor"));
    // A theme's icon is looked up when it is drawn: its pictures are taken while the theme is the one
    // searched.
    const QIcon themed = QIcon::fromTheme(entryName());
    QIcon icon;
    if (!themed.isNull())
        for (const int size : windowIconSizes)
            icon.addPixmap(themed.pixmap(size));
    QIcon::setThemeName(themeBefore);
    QIcon::setThemeSearchPaths(pathsBefore);
    return icon.isNull() ? ownIcon() : icon;
}

void install() {
    QGuiApplication::setDesktopFileName(entryName());
    // The desktop's window titles name the app after what the window shows, "Battery — Dormio": the
    // platform adds the name to every title that does not end with it already.
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Dormio"));
    QStringList searchPaths = QIcon::themeSearchPaths();
    searchPaths.prepend(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/icons")));
    QGuiApplication::setWindowIcon(applicationIcon(searchPaths));
}

} // namespace dormio::DesktopIdentity
