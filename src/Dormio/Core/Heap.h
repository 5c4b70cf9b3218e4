#pragma once

// The one heap every thread allocates from, and handing its free pages back to the system.

namespace dormio::Heap {

// Has every thread allocate from the one heap, for `main` to call before any thread starts. The C library
// otherwise gives each new thread a heap of its own and hands a heap's free pages back only from its top:
// the few texts a read leaves alive in a part thread's heap kept megabytes of freed records resident after
// every read. Measured, one heap costs a read no time.
void shareOne();

// Hands the heap's free pages back to the system, after a read's records or a list of nights are freed.
void giveBackFreed();

} // namespace dormio::Heap
