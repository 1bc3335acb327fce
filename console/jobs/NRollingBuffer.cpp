/*
 * Only the first string in m_chunks holds bytes. First creates it on the first Reserve or Append,
 * and Clear drops it, so length and capacity read 0 afterwards.
 */
#include "NRollingBuffer.h"

namespace ZEL {

std::string& NRollingBuffer::First()
{
    if (m_chunks.empty())
        m_chunks.emplace_back();
    return m_chunks.front();
}

void NRollingBuffer::Reserve(std::size_t n)
{
    std::string& first = First();
    // Reserve only ever grows the string and never shrinks it.
    if (first.capacity() < n)
        first.reserve(n);
}

void NRollingBuffer::Append(const char* bytes, std::size_t n)
{
    First().append(bytes, n);
}

std::size_t NRollingBuffer::GetCapacity() const
{
    return m_chunks.empty() ? 0 : m_chunks.front().capacity();
}

std::size_t NRollingBuffer::GetLength() const
{
    return m_chunks.empty() ? 0 : m_chunks.front().size();
}

std::string_view NRollingBuffer::View() const
{
    return m_chunks.empty() ? std::string_view() : std::string_view(m_chunks.front());
}

std::string NRollingBuffer::Slice(std::size_t position, std::size_t count) const
{
    // A position at or past the end returns empty text, which keeps substr from throwing.
    if (m_chunks.empty() || position >= m_chunks.front().size())
        return {};
    // substr clamps count to the bytes left, so kToEnd yields the whole rest.
    return m_chunks.front().substr(position, count);
}

void NRollingBuffer::Clear()
{
    m_chunks.clear();
}

}  // namespace ZEL
