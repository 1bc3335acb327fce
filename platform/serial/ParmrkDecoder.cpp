#include "ParmrkDecoder.h"

namespace platform {

namespace {
constexpr std::uint8_t kMark = 0xFF;
}

std::size_t ParmrkDecoder::Decode(const std::uint8_t* in, std::size_t length, std::uint8_t* out,
                                  LineErrors& errors)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const std::uint8_t byte = in[i];
        switch (m_state) {
        case State::Data:
            if (byte == kMark)
                m_state = State::AfterMark;
            else
                out[count++] = byte;
            break;
        case State::AfterMark:
            if (byte == 0x00) {
                m_state = State::AfterMarkZero;
            } else {
                // FF FF is an escaped 0xFF. The line discipline writes no other byte after FF; should
                // one come, it is kept as data, so that decoding never yields more than it was given.
                out[count++] = byte;
                m_state = State::Data;
            }
            break;
        case State::AfterMarkZero:
            if (byte == 0x00)
                errors.breakSeen = true;
            else
                errors.parity = true;
            out[count++] = byte;
            m_state = State::Data;
            break;
        }
    }
    return count;
}

}  // namespace platform
