#pragma once
// The link's timing, all derived from the baud rate with integer arithmetic: one byte on the line is
// 11 bit times (start, 8 data, parity, stop).

#include <cstddef>
#include <cstdint>

namespace ZEL {

struct PCCPTiming {
    std::uint32_t bytesPerSecond = 0;
    std::uint32_t byteTimeNs = 0;
    int pollTimeoutMs = 0;          // reply time-out of a connected address: 100 bytes, at least 40 ms
    int idleTimeoutMs = 20;         // reply time-out of an address that is not connected
    int readIntervalMs = 0;         // a read ends when the line stays quiet for 2 byte times
    int readConstantMs = 0;         // the longest CDM plus 200 ms
    int writeConstantMs = 0;        // one full write plus 50 ms
    int payloadLimit = 0;           // CDM payload of about 50 ms of line time, 200..2000 bytes
    std::size_t replyReadSize = 0;  // bytes of half the poll time-out, at least 4

    static PCCPTiming FromBaud(int baud);
};

}  // namespace ZEL
