#pragma once
// A controller message: a message type and a byte string of coded fields with a read cursor. The
// console builds requests with the Put calls and reads replies with the Get calls; a message that
// arrives in chunks is assembled with Allocate and Append. Reading never goes past the bytes present.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ZEL {

// The message types (the chunk types of first chunks) and the two control chunk types.
enum CCPMessageType : std::int32_t {
    kMessageStatusQuery = 2,
    kMessageExecution = 0x21,
    kMessageJobTransfer = 0x22,
    kMessageConfiguration = 0x23,
    kMessagePassthrough = 0x24,
    kMessagePreloadedJobs = 0x25,
    kMessageDialogCommand = 0x26,
    kMessageReply = -1,
    kChunkAbort = static_cast<std::int32_t>(0xC0000001u),
    kChunkRefuse = static_cast<std::int32_t>(0xC0000002u),
};

class NCCPMessage {
public:
    NCCPMessage() = default;
    explicit NCCPMessage(int type) : m_type(type) {}
    NCCPMessage(const NCCPMessage& other);
    NCCPMessage& operator=(const NCCPMessage& other);
    NCCPMessage(NCCPMessage&& other) noexcept;
    NCCPMessage& operator=(NCCPMessage&& other) noexcept;
    ~NCCPMessage() = default;

    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }

    void PutInt(int value);
    int GetInt(int& out);
    int GetInt();
    void PutString(const char* text);
    void PutString(const std::string& text);
    void GetString(std::string& out);
    void PutBytes(const void* data, std::size_t count);
    // Reads the block length L at the cursor. With a buffer: copies min(L, count) bytes and moves past the
    // whole block. Without one and count > 0: only returns L. Returns L, clamped to the bytes present.
    std::size_t GetBytes(void* buffer, std::size_t count);
    void GetBytes(std::string& out);
    // A coded real (only controllers send them).
    double GetReal();
    // Copies up to count bytes from the cursor as they are; returns the count copied.
    std::size_t ReadRaw(void* buffer, std::size_t count);

    // Assembling a received message: the announced size, then its pieces. Append takes no more than was
    // allocated and returns true once the message is complete.
    void Allocate(std::size_t size);
    bool Append(const void* data, std::size_t count);
    // Makes room for count more bytes: capacity becomes length + count + 100 when it is short.
    void Reserve(std::size_t count);

    const std::uint8_t* Data() const { return m_buffer.get(); }
    std::size_t GetLength() const { return m_length; }
    std::size_t GetCapacity() const { return m_capacity; }
    std::size_t GetPosition() const { return m_position; }
    void SetPosition(std::size_t position) { m_position = position < m_length ? position : m_length; }
    std::size_t Remaining() const { return m_length - m_position; }
    bool IsComplete() const { return m_length == m_capacity; }

private:
    void AppendRaw(const void* data, std::size_t count);

    int m_type = 0;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::size_t m_capacity = 0;
    std::size_t m_length = 0;
    std::size_t m_position = 0;
};

}  // namespace ZEL
