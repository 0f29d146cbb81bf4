/*
 * Replaces global operator new and delete so each call through them bumps one atomic counter,
 * which AllocationsSoFar reads. Requests aligned no more than max_align_t go to malloc, stricter
 * ones to aligned_alloc, and each delete form releases with free.
 */
#include "counted_allocations.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::uint64_t> Allocations{0};

void* CountedAllocation(std::size_t Size, std::size_t Alignment) {
    Allocations.fetch_add(1, std::memory_order_relaxed);
    // A zero-byte request still gets its own block, since operator new must return a unique
    // non-null pointer.
    if (Size == 0) {
        Size = 1;
    }
    // aligned_alloc wants a size that is a multiple of the alignment: Size 100 at Alignment 64
    // becomes (100 + 63) / 64 * 64 = 128.
    void* block =
        Alignment <= alignof(std::max_align_t)
            ? std::malloc(Size)
            : std::aligned_alloc(Alignment, (Size + Alignment - 1) / Alignment * Alignment);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

}  // namespace

std::uint64_t AllocationsSoFar() {
    return Allocations.load();
}

// The array and nothrow forms default to these, so every allocation passes through here.
void* operator new(std::size_t Size) {
    return CountedAllocation(Size, alignof(std::max_align_t));
}
void* operator new(std::size_t Size, std::align_val_t Alignment) {
    return CountedAllocation(Size, static_cast<std::size_t>(Alignment));
}
void operator delete(void* Block) noexcept {
    std::free(Block);
}
void operator delete(void* Block, std::size_t) noexcept {
    std::free(Block);
}
void operator delete(void* Block, std::align_val_t) noexcept {
    std::free(Block);
}
void operator delete(void* Block, std::size_t, std::align_val_t) noexcept {
    std::free(Block);
}
