// Linked into every program of a sanitizer build, a build step's among them: the options and suppressions
// the sanitizers start with, so that a program started without ASAN_OPTIONS, LSAN_OPTIONS or TSAN_OPTIONS
// (a test, the icon drawn at build time) is checked the same way. Those variables, where set, add to these
// and override them one by one. A suppression names only what is not this project's, and says why.

#if defined(__SANITIZE_ADDRESS__)

// The tests preload libraries of their own (libfaketime, a call held up for good) ahead of the sanitizer's
// runtime, which it would otherwise take for a program linked the wrong way round.
extern "C" const char* __asan_default_options() {
    return "verify_asan_link_order=0";
}

// A report of undefined behaviour says where it happened.
extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1";
}

extern "C" const char* __lsan_default_suppressions() {
    return
        // fontconfig's patterns, which Qt's font database holds until the process ends.
        "leak:libfontconfig.so\n"
        // libdbus's buffer of a message under way on a connection Qt's X11 platform opened (the desktop's
        // accessibility bus), which the process never closes: Qt ends its bus connections only as the
        // application object is destroyed, and the app ends without destroying it.
        "leak:libdbus-1.so\n";
}

#endif

#if defined(__SANITIZE_THREAD__)

// Qt is not built with ThreadSanitizer, which does not see its locks:
// - ignore_noninstrumented_modules: what Qt's own code does with memory through the C library (a copy, an
//   allocation, a free) is left to Qt;
// - die_after_fork=0: Qt starts a process (the desktop's settings, the app from a test) by a fork that shares
//   the parent's memory until the child runs its program, which the sanitizer takes for a fork after which
//   the parent may start no thread.
extern "C" const char* __tsan_default_options() {
    return "ignore_noninstrumented_modules=1:die_after_fork=0";
}

extern "C" const char* __tsan_default_suppressions() {
    return
        // A queued call (QMetaObject::invokeMethod to an object of another thread) moves its functor into a
        // slot object on the calling thread, and Qt hands the event that carries it to the object's thread
        // under a lock of its own: the slot object's making on one thread and its call on the other are
        // ordered by Qt.
        "race:QtPrivate::QFunctorSlotObject<*>::QFunctorSlotObject\n"
        // libfaketime, which moves the app's clock in the launch tests, takes a wait on a condition variable
        // to the C library's own, past the sanitizer's: the sanitizer never sees a thread that waits in Qt's
        // pool give the condition's mutex back, and takes the thread that wakes it for one locking that mutex
        // twice.
        "mutex:QWaitCondition::wakeOne\n";
}

#endif
