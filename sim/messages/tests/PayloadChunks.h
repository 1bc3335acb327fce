#pragma once
// The chunks of the payloads the simulated controller sent, decoded for the tests' checks.

#include "NCCPMessageChunk.h"
#include "NCCPMessagePayload.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace sim::test {

struct Chunk {
    ZEL::NCCPMessageChunk header;
    std::vector<std::uint8_t> body;
};

// The chunks of payloads, in order; a chunk whose header does not decode fails the test.
inline std::vector<Chunk> ChunksOf(const std::vector<std::vector<std::uint8_t>>& payloads)
{
    std::vector<Chunk> chunks;
    for (const auto& payload : payloads) {
        std::size_t pos = 0;
        const std::uint8_t* chunk = nullptr;
        std::size_t length = 0;
        bool malformed = false;
        while (ZEL::NCCPMessagePayload::NextEntry(payload.data(), payload.size(), pos, chunk, length, malformed)) {
            Chunk read;
            std::size_t headerEnd = 0;
            EXPECT_TRUE(ZEL::NCCPMessageChunk::Decode(chunk, length, headerEnd, read.header));
            read.body.assign(chunk + headerEnd, chunk + length);
            chunks.push_back(std::move(read));
        }
    }
    return chunks;
}

}  // namespace sim::test
