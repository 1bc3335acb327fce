#pragma once
// The bytes of the CCP link: frame start bytes, the coded control byte, the CDM body (length field,
// payload, frame check sequence) and the byte stuffing of master data. Shared by the master engine
// and the simulated controller, so both sides speak from one definition.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZEL {

class PCCPFrame {
public:
    static constexpr std::uint8_t kStartCdmA = 0x81;
    static constexpr std::uint8_t kStartCdmB = 0x83;
    static constexpr std::uint8_t kStartClm = 0x85;
    static constexpr std::uint8_t kStartCim = 0x87;
    static constexpr std::uint8_t kEscape = 0x80;

    static constexpr std::size_t kMaxPayload = 2000;
    static constexpr std::size_t kMinCdmFrame = 4;      // start, control, 1-byte length... as the receiver counts
    static constexpr std::size_t kMaxCdmFrame = 2007;   // start + control + 2 length + 2000 + 2 FCS
    static constexpr std::size_t kStagingSize = 4010;   // the largest stuffed body, with room to spare
    static constexpr std::uint16_t kGoodResidue = 0xF0B8;

    struct Control {
        int address = 0;   // 0..7
        bool f = false;
        bool t = false;
    };

    // C(address, T, F): the code word with its three check bits.
    static std::uint8_t EncodeControl(int address, bool t, bool f);
    // False when the check bits do not match.
    static bool DecodeControl(std::uint8_t byte, Control& out);

    // V(n): a number 0..31 carried by the same code words (address + 8*F + 16*T).
    static std::uint8_t EncodeNumber(int n);
    static bool DecodeNumber(std::uint8_t byte, int& out);

    static bool IsStartByte(std::uint8_t byte);
    static bool IsCdmStart(std::uint8_t byte) { return byte == kStartCdmA || byte == kStartCdmB; }
    static std::uint8_t OtherCdmStart(std::uint8_t start) { return start == kStartCdmA ? kStartCdmB : kStartCdmA; }

    // CRC-16/X-25 running value; Fcs() is the finished check value, sent least significant byte first.
    static std::uint16_t CrcUpdate(std::uint16_t crc, const std::uint8_t* data, std::size_t length);
    static std::uint16_t Fcs(const std::uint8_t* data, std::size_t length);
    // True when data ends in its own good FCS (the receiver's residue check).
    static bool ResidueGood(const std::uint8_t* data, std::size_t length);

    // Length field of a payload of 1..2000 bytes: 1 or 2 bytes written to out; returns the count.
    static std::size_t EncodeLength(std::size_t length, std::uint8_t out[2]);
    // Size of the length field that starts with this byte.
    static std::size_t LengthFieldSize(std::uint8_t firstByte) { return (firstByte & 0x80) ? 2 : 1; }
    // Decodes a length field of the given size.
    static std::size_t DecodeLength(const std::uint8_t* field, std::size_t fieldSize);

    // The unstuffed CDM body: length field, payload, FCS.
    static std::vector<std::uint8_t> BuildBody(const std::uint8_t* payload, std::size_t length);

    static bool NeedsEscape(std::uint8_t byte);
    // Appends the stuffed form of data to out; returns the number of bytes appended.
    static std::size_t Stuff(const std::uint8_t* data, std::size_t length, std::vector<std::uint8_t>& out);
    // Reverses Stuff; false when an escape is followed by nothing or by a byte that was never escaped.
    static bool Unstuff(const std::uint8_t* data, std::size_t length, std::vector<std::uint8_t>& out);
};

}  // namespace ZEL
