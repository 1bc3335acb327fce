#include "Windows1252.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

TEST(Windows1252Test, EveryByteBecomesItsCharacter)
{
    struct Case {
        std::string_view text;
        std::string_view utf8;
    };
    const Case cases[] = {
        {"C:\\Panels\\lamp.bmp", "C:\\Panels\\lamp.bmp"},
        {"Caf\xE9", "Caf\xC3\xA9"},
        {"\x80 \x9F \xA0 \xFF", "\xE2\x82\xAC \xC5\xB8 \xC2\xA0 \xC3\xBF"},
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},  // unassigned: their control characters
        {std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Windows1252ToUtf8(c.text), c.utf8) << c.text;
}

TEST(Windows1252Test, EveryByteComesBackFromItsCharacter)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);
}

TEST(Windows1252Test, TextWithoutAByteIsRefused)
{
    const std::string_view refused[] = {
        "\xE2\x82\xAC\xE2\x82\xAD",  // the euro sign is there, U+20AD is not
        "\xE4\xB8\xAD",              // a CJK character
        "\xF0\x9F\x98\x80",          // outside the basic plane
        "\xC3",                      // cut short
        "\xC0\xAF",                  // overlong '/'
        "\xED\xA0\x80",              // a surrogate
        "\xFF",                      // no UTF-8 at all
    };
    for (const std::string_view text : refused)
        EXPECT_FALSE(Utf8ToWindows1252(text).has_value()) << testing::PrintToString(std::string(text));
}

TEST(Windows1252Test, Utf8IsCheckedAndItsLatin1FormFound)
{
    struct Case {
        std::string_view text;
        bool valid;
        std::optional<std::string_view> latin1;
    };
    const Case cases[] = {
        {"PART.NC", true, "PART.NC"},
        {"CAF\xC3\x89 \xC3\x9C.NC", true, "CAF\xC9 \xDC.NC"},
        {"\xC3\xBF", true, "\xFF"},                    // the last Latin-1 character
        {"\xE2\x82\xAC", true, std::nullopt},          // the euro sign lies above U+00FF
        {"\xCE\xA9", true, std::nullopt},               // Greek
        {"CAF\xC9", false, std::nullopt},                // a Windows-1252 byte
        {"\xC0\xAF", false, std::nullopt},              // overlong
        {"\xED\xA0\x80", false, std::nullopt},         // a surrogate
        {"\xF4\x90\x80\x80", false, std::nullopt},    // above U+10FFFF
        {"", true, ""},
        // Long runs of ASCII around the other characters, at every place within eight bytes.
        {"G01 X10 Y20 Z30 F100\xFF", false, std::nullopt},
        {"G01 X10 Y20 Z30 (caf\xC3\xA9) F100", true, "G01 X10 Y20 Z30 (caf\xE9) F100"},
        {"1234567\xC3\xA9 ASCII after", true, "1234567\xE9 ASCII after"},
        {"ABCDEFGHIJKLMNOP\xC3", false, std::nullopt},
        {"ABCDEFGHIJKLMNOPQRSTU\xE9VWXYZ", false, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string shown = testing::PrintToString(std::string(c.text));
        EXPECT_EQ(IsValidUtf8(c.text), c.valid) << shown;
        const std::optional<std::string> latin1 = Utf8ToLatin1(c.text);
        ASSERT_EQ(latin1.has_value(), c.latin1.has_value()) << shown;
        if (latin1) {
            EXPECT_EQ(*latin1, *c.latin1) << shown;
        }
    }
}

// Where a text is cut or counted by characters: the first character's bytes, nothing for a byte that starts none.
TEST(Windows1252Test, TheFirstCharactersBytesAreFound)
{
    const std::pair<std::string_view, std::size_t> cases[] = {
        {"", 0},
        {"A\xC3\xA9", 1},
        {"\xC3\xA9" "A", 2},
        {"\xE2\x82\xAC", 3},                // the euro sign
        {"\xF0\x9F\x94\xA7 tool", 4},
        {"\xE9t\xE9", 0},                   // a Windows-1252 byte
        {"\xC3", 0},                          // cut off
        {"\xE2\x82", 0},
        {"\x80", 0},                          // a continuation byte alone
        {"\xC0\xAF", 0},                      // overlong
        {"\xED\xA0\x80", 0},                 // a surrogate
        {"\xF4\x90\x80\x80", 0},            // above U+10FFFF
        {"\xF5\x80\x80\x80", 0},
    };
    for (const auto& [text, length] : cases) {
        EXPECT_EQ(Utf8CharacterLength(text), length) << testing::PrintToString(std::string(text));
    }
}

TEST(Windows1252Test, TextIsShownAsUtf8OrElseAsWindows1252Reads)
{
    struct Case {
        std::string_view text;
        std::string_view shown;
    };
    const Case cases[] = {
        {"SN26M17-0000", "SN26M17-0000"},
        {"Fr\xC3\xA4se Nord", "Fr\xC3\xA4se Nord"},         // UTF-8 stays as it is, never read twice
        {"Fr\xE4se Nord", "Fr\xC3\xA4se Nord"},              // Windows-1252
        {"\x80-0001", "\xE2\x82\xAC-0001"},                   // a byte of the code page's own upper controls
        {"Caf\xC3\xA9 \xE9", "Caf\xC3\x83\xC2\xA9 \xC3\xA9"},    // one stray byte: the whole text is read as 1252
        {"", ""},
    };
    for (const Case& c : cases) {
        const std::string shown = Utf8OrWindows1252(c.text);
        EXPECT_EQ(shown, c.shown) << testing::PrintToString(std::string(c.text));
        EXPECT_TRUE(IsValidUtf8(shown));
    }
}

}  // namespace

// A name with a letter Windows-1252 lacks is named by that letter, as it reads and by its code point.
TEST(Windows1252Test, TheFirstCharacterWithoutAByteIsNamed)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"JOB.PLT", ""},
        {"caf\xC3\xA9 \xE2\x82\xAC.ngm", ""},                                           // é and € have bytes
        {"P\xC5\x82yta \xC5\x82uk \xCE\xA9.ngm", "Windows-1252 has no character \"\xC5\x82\" (U+0142)."},
        {"\xCE\xA9", "Windows-1252 has no character \"\xCE\xA9\" (U+03A9)."},
        {"a\xF0\x9F\x94\xA7", "Windows-1252 has no character \"\xF0\x9F\x94\xA7\" (U+1F527)."},
        {"\xE9t\xE9", ""},                                                               // no UTF-8 at all
    };
    for (const auto& [text, named] : cases)
        EXPECT_EQ(MissingWindows1252Character(text), named) << testing::PrintToString(std::string(text));
}
