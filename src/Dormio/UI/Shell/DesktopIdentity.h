#pragma once

// What ties Dormio's windows to its desktop entry, so that a dock, a task switcher and the notification area
// show the moon and Dormio's name and not a generic window: the entry's name, declared to the desktop, the
// name every window title ends with, and the application icon, which every window carries and the kit's
// windows draw (qApp->windowIcon()).

#include <QIcon>
#include <QString>
#include <QStringList>

namespace dormio::DesktopIdentity {

// The desktop entry's name without ".desktop", which is also the icon's name in the icon theme.
QString entryName();

// The icon theme's entry for the app, the install's own or one a theme draws, searched in `searchPaths`;
// else the app's own pictures. At the sizes a window manager asks for, no larger than 256 px.
QIcon applicationIcon(const QStringList& searchPaths);

// Declares the desktop entry and the name the window titles end with, and sets the application icon,
// searched where the icon theme looks and in the install's own share/icons. After the application object
// is made, before any window.
void install();

} // namespace dormio::DesktopIdentity
