/*
 * Checks the atom table: Add numbers texts from 0xC000 upward and returns 0 for texts it refuses,
 * and Deserialize rebuilds a serialized table or refuses bytes that break its rules.
 */
#include "AtomTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(AtomTableTest, AtomsAreNumberedFromC000AndTravelWhole)
{
    AtomTable table;
    EXPECT_EQ(table.Add("first"), 0xC000);
    // 255 bytes is the longest text accepted; the 256-byte text below is refused.
    EXPECT_EQ(table.Add(std::string(255, '\xFE')), 0xC001);
    const auto bytes = table.Serialize();
    const auto copy = AtomTable::Deserialize(bytes.data(), bytes.size());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Find(0xC000), "first");
    EXPECT_EQ(copy->Find(0xC001), std::string(255, '\xFE'));
    // Numbers never added, and zero, find nothing.
    EXPECT_FALSE(copy->Find(0xC002));
    EXPECT_FALSE(copy->Find(0));
}

TEST(AtomTableTest, TextsAnAtomCannotHoldAreRefused)
{
    AtomTable table;
    // Zero is the refusal answer, and no refused text lands in the table.
    EXPECT_EQ(table.Add(""), 0);
    EXPECT_EQ(table.Add(std::string(256, 'a')), 0);
    EXPECT_EQ(table.Add(std::string("a\0b", 3)), 0);
    EXPECT_TRUE(table.Empty());
}

TEST(AtomTableTest, MalformedTablesAreRefused)
{
    using Bytes = std::vector<std::uint8_t>;
    const std::vector<std::pair<const char*, Bytes>> kCases = {
        {"cut in an entry header", {0x00, 0xC0}},
        {"text shorter than its length", {0x00, 0xC0, 3, 'a', 'b'}},
        {"atom below C000", {0xFF, 0xBF, 1, 'a'}},
        {"empty text", {0x00, 0xC0, 0}},
        {"zero byte in the text", {0x00, 0xC0, 2, 'a', 0}},
        {"same atom twice", {0x00, 0xC0, 1, 'a', 0x00, 0xC0, 1, 'b'}},
    };
    for (const auto& [name, bytes] : kCases)
        EXPECT_FALSE(AtomTable::Deserialize(bytes.data(), bytes.size())) << name;
    // No bytes at all make an empty table, which is accepted.
    EXPECT_TRUE(AtomTable::Deserialize(nullptr, 0));
}

}  // namespace
}  // namespace platform
