#pragma once
// An allocator for long lists (an index over a plot's contours, the preview's growing lists): a block of a huge
// page (2 MB) or more comes in huge pages from the kernel, so that a list of a million elements costs a few
// hundred page faults instead of tens of thousands, and reading it in no order misses the address cache less.
// Smaller blocks come from the heap.

#include "HugePages.h"

#include <cstddef>
#include <limits>
#include <new>

template <class T>
class HugePageAllocator {
public:
    using value_type = T;

    HugePageAllocator() = default;
    template <class U>
    HugePageAllocator(const HugePageAllocator<U>&) noexcept
    {
    }

    // True when a block of n elements comes in huge pages rather than from the heap.
    static bool Maps(std::size_t n) { return n * sizeof(T) >= platform::kHugePageBytes; }

    T* allocate(std::size_t n)
    {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (!Maps(n))
            return static_cast<T*>(::operator new(bytes));
        return static_cast<T*>(platform::MapHugePages(bytes));
    }
    void deallocate(T* block, std::size_t n) noexcept
    {
        if (!Maps(n))
            ::operator delete(block);
        else
            platform::UnmapHugePages(block, n * sizeof(T));
    }

    template <class U>
    bool operator==(const HugePageAllocator<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const HugePageAllocator<U>&) const noexcept
    {
        return false;
    }
};
