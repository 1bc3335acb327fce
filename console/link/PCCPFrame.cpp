/*
 * Encodes and checks the link's bytes. A control byte is a code word whose data bits (address, F
 * and T) carry three parity check bits, and numbers 0..31 reuse those same words. A CDM body is a
 * length field of 1 or 2 bytes, then the payload, then a CRC-16/X-25 sent low byte first. Master
 * data is byte-stuffed so that no start byte or escape byte appears inside it. BuildBody produces
 * the unstuffed body, and Stuff then escapes it for sending.
 */
#include "PCCPFrame.h"

namespace ZEL {

namespace {

constexpr int Bit(std::uint8_t value, int n) { return (value >> n) & 1; }

// The three check bits of a code word whose data bits (0-3 and 6) are already in place.
constexpr std::uint8_t WithCheckBits(std::uint8_t data)
{
    // Each check bit is the parity of three data bits. For example, address 3 with T and F clear
    // gives data 0x03, so b4=1, b5=1 and b7=0, and the byte sent is 0x33.
    const int b4 = Bit(data, 0) ^ Bit(data, 2) ^ Bit(data, 6);
    const int b5 = Bit(data, 1) ^ Bit(data, 2) ^ Bit(data, 6);
    const int b7 = Bit(data, 0) ^ Bit(data, 1) ^ Bit(data, 3);
    return static_cast<std::uint8_t>(data | (b4 << 4) | (b5 << 5) | (b7 << 7));
}

// Keeps only the data bits, recomputes the check bits and compares the result with the whole byte,
// so a byte whose check bits disagree with its data fails.
constexpr bool IsCodeWord(std::uint8_t byte) { return WithCheckBits(byte & 0x4F) == byte; }

}  // namespace

std::uint8_t PCCPFrame::EncodeControl(int address, bool t, bool f)
{
    const auto data = static_cast<std::uint8_t>((address & 0x07) | (f ? 0x08 : 0) | (t ? 0x40 : 0));
    return WithCheckBits(data);
}

bool PCCPFrame::DecodeControl(std::uint8_t byte, Control& out)
{
    if (!IsCodeWord(byte))
        return false;
    out.address = byte & 0x07;
    out.f = (byte & 0x08) != 0;
    out.t = (byte & 0x40) != 0;
    return true;
}

std::uint8_t PCCPFrame::EncodeNumber(int n)
{
    // Bits 0-2 go into the address field, bit 3 into F and bit 4 into T; higher bits are dropped.
    // For example, 13 becomes address 5 with F set, and DecodeNumber gives back 5+8=13.
    return EncodeControl(n & 0x07, (n & 0x10) != 0, (n & 0x08) != 0);
}

bool PCCPFrame::DecodeNumber(std::uint8_t byte, int& out)
{
    Control c;
    if (!DecodeControl(byte, c))
        return false;
    out = c.address + (c.f ? 8 : 0) + (c.t ? 16 : 0);
    return true;
}

bool PCCPFrame::IsStartByte(std::uint8_t byte)
{
    return byte == kStartCdmA || byte == kStartCdmB || byte == kStartClm || byte == kStartCim;
}

std::uint16_t PCCPFrame::CrcUpdate(std::uint16_t crc, const std::uint8_t* data, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        // Reflected CRC, shifting least significant bit first with the reversed polynomial 0x8408.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0x8408) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

std::uint16_t PCCPFrame::Fcs(const std::uint8_t* data, std::size_t length)
{
    return static_cast<std::uint16_t>(~CrcUpdate(0xFFFF, data, length));
}

bool PCCPFrame::ResidueGood(const std::uint8_t* data, std::size_t length)
{
    // Running the CRC over data followed by its own FCS always leaves the same residue, so the
    // receiver needs no knowledge of where the FCS sits.
    return CrcUpdate(0xFFFF, data, length) == kGoodResidue;
}

std::size_t PCCPFrame::EncodeLength(std::size_t length, std::uint8_t out[2])
{
    if (length < 128) {
        out[0] = static_cast<std::uint8_t>(length);
        return 1;
    }
    // For example, 300 becomes 0xAC (the low 7 bits with the high bit set) followed by 0x02.
    // Payloads of at most 2000 bytes keep the second byte within 15.
    out[0] = static_cast<std::uint8_t>((length & 0x7F) | 0x80);
    out[1] = static_cast<std::uint8_t>(length >> 7);
    return 2;
}

std::size_t PCCPFrame::DecodeLength(const std::uint8_t* field, std::size_t fieldSize)
{
    if (fieldSize == 1)
        return field[0];
    return static_cast<std::size_t>(field[0] & 0x7F) | (static_cast<std::size_t>(field[1]) << 7);
}

std::vector<std::uint8_t> PCCPFrame::BuildBody(const std::uint8_t* payload, std::size_t length)
{
    std::vector<std::uint8_t> body;
    body.reserve(length + 4);
    std::uint8_t field[2];
    body.insert(body.end(), field, field + EncodeLength(length, field));
    body.insert(body.end(), payload, payload + length);
    // The FCS covers the length field and payload only, not the start or control bytes.
    const std::uint16_t fcs = Fcs(body.data(), body.size());
    body.push_back(static_cast<std::uint8_t>(fcs & 0xFF));
    body.push_back(static_cast<std::uint8_t>(fcs >> 8));
    return body;
}

bool PCCPFrame::NeedsEscape(std::uint8_t byte)
{
    return byte == kEscape || IsStartByte(byte);
}

std::size_t PCCPFrame::Stuff(const std::uint8_t* data, std::size_t length, std::vector<std::uint8_t>& out)
{
    const std::size_t before = out.size();
    for (std::size_t i = 0; i < length; ++i) {
        if (NeedsEscape(data[i])) {
            out.push_back(kEscape);
            // For example, 0x85 becomes 0x80 0x05, so only the escape byte itself can still appear
            // in the stuffed data.
            out.push_back(static_cast<std::uint8_t>(data[i] - kEscape));
        } else {
            out.push_back(data[i]);
        }
    }
    return out.size() - before;
}

bool PCCPFrame::Unstuff(const std::uint8_t* data, std::size_t length, std::vector<std::uint8_t>& out)
{
    for (std::size_t i = 0; i < length; ++i) {
        if (data[i] != kEscape) {
            out.push_back(data[i]);
            continue;
        }
        if (i + 1 >= length)
            return false;
        const auto original = static_cast<std::uint8_t>(data[++i] + kEscape);
        // An escape must restore a byte that Stuff would have escaped; any other byte after it
        // makes the frame invalid.
        if (!NeedsEscape(original))
            return false;
        out.push_back(original);
    }
    return true;
}

}  // namespace ZEL
