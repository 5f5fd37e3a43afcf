#include <corvane/runtime/Allocator.h>

#include <malloc.h>

namespace corvane::allocator {

void mergeEveryFreeAtOnce()
{
    // No size of block is kept aside unmerged; each thread's cache of a few freed blocks of each size stays.
    mallopt(M_MXFAST, 0);
}

void giveBackFreeMemory()
{
    // Nothing is kept at the top of the heap for the requests to come.
    malloc_trim(0);
}

} // namespace corvane::allocator
