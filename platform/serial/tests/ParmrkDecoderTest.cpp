/*
 * Checks that ParmrkDecoder turns a PARMRK-marked input stream back into data bytes and
 * LineErrors. 0xFF 0xFF gives one 0xFF, 0xFF 0x00 X gives X with a parity error, and 0xFF 0x00
 * 0x00 gives a 0x00 with a break. A lone 0xFF before any other byte is dropped. A mark cut off at
 * the end of one read is held until the next read completes it, and Reset discards a held mark.
 */
#include "ParmrkDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Decoded {
    Bytes data;
    LineErrors errors;
};

// The raw length is the room given to Decode, and the output is trimmed to the count Decode
// reports; errors gather in the result's LineErrors.
Decoded DecodeAll(ParmrkDecoder& decoder, const Bytes& raw)
{
    Decoded result;
    result.data.resize(raw.size());
    result.data.resize(decoder.Decode(raw.data(), raw.size(), result.data.data(), result.errors));
    return result;
}

struct Case {
    const char* name;
    Bytes raw;
    Bytes data;
    bool parity;
    bool breakSeen;
};

TEST(ParmrkDecoderTest, DecodesMarksInOneRead)
{
    const Case cases[] = {
        {"plain data with NUL", {0x85, 0x00, 0x43}, {0x85, 0x00, 0x43}, false, false},
        {"escaped FF", {0x01, 0xFF, 0xFF, 0x02}, {0x01, 0xFF, 0x02}, false, false},
        {"two escaped FF", {0xFF, 0xFF, 0xFF, 0xFF}, {0xFF, 0xFF}, false, false},
        {"parity error on a byte", {0x85, 0xFF, 0x00, 0x43}, {0x85, 0x43}, true, false},
        {"parity error on FF", {0xFF, 0x00, 0xFF}, {0xFF}, true, false},
        {"break", {0x87, 0xFF, 0x00, 0x00, 0x70}, {0x87, 0x00, 0x70}, false, true},
        {"break and parity error", {0xFF, 0x00, 0x00, 0xFF, 0x00, 0x12}, {0x00, 0x12}, true, true},
        {"stray byte after mark kept", {0xFF, 0x41}, {0x41}, false, false},
    };
    // Each case gets a new decoder, so no mark held from one case reaches the next; Pending()
    // false afterwards shows a complete stream leaves nothing held.
    for (const Case& c : cases) {
        ParmrkDecoder decoder;
        const Decoded result = DecodeAll(decoder, c.raw);
        EXPECT_EQ(result.data, c.data) << c.name;
        EXPECT_EQ(result.errors.parity, c.parity) << c.name;
        EXPECT_EQ(result.errors.breakSeen, c.breakSeen) << c.name;
        EXPECT_FALSE(result.errors.framing || result.errors.overrun) << c.name;
        EXPECT_FALSE(decoder.Pending()) << c.name;
    }
}

// Every way of cutting a marked stream into two reads gives the same bytes and errors as one read.
TEST(ParmrkDecoderTest, MarksSplitAcrossReadsAreHeldUntilComplete)
{
    // This decodes as 0x10, an escaped 0xFF, 0x20, 0x30 with a parity error, a break giving 0x00,
    // and a last escaped 0xFF. Cuts run from 0 (all in the second read) to 12 (all in the first).
    const Bytes raw = {0x10, 0xFF, 0xFF, 0x20, 0xFF, 0x00, 0x30, 0xFF, 0x00, 0x00, 0xFF, 0xFF};
    const Bytes expected = {0x10, 0xFF, 0x20, 0x30, 0x00, 0xFF};
    for (std::size_t cut = 0; cut <= raw.size(); ++cut) {
        ParmrkDecoder decoder;
        const Decoded first = DecodeAll(decoder, Bytes(raw.begin(), raw.begin() + cut));
        const Decoded second = DecodeAll(decoder, Bytes(raw.begin() + cut, raw.end()));
        Bytes joined = first.data;
        joined.insert(joined.end(), second.data.begin(), second.data.end());
        EXPECT_EQ(joined, expected) << "cut at " << cut;
        // Which read reports an error depends on where the cut falls, so only the two reads
        // together are checked.
        EXPECT_TRUE(first.errors.parity || second.errors.parity) << "cut at " << cut;
        EXPECT_TRUE(first.errors.breakSeen || second.errors.breakSeen) << "cut at " << cut;
    }
}

TEST(ParmrkDecoderTest, TrailingMarkIsHeldAndResetDropsIt)
{
    ParmrkDecoder decoder;
    // The trailing 0xFF could begin any mark, so it is held back; the next 0xFF completes it as an
    // escaped 0xFF.
    EXPECT_TRUE(DecodeAll(decoder, {0x55, 0xFF}).data == Bytes{0x55});
    EXPECT_TRUE(decoder.Pending());
    EXPECT_TRUE(DecodeAll(decoder, {0xFF}).data == Bytes{0xFF});

    DecodeAll(decoder, {0xFF, 0x00});
    // Without Reset, the held 0xFF 0x00 would join the next 0x00 into a break, giving the same
    // bytes 0x00 0x01 but with breakSeen set; the check on errors is what tells the two apart.
    decoder.Reset();
    const Decoded afterPurge = DecodeAll(decoder, {0x00, 0x01});
    EXPECT_EQ(afterPurge.data, (Bytes{0x00, 0x01}));
    EXPECT_FALSE(afterPurge.errors.Any());
}

}  // namespace
}  // namespace platform
