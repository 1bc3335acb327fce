#include "HugePages.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace platform {

namespace {

std::uintptr_t RoundDown(std::uintptr_t address) { return address / kHugePageBytes * kHugePageBytes; }
std::uintptr_t RoundUp(std::uintptr_t address) { return RoundDown(address + kHugePageBytes - 1); }

}  // namespace

std::size_t WholeHugePages(std::size_t bytes)
{
    return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
}

void* MapHugePages(std::size_t bytes)
{
    if (bytes == 0 || bytes > std::numeric_limits<std::size_t>::max() - 2 * kHugePageBytes)
        throw std::bad_alloc();
    const std::size_t size = WholeHugePages(bytes);
    // One huge page more than asked, so that an aligned start lies inside; the unaligned head and the tail
    // past the block are given back at once.
    const std::size_t mappingSize = size + kHugePageBytes;
    void* mapping = ::mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapping);
    const std::uintptr_t aligned = RoundUp(start);
    if (aligned > start)
        ::munmap(mapping, aligned - start);
    const std::uintptr_t end = start + mappingSize;
    if (end > aligned + size)
        ::munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    // Only advice: without huge pages the block stays in small ones.
    ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void* GrowHugePages(void* block, std::size_t bytes, std::size_t newBytes)
{
    const std::size_t size = WholeHugePages(bytes);
    if (newBytes <= size)
        return block;
    void* target = MapHugePages(newBytes);
    // The kernel moves the page tables of whole aligned huge pages as they are: nothing is copied or touched.
    if (::mremap(block, size, size, MREMAP_MAYMOVE | MREMAP_FIXED, target) == MAP_FAILED) {
        std::memcpy(target, block, bytes);
        UnmapHugePages(block, bytes);
    }
    return target;
}

void UnmapHugePages(void* block, std::size_t bytes) noexcept
{
    if (block != nullptr)
        ::munmap(block, WholeHugePages(bytes));
}

void ReleaseHugePages(void* from, void* to) noexcept
{
    // Whole huge pages only: giving back part of one would split it and keep its memory until the split.
    const std::uintptr_t begin = RoundUp(reinterpret_cast<std::uintptr_t>(from));
    const std::uintptr_t end = RoundDown(reinterpret_cast<std::uintptr_t>(to));
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

}  // namespace platform
