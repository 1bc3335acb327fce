#include "CHeapReserve.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace platform {

namespace {

// A byte of each page written, through a volatile: a block that is only zeroed could be asked of the allocator
// as already zero, which leaves its fresh pages untouched.
void Touch(char* block)
{
    constexpr std::size_t kPage = 4096;
    volatile char* bytes = block;
    for (std::size_t at = 0; at < CHeapReserve::kBlockBytes; at += kPage)
        bytes[at] = 0;
    bytes[CHeapReserve::kBlockBytes - 1] = 0;
}

}  // namespace

CHeapReserve::~CHeapReserve()
{
    for (void* block : m_blocks)
        std::free(block);
    std::free(m_fence);
}

void CHeapReserve::GrowTowards(std::size_t bytes, std::size_t step)
{
    const std::size_t goal = std::min(bytes, Held() + step);
    while (Held() + kBlockBytes <= goal) {
        void* block = std::malloc(kBlockBytes);
        if (block == nullptr)
            return;  // a reserve is an aid: without it the burst only pays its own faults
        Touch(static_cast<char*>(block));
        m_blocks.push_back(block);
    }
}

void CHeapReserve::Release()
{
    std::free(m_fence);
    m_fence = nullptr;
    if (m_blocks.empty())
        return;
    const auto highest = std::max_element(m_blocks.begin(), m_blocks.end(), std::less<void*>());
    m_fence = *highest;
    m_blocks.erase(highest);
    for (void* block : m_blocks)
        std::free(block);
    m_blocks.clear();
}

}  // namespace platform
