// The origin preamble, skipping lines and the file type by extension.

#include "JobReading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(JobReadingTest, OriginPreambleTable)
{
    // Values are scaled by 1000 and truncated toward zero: −2.0009 gives −2000, 90.0004 gives
    // 90000, and −0.0019 gives −1. The lines always come in the order X (3000), Y (3001), centre X
    // (3009), centre Y (3010), rotation (3008).
    const OriginValues shifted{1.5, -2.0009, 90.0004, 10.25, -0.0019};  // X, Y, rotation, centre X, centre Y
    struct Case {
        int fileType;
        OriginValues origin;
        bool built;
        const char* text;
    };
    // Types 1 to 3 each have their own line syntax, and type 4 uses the set_port form of type 3.
    // Types 0 and 5 build nothing. The preamble is appended after "kept:" and never replaces it.
    const std::vector<Case> cases = {
        {1, shifted, true, "G98 P3000 D1500\r\nG98 P3001 D-2000\r\nG98 P3009 D10250\r\nG98 P3010 D-1\r\n"
                           "G98 P3008 D90000\r\n"},
        {2, shifted, true, "ZO 3000,1500;\r\nZO 3001,-2000;\r\nZO 3009,10250;\r\nZO 3010,-1;\r\nZO 3008,90000;\r\n"},
        {3, shifted, true, "1500 3000 set_port\r\n-2000 3001 set_port\r\n10250 3009 set_port\r\n-1 3010 set_port\r\n"
                           "90000 3008 set_port\r\n"},
        {4, {0, 0, 0.001, 0, 0}, true, "0 3000 set_port\r\n0 3001 set_port\r\n0 3009 set_port\r\n0 3010 set_port\r\n"
                                       "1 3008 set_port\r\n"},
        {0, shifted, false, ""},
        {5, shifted, false, ""},
        // Centres alone shift nothing; every shift below 0.001 gives no preamble.
        {1, {0.0009, -0.0009, 0.0009, 50, 50}, false, ""},
    };
    for (const Case& c : cases) {
        std::string text = "kept:";
        EXPECT_EQ(BuildOriginPreamble(c.fileType, c.origin, text), c.built) << c.fileType;
        EXPECT_EQ(text, std::string("kept:") + c.text) << c.fileType;
    }
}

TEST(JobReadingTest, SkipLinesTable)
{
    struct Case {
        const char* buffer;
        int n;
        std::size_t offset;
    };
    // The result is the offset just after the n-th LF. For example, five CRLF lines of three bytes
    // each end at 15. If there are fewer lines than n, the whole buffer is skipped, and n = 0
    // skips nothing.
    const std::vector<Case> cases = {
        {"a\r\nb\r\nc\r\nd\r\ne\r\nrest", 5, 15},
        {"a\nb\nc", 5, 5},
        {"a\nb\n", 2, 4},
        {"\n\n\n", 2, 2},
        {"abc", 1, 3},
        {"", 5, 0},
        {"a\nb", 0, 0},
        {"a\rb\rc", 1, 5},  // lone carriage returns end no line here
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkipLines(c.buffer, std::strlen(c.buffer), c.n), c.offset) << c.buffer;
}

TEST(JobReadingTest, ClassifyByExtensionTable)
{
    struct Case {
        const char* extension;
        const char* cnc;
        const char* hpgl;
        const char* tarvo;
        int type;
    };
    // Entries may be separated by spaces, commas, tabs or newlines, and they match regardless of
    // letter case. The CNC list is checked before the HPGL list, and the HPGL list before the TRJ
    // list. An empty extension matches nothing.
    const std::vector<Case> cases = {
        {"nc", "nc cnc", "plt", "trj", 1},
        {"plt", "nc", "plt, hpgl", "trj", 2},
        {"hpgl", "nc", "plt, hpgl", "trj", 2},
        {"trj", "nc", "plt", "TRJ", 3},
        {"cnc", "NC\tCNC\nTAP", "", "", 1},
        {"n", "nc", "plt", "trj", 0},      // a part of an entry is no match
        {"nc", "", "", "", 0},
        {"", "nc  plt", "", "", 0},
        {"nc", "nc", "nc", "nc", 1},       // CNC first
        {"tap", "nc", "tap", "tap", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyByExtension(c.extension, c.cnc, c.hpgl, c.tarvo), c.type) << c.extension << " in "
                                                                                    << c.cnc << "|" << c.hpgl;
}

}  // namespace
