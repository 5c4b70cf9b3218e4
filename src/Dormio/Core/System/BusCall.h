#pragma once

// The calls the app's readers make on the system's and the session's bus, from the background pool's
// threads, and the connections they make them on.
//
// Qt keeps a connection's last error in the connection and sets it, unguarded, as every blocking call on it
// ends: two calls that end at once on two threads, each with an error (a service that is not there, a reply
// that came too late), release the error's texts twice, and the heap is corrupt; the process aborts at some
// later allocation or thread's end. So the readers make their calls one at a time on each connection, and
// on connections of their own, which Qt's own calls on the main thread (the tray's) do not share.

#include <QDBusConnection>
#include <QDBusMessage>

namespace dormio::BusCall {

// The readers' own connections to the system's and the session's bus: made at the first use, on the
// thread that first asks (never the main thread: reaching a bus takes as long as the bus takes to answer),
// and kept for the run.
QDBusConnection system();
QDBusConnection session();

// `message` on `bus`, once any call on that connection under way has ended, waiting at most `timeoutMs`
// for the answer.
QDBusMessage call(const QDBusConnection& bus, const QDBusMessage& message, int timeoutMs);

} // namespace dormio::BusCall
