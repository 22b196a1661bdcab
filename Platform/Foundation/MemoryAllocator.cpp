#include "Foundation/MemoryAllocator.h"

#include <malloc.h>

namespace Foundation::MemoryAllocator {

bool keepLargeBlocksApart()
{
#if defined(__GLIBC__)
    // A fixed bound also stops glibc moving the bound for giving back the heap's top.
    return mallopt(M_MMAP_THRESHOLD, int(largeBlockBytes)) == 1;
#else
    return false;
#endif
}

} // namespace Foundation::MemoryAllocator
