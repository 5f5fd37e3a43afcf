#pragma once

namespace corvane::allocator {

/// Has the C library's allocator merge every block that is freed with its free neighbours at once. By default it keeps
/// the small ones aside, unmerged, and merges all of them at the next request of a large block on their heap, which
/// then pays for every small block freed there since, by any thread: after the window let go of 100,000 stacks a part
/// at a time, the first list of the import that followed held the window for a quarter of a second doing so. The
/// program calls it first thing, and so does whatever measures it.
void mergeEveryFreeAtOnce();

} // namespace corvane::allocator
