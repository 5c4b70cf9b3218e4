#pragma once

// Work off the main thread, and what a quit does with it: one rule for the app and the kit.
//
// - Every task runs on `Background::pool()`: a read of the system or of a stored file, a computation, a write
//   of a stored file, the freeing of a large value. The pool starts each task at once on a thread of its
//   own, so that a task the system holds up never holds up another, and a task may wait for one it started.
//   A task hands its result to the main thread (a QFutureWatcher, a queued call), which alone changes what
//   the views show. Tasks that must run one after the other (one file's writes, a movie's frames) go
//   through a `Background::Queue`.
// - A task may split its work into parts on threads that it joins before it ends (`std::async`), as the
//   model's log reader and night builder do: the model knows nothing of Qt, and its parts end with their
//   task.
// - Qt's global pool is Qt's: its drawing splits a large fill over that pool and waits, and its application
//   waits for that pool as it goes. Nothing of ours runs there, but for the charts, which draw a picture on
//   one of its threads while the main thread waits, because Qt then draws it inline.
// - A quit waits for no read and no computation. Once the application has gone (its quit work done, its
//   socket removed), `Background::end` ends the process at once, running no static destructor: a task
//   still running stops where it stands and its result is dropped. It waits only for a write of a stored
//   file under way (`Background::Writing`), which takes milliseconds and, cut short, would leave its
//   temporary file beside the old one. Once the process is ending no write starts, and the file keeps its
//   last contents: the next run reads the log again, and the recorders of energy and of holders have
//   handed their last records to their writes as the application quit.

#include <QThreadPool>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <utility>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace dormio::Background {

// Made on first use and never destroyed, so that nothing waits for it.
inline QThreadPool& pool() {
    static QThreadPool* const tasks = [] {
        auto* made = new QThreadPool();
        made->setMaxThreadCount(std::numeric_limits<int>::max());
        return made;
    }();
    return *tasks;
}

namespace detail {

struct Writes {
    std::mutex mutex;
    std::condition_variable ended;
    int underWay = 0;
    bool closed = false; // the process is ending
};

inline Writes& writes() {
    static Writes* const all = new Writes();
    return *all;
}

} // namespace detail

// A write of a stored file, held from before its first byte until the file has its name: the process does
// not end in the middle of it. False once the process is ending, when the caller writes nothing.
class Writing {
public:
    Writing() {
        detail::Writes& writes = detail::writes();
        const std::lock_guard lock(writes.mutex);
        began_ = !writes.closed;
        if (began_) ++writes.underWay;
    }
    ~Writing() {
        if (!began_) return;
        detail::Writes& writes = detail::writes();
        const std::lock_guard lock(writes.mutex);
        if (--writes.underWay == 0) writes.ended.notify_all();
    }
    Writing(const Writing&) = delete;
    Writing& operator=(const Writing&) = delete;

    explicit operator bool() const { return began_; }

private:
    bool began_ = false;
};

// Runs its tasks on the pool one after the other, in the order they were started.
class Queue {
public:
    Queue() = default;
    // Waits for the tasks started.
    ~Queue() { waitForDone(); }
    Queue(const Queue&) = delete;
    Queue& operator=(const Queue&) = delete;

    void start(std::function<void()> task) {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        if (!std::exchange(running_, true)) pool().start([this] { runAll(); });
    }

    // Blocks until every task started has run.
    void waitForDone() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return !running_; });
    }

private:
    void runAll() {
        std::unique_lock lock(mutex_);
        while (!tasks_.empty()) {
            const std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
        running_ = false;
        done_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable done_;
    std::deque<std::function<void()>> tasks_;
    bool running_ = false;
};

// Ends the process with `status`, for `main` once the application has gone: as soon as the writes under way
// are done, and with none started after.
[[noreturn]] inline void end(int status) {
    detail::Writes& writes = detail::writes();
    {
        std::unique_lock lock(writes.mutex);
        writes.closed = true;
        writes.ended.wait(lock, [&] { return writes.underWay == 0; });
    }
    std::fflush(nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // LeakSanitizer looks for leaks as a process exits normally, which this one never does: it looks here.
    __lsan_do_leak_check();
#endif
    std::_Exit(status);
}

} // namespace dormio::Background
