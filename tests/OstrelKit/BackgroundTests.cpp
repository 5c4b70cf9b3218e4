// The pool every task runs on starts each at once, and a queue runs its tasks one after the other.

#include "OstrelKit/Background.h"

#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace dormio {
namespace {

using namespace std::chrono_literals;

TEST(Background, ThePoolStartsEveryTaskAtOnceHoweverManyWait) {
    // More tasks than the machine has cores, each waiting until all have started: a pool that kept some
    // queued would leave them all waiting, as reads held up by the system would hold up a write.
    const int count = 2 * QThread::idealThreadCount() + 1;
    std::mutex mutex;
    std::condition_variable changed;
    int started = 0;
    int met = 0;
    for (int i = 0; i < count; ++i)
        Background::pool().start([&] {
            std::unique_lock lock(mutex);
            ++started;
            changed.notify_all();
            if (changed.wait_for(lock, 5s, [&] { return started == count; })) ++met;
        });
    Background::pool().waitForDone();
    EXPECT_EQ(met, count);
}

TEST(Background, AQueueRunsItsTasksOneAfterTheOtherInTheOrderStarted) {
    std::vector<int> order;
    std::atomic<int> running = 0;
    std::atomic<bool> overlapped = false;
    {
        Background::Queue queue;
        for (int i = 0; i < 50; ++i)
            queue.start([&, i] {
                if (running++ > 0) overlapped = true;
                std::this_thread::sleep_for(100us);
                order.push_back(i);
                --running;
            });
        queue.waitForDone();
        EXPECT_EQ(order.size(), 50u);
        // Started again once idle, and waited for as it goes.
        queue.start([&] { order.push_back(50); });
    }
    ASSERT_EQ(order.size(), 51u);
    for (int i = 0; i <= 50; ++i)
        EXPECT_EQ(order[std::size_t(i)], i);
    EXPECT_FALSE(overlapped);
}

} // namespace
} // namespace dormio
