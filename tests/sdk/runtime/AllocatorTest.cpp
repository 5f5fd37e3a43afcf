#include <corvane/runtime/Allocator.h>

#include <gmock/gmock.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include <malloc.h>

namespace {

/// A frame of the hidden web view, 1280 by 800 pixels of four bytes, as the OpenGL of a desktop without a graphics card
/// copies it.
constexpr std::size_t frameBytes = 1280 * 800 * 4;
constexpr int frames = 20;

std::size_t mappedBlocks()
{
    return mallinfo2().hblks;
}

} // namespace

// The frames come one after another, each freed once the next has been drawn, while lasting objects are made between
// them: every one of them is mapped apart and given back, not only those before the first was freed.
TEST(Allocator, MapsEveryLargeBlockApartAndGivesItBackWhenFreed)
{
    corvane::allocator::mapLargeBlocksApart();
    static_assert(frameBytes >= corvane::allocator::largeBlockBytes);
    std::vector<void*> lasting;
    std::vector<int> inTheHeap;
    void* shown = nullptr;
    for (int frame = 0; frame < frames; ++frame) {
        const std::size_t mappedBefore = mappedBlocks();
        void* drawn = std::malloc(frameBytes);
        std::memset(drawn, frame, frameBytes);
        if (mappedBlocks() != mappedBefore + 1)
            inTheHeap.push_back(frame);
        std::free(shown);
        shown = drawn;
        for (int object = 0; object < 8; ++object)
            lasting.push_back(std::malloc(2'000));
    }
    EXPECT_THAT(inTheHeap, testing::IsEmpty()) << "the frames put in the heap";
    const std::size_t mappedBefore = mappedBlocks();
    std::free(shown);
    EXPECT_EQ(mappedBlocks() + 1, mappedBefore) << "the last frame was kept";
    for (void* object : lasting)
        std::free(object);
}
