#include "Dormio/Core/System/ShortFileGuard.h"

#include <atomic>
#include <csignal>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace dormio {

namespace {

std::atomic<int> guards = 0;
std::atomic<uint64_t> faults = 0;
uintptr_t pageSize = 4096;
struct sigaction previous {};

// Runs in the faulting thread, inside the signal: only calls that are safe there.
void onBusError(int signal, siginfo_t* info, void* context) {
    if (guards.load() > 0 && info->si_code == BUS_ADRERR && info->si_addr) {
        void* page = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(info->si_addr) & ~(pageSize - 1));
        if (::mmap(page, pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED) {
            faults.fetch_add(1);
            return;
        }
    }
    // Not a fault a guard answers for: whoever handled it before does, or the default action ends the
    // process once the faulting access runs again.
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler) {
        previous.sa_handler(signal);
        return;
    }
    ::signal(SIGBUS, SIG_DFL);
}

void install() {
    static std::once_flag once;
    std::call_once(once, [] {
        pageSize = uintptr_t(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previous);
    });
}

} // namespace

ShortFileGuard::ShortFileGuard() {
    install();
    guards.fetch_add(1);
    faultsBefore_ = faults.load();
}

ShortFileGuard::~ShortFileGuard() {
    guards.fetch_sub(1);
}

bool ShortFileGuard::metShortFile() const {
    return faults.load() != faultsBefore_;
}

} // namespace dormio
