/*
 * Checks PCCPFrame's encoding pieces against fixed byte values. These are control and number code
 * words, the FCS and its residue check, one- or two-byte length fields, escape stuffing, and whole
 * framed messages. Each encoder is checked together with its decoder, so a change that breaks only
 * one direction still fails.
 */
#include "PCCPFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ZEL::PCCPFrame;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Only the body is stuffed; the start and control bytes go out as they are.
Bytes FramedMasterCdm(std::uint8_t start, std::uint8_t control, const Bytes& payload)
{
    Bytes line{start, control};
    const Bytes body = PCCPFrame::BuildBody(payload.data(), payload.size());
    PCCPFrame::Stuff(body.data(), body.size(), line);
    return line;
}

}  // namespace

struct ControlCase {
    int address;
    bool t;
    bool f;
    std::uint8_t byte;
};

TEST(PCCPFrameTest, ControlBytesOfTheWorkedExamples)
{
    const ControlCase cases[] = {
        {0, true, false, 0x70},
        {0, true, true, 0xF8},
        {3, false, false, 0x33},
        {3, true, false, 0x43},
        {0, false, false, 0x00},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(PCCPFrame::EncodeControl(c.address, c.t, c.f), c.byte);
        PCCPFrame::Control decoded;
        // Each case is also decoded back, so encoder and decoder must agree.
        ASSERT_TRUE(PCCPFrame::DecodeControl(c.byte, decoded));
        EXPECT_EQ(decoded.address, c.address);
        EXPECT_EQ(decoded.t, c.t);
        EXPECT_EQ(decoded.f, c.f);
    }
}

TEST(PCCPFrameTest, ExactlyThirtyTwoCodeWordsNoneAmongStartOrEscapeBytes)
{
    int valid = 0;
    for (int byte = 0; byte < 256; ++byte) {
        PCCPFrame::Control c;
        if (!PCCPFrame::DecodeControl(static_cast<std::uint8_t>(byte), c))
            continue;
        ++valid;
        // No code word falls in 0x80–0x87, so a control byte can never be mistaken for a start or
        // escape byte.
        EXPECT_FALSE(byte >= 0x80 && byte <= 0x87) << std::hex << byte;
        EXPECT_EQ(PCCPFrame::EncodeControl(c.address, c.t, c.f), byte);
    }
    // 32 is eight addresses times two toggle values times two flag values, each a distinct byte.
    EXPECT_EQ(valid, 32);
}

TEST(PCCPFrameTest, CodedNumbersRoundTripAndCarryAddressFlagAndToggle)
{
    EXPECT_EQ(PCCPFrame::EncodeNumber(0), 0x00);
    // Number n carries the address in its value mod 8, the flag as 8 and the toggle as 16, so 0–31
    // cover every code word.
    EXPECT_EQ(PCCPFrame::EncodeNumber(8 + 0), PCCPFrame::EncodeControl(0, false, true));
    EXPECT_EQ(PCCPFrame::EncodeNumber(16 + 3), PCCPFrame::EncodeControl(3, true, false));
    for (int n = 0; n < 32; ++n) {
        int back = -1;
        ASSERT_TRUE(PCCPFrame::DecodeNumber(PCCPFrame::EncodeNumber(n), back));
        EXPECT_EQ(back, n);
    }
    int ignored;
    EXPECT_FALSE(PCCPFrame::DecodeNumber(0x01, ignored));  // a byte with wrong check bits
}

TEST(PCCPFrameTest, FcsOfTheCheckStringAndItsResidue)
{
    const std::string check = "123456789";
    const auto* data = reinterpret_cast<const std::uint8_t*>(check.data());
    const std::uint16_t fcs = PCCPFrame::Fcs(data, check.size());
    // The FCS goes on the line low byte first: 0x6E, then 0x90.
    EXPECT_EQ(fcs & 0xFF, 0x6E);
    EXPECT_EQ(fcs >> 8, 0x90);

    Bytes withFcs(check.begin(), check.end());
    withFcs.push_back(0x6E);
    withFcs.push_back(0x90);
    // Appending the FCS leaves a good residue; flipping one data bit must break it.
    EXPECT_TRUE(PCCPFrame::ResidueGood(withFcs.data(), withFcs.size()));
    withFcs[3] ^= 0x01;
    EXPECT_FALSE(PCCPFrame::ResidueGood(withFcs.data(), withFcs.size()));
}

