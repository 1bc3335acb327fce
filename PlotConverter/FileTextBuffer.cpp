/*
 * Maps the buffer with the platform's huge-page calls and keeps a mark of how far it has been
 * given back; Allocate frees any earlier mapping first.
 */
#include "FileTextBuffer.h"

#include "HugePages.h"

#include <new>

FileTextBuffer::~FileTextBuffer()
{
    Free();
}

void FileTextBuffer::Free()
{
    platform::UnmapHugePages(m_data, m_size);
    m_data = nullptr;
    m_releasedUpTo = nullptr;
    m_size = 0;
}

bool FileTextBuffer::Allocate(std::size_t size)
{
    Free();
    try {
        m_data = static_cast<char*>(platform::MapHugePages(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_releasedUpTo = m_data;
    m_size = size;
    return true;
}

void FileTextBuffer::ReleaseBefore(const char* place)
{
    // A place at or before the mark changes nothing, so each range is given back once and the mark
    // only moves forward.
    if (!m_data || place <= m_releasedUpTo)
        return;
    platform::ReleaseHugePages(m_releasedUpTo, const_cast<char*>(place));
    m_releasedUpTo = const_cast<char*>(place);
}
