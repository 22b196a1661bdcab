#include "Foundation/MemoryAllocator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>

namespace {

// Keeps the blocks from being optimised away with their malloc and free.
void* volatile held = nullptr;

std::size_t mappedBlocks()
{
    return mallinfo2().hblks;
}

TEST(MemoryAllocator, LargeBlocksStayApartAfterALongerOneIsFreed)
{
    if (!Foundation::MemoryAllocator::keepLargeBlocksApart())
        GTEST_SKIP() << "this allocator takes no such setting (a sanitizer's)";
    // By glibc's own rule, freeing this block would raise the bound past its size.
    held = std::malloc(std::size_t(8) << 20);
    std::memset(held, 1, 4096);
    std::free(held);
    const std::size_t before = mappedBlocks();
    // An answer's buffer: longer than what is left at the heap's top, which serves any request
    // that fits.
    held = std::malloc(std::size_t(1) << 20);
    EXPECT_EQ(mappedBlocks(), before + 1);
    std::free(held);
    EXPECT_EQ(mappedBlocks(), before);
}

} // namespace
