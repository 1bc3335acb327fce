/*
 * Derives the link's timing from the baud rate, working in integer nanoseconds and milliseconds.
 */
#include "PCCPTiming.h"

#include <algorithm>

namespace ZEL {

PCCPTiming PCCPTiming::FromBaud(int baud)
{
    PCCPTiming timing;
    // A rate below one byte per second would divide by zero; such a line is treated as 1 byte/s.
    timing.bytesPerSecond = std::max<std::uint32_t>(static_cast<std::uint32_t>(std::max(baud, 0)) / 11, 1);
    timing.byteTimeNs = static_cast<std::uint32_t>(1'000'000'000ull / timing.bytesPerSecond);

    const std::uint64_t byteTime = timing.byteTimeNs;
    // At 115200 baud: 10472 bytes/s and 95492 ns a byte, so 100 bytes take 9 ms and the 40 ms
    // floor applies; reads get a 1 ms interval and a 391 ms constant, writes a 145 ms constant.
    timing.pollTimeoutMs = std::max<int>(static_cast<int>(byteTime * 100 / 1'000'000), 40);
    timing.readIntervalMs = std::max<int>(static_cast<int>(byteTime * 2 / 1'000'000), 1);
    timing.readConstantMs = static_cast<int>(byteTime * 2007 / 1'000'000) + 200;
    timing.writeConstantMs = static_cast<int>(byteTime * 1000 / 1'000'000) + 50;
    // At 115200 baud this is 523 bytes, inside the clamp.
    timing.payloadLimit = std::clamp<int>(static_cast<int>(std::uint64_t{timing.bytesPerSecond} * 50 / 1000), 200, 2000);
    // 40 ms halved, divided by 95492 ns, gives 209 bytes.
    const std::uint64_t halfPollBytes = std::uint64_t(timing.pollTimeoutMs) * 1'000'000 / 2 / byteTime;
    timing.replyReadSize = static_cast<std::size_t>(std::max<std::uint64_t>(halfPollBytes, 4));
    return timing;
}

}  // namespace ZEL
