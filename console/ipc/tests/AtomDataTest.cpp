/*
 * Checks the atom data encoding from both ends. It covers the run-length step that removes zero
 * bytes, the packing of a name and short data into one 32-bit value of two atom numbers, and the
 * directory atom that lists the pieces of longer data. It also covers the fifty-piece limit, the
 * prefix that fits under an encoded-size limit, and the refusal of values whose atoms are missing
 * or malformed. The two helpers only build byte runs for the cases.
 */
#include "AtomData.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace ZEL {
namespace {

using platform::AtomTable;

AtomBytes Repeat(std::uint8_t byte, std::size_t count)
{
    return AtomBytes(count, byte);
}

AtomBytes Join(std::initializer_list<AtomBytes> parts)
{
    AtomBytes joined;
    for (const auto& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

TEST(AtomDataTest, RunLengthEncoding)
{
    // A run of zeros becomes 0xFF followed by its count (1 to 127). A run of 0xFF bytes becomes
    // 0xFF followed by 255 minus its count, so one 0xFF gives 0xFE and 127 give 0x80. Longer runs
    // are split at 127.
    const std::vector<std::tuple<const char*, AtomBytes, AtomBytes>> kCases = {
        {"mixed runs", {0x41, 0x00, 0x00, 0x00, 0xFF, 0x42}, {0x41, 0xFF, 0x03, 0xFF, 0xFE, 0x42}},
        {"nothing", {}, {}},
        {"one zero", {0x00}, {0xFF, 0x01}},
        {"127 zeros in one run", Repeat(0x00, 127), {0xFF, 0x7F}},
        {"128 zeros split", Repeat(0x00, 128), {0xFF, 0x7F, 0xFF, 0x01}},
        {"127 0xFF in one run", Repeat(0xFF, 127), {0xFF, 0x80}},
        {"128 0xFF split", Repeat(0xFF, 128), {0xFF, 0x80, 0xFF, 0xFE}},
        {"other bytes stay", {0x01, 0x7F, 0x80, 0xFE}, {0x01, 0x7F, 0x80, 0xFE}},
    };
    for (const auto& [name, plain, encoded] : kCases) {
        EXPECT_EQ(EncodeAtomBytes(plain), encoded) << name;
        EXPECT_EQ(DecodeAtomBytes(encoded), plain) << name;
    }
    // A trailing 0xFF with no count byte after it cannot be decoded.
    EXPECT_FALSE(DecodeAtomBytes({0x41, 0xFF})) << "text ending inside a run";
}

TEST(AtomDataTest, AnyBytesSurviveWithoutAZeroInTheEncodedText)
{
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        AtomBytes bytes(random() % 600);
        for (auto& byte : bytes)   // mostly runs of 0x00 and 0xFF
            byte = random() % 3 == 0 ? static_cast<std::uint8_t>(random()) : (random() % 2 ? 0x00 : 0xFF);
        const AtomBytes encoded = EncodeAtomBytes(bytes);
        // The encoded text never holds a zero byte, because every 0x00 is folded into a run.
        EXPECT_EQ(std::count(encoded.begin(), encoded.end(), 0), 0);
        EXPECT_EQ(DecodeAtomBytes(encoded), bytes);
    }
}

TEST(AtomDataTest, ShortDataIsNameTimes65536PlusDataAtom)
{
    AtomTable atoms;
    const std::uint32_t value = EncodeAtomData(atoms, "**TMP** 2", {0x41, 0x00, 0x42});
    // Atoms are numbered from 0xC000 in the order they are added: the name is 0xC000 and the data
    // 0xC001, packed as name << 16 | data.
    EXPECT_EQ(value, 0xC000u << 16 | 0xC001u);
    EXPECT_EQ(atoms.Find(0xC000), "**TMP** 2");
    EXPECT_EQ(atoms.Find(0xC001), std::string("\x41\xFF\x01\x42"));
    const auto decoded = DecodeAtomData(atoms, value);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->name, "**TMP** 2");
    EXPECT_EQ(decoded->bytes, AtomBytes({0x41, 0x00, 0x42}));
}

TEST(AtomDataTest, NoBytesTravelAsDataAtomZero)
{
    AtomTable atoms;
    const std::uint32_t value = EncodeAtomData(atoms, "name", {});
    EXPECT_EQ(value, 0xC000u << 16);
    const auto decoded = DecodeAtomData(atoms, value);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->name, "name");
    EXPECT_TRUE(decoded->bytes.empty());
}

