/*
 * Drives SimFrameReader with byte streams built from frame builders and checks the frames it
 * yields. It covers control frames split and read, noise skipped, a stuffed CDM body gathered from
 * pieces between polls, impossible bodies reported as broken, and an unfinished body dropped on a
 * new header. Every test feeds bytes singly through Read, so a frame boundary may fall anywhere.
 */
#include "SimFrameReader.h"

#include "MasterFrames.h"

#include <gtest/gtest.h>

namespace sim::test {
namespace {

using Kind = SimMasterFrame::Kind;

// Pushes the bytes one at a time and keeps each frame Push hands back, in the order the frames
// complete; bytes that finish no frame add nothing.
std::vector<SimMasterFrame> Read(SimFrameReader& reader, const Bytes& bytes)
{
    std::vector<SimMasterFrame> frames;
    for (const std::uint8_t byte : bytes) {
        if (auto frame = reader.Push(byte))
            frames.push_back(*frame);
    }
    return frames;
}

TEST(SimFrameReader, SplitsControlFramesAndReadsTheirFields)
{
    SimFrameReader reader;
    const auto frames = Read(reader, Join({Clm(3, true), SyncCim(5, false), ConnectionCim(0), Clm(7, false, true)}));
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].kind, Kind::Poll);
    EXPECT_EQ(frames[0].address, 3);
    EXPECT_TRUE(frames[0].t);
    EXPECT_EQ(frames[1].kind, Kind::SyncCim);
    EXPECT_EQ(frames[1].address, 5);
    EXPECT_FALSE(frames[1].t);
    EXPECT_EQ(frames[2].kind, Kind::ConnectionCim);
    EXPECT_EQ(frames[2].number, 0);
    EXPECT_EQ(frames[3].kind, Kind::Poll);
    EXPECT_TRUE(frames[3].f);
}

TEST(SimFrameReader, SkipsNoiseAndFramesWithABadControlByte)
{
    SimFrameReader reader;
    // 0x71 is no code word; 0x82 and 0x84 are no start bytes; a connection CIM whose number is no code word.
    const Bytes bad = {0x12, 0x82, 0x85, 0x71, 0x84, 0x87, 0x70, 0x01};
    const auto frames = Read(reader, Join({bad, Clm(0, true)}));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].kind, Kind::ConnectionCim);
    // A connection CIM whose number byte is no code word is still reported, with number -1, not
    // dropped.
    EXPECT_EQ(frames[0].number, -1);
    EXPECT_EQ(frames[1].kind, Kind::Poll);
}

// A stuffed body cut at every point, each piece riding behind a poll of another address: the body comes
// out whole, also when a cut falls between an escape byte and the byte it escapes.
TEST(SimFrameReader, CollectsAStuffedBodyFromPiecesBetweenPolls)
{
    const Bytes payload = {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x00, 0x7F};
    const Bytes body = StuffedBody(payload);
    const Bytes plainBody = PCCPFrame::BuildBody(payload.data(), payload.size());
    // Cuts run from 1 to size-1, so both pieces hold at least one byte; each cut starts from a
    // fresh reader.
    for (std::size_t cut = 1; cut < body.size(); ++cut) {
        SCOPED_TRACE(cut);
        SimFrameReader reader;
        const Bytes first(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(cut));
        const Bytes rest(body.begin() + static_cast<std::ptrdiff_t>(cut), body.end());
        const auto frames =
            Read(reader, Join({Clm(1, true), CdmHeader(0x83, 2, false), first, Clm(4, true), rest, Clm(2, false)}));
        // The five frames are poll 1, the header, poll 4, the body and poll 2: the body frame
        // comes only once its last piece has arrived, after the poll that split it.
        ASSERT_EQ(frames.size(), 5u);
        EXPECT_EQ(frames[1].kind, Kind::CdmHeader);
        EXPECT_EQ(frames[2].kind, Kind::Poll);
        EXPECT_EQ(frames[2].address, 4);
        ASSERT_EQ(frames[3].kind, Kind::CdmBody);
        EXPECT_EQ(frames[3].address, 2);
        EXPECT_EQ(frames[3].start, 0x83);
        // The body is compared with BuildBody's form of the payload, not with the stuffed bytes
        // that were fed in.
        EXPECT_EQ(frames[3].body, plainBody);
        EXPECT_EQ(frames[4].kind, Kind::Poll);
    }
}

TEST(SimFrameReader, ReportsBodiesThatCannotBeValid)
{
    struct Case {
        const char* name;
        Bytes body;
    };
    const Case cases[] = {
        {"escape of a byte that is never escaped", {0x03, 0x80, 0x02}},
        {"length field 0", {0x00}},
        {"length field above 2000", {0xD1, 0x0F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimFrameReader reader;
        const auto frames = Read(reader, Join({CdmHeader(0x81, 6, true), c.body, {0x11, 0x22}}));
        // Two frames leave no room for one from the trailing bytes: only the header and the broken
        // report come out, and the reader has left the body state.
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[1].kind, Kind::CdmBroken);
        EXPECT_EQ(frames[1].address, 6);
        EXPECT_FALSE(reader.InCdmBody());
    }
}

TEST(SimFrameReader, ANewHeaderAbandonsAnUnfinishedBody)
{
    SimFrameReader reader;
    const Bytes payload = {1, 2, 3};
    const Bytes body = StuffedBody(payload);
    const auto frames =
        Read(reader, Join({CdmHeader(0x81, 0, true), {body[0], body[1]}, MasterCdm(0x81, 0, true, payload)}));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[2].kind, Kind::CdmBody);
    // Only the second header's complete body comes out; the two abandoned bytes leave no trace in
    // it.
    EXPECT_EQ(frames[2].body, PCCPFrame::BuildBody(payload.data(), payload.size()));
}

}  // namespace
}  // namespace sim::test
