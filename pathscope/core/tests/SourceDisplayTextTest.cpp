// The source view's text: Windows-1252 lines shown as their characters and written back as their bytes.

#include "SourceDisplayText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The bytes Save writes for what the view shows, line by line.
std::string BytesOf(const SourceDisplayText& display)
{
    std::string bytes;
    std::size_t line = 0;
    for (std::size_t at = 0; at < display.shown.size(); ++line) {
        const std::string_view text = std::string_view(display.shown).substr(at, LineLengthAt(display.shown, at));
        const bool legacy =
            std::binary_search(display.legacyLines.begin(), display.legacyLines.end(), line);
        bytes += LineBytes(text, legacy);
        at += text.size();
    }
    return bytes;
}

TEST(SourceDisplayTextTest, AWindows1252CommentShowsItsCharactersBesideUtf8Lines)
{
    // u umlaut, sharp s and the degree sign in Windows-1252; the same in UTF-8 on the next line.
    const std::string bytes = "M90\r\n(M\xFC\xDF 20\xB0)\r\n(M\xC3\xBC\xC3\x9F 20\xC2\xB0)\rG01 X1\nM02";
    const SourceDisplayText display = DisplayTextOf(bytes);
    EXPECT_EQ(display.shown, "M90\r\n(M\xC3\xBC\xC3\x9F 20\xC2\xB0)\r\n(M\xC3\xBC\xC3\x9F 20\xC2\xB0)\rG01 X1\nM02");
    EXPECT_EQ(display.legacyLines, std::vector<std::size_t>{1});
    EXPECT_EQ(BytesOf(display), bytes);
}

TEST(SourceDisplayTextTest, EveryByteValueComesBackAsItWas)
{
    // All 256 values, in order and again reversed, so that CR, LF and CR LF fall between the others.
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes.push_back(static_cast<char>(b));
    for (int b = 255; b >= 0; --b)
        bytes.push_back(static_cast<char>(b));
    bytes += "\r\n";
    const SourceDisplayText display = DisplayTextOf(bytes);
    EXPECT_FALSE(display.legacyLines.empty());
    EXPECT_EQ(BytesOf(display), bytes);
}

TEST(SourceDisplayTextTest, Utf8TextIsShownAndWrittenAsItStands)
{
    const std::string bytes = "M90\r\n(caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\xA7)\r\nM02\r\n";
    const SourceDisplayText display = DisplayTextOf(bytes);
    EXPECT_EQ(display.shown, bytes);
    EXPECT_TRUE(display.legacyLines.empty());
}

TEST(SourceDisplayTextTest, ACharacterWindows1252LacksIsWrittenInUtf8)
{
    // Typed into a line read as Windows-1252: the Greek omega has no byte there.
    EXPECT_EQ(LineBytes("(\xC3\xBC \xCE\xA9)\r\n", true), "(\xFC \xCE\xA9)\r\n");
    EXPECT_EQ(LineBytes("(\xC3\xBC \xCE\xA9)\r\n", false), "(\xC3\xBC \xCE\xA9)\r\n");
}

TEST(SourceDisplayTextTest, ByteColumnsFindTheirShownColumns)
{
    const std::string shown = "(M\xC3\xBC\xC3\x9F\xE2\x82\xAC X)";  // (Müß€ X): bytes (M FC DF 80 ' ' X )
    struct Case {
        std::size_t byte, shownColumn;
    };
    const Case cases[] = {{0, 0}, {2, 2}, {3, 4}, {4, 6}, {5, 9}, {8, 12}, {10, 14}};
    for (const Case& c : cases)
        EXPECT_EQ(ShownColumn(shown, true, c.byte), c.shownColumn) << c.byte;
    EXPECT_EQ(ShownColumn(shown, false, 5), 5u);
}

TEST(SourceDisplayTextTest, LinesEndAtCrLfLoneCrAndLoneLf)
{
    const std::string text = "a\r\nb\rc\nd";
    EXPECT_EQ(LineLengthAt(text, 0), 3u);
    EXPECT_EQ(LineLengthAt(text, 3), 2u);
    EXPECT_EQ(LineLengthAt(text, 5), 2u);
    EXPECT_EQ(LineLengthAt(text, 7), 1u);
}

}  // namespace
