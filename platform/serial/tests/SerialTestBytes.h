#pragma once
// Test data shared by the serial port tests.

#include <cstdint>
#include <vector>

namespace platform::test {

// Every byte value, control characters included: nothing may be echoed, translated or swallowed.
inline std::vector<std::uint8_t> AllByteValues()
{
    std::vector<std::uint8_t> bytes;
    for (int value = 0; value < 256; ++value)
        bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

}  // namespace platform::test
