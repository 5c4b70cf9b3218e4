#pragma once

// The signals that ask a program to end end the application the way its Quit command does: SIGTERM (the
// desktop's logout, a `kill`), SIGINT (Ctrl+C in the terminal it was started from) and SIGHUP (that terminal
// closed). The event loop returns and everything that runs at quit runs, among it the install of a ready
// update.

namespace dormio::TerminateAsQuit {

// Takes over those signals for the running Qt application. SIGINT and SIGHUP stay ignored when they were
// ignored at start, as `nohup` and a shell's background job ask. Once per process; later calls change
// nothing.
void install();

} // namespace dormio::TerminateAsQuit