TEST(AtomDataTest, LongDataGoesInPiecesUnderADirectory)
{
    AtomTable atoms;
    const AtomBytes bytes = Repeat(0x41, 300);
    const std::uint32_t value = EncodeAtomData(atoms, "K", bytes);
    ASSERT_NE(value, 0u);
    EXPECT_LE(value, 0xFFFFu);
    // A value that fits in 16 bits names a single directory atom. The directory lists the name
    // atom and then each piece in four hex digits plus a blank; the 300 bytes here split into
    // pieces of 255 and 45.
    EXPECT_EQ(atoms.Find(static_cast<std::uint16_t>(value)), "C000 C001 C002 ");
    EXPECT_EQ(atoms.Find(0xC001)->size(), 255u);
    EXPECT_EQ(atoms.Find(0xC002)->size(), 45u);
    const auto decoded = DecodeAtomData(atoms, value);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->name, "K");
    EXPECT_EQ(decoded->bytes, bytes);
}

TEST(AtomDataTest, EncodedDataIsLimitedToFiftyPieces)
{
    AtomTable atoms;
    const std::uint32_t fits = EncodeAtomData(atoms, "K", Repeat(0x41, kMaxEncodedAtomData));
    ASSERT_NE(fits, 0u);
    // The directory holds the name plus fifty piece atoms at five characters each, which fills 255
    // characters exactly.
    EXPECT_EQ(atoms.Find(static_cast<std::uint16_t>(fits))->size(), 255u);   // 51 numbers of five characters
    EXPECT_EQ(DecodeAtomData(atoms, fits)->bytes.size(), kMaxEncodedAtomData);

    AtomTable more;
    // One byte over the limit yields 0, and no atom is added at all.
    EXPECT_EQ(EncodeAtomData(more, "K", Repeat(0x41, kMaxEncodedAtomData + 1)), 0u);
    EXPECT_TRUE(more.Empty());
    // Zero runs count by their encoded size: 127 zeros take two bytes.
    EXPECT_NE(EncodeAtomData(more, "K", Repeat(0x00, 127 * kMaxEncodedAtomData / 2)), 0u);
}

TEST(AtomDataTest, EncodablePrefixStopsWhereTheLimitWouldBePassed)
{
    EXPECT_EQ(EncodablePrefix(Repeat(0x41, 100), 60), 60u);
    // The zero run encodes to two bytes, so 59 + 2 = 61 passes 60 and the prefix stops before it.
    // With 58 bytes the run fits exactly, so all five zeros are taken, giving 63.
    EXPECT_EQ(EncodablePrefix(Join({Repeat(0x41, 59), Repeat(0x00, 5)}), 60), 59u);   // the run needs two
    EXPECT_EQ(EncodablePrefix(Join({Repeat(0x41, 58), Repeat(0x00, 5)}), 60), 63u);
    EXPECT_EQ(EncodablePrefix({}, 60), 0u);
}

TEST(AtomDataTest, MalformedAtomDataIsRefused)
{
    AtomTable atoms;
    const auto name = atoms.Add("K");
    const auto data = atoms.Add("AB");
    const auto badDirectory = atoms.Add("C000 XYZ ");
    const auto missingPiece = atoms.Add("C000 FFFF ");
    const auto emptyDirectory = atoms.Add("   ");
    const auto openRun = atoms.Add("A\xFF");
    // 0xD000 is an atom number that is not in the table; each case breaks exactly one link on the
    // decoding path.
    const std::vector<std::pair<const char*, std::uint32_t>> kCases = {
        {"value 0", 0},
        {"unknown name atom", 0xD000u << 16 | data},
        {"unknown data atom", static_cast<std::uint32_t>(name) << 16 | 0xD000u},
        {"unknown directory atom", 0xD000u},
        {"directory with a word that is no number", badDirectory},
        {"directory naming a missing piece", missingPiece},
        {"directory without a name", emptyDirectory},
        {"data ending inside a run", static_cast<std::uint32_t>(name) << 16 | openRun},
    };
    for (const auto& [caseName, value] : kCases)
        EXPECT_FALSE(DecodeAtomData(atoms, value)) << caseName;
}

}  // namespace
}  // namespace ZEL
