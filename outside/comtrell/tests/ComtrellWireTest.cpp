/*
 * Tests the wire layer on its own. EncodeFrame and EscapeData are compared against fixed byte
 * strings written as spaced hex. PrivateFrameReader is fed a byte stream and must split it into
 * passthrough bytes and the frames whose letter the given test accepts. Read runs one reader over
 * a list of chunks and collects both outputs, so a stream can be fed whole, cut at any point, or
 * checked from either side.
 */
#include "ComtrellWire.h"
#include "ModuleDownload.h"
#include "PrivateFrameReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Hex(const std::string& bytes) {
    // Upper-case two-digit hex joined by single spaces, the form the expected strings use.
    static const char* const kDigits = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : bytes) {
        if (!text.empty()) text.push_back(' ');
        text.push_back(kDigits[c >> 4]);
        text.push_back(kDigits[c & 15]);
    }
    return text;
}

// The examples of docs/comtrell-protocol.md, byte for byte.
TEST(ComtrellWireTest, ProtocolNoteExamples) {
    const std::uint8_t data[] = {0x41, 0xAD, 0x42};
    const struct {
        std::string frame;
        const char* bytes;
    } examples[] = {
        {comtrell::EncodeFrame('J', "Ba.bin"), "AD 4A 30 30 30 36 42 61 2E 62 69 6E AC"},
        {comtrell::EncodeFrame('D', "AB"), "AD 44 30 30 30 32 41 42 AC"},
        {comtrell::EncodeFrame('Z'), "AD 5A 30 30 30 30 AC"},
        {comtrell::EncodeFrame('X'), "AD 58 30 30 30 30 AC"},
        {comtrell::EncodeFrame('Q', "M"), "AD 51 30 30 30 31 4D AC"},
        {comtrell::EncodeFrame('O', "1"), "AD 4F 30 30 30 31 31 AC"},
        {comtrell::EscapeData(data, sizeof data), "41 AD AD 42"},
        {comtrell::EncodeFrame('a'), "AD 61 30 30 30 30 AC"},
        {comtrell::EncodeFrame('r', "M2"), "AD 72 30 30 30 32 4D 32 AC"},
        {comtrell::EncodeFrame('s'), "AD 73 30 30 30 30 AC"},
        {comtrell::EncodeFrame('B', "I"), "AD 42 30 30 30 31 49 AC"},
        {comtrell::EncodeFrame('M', *ModuleDownload::Header({{"IO", 4, "1.0", 0}, "RQ32", "abc"})),
         "AD 4D 30 30 30 46 49 4F 09 34 09 31 2E 30 09 33 09 52 51 33 32 AC"},
        {comtrell::EncodeFrame('m', "0"), "AD 6D 30 30 30 31 30 AC"},
    };
    // Each row compares one encoding, as spaced hex, with its expected bytes.
    for (const auto& e : examples) EXPECT_EQ(Hex(e.frame), e.bytes);
    // The four characters after the start byte and letter hold the payload length in hex: 1024 is
    // 400, padded to 0400.
    EXPECT_EQ(comtrell::EncodeFrame('D', std::string(1024, 'x')).substr(2, 4), "0400");
}

struct Collected {
    std::string bytes;
    std::vector<std::string> frames;   // letter + payload
};

Collected Read(comtrell::PrivateFrameReader::LetterTest letters, const std::vector<std::string>& chunks) {
    Collected c;
    // Bytes outside accepted frames go to the first callback. Each accepted frame goes to the
    // second, as its letter followed by its payload.
    comtrell::PrivateFrameReader reader(
        letters, [&](const std::uint8_t* b, std::size_t n) { c.bytes.append(reinterpret_cast<const char*>(b), n); },
        [&](char letter, const std::string& payload) { c.frames.push_back(letter + payload); });
    for (const std::string& chunk : chunks) {
        reader.Feed(reinterpret_cast<const std::uint8_t*>(chunk.data()), chunk.size());
    }
    return c;
}

TEST(PrivateFrameReaderTest, SplitsPrivateFramesFromTheStreamAcrossChunks) {
    const std::string ack = comtrell::EncodeFrame('a');
    // The payload holds the start and end bytes themselves. The reader goes by the length, so they
    // end nothing.
    const std::string reply = comtrell::EncodeFrame('r', std::string("T\xAD\xAC", 3));   // payload bytes are free
    // A frame whose letter the machine test rejects passes through as ordinary bytes.
    const std::string hostFrame = "\xAD\x05#12\xAC";
    const std::string stream = "ab" + ack + hostFrame + reply + "cd";
    // Every cut of the stream into two chunks gives the same result.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        Collected c = Read(comtrell::IsMachineLetter, {stream.substr(0, cut), stream.substr(cut)});
        EXPECT_EQ(c.bytes, "ab" + hostFrame + "cd");
        EXPECT_EQ(c.frames, (std::vector<std::string>{"a", std::string("rT\xAD\xAC", 4)}));
    }
}

TEST(PrivateFrameReaderTest, MalformedFramesAreDroppedAndReadingGoesOn) {
    struct Case {
        const char* name;
        std::string stream;
        std::string bytes;
        std::vector<std::string> frames;
    } cases[] = {
        {"bad length digits", std::string("\xAD" "a00G0x") + comtrell::EncodeFrame('s'), "x", {"s"}},
        {"length above 1024", std::string("\xAD" "r0401") + "y", "y", {}},
        {"wrong closing byte", std::string("\xAD" "a0000Z") + "w", "w", {}},
        {"lower-case hex is read", std::string("\xAD" "r000a") + "0123456789" + "\xAC", "", {"r0123456789"}},
    };
    // Each malformed header is dropped, and the byte after it is read as ordinary data. The last
    // case is a valid frame whose length uses a lower-case digit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Collected got = Read(comtrell::IsMachineLetter, {c.stream});
        EXPECT_EQ(got.bytes, c.bytes);
        EXPECT_EQ(got.frames, c.frames);
    }
}

TEST(PrivateFrameReaderTest, EachSideReadsOnlyItsOwnLetters) {
    const std::string stream = comtrell::EncodeFrame('J', "Tjob") + comtrell::EncodeFrame('a');
    // With the host letter test, the J frame is taken and the a frame passes through unchanged.
    Collected machine = Read(comtrell::IsHostLetter, {stream});
    EXPECT_EQ(machine.frames, std::vector<std::string>{"JTjob"});
    EXPECT_EQ(machine.bytes, comtrell::EncodeFrame('a'));
    // The machine letter test takes only the a frame.
    Collected host = Read(comtrell::IsMachineLetter, {stream});
    EXPECT_EQ(host.frames, std::vector<std::string>{"a"});
}

}  // namespace