struct LengthCase {
    std::size_t length;
    Bytes field;
};

TEST(PCCPFrameTest, LengthFieldsOneOrTwoBytes)
{
    // Up to 127 takes one byte. 2000 is 15×128+80; 80 with the top bit set is 0xD0, followed by
    // 15.
    const LengthCase cases[] = {
        {1, {0x01}}, {127, {0x7F}}, {128, {0x80, 0x01}}, {2000, {0xD0, 0x0F}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::uint8_t field[2];
        const std::size_t size = PCCPFrame::EncodeLength(c.length, field);
        EXPECT_EQ(Bytes(field, field + size), c.field);
        // The field's size must be known from its first byte alone.
        EXPECT_EQ(PCCPFrame::LengthFieldSize(field[0]), size);
        EXPECT_EQ(PCCPFrame::DecodeLength(field, size), c.length);
    }
}

TEST(PCCPFrameTest, WorkedFrames)
{
    const std::uint8_t c0 = PCCPFrame::EncodeControl(0, true, false);
    // Connection CIM to address 0 and its accepting answer.
    EXPECT_EQ((Bytes{PCCPFrame::kStartCim, c0, PCCPFrame::EncodeNumber(0)}), (Bytes{0x87, 0x70, 0x00}));
    EXPECT_EQ((Bytes{PCCPFrame::kStartCim, PCCPFrame::EncodeControl(0, false, false), PCCPFrame::EncodeNumber(0)}),
              (Bytes{0x87, 0x00, 0x00}));
    // Poll of address 3 with receive toggle 1.
    EXPECT_EQ((Bytes{PCCPFrame::kStartClm, PCCPFrame::EncodeControl(3, true, false)}), (Bytes{0x85, 0x43}));
    // First master CDM to address 0 carrying the byte 0x85.
    const Bytes payload{0x85};
    // The body is the length field 0x01, the payload, and the two FCS bytes.
    EXPECT_EQ(PCCPFrame::BuildBody(payload.data(), 1), (Bytes{0x01, 0x85, 0x3A, 0xC5}));
    // The payload byte 0x85 is stuffed into 0x80, 0x05.
    EXPECT_EQ(FramedMasterCdm(PCCPFrame::kStartCdmA, c0, payload), (Bytes{0x81, 0x70, 0x01, 0x80, 0x05, 0x3A, 0xC5}));
}

TEST(PCCPFrameTest, StuffingEscapesOnlyStartAndEscapeBytes)
{
    const Bytes data{0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x00, 0xFF};
    Bytes stuffed;
    // Five of the bytes (0x80, 0x81, 0x83, 0x85, 0x87) become 0x80 followed by the byte minus
    // 0x80; the rest pass as they are.
    EXPECT_EQ(PCCPFrame::Stuff(data.data(), data.size(), stuffed), data.size() + 5);
    EXPECT_EQ(stuffed, (Bytes{0x80, 0x00, 0x80, 0x01, 0x82, 0x80, 0x03, 0x84, 0x80, 0x05, 0x86, 0x80, 0x07, 0x00, 0xFF}));

    Bytes back;
    ASSERT_TRUE(PCCPFrame::Unstuff(stuffed.data(), stuffed.size(), back));
    EXPECT_EQ(back, data);
}

TEST(PCCPFrameTest, UnstuffRefusesBrokenEscapes)
{
    const Bytes cases[] = {
        {0x01, 0x80},         // escape at the end
        {0x80, 0x02},         // 0x82 is never escaped
        {0x80, 0x80},         // an escaped escape byte cannot be 0x100
    };
    for (const auto& c : cases) {
        Bytes out;
        EXPECT_FALSE(PCCPFrame::Unstuff(c.data(), c.size(), out));
    }
}

TEST(PCCPFrameTest, LargestBodyFitsTheStagingBuffer)
{
    const Bytes payload(PCCPFrame::kMaxPayload, 0x81);  // every byte needs an escape
    const Bytes body = PCCPFrame::BuildBody(payload.data(), payload.size());
    Bytes stuffed;
    PCCPFrame::Stuff(body.data(), body.size(), stuffed);
    EXPECT_LE(stuffed.size(), 4008u);
    // The 2 makes room for the unstuffed start and control bytes.
    EXPECT_LE(stuffed.size() + 2, PCCPFrame::kStagingSize);
}
