#include "HugePageBlocks.h"

#include <sys/mman.h>

#include <cstdint>

namespace cadlite {

void* MapHugeBlock()
{
    // Twice the size, then the unaligned head and tail are given back: what is left starts on a huge page.
    const std::size_t mapped = 2 * kHugeBlockBytes;
    void* mapping = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapping);
    const std::uintptr_t aligned = (start + kHugeBlockBytes - 1) / kHugeBlockBytes * kHugeBlockBytes;
    if (aligned > start)
        ::munmap(mapping, aligned - start);
    const std::uintptr_t tail = aligned + kHugeBlockBytes;
    if (start + mapped > tail)
        ::munmap(reinterpret_cast<void*>(tail), start + mapped - tail);
    // Only advice: where huge pages are off or none are free, the block stays in small pages.
    ::madvise(reinterpret_cast<void*>(aligned), kHugeBlockBytes, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void UnmapHugeBlock(void* block)
{
    ::munmap(block, kHugeBlockBytes);
}

}  // namespace cadlite
