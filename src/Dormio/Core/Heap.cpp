/*
 * Limits glibc to one malloc arena and trims freed heap pages.
 */
#include "Dormio/Core/Heap.h"

#include <malloc.h>

namespace dormio::Heap {

void shareOne() {
    ::mallopt(M_ARENA_MAX, 1);
}

void giveBackFreed() {
    ::malloc_trim(0);
}

} // namespace dormio::Heap
