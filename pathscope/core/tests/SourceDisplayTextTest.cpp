// The source view's text: Windows-1252 lines shown as their characters and written back as their bytes.

#include "CWindows1252Marks.h"
#include "SourceDisplayText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The bytes Save writes for what the view shows.
std::string BytesOf(const SourceDisplayText& display)
{
    CWindows1252Marks marks;
    marks.Reset(display);
    return marks.BytesOf(display.shown);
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

TEST(SourceDisplayTextTest, ByteOffsetsFindTheirShownPositions)
{
    // "(Mü€ X)\r\n" in Windows-1252, then "(ü)" in UTF-8: bytes ( M FC 80 ' ' X ) CR LF ( C3 BC )
    const SourceDisplayText display = DisplayTextOf("(M\xFC\x80 X)\r\n(\xC3\xBC)");
    CWindows1252Marks marks;
    marks.Reset(display);
    struct Case {
        long byte;
        int shown;
    };
    const Case cases[] = {{0, 0}, {2, 2}, {3, 4}, {4, 7}, {5, 8}, {9, 12}, {10, 13}, {11, 14}, {14, 17}, {20, 23}};
    for (const Case& c : cases)
        EXPECT_EQ(marks.ShownPosition(c.byte), c.shown) << c.byte;
    EXPECT_EQ(CWindows1252Marks().ShownPosition(5), 5) << "no Windows-1252 text: the offsets are the same";
}

TEST(SourceDisplayTextTest, TypedTextTakesItsLinesCodePageAndUndoRedoBringTheMarksBack)
{
    // A Windows-1252 line and a UTF-8 line; the view's text kept beside the marks as a control keeps it.
    SourceDisplayText display = DisplayTextOf("(\xFC)\r\n(\xC3\xBC)\r\n");
    CWindows1252Marks marks;
    marks.Reset(display);
    std::string& shown = display.shown;
    const std::string e = "\xC3\xA9";  // e acute, typed
    using Origin = CWindows1252Marks::Origin;

    shown.insert(1, e);  // into the Windows-1252 line
    marks.Inserted(1, e, Origin::User, true);
    shown.insert(9, e);  // into the UTF-8 line
    marks.Inserted(9, e, Origin::User, false);
    shown.erase(0, 8);  // the first line deleted
    marks.Deleted(0, 8, Origin::User);
    EXPECT_EQ(marks.BytesOf(shown), "(" + e + "\xC3\xBC)\r\n");

    shown.insert(0, "(\xC3\xA9\xC3\xBC)\r\n");  // undone: the deleted line comes back with its marks
    marks.Inserted(0, "(\xC3\xA9\xC3\xBC)\r\n", Origin::Undo, false);
    EXPECT_EQ(marks.BytesOf(shown), "(\xE9\xFC)\r\n(" + e + "\xC3\xBC)\r\n");
    shown.erase(9, 2);
    marks.Deleted(9, 2, Origin::Undo);
    shown.erase(1, 2);
    marks.Deleted(1, 2, Origin::Undo);
    EXPECT_EQ(marks.BytesOf(shown), "(\xFC)\r\n(\xC3\xBC)\r\n");
    shown.insert(1, e);  // redone
    marks.Inserted(1, e, Origin::Redo, false);
    EXPECT_EQ(marks.BytesOf(shown), "(\xE9\xFC)\r\n(\xC3\xBC)\r\n");

    // A replay the marks did not record (the control's history and theirs parted): no marks are made up.
    shown.insert(0, e);
    marks.Inserted(0, e, Origin::Redo, false);
    EXPECT_EQ(marks.BytesOf(shown), e + "(\xE9\xFC)\r\n(\xC3\xBC)\r\n");
}

// A UTF-8 line joined to a Windows-1252 line by deleting the line end between them is written in Windows-1252 with
// it; a letter that code page lacks is found before the save; undo gives the joined line its own encoding back.
TEST(SourceDisplayTextTest, AJoinedLineKeepsOneEncoding)
{
    using Origin = CWindows1252Marks::Origin;
    struct Case {
        const char* name;
        std::string bytes;      // two lines, the line end to delete after the first
        std::size_t lineEnd;    // its place in the shown text
        std::string joined;     // the bytes written after the join
        bool unwritable;        // the joined line holds a letter Windows-1252 lacks
    };
    const std::vector<Case> cases = {
        // "Größe" in Windows-1252, then "Maß" in UTF-8.
        {"Windows1252ThenUtf8", "(Gr\xF6\xDF" "e)\r\n(Ma\xC3\x9F)\r\n", 9, "(Gr\xF6\xDF" "e)(Ma\xDF)\r\n", false},
        {"Utf8ThenWindows1252", "(Ma\xC3\x9F)\r\n(Gr\xF6\xDF" "e)\r\n", 6, "(Ma\xDF)(Gr\xF6\xDF" "e)\r\n", false},
        // An omega: Windows-1252 has none.
        {"LetterTheCodePageLacks", "(\xFC)\r\n(\xCE\xA9)\r\n", 4, "", true},
    };
    for (const Case& c : cases) {
        SourceDisplayText display = DisplayTextOf(c.bytes);
        ASSERT_EQ(display.legacyLines.size(), 1u) << c.name;
        CWindows1252Marks marks;
        marks.Reset(display);
        std::string& shown = display.shown;
        ASSERT_EQ(shown.substr(c.lineEnd, 2), "\r\n") << c.name;
        shown.erase(c.lineEnd, 2);
        const std::size_t lineLength = LineLengthAt(shown, 0);
        marks.Deleted(static_cast<int>(c.lineEnd), 2, Origin::User, std::string_view(shown).substr(0, lineLength), 0);
        if (c.unwritable) {
            EXPECT_EQ(marks.FirstUnwritable(shown), std::optional<int>(static_cast<int>(shown.find("\xCE\xA9"))))
                << c.name;
        } else {
            EXPECT_EQ(marks.FirstUnwritable(shown), std::nullopt) << c.name;
            EXPECT_EQ(marks.BytesOf(shown), c.joined) << c.name;
        }
        shown.insert(c.lineEnd, "\r\n");  // undone
        marks.Inserted(static_cast<int>(c.lineEnd), "\r\n", Origin::Undo, false);
        EXPECT_EQ(marks.BytesOf(shown), c.bytes) << c.name << ": undone";
        shown.erase(c.lineEnd, 2);  // redone
        marks.Deleted(static_cast<int>(c.lineEnd), 2, Origin::Redo);
        if (!c.unwritable) {
            EXPECT_EQ(marks.BytesOf(shown), c.joined) << c.name << ": redone";
        }
    }
}

TEST(SourceDisplayTextTest, ANewLineEndsAsTheTextsFirstLine)
{
    EXPECT_EQ(NewLineEndOf("M90\nG00 X1\r\n"), "\n");
    EXPECT_EQ(NewLineEndOf("M90\r\nG00 X1\n"), "\r\n");
    EXPECT_EQ(NewLineEndOf("M90\rG00 X1\r"), "\r");
    EXPECT_EQ(NewLineEndOf("\n"), "\n");
    EXPECT_EQ(NewLineEndOf("IN;PU0,0;"), "\r\n") << "none: a job from Windows";
    EXPECT_EQ(NewLineEndOf(""), "\r\n");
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
