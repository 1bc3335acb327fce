#include "FileTextBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace {

// The huge page size of x86-64 and most 64-bit ARM systems: a buffer aligned to it can use huge pages from
// its first byte. Elsewhere the alignment costs nothing but the unused head.
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

std::uintptr_t PageSize()
{
    static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    return page;
}

}  // namespace

FileTextBuffer::~FileTextBuffer()
{
    Free();
}

void FileTextBuffer::Free()
{
    if (m_mapping)
        ::munmap(m_mapping, m_mappingSize);
    m_mapping = nullptr;
    m_mappingSize = 0;
    m_data = nullptr;
    m_releasedUpTo = nullptr;
    m_size = 0;
}

bool FileTextBuffer::Allocate(std::size_t size)
{
    Free();
    if (size == 0 || size > SIZE_MAX - 2 * kHugePage)
        return false;
    const std::size_t mappingSize = size + kHugePage;
    void* mapping = ::mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED)
        return false;
    m_mapping = mapping;
    m_mappingSize = mappingSize;
    const auto start = reinterpret_cast<std::uintptr_t>(mapping);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    m_data = reinterpret_cast<char*>(aligned);
    m_releasedUpTo = m_data;
    m_size = size;
    // Only advice: where huge pages are off or none are free, the buffer simply stays in small pages.
    ::madvise(m_data, (size + PageSize() - 1) / PageSize() * PageSize(), MADV_HUGEPAGE);
    return true;
}

void FileTextBuffer::ReleaseBefore(const char* place)
{
    // Whole huge pages only: giving back part of one would split it and keep its memory until the split.
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(place) / kHugePage * kHugePage;
    const auto from = reinterpret_cast<std::uintptr_t>(m_releasedUpTo);
    if (!m_data || end <= from)
        return;
    ::madvise(m_releasedUpTo, end - from, MADV_DONTNEED);
    m_releasedUpTo = reinterpret_cast<char*>(end);
}
