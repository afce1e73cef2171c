/*
 * Routes every global new and delete through malloc and free and keeps a running total of live
 * bytes, measured with malloc_usable_size, so sqfuzz::LimitMemory can cap growth above the current
 * total. Track adds each block's usable size and Free subtracts the same figure, so the total
 * stays balanced whichever form allocated or freed the block. Allocate turns a request that would
 * pass the cap into std::bad_alloc.
 */
#include "sqengine_fuzz_support.h"

#include <malloc.h>

#include <cstdlib>
#include <new>

// Every form of the global allocation functions goes through malloc/free so
// the live size can be measured; only the throwing forms honour the cap.
namespace {
// Absolute ceiling on g_live; zero means no cap.
size_t g_limit = 0;
size_t g_live = 0;

// Adds the block's usable size, which may exceed the requested size; a null pointer is not
// counted.
void* Track(void* p) {
    if (p) g_live += malloc_usable_size(p);
    return p;
}

// The cap test uses the requested n, while the total grows by the usable size. A zero-byte request
// gets one byte, so it still returns a distinct non-null pointer.
void* Allocate(size_t n) {
    if (g_limit && g_live + n > g_limit) throw std::bad_alloc();
    void* p = Track(malloc(n ? n : 1));
    if (!p) throw std::bad_alloc();
    return p;
}

// Rounds the size up to a multiple of the alignment, as aligned_alloc expects; n = 10 with 16-byte
// alignment asks for 16.
void* AllocateAligned(size_t n, std::align_val_t a) {
    size_t align = (size_t)a;
    return Track(aligned_alloc(align, ((n ? n : 1) + align - 1) / align * align));
}

// Subtracts the same usable size Track added for this block.
void Free(void* p) noexcept {
    if (!p) return;
    g_live -= malloc_usable_size(p);
    free(p);
}
}  // namespace

// The cap is relative to what is live now. With 3 MB live, LimitMemory(64 MB) sets the ceiling at
// 67 MB.
void sqfuzz::LimitMemory(size_t bytes) { g_limit = bytes ? g_live + bytes : 0; }

void* operator new(size_t n) { return Allocate(n); }
void* operator new[](size_t n) { return Allocate(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Track(malloc(n ? n : 1)); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return Track(malloc(n ? n : 1)); }
void* operator new(size_t n, std::align_val_t a) {
    void* p = AllocateAligned(n, a);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t n, std::align_val_t a) {
    void* p = AllocateAligned(n, a);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocateAligned(n, a); }
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocateAligned(n, a); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, size_t) noexcept { Free(p); }
void operator delete[](void* p, size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete(void* p, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Free(p); }
