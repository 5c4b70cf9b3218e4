#include "Dormio/Core/System/BusCall.h"
#include "FakeSessionBus.h"

#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace dormio {
namespace {

// Calls on one connection from several threads at once, each answered with an error, as the readers' calls
// are when a service is missing or answers too late. Qt sets the connection's last error as each blocking
// call ends, unguarded: made at once, such calls release the error's texts twice, and the process aborts
// on the broken heap, at the latest as one of the threads ends.
TEST(BusCall, ManyThreadsCallingOneConnectionAtOnceLeaveTheHeapWhole) {
    testing::FakeSessionBus bus;
    if (!bus.running()) GTEST_SKIP() << "dbus-daemon is not installed";
    const QDBusConnection connection = bus.connection();
    const QDBusMessage question =
        QDBusMessage::createMethodCall(QStringLiteral("org.example.Nobody"), QStringLiteral("/"),
                                       QStringLiteral("org.example.Nobody"), QStringLiteral("Answer"));
    std::atomic<int> errors = 0;
    int calls = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 2000) {
        // Threads that end after a few calls each, as the pool's do when they go idle.
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 25; ++i)
                    if (BusCall::call(connection, question, 2000).type() == QDBusMessage::ErrorMessage)
                        ++errors;
            });
        for (std::thread& thread : threads)
            thread.join();
        calls += 8 * 25;
    }
    EXPECT_EQ(errors, calls);
}

} // namespace
} // namespace dormio
