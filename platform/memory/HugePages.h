#pragma once
// Memory asked of the kernel in whole huge pages, aligned to one and advised to use them: a list or a text of
// tens of megabytes then costs a few dozen page faults instead of one every 4 KiB (each a costly trap on a
// virtual machine). Where huge pages are off or none are free, the memory simply stays in small pages.

#include <cstddef>

namespace platform {

// The huge page of x86-64 and most 64-bit ARM systems; elsewhere the alignment costs only the unused head.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// `bytes` rounded up to whole huge pages.
std::size_t WholeHugePages(std::size_t bytes);

// Zero-filled memory of WholeHugePages(bytes), starting on a huge page; std::bad_alloc when it cannot be had.
void* MapHugePages(std::size_t bytes);
// The block MapHugePages(bytes) returned, made room for `newBytes` without copying: its pages moved into a new
// block (the same block where its whole huge pages hold `newBytes` already). The block given is then gone;
// std::bad_alloc, the block kept, when no room can be had.
void* GrowHugePages(void* block, std::size_t bytes, std::size_t newBytes);
// Gives back what MapHugePages(bytes) returned; a null block is left alone.
void UnmapHugePages(void* block, std::size_t bytes) noexcept;
// Gives back the memory of the whole huge pages in [from, to) while keeping the addresses: the memory there
// reads as zero bytes again if it is ever touched.
void ReleaseHugePages(void* from, void* to) noexcept;

}  // namespace platform
