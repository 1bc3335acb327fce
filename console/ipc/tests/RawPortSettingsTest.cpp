/*
 * These cases check how ParseLendOpenText reads blank-separated text: mode, port and baud are
 * required, and data bits, stop bits, parity and flow are optional. Missing optional fields
 * default to 8, 1, 'n' and 0. Any stop-bit value other than 1 gives 2, and any parity letter other
 * than lower-case 'e' or 'o' gives 'n'.
 */
#include "RawPortSettings.h"

#include <gtest/gtest.h>

namespace ZEL {
namespace {

TEST(RawPortSettingsTest, OpenTextFields)
{
    // Each case holds the text to parse and the fields expected from it.
    struct Case {
        const char* text;
        unsigned mode;
        int port, baud, dataBits, stopBits;
        char parity;
        int flow;
    };
    const Case kCases[] = {
        {"0 2 115200", 0, 2, 115200, 8, 1, 'n', 0},
        {"1 3 9600 7 2 e 1", 1, 3, 9600, 7, 2, 'e', 1},
        {"1 3 9600 8 1 o 2", 1, 3, 9600, 8, 1, 'o', 2},
        {"  1   3  9600  8  0  x  0 ", 1, 3, 9600, 8, 2, 'n', 0},   // stop bits other than 1 mean two
        {"2 4 19200 8 1 E 0", 2, 4, 19200, 8, 1, 'n', 0},           // parity letters are lower case
        {"1 3 9600 8", 1, 3, 9600, 8, 1, 'n', 0},
    };
    for (const auto& c : kCases) {
        const auto parsed = ParseLendOpenText(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(parsed->mode, c.mode) << c.text;
        EXPECT_EQ(parsed->line.port, c.port) << c.text;
        EXPECT_EQ(parsed->line.baud, c.baud) << c.text;
        EXPECT_EQ(parsed->line.dataBits, c.dataBits) << c.text;
        EXPECT_EQ(parsed->line.stopBits, c.stopBits) << c.text;
        EXPECT_EQ(parsed->line.parity, c.parity) << c.text;
        EXPECT_EQ(parsed->line.flow, c.flow) << c.text;
    }
}

TEST(RawPortSettingsTest, MalformedOpenTextIsRefused)
{
    // Each text must be refused: empty text, fewer than three fields, letters or junk in a number,
    // a negative port, a baud that overflows, or a flow field that is not a number.
    for (const char* text : {"", "0 2", "a 2 9600", "0 -2 9600", "0 2 96x00", "0 2 99999999999", "1 3 9600 8x",
                             "1 3 9600 8 1 e z"})
        EXPECT_FALSE(ParseLendOpenText(text)) << text;
}

}  // namespace
}  // namespace ZEL
