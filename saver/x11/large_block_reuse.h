#pragma once
// Keeping the start's screen-sized buffers in the heap, and making their pages at once.

#include <cstddef>

// The start makes and frees several buffers of the screen's size one after another (the
// texture of the desktop, its copy while the device is made again, the texture made again from
// it, the back buffer). The C library would hand each one back to the system when freed and
// map fresh pages for the next, each page a fault on first touch; kept in the heap instead, the
// next buffer reuses pages already there. Called once, first thing in the program.
void KeepLargeBlocksForReuse();

// Makes Bytes of the heap's pages at once, in one call to the system, and leaves them free in
// the heap for the buffers that follow: a fresh page costs a fault when first touched (many
// microseconds each on some machines), and a process's first start would pay one for every page
// of every new screen-sized buffer. After KeepLargeBlocksForReuse; Bytes below its mapping
// threshold (larger asks are cut to it). A kernel without the call leaves the pages to faults.
void PrefaultHeap(std::size_t Bytes);
