#pragma once

// libsystemd reads journal files through memory maps, and a file cut short while it is mapped (journald
// rotating or vacuuming, a disk that filled up) ends the process with SIGBUS at the first page past the
// new end. While a guard lives, such a page reads as zeros instead, which libsystemd then refuses as a
// damaged entry: the read goes on without that file. A fault while no guard lives keeps its usual end.

#include <cstdint>

namespace dormio {

class ShortFileGuard {
public:
    ShortFileGuard();
    ~ShortFileGuard();
    ShortFileGuard(const ShortFileGuard&) = delete;
    ShortFileGuard& operator=(const ShortFileGuard&) = delete;

    // Whether a page of a mapped file was found cut short since this guard was made (by any thread).
    bool metShortFile() const;

private:
    uint64_t faultsBefore_;
};

} // namespace dormio
