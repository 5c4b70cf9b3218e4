// Holds one call of the program it is loaded into (LD_PRELOAD), so that a launch test can quit in the middle
// of a task that would otherwise be over in milliseconds. Every call that STALL_CALL names and that a thread
// other than the main one makes on a path matching STALL_PATH (a shell pattern) waits for STALL_SECONDS, for
// good when unset; the first makes the file STALL_SEEN, which tells the test that a task is under way. The
// calls:
//   open              opens the path (with O_TMPFILE, a nameless file in the folder at the path)
//   pread-past-start  reads the file anywhere but from its start, as the later parts of a read in parts do
//   write             writes to the file
//   malloc_trim       hands the heap's free pages back (no path)

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<bool> seen{false};

template <typename Function> Function* real(const char* name) {
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

bool named(const char* call) {
    const char* wanted = std::getenv("STALL_CALL");
    return wanted && std::strcmp(wanted, call) == 0;
}

bool matches(const char* path) {
    const char* pattern = std::getenv("STALL_PATH");
    return path && pattern && ::fnmatch(pattern, path, 0) == 0;
}

std::string pathOf(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t size = ::readlink(link, target, sizeof target);
    return size > 0 ? std::string(target, std::size_t(size)) : std::string();
}

void stallIf(bool wanted) {
    if (!wanted || ::syscall(SYS_gettid) == ::getpid()) return;
    const char* marker = std::getenv("STALL_SEEN");
    if (marker && !seen.exchange(true))
        ::close(real<int(const char*, int, ...)>("open")(marker, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    const char* seconds = std::getenv("STALL_SECONDS");
    if (!seconds)
        for (;;)
            ::pause();
    const double span = std::atof(seconds);
    timespec left{time_t(span), long((span - double(time_t(span))) * 1e9)};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

mode_t modeOf(int flags, va_list arguments) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    stallIf(named("open") && matches(path));
    return real<int(const char*, int, ...)>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    stallIf(named("open") && matches(path));
    return real<int(const char*, int, ...)>("open64")(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    stallIf(named("open") && matches(path));
    return real<int(int, const char*, int, ...)>("openat")(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    stallIf(named("open") && matches(path));
    return real<int(int, const char*, int, ...)>("openat64")(folder, path, flags, mode);
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
    stallIf(offset > 0 && named("pread-past-start") && matches(pathOf(fd).c_str()));
    return real<ssize_t(int, void*, size_t, off_t)>("pread")(fd, buffer, count, offset);
}

ssize_t pread64(int fd, void* buffer, size_t count, off_t offset) {
    stallIf(offset > 0 && named("pread-past-start") && matches(pathOf(fd).c_str()));
    return real<ssize_t(int, void*, size_t, off_t)>("pread64")(fd, buffer, count, offset);
}

ssize_t write(int fd, const void* buffer, size_t count) {
    if (named("write")) stallIf(matches(pathOf(fd).c_str()));
    return real<ssize_t(int, const void*, size_t)>("write")(fd, buffer, count);
}

int malloc_trim(size_t pad) {
    stallIf(named("malloc_trim"));
    return real<int(size_t)>("malloc_trim")(pad);
}
}
