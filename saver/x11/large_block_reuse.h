#pragma once
// The start makes and frees several buffers of the screen's size one after another (the
// texture of the desktop, its copy while the device is made again, the texture made again from
// it, the back buffer). The C library would hand each one back to the system when freed and
// map fresh pages for the next, each page a fault on first touch; kept in the heap instead, the
// next buffer reuses pages already there. Called once, first thing in the program.
void KeepLargeBlocksForReuse();
