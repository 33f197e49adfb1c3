#pragma once
// The bytes the program holds on the heap right now: a deterministic measure of memory growth,
// unlike the resident set size, which depends on what the allocator gives back to the system.
// The sanitizer build counts through its own allocator, the ordinary build through glibc's
// statistics (the main arena, where the GUI thread allocates, plus the blocks mapped on their own).

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define SPARBUCH_HEAP_FROM_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SPARBUCH_HEAP_FROM_SANITIZER 1
#endif
#endif

#ifdef SPARBUCH_HEAP_FROM_SANITIZER
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// GCC ships no header for it; its AddressSanitizer runtime has the function all the same.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif
#else
#include <malloc.h>
#endif

inline std::size_t HeapInUse() {
#ifdef SPARBUCH_HEAP_FROM_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}
