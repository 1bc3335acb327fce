#pragma once
// The stream of a digitize run, collected in 64 KiB blocks appended to a list: what was collected is never
// moved or copied while the run grows; the file is written block by block at its end.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

class CDigitizeBuffer {
public:
    static constexpr std::size_t kBlockSize = 65536;

    struct Block {
        std::array<char, kBlockSize> data;
        std::int32_t fill = 0;
    };

    // Clear, then one empty block.
    void Reset();
    void AddBlock();
    void Clear();
    // Fills the n-byte destination with the last n bytes collected, zeros in front when fewer exist.
    void CopyTail(char* destination, std::size_t n) const;
    // Drops the last n bytes collected; emptied blocks stay in the list.
    void Trim(std::size_t n);
    void Append(char byte);

    std::size_t BlockCount() const { return m_blocks.size(); }
    std::size_t Size() const { return m_size; }
    // The first block, taken out of the list (null when none is left): the writer frees each once written.
    std::unique_ptr<Block> TakeFirst();

private:
    std::deque<std::unique_ptr<Block>> m_blocks;
    Block* m_current = nullptr;
    std::size_t m_size = 0;
};
