#pragma once

#include <cstddef>

namespace corvane::allocator {

/// Has the C library's allocator merge every block that is freed with its free neighbours at once. By default it keeps
/// the small ones aside, unmerged, and merges all of them at the next request of a large block on their heap, which
/// then pays for every small block freed there since, by any thread: after the window let go of 100,000 stacks a part
/// at a time, the first list of the import that followed held the window for a quarter of a second doing so. The
/// program calls it first thing, and so does whatever measures it.
void mergeEveryFreeAtOnce();

/// The size from which a block is large: a picture of a quarter of a million pixels or more.
constexpr std::size_t largeBlockBytes = 1024 * 1024;

/// Has the C library's allocator map each large block apart and give it back to the system as soon as it is freed. By
/// default, once it has freed such a block, it puts the next ones of that size in its heap, where the small blocks of
/// lasting objects settle in the space of each one freed: the next large one no longer fits there, and the heap grows
/// by it. Each frame of the hidden web view becomes a texture, which OpenGL that runs in software keeps in a block of
/// 4 MB: while a subscription saved 5,000 posts, the program's heap grew so by 340 MB, nearly all of it free. The
/// program calls it first thing, and so does whatever measures it.
void mapLargeBlocksApart();

/// Gives the memory that the allocator holds free, on every thread's heap, back to the system. The allocator keeps
/// what is freed for the next requests, and gives back only what lies at the top of the main heap: after a list let
/// go of 100,000 stacks, the process kept 1.7 GB that nothing used. For after such a release; it takes the heaps'
/// locks while it walks them, a few milliseconds for each hundred megabytes.
void giveBackFreeMemory();

} // namespace corvane::allocator
