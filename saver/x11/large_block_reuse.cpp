#include "large_block_reuse.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

// Larger than a 4K screen's 32-bit picture (33 MB): such buffers come from the heap.
constexpr std::size_t MapAbove = 64 << 20;
// Freed space at the heap's top goes back to the system only beyond twice that.
constexpr std::size_t TrimAbove = 128 << 20;

}  // namespace

void KeepLargeBlocksForReuse() {
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(MapAbove));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(TrimAbove));
}

void PrefaultHeap(std::size_t Bytes) {
    // Below the threshold, so the block comes from the heap and stays there once freed.
    constexpr std::size_t Largest = MapAbove - (1 << 20);
    if (Bytes > Largest) {
        Bytes = Largest;
    }
    // Free space already at the heap's top was made by an earlier start: nothing new to make.
    if (mallinfo2().keepcost >= Bytes) {
        return;
    }
    void* block = std::malloc(Bytes);
    if (block == nullptr) {
        return;
    }
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + Bytes) / page * page;
    if (end > first) {
        // Large pages where the system offers them: fewer to make, and to map.
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
        madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
    }
    std::free(block);
}
