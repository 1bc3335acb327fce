#pragma once
// Line time for a pseudo-terminal, which moves bytes at once. With a baud rate the pacer keeps two
// virtual wires at 11 bit times per byte: the master's bytes cross one of them in the order they were
// read, the answers cross the other. An answer is released when its own bytes have crossed and, since
// a real master cannot write again before its last write has left the port, not before the master's
// bytes read so far have crossed too. Without a baud rate every time is "now".

#include <chrono>
#include <cstddef>

namespace sim {

class SimLinePacer {
public:
    using Clock = std::chrono::steady_clock;

    explicit SimLinePacer(int baud = 0);

    bool IsPacing() const { return m_byteTime.count() > 0; }
    Clock::duration ByteTime() const { return m_byteTime; }

    // `count` master bytes were read at `now`.
    void MasterBytesRead(std::size_t count, Clock::time_point now);
    // When an answer of `length` bytes to the frame that ended `after` bytes into the last chunk read
    // may be handed to the master.
    Clock::time_point AnswerRelease(std::size_t after, std::size_t length, Clock::time_point now);

private:
    Clock::duration m_byteTime{};
    Clock::time_point m_chunkStart{};    // when the first byte of the last chunk started to cross
    Clock::time_point m_masterWireFree{};
    Clock::time_point m_answerWireFree{};
};

}  // namespace sim
