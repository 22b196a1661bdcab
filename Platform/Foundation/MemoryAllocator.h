#pragma once

#include <cstddef>

namespace Foundation::MemoryAllocator {

// Blocks at least this long are mapped from the system apart, and go back to it when freed.
constexpr std::size_t largeBlockBytes = 128 * 1024;

// Called first thing at start. glibc otherwise raises this bound past the size of every large
// block freed, so after the first long answer each answer's buffers (megabytes) and the values'
// blocks land inside the heap, between small allocations that outlive them, and the heap grows
// by the holes they leave. Bounded once and for all, such blocks are mapped apart and go back
// whole; the price is touching their pages afresh on every answer. False where the allocator
// takes no such setting (another allocator than glibc's, or a sanitizer's).
bool keepLargeBlocksApart();

} // namespace Foundation::MemoryAllocator
