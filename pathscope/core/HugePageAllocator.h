#pragma once
// An allocator for the scene's long lists: a block of a huge page (2 MB) or more is asked of the kernel, aligned
// to a huge page and advised to use huge pages, so that a list of a million elements costs a few hundred page
// faults instead of tens of thousands (each a costly trap on a virtual machine). Smaller blocks come from the
// heap. Where huge pages are off, the large blocks are plain pages.

#include <cstddef>
#include <limits>
#include <new>

namespace huge_pages {

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

// `bytes` (at least kHugePage) in whole huge pages, aligned to one; throws std::bad_alloc.
void* Allocate(std::size_t bytes);
void Free(void* block, std::size_t bytes) noexcept;

}  // namespace huge_pages

template <class T>
class HugePageAllocator {
public:
    using value_type = T;

    HugePageAllocator() = default;
    template <class U>
    HugePageAllocator(const HugePageAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < huge_pages::kHugePage)
            return static_cast<T*>(::operator new(bytes));
        return static_cast<T*>(huge_pages::Allocate(bytes));
    }
    void deallocate(T* block, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < huge_pages::kHugePage)
            ::operator delete(block);
        else
            huge_pages::Free(block, bytes);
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
