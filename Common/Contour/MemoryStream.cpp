/*
 * Wraps open_memstream: the C library grows the buffer as the stream is written, and the
 * destructor frees it.
 */
#include "MemoryStream.h"

#include <cstdlib>

MemoryStream::MemoryStream() : m_file(::open_memstream(&m_data, &m_size))
{
}

MemoryStream::~MemoryStream()
{
    if (m_file)
        std::fclose(m_file);
    std::free(m_data);
}

bool MemoryStream::Close()
{
    std::FILE* file = m_file;
    m_file = nullptr;
    return file && std::fclose(file) == 0;
}

std::string_view MemoryStream::Bytes() const
{
    return {m_data ? m_data : "", m_size};
}
