/*
 * Splits incoming bytes between the two handlers with a small state machine. In the Stream state
 * Feed scans runs of stream bytes itself and hands every other byte to TakeFrameByte, which steps
 * through AfterStart, Length, Payload and End. The state persists across Feed calls, so a frame
 * may be cut at any byte.
 */
#include "PrivateFrameReader.h"

#include "ComtrellWire.h"

namespace comtrell {

PrivateFrameReader::PrivateFrameReader(LetterTest isPrivateLetter, BytesHandler onBytes, FrameHandler onFrame)
    : m_isPrivateLetter(isPrivateLetter), m_onBytes(std::move(onBytes)), m_onFrame(std::move(onFrame)) {}

void PrivateFrameReader::Feed(const std::uint8_t* bytes, std::size_t count) {
    std::size_t i = 0;
    while (i < count) {
        if (m_state == State::Stream) {
            // Hand on the run of the stream's own bytes up to the next 0xAD in one call.
            std::size_t runStart = i;
            while (i < count && bytes[i] != kFrameStart) ++i;
            if (i > runStart) m_onBytes(bytes + runStart, i - runStart);
            if (i < count) {
                m_state = State::AfterStart;
                ++i;
            }
            continue;
        }
        TakeFrameByte(bytes[i++]);
    }
}

void PrivateFrameReader::TakeFrameByte(std::uint8_t b) {
    switch (m_state) {
    case State::AfterStart:
        if (m_isPrivateLetter(b)) {
            m_letter = static_cast<char>(b);
            m_digitCount = 0;
            m_state = State::Length;
        } else {
            // The 0xAD was held back when it was seen. When the next byte is no private letter,
            // both bytes go on together, in their original order.
            const std::uint8_t pair[2] = {kFrameStart, b};
            m_state = State::Stream;
            m_onBytes(pair, 2);
        }
        break;
    case State::Length: {
        m_digits[m_digitCount++] = b;
        if (m_digitCount < 4) break;
        auto length = DecodeLength(m_digits);
        // If DecodeLength rejects the four digits, the frame is dropped. The digits are not handed
        // on as stream bytes.
        if (!length) {
            Malformed();
            break;
        }
        m_length = *length;
        m_payload.clear();
        // A zero length skips Payload, so the very next byte must be the end byte.
        m_state = m_length == 0 ? State::End : State::Payload;
        break;
    }
    case State::Payload:
        m_payload.push_back(static_cast<char>(b));
        if (m_payload.size() == m_length) m_state = State::End;
        break;
    case State::End:
        if (b != kFrameEnd) {
            Malformed();
            break;
        }
        m_state = State::Stream;
        m_onFrame(m_letter, m_payload);
        break;
    case State::Stream:
        break;
    }
}

void PrivateFrameReader::Malformed() {
    ++m_malformed;
    m_state = State::Stream;
}

}  // namespace comtrell
