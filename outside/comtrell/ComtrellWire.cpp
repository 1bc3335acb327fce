/*
 * Builds and checks the bytes of the link: it sorts a frame letter into the host's or the
 * machine's set, wraps a payload into a private frame, doubles each 0xAD of host data, and reads a
 * frame's four-digit length. The functions share no state and can be called from any thread.
 */
#include "ComtrellWire.h"

#include <fmt/format.h>

namespace comtrell {

namespace {

// The value of one hex digit in either case, or -1 for any other byte, which DecodeLength takes as
// a bad frame.
int HexValue(std::uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool IsHostLetter(std::uint8_t letter) {
    switch (letter) {
    case kJobBegin: case kJobData: case kJobEnd: case kJobAbort: case kRequest: case kHostSession: case kOnline:
    case kReboot: case kModuleBegin:
        return true;
    default:
        return false;
    }
}

bool IsMachineLetter(std::uint8_t letter) {
    return letter == kAcknowledge || letter == kReply || letter == kSleepRequest || letter == kWakeupRequest ||
           letter == kModuleAnswer;
}

// The seven extra bytes reserved are the start, the letter, four length digits and the end; letter
// 'Q' with payload "M" gives 0xAD, Q, 0001, M, 0xAC.
std::string EncodeFrame(char letter, const std::string& payload) {
    std::string frame;
    frame.reserve(payload.size() + 7);
    frame.push_back(static_cast<char>(kFrameStart));
    frame.push_back(letter);
    frame += fmt::format("{:04X}", payload.size());
    frame += payload;
    frame.push_back(static_cast<char>(kFrameEnd));
    return frame;
}

// Doubling lets the receiver tell a data 0xAD (followed by a second one) from a frame start: bytes
// 41 AD become 41 AD AD.
std::string EscapeData(const std::uint8_t* bytes, std::size_t length) {
    std::string wire;
    wire.reserve(length + 8);
    for (std::size_t i = 0; i < length; ++i) {
        wire.push_back(static_cast<char>(bytes[i]));
        if (bytes[i] == kFrameStart) wire.push_back(static_cast<char>(kFrameStart));
    }
    return wire;
}

// Any non-hex digit, or a length above kMaxPayload, yields nothing: "03FF" gives 1023, while
// "0401" (1025) is refused.
std::optional<std::size_t> DecodeLength(const std::uint8_t digits[4]) {
    std::size_t value = 0;
    for (int i = 0; i < 4; ++i) {
        int v = HexValue(digits[i]);
        if (v < 0) return std::nullopt;
        value = value * 16 + static_cast<std::size_t>(v);
    }
    if (value > kMaxPayload) return std::nullopt;
    return value;
}

}  // namespace comtrell
