#pragma once
// A growing array of plain records kept in blocks of memory asked of the kernel, each block one huge page
// where the system has them: a drawing of a million entities fills about fifty blocks, where a deque took a
// quarter of a million small heap blocks and a page fault every few of them. Records keep their place once
// added, and no record is ever copied to make room.

#include "HugePages.h"

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace cadlite {

inline constexpr std::size_t kHugeBlockBytes = platform::kHugePageBytes;

template <class T>
class HugePageBlocks {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "records are copied in as bytes and never destroyed");

public:
    HugePageBlocks() = default;
    HugePageBlocks(const HugePageBlocks&) = delete;
    HugePageBlocks& operator=(const HugePageBlocks&) = delete;
    HugePageBlocks(HugePageBlocks&& other) noexcept
        : m_blocks(std::move(other.m_blocks)), m_size(std::exchange(other.m_size, 0))
    {
        other.m_blocks.clear();
    }
    HugePageBlocks& operator=(HugePageBlocks&& other) noexcept
    {
        if (this != &other) {
            Free();
            m_blocks = std::move(other.m_blocks);
            other.m_blocks.clear();
            m_size = std::exchange(other.m_size, 0);
        }
        return *this;
    }
    ~HugePageBlocks() { Free(); }

    void push_back(const T& record)
    {
        if (m_size == m_blocks.size() * kPerBlock) {
            m_blocks.reserve(m_blocks.size() + 1);  // so that the push below cannot throw and lose the block
            m_blocks.push_back(static_cast<T*>(platform::MapHugePages(kHugeBlockBytes)));
        }
        ::new (static_cast<void*>(m_blocks.back() + m_size % kPerBlock)) T(record);
        ++m_size;
    }
    const T& operator[](std::size_t i) const { return m_blocks[i / kPerBlock][i % kPerBlock]; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }

private:
    static constexpr std::size_t kPerBlock = kHugeBlockBytes / sizeof(T);
    static_assert(kPerBlock > 0);

    void Free()
    {
        for (T* block : m_blocks)
            platform::UnmapHugePages(block, kHugeBlockBytes);
        m_blocks.clear();
        m_size = 0;
    }

    std::vector<T*> m_blocks;
    std::size_t m_size = 0;
};

}  // namespace cadlite
