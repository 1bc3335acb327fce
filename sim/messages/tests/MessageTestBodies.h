#pragma once
// Message bodies the message-level tests send and compare.

#include "NCCPMessage.h"

#include <cstdint>
#include <vector>

namespace sim::test {

using Bytes = std::vector<std::uint8_t>;

// A message of the given type whose body is bodyBytes small coded numbers, each one byte long.
inline ZEL::NCCPMessage Counting(int type, std::size_t bodyBytes)
{
    ZEL::NCCPMessage message(type);
    for (std::size_t i = 0; i < bodyBytes; ++i)
        message.PutInt(static_cast<int>(i % 60));
    return message;
}

inline Bytes BodyOf(const ZEL::NCCPMessage& message)
{
    return Bytes(message.Data(), message.Data() + message.GetLength());
}

}  // namespace sim::test
