#pragma once
// Undoes the marking that termios PARMRK puts into the input stream:
//   FF FF    a data byte 0xFF
//   FF 00 x  byte x arrived with a parity or framing error (the two look alike here: reported as parity)
//   FF 00 00 a break (delivered as the NUL byte the line showed)
// The marks can be split across reads, so an unfinished mark is held until the next Decode.

#include "ISerialPort.h"

#include <cstddef>
#include <cstdint>

namespace platform {

class ParmrkDecoder {
public:
    // Decodes length raw bytes into out (room for length bytes is enough: no call yields more bytes
    // than it is given) and returns the count of data bytes written; line errors found are added to errors.
    std::size_t Decode(const std::uint8_t* in, std::size_t length, std::uint8_t* out, LineErrors& errors);

    // True while a mark is unfinished.
    bool Pending() const { return m_state != State::Data; }
    void Reset() { m_state = State::Data; }

private:
    enum class State { Data, AfterMark, AfterMarkZero };
    State m_state = State::Data;
};

}  // namespace platform
