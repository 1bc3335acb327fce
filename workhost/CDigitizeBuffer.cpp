/*
 * Collects bytes into a deque of 64 KiB blocks. Append writes through m_current into the newest
 * block, Trim and CopyTail walk from the back across block boundaries, and TakeFirst hands blocks
 * out oldest first, with m_size kept equal to the sum of all fills.
 */
#include "CDigitizeBuffer.h"

#include <algorithm>
#include <cstring>

void CDigitizeBuffer::Reset()
{
    Clear();
    AddBlock();
}

void CDigitizeBuffer::AddBlock()
{
    // The array is left uninitialised; only fill needs a value, because bytes past it are never
    // read.
    auto block = std::make_unique_for_overwrite<Block>();
    block->fill = 0;
    m_current = block.get();
    m_blocks.push_back(std::move(block));
}

void CDigitizeBuffer::Clear()
{
    m_blocks.clear();
    m_current = nullptr;
    m_size = 0;
}

void CDigitizeBuffer::CopyTail(char* destination, std::size_t n) const
{
    std::memset(destination, 0, n);
    std::size_t left = n;
    for (auto block = m_blocks.rbegin(); block != m_blocks.rend() && left > 0; ++block) {
        const std::size_t take = std::min<std::size_t>(left, static_cast<std::size_t>((*block)->fill));
        // Copied back to front: wanting 4 bytes with 3 in the last block puts those at offsets 1
        // to 3 and one older byte at 0.
        std::memcpy(destination + left - take, (*block)->data.data() + (*block)->fill - take, take);
        left -= take;
    }
}

void CDigitizeBuffer::Trim(std::size_t n)
{
    for (auto block = m_blocks.rbegin(); block != m_blocks.rend() && n > 0; ++block) {
        const std::size_t drop = std::min<std::size_t>(n, static_cast<std::size_t>((*block)->fill));
        (*block)->fill -= static_cast<std::int32_t>(drop);
        m_size -= drop;
        n -= drop;
    }
}

void CDigitizeBuffer::Append(char byte)
{
    if (m_current == nullptr || static_cast<std::size_t>(m_current->fill) == kBlockSize)
        AddBlock();
    m_current->data[static_cast<std::size_t>(m_current->fill)] = byte;
    ++m_current->fill;
    ++m_size;
}

std::unique_ptr<CDigitizeBuffer::Block> CDigitizeBuffer::TakeFirst()
{
    if (m_blocks.empty())
        return nullptr;
    std::unique_ptr<Block> first = std::move(m_blocks.front());
    m_blocks.pop_front();
    m_size -= static_cast<std::size_t>(first->fill);
    if (first.get() == m_current)
        m_current = nullptr;
    return first;
}
