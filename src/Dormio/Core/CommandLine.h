#pragma once

// The command line a terminal user may try: --help and --version, and nothing else of Dormio's own. Qt's
// options (-platform, -style and the others Qt documents) are Qt's, taken out when the application is made.

#include <QString>
#include <QStringList>

namespace dormio::CommandLine {

// The status of a command line refused, as command-line tools end with it.
inline constexpr int refusedStatus = 2;

// What a command line (the program first) asks for.
struct Reading {
    enum class Kind { run, help, version, refused };
    Kind kind = Kind::run;
    QString said; // for `refused`: the first unknown option or stray argument named, then the usage hint

    bool operator==(const Reading&) const = default;
};

// Reads the whole command line as given, Qt's documented options with their values included, so that a
// line Dormio cannot run is refused before anything looks for a display. Anything refused wins over --help
// and --version; --version wins over --help.
Reading read(const QStringList& arguments);

// Prints the help or the version, or names what is refused with the usage hint, and ends the process;
// returns when the command line asks Dormio to run. Called before the application object exists, so that
// every answer comes on a terminal without a display. The application must be named first.
void answer(int argc, char** argv);

// Whether `arguments` (the application's, which Qt has taken its own options out of) hold anything but the
// program: an option Qt did not take on this platform, such as -display off X11. When they do, it is named
// on stderr with the usage hint.
bool refuseTheRest(const QStringList& arguments);

} // namespace dormio::CommandLine
