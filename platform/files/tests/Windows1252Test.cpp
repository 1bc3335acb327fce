#include "Windows1252.h"

#include <gtest/gtest.h>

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

}  // namespace
