#pragma once

// The command line a terminal user may try: --help and --version, and nothing else of Dormio's own. Qt's
// options (-platform, -style and the others Qt documents) are Qt's, read when the application is made.

#include <QStringList>

namespace dormio::CommandLine {

// Prints the help or the version and ends the process when either is asked for; otherwise returns and
// leaves the rest to the application. Called before the application object exists, so that both answer on
// a terminal without a display. The application must be named first.
void answerHelpOrVersion(int argc, char** argv);

// The status of a command line refused, as command-line tools end with it.
inline constexpr int refusedStatus = 2;

// Whether `arguments` (the application's, which Qt has taken its own options out of) hold anything but the
// program; when they do, the first unknown option or stray argument is named on stderr with the usage hint.
bool refuseTheRest(const QStringList& arguments);

} // namespace dormio::CommandLine
