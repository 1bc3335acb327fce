#pragma once
// Memory of this thread's heap touched ahead of a burst of requests that would otherwise find none free: the
// allocator then grows the heap, and the kernel zeroes each new page at its first touch, inside the burst (a
// costly trap on a virtual machine). Touched a step at a time while the thread has time, and freed just before
// the burst, the memory is handed out again without a fault. The reserve is taken in blocks the allocator
// keeps in its heap rather than in maps of their own, so that freeing one keeps its pages.

#include <cstddef>
#include <vector>

namespace platform {

class CHeapReserve {
public:
    // Below the size the allocator maps on its own (128 KiB at the least).
    static constexpr std::size_t kBlockBytes = 64 * 1024 - 64;

    CHeapReserve() = default;
    ~CHeapReserve();
    CHeapReserve(const CHeapReserve&) = delete;
    CHeapReserve& operator=(const CHeapReserve&) = delete;

    // Takes and touches blocks until `bytes` are held, at most `step` more bytes in this call.
    void GrowTowards(std::size_t bytes, std::size_t step);
    // Frees what is held for this thread's next requests. The highest block stays held until the next release:
    // freed, it would join the heap's free top, which the allocator gives back to the system once large.
    void Release();
    std::size_t Held() const { return m_blocks.size() * kBlockBytes; }

private:
    std::vector<void*> m_blocks;
    void* m_fence = nullptr;
};

}  // namespace platform
