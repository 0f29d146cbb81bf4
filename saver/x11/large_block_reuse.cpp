#include "large_block_reuse.h"

#include <malloc.h>

void KeepLargeBlocksForReuse() {
    // Larger than a 4K screen's 32-bit picture (33 MB): such buffers come from the heap.
    constexpr int MapAbove = 64 << 20;
    // Freed space at the heap's top goes back to the system only beyond twice that.
    constexpr int TrimAbove = 128 << 20;
    mallopt(M_MMAP_THRESHOLD, MapAbove);
    mallopt(M_TRIM_THRESHOLD, TrimAbove);
}
