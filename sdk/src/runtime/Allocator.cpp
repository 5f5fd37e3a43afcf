#include <corvane/runtime/Allocator.h>

#include <malloc.h>

namespace corvane::allocator {

void mergeEveryFreeAtOnce()
{
    // No size of block is kept aside unmerged; each thread's cache of a few freed blocks of each size stays.
    mallopt(M_MXFAST, 0);
}

void mapLargeBlocksApart()
{
    // A threshold that is set stays: the allocator no longer raises it to the size of each mapped block freed, nor the
    // free space at the top of its heap that it keeps.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(largeBlockBytes));
}

void giveBackFreeMemory()
{
    // Nothing is kept at the top of the heap for the requests to come.
    malloc_trim(0);
}

} // namespace corvane::allocator
