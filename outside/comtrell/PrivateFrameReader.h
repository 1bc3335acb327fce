#pragma once
// Reads the private frames of the Comtrell link out of a byte stream, on either end: after 0xAD and a letter
// of the reading side's set, four hex digits, the payload and 0xAC make one frame. Every other byte (and 0xAD
// followed by any other byte) is the stream's own and is handed on as it is; each side decides what its own
// bytes mean. A malformed frame is dropped and reading goes on with the next byte.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace comtrell {

class PrivateFrameReader {
public:
    using LetterTest = bool (*)(std::uint8_t);
    // The stream's own bytes, in order and in as few calls as possible.
    using BytesHandler = std::function<void(const std::uint8_t* bytes, std::size_t count)>;
    using FrameHandler = std::function<void(char letter, const std::string& payload)>;

    PrivateFrameReader(LetterTest isPrivateLetter, BytesHandler onBytes, FrameHandler onFrame);

    void Feed(const std::uint8_t* bytes, std::size_t count);
    // Nothing half read (a frame, or an 0xAD whose next byte has not come).
    bool Idle() const { return m_state == State::Stream; }
    void Reset() { m_state = State::Stream; }
    std::size_t MalformedCount() const { return m_malformed; }

private:
    enum class State { Stream, AfterStart, Length, Payload, End };

    void TakeFrameByte(std::uint8_t b);
    void Malformed();

    LetterTest m_isPrivateLetter;
    BytesHandler m_onBytes;
    FrameHandler m_onFrame;
    State m_state = State::Stream;
    char m_letter = 0;
    std::uint8_t m_digits[4] = {};
    int m_digitCount = 0;
    std::size_t m_length = 0;
    std::string m_payload;
    std::size_t m_malformed = 0;
};

}  // namespace comtrell
