/*
 * Turns the termination signals into a quit of the Qt event loop through a pipe. The handler only
 * writes one byte to the pipe's write end. A socket notifier on the read end then runs in the
 * event loop, where it empties the pipe and calls `QCoreApplication::quit`.
 */
#include "OstrelKit/TerminateAsQuit.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace dormio::TerminateAsQuit {

namespace {

int wakeUp[2] = {-1, -1};

// A signal handler may do next to nothing: it only wakes the event loop, which then quits.
void onTerminate(int) {
    // `write` may change `errno`, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeUp[1], &byte, 1);
    errno = saved;
}

} // namespace

void install() {
    static bool installed = false;
    // Non-blocking, so a full pipe never blocks the handler and the draining read stops once the
    // pipe is empty.
    if (installed || !QCoreApplication::instance() || ::pipe2(wakeUp, O_CLOEXEC | O_NONBLOCK) != 0) return;
    installed = true;
    auto* notifier = new QSocketNotifier(wakeUp[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char drained[64];
        // Draining every byte stops the notifier firing again, so several signals quit only once.
        while (::read(wakeUp[0], drained, sizeof drained) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    for (const int signal : {SIGINT, SIGHUP}) {
        struct sigaction before {};
        ::sigaction(signal, nullptr, &before);
        if (before.sa_handler != SIG_IGN) ::sigaction(signal, &action, nullptr);
    }
}

} // namespace dormio::TerminateAsQuit
