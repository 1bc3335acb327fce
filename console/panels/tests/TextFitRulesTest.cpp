// The number window's font following the window's height, and a label's font fitted to a height over its lines.

#include "LabelFitRule.h"
#include "NumberFontRule.h"

#include <gtest/gtest.h>

namespace ZEL {
namespace {

TEST(NumberFontRuleTest, CellHeightsTakeTheClientHeightCharacterHeightsLeaveTheLeadingOut)
{
    struct Case {
        int settingsHeight, internalLeading, clientHeight;
        int height;
    };
    const Case cases[] = {
        {25, 4, 30, 30},    // a cell height: the window's height as it is
        {0, 3, 18, 18},     // the font system's default height counts as a cell height
        {-20, 4, 30, -26},  // a character height: the cell less its leading
        {-20, 0, 30, -30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberFontRule::HeightForClient(c.settingsHeight, c.internalLeading, c.clientHeight), c.height)
            << c.settingsHeight << " at " << c.clientHeight;
}

TEST(LabelFitRuleTest, LinesEndAtCarriageReturns)
{
    struct Case {
        const char* text;
        int lines;
    };
    for (const Case& c : {Case{"", 1}, Case{"Feed", 1}, Case{"X\r\nY\r\nZ", 3}, Case{"X\nY", 1}, Case{"\r\r", 3}})
        EXPECT_EQ(LabelFitRule::CountLines(c.text), c.lines) << c.text;
}

TEST(LabelFitRuleTest, TheWantedHeightIsSharedOverTheLinesUnlessItIsMetAlready)
{
    EXPECT_EQ(LabelFitRule::FittedFontHeight("X\r\nY\r\nZ", 60, 45), 20);
    EXPECT_EQ(LabelFitRule::FittedFontHeight("X\r\nY\r\nZ", 61, 45), 20) << "whole pixels";
    EXPECT_EQ(LabelFitRule::FittedFontHeight("Feed", 16, 19), 16);
    EXPECT_EQ(LabelFitRule::FittedFontHeight("X\r\nY\r\nZ", 60, 60), std::nullopt);
}

}  // namespace
}  // namespace ZEL
