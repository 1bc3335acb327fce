#pragma once
// Line time for a pseudo-terminal, which moves bytes at once. With a baud rate the pacer keeps two
// virtual wires at 11 bit times per byte: the master's bytes cross one of them in the order they were
// read (bytes read while earlier ones are still crossing queue behind them), and an answer starts to
// cross the other once the frame it answers has arrived and the previous answer has left; its bytes
// then arrive one byte time apart. Without a baud rate every time is "now".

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
    // When the first byte of an answer of `length` bytes, to the frame that ended `after` bytes into the
    // last chunk read, starts to cross; byte i has arrived one byte time after byte i-1.
    Clock::time_point ScheduleAnswer(std::size_t after, std::size_t length, Clock::time_point now);
    // How many answer bytes to hand over at a time: about a millisecond of line time.
    std::size_t SliceLength() const;

private:
    Clock::duration m_byteTime{};
    Clock::time_point m_chunkStart{};    // when the first byte of the last chunk started to cross
    Clock::time_point m_masterWireFree{};
    Clock::time_point m_answerWireFree{};
};

}  // namespace sim
