/*
 * Implements NCCPMessage on one owned byte buffer. Put calls grow the buffer through Reserve and
 * append coded fields at its end. Get calls decode through NCCPMessageField from the shared cursor
 * m_position, and the readers keep that cursor within the length. Allocate plus Append fill a
 * buffer sized in advance instead.
 */
#include "NCCPMessage.h"

#include "NCCPMessageField.h"

#include <algorithm>
#include <cstring>

namespace ZEL {

// A copy allocates exactly the written length, so its capacity equals its length; an empty source
// leaves the copy's buffer null.
NCCPMessage::NCCPMessage(const NCCPMessage& other)
    : m_type(other.m_type), m_capacity(other.m_length), m_length(other.m_length), m_position(other.m_position)
{
    if (m_length) {
        m_buffer = std::make_unique<std::uint8_t[]>(m_length);
        std::memcpy(m_buffer.get(), other.m_buffer.get(), m_length);
    }
}

NCCPMessage& NCCPMessage::operator=(const NCCPMessage& other)
{
    if (this != &other) {
        // Building the copy first means a failed allocation leaves this message unchanged; the
        // noexcept move then takes over the new buffer.
        NCCPMessage copy(other);
        *this = std::move(copy);
    }
    return *this;
}

NCCPMessage::NCCPMessage(NCCPMessage&& other) noexcept
    : m_type(other.m_type), m_buffer(std::move(other.m_buffer)), m_capacity(other.m_capacity),
      m_length(other.m_length), m_position(other.m_position)
{
    // The source is left empty with a null buffer, so its Remaining() is 0.
    other.m_capacity = other.m_length = other.m_position = 0;
}

NCCPMessage& NCCPMessage::operator=(NCCPMessage&& other) noexcept
{
    m_type = other.m_type;
    m_buffer = std::move(other.m_buffer);
    m_capacity = other.m_capacity;
    m_length = other.m_length;
    m_position = other.m_position;
    other.m_capacity = other.m_length = other.m_position = 0;
    return *this;
}

void NCCPMessage::Reserve(std::size_t count)
{
    if (m_length + count <= m_capacity)
        return;
    // Adds 100 bytes of slack so that small Puts do not each reallocate. For example, length 5,
    // count 10 and capacity 12 give a new capacity of 115.
    const std::size_t capacity = m_length + count + 100;
    auto buffer = std::make_unique<std::uint8_t[]>(capacity);
    if (m_length)
        std::memcpy(buffer.get(), m_buffer.get(), m_length);
    m_buffer = std::move(buffer);
    m_capacity = capacity;
}

void NCCPMessage::AppendRaw(const void* data, std::size_t count)
{
    // Has no bounds check of its own: callers reserve room first or clamp the count, as Append
    // does.
    if (count)
        std::memcpy(m_buffer.get() + m_length, data, count);
    m_length += count;
}

void NCCPMessage::PutInt(int value)
{
    // Ten bytes covers the longest coded integer, which is five bytes.
    Reserve(10);
    std::uint8_t coded[NCCPMessageField::kMaxIntSize];
    AppendRaw(coded, NCCPMessageField::EncodeInt(value, coded));
}

int NCCPMessage::GetInt(int& out)
{
    out = NCCPMessageField::DecodeInt(m_buffer.get(), m_length, m_position);
    return out;
}

int NCCPMessage::GetInt()
{
    int value;
    return GetInt(value);
}

void NCCPMessage::PutString(const char* text)
{
    PutBytes(text, text ? std::strlen(text) : 0);
}

void NCCPMessage::PutString(const std::string& text)
{
    PutBytes(text.data(), text.size());
}

void NCCPMessage::GetString(std::string& out)
{
    out = NCCPMessageField::DecodeString(m_buffer.get(), m_length, m_position);
}

void NCCPMessage::PutBytes(const void* data, std::size_t count)
{
    // Leaves room for the coded length prefix (at most five bytes) as well as the data.
    Reserve(count + 10);
    std::uint8_t coded[NCCPMessageField::kMaxIntSize];
    AppendRaw(coded, NCCPMessageField::EncodeInt(static_cast<std::int32_t>(count), coded));
    AppendRaw(data, count);
}

std::size_t NCCPMessage::GetBytes(void* buffer, std::size_t count)
{
    std::size_t position = m_position;
    const std::size_t length = NCCPMessageField::DecodeBlockLength(m_buffer.get(), m_length, position);
    // A null buffer with a non-zero count is a size query: the cursor stays put so the block can
    // be read afterwards.
    if (!buffer && count > 0)
        return length;
    if (buffer && length && count)
        std::memcpy(buffer, m_buffer.get() + position, std::min(length, count));
    // The cursor skips the whole block even when count was smaller, so any uncopied tail is
    // dropped.
    m_position = position + length;
    return length;
}

void NCCPMessage::GetBytes(std::string& out)
{
    GetString(out);
}

double NCCPMessage::GetReal()
{
    return NCCPMessageField::DecodeReal(m_buffer.get(), m_length, m_position);
}

std::size_t NCCPMessage::ReadRaw(void* buffer, std::size_t count)
{
    const std::size_t copied = std::min(count, Remaining());
    if (copied)
        std::memcpy(buffer, m_buffer.get() + m_position, copied);
    m_position += copied;
    return copied;
}

void NCCPMessage::Allocate(std::size_t size)
{
    m_buffer = size ? std::make_unique<std::uint8_t[]>(size) : nullptr;
    m_capacity = size;
    m_length = 0;
    m_position = 0;
}

bool NCCPMessage::Append(const void* data, std::size_t count)
{
    // A sender that delivers more than it announced loses the excess rather than our memory.
    AppendRaw(data, std::min(count, m_capacity - m_length));
    return m_length == m_capacity;
}

}  // namespace ZEL
