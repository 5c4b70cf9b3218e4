#pragma once

// The size of the files this process may write, as `ulimit -f` sets it (the soft limit, which can be lifted
// again with RLIM_INFINITY): past it a write is cut short, and the next one fails with "File too large". The
// app ignores the signal that would otherwise end it, and so do the tests.

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

namespace dormio {

// False when the limit could not be set.
inline bool limitFileSize(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    limit.rlim_cur = std::min(bytes, limit.rlim_max);
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

} // namespace dormio
