#pragma once
// The byte form of requests and replies on a local socket. Every frame is a 32-bit little-endian length
// followed by that many bytes; a frame above kMaxFrameSize is refused before anything is read into
// memory. docs/local-messages.md describes the layout.

#include "LocalMessage.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

class LocalMessageCodec {
public:
    static constexpr std::size_t kMaxFrameSize = 1u << 20;
    static constexpr std::size_t kLengthPrefixSize = 4;

    // The frame bodies (without the length prefix).
    static LocalBytes EncodeRequest(const LocalRequest& request);
    static LocalBytes EncodeReply(const LocalReply& reply);
    // Nothing when the body is short, long, of another kind or version, or carries trailing bytes.
    static std::optional<LocalRequest> DecodeRequest(const std::uint8_t* body, std::size_t length);
    static std::optional<LocalReply> DecodeReply(const std::uint8_t* body, std::size_t length);

    static void PutLength(std::uint8_t* prefix, std::uint32_t length);
    static std::uint32_t GetLength(const std::uint8_t* prefix);
};

}  // namespace platform
