// The contour linker: which open contours it joins, how, and that linking again changes nothing.

#include "CContourLinker.h"
#include "CContourList.h"
#include "CErrorLog.h"
#include "CLineSegment.h"
#include "CToolDefinition.h"
#include "Chainor.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Points = std::vector<CPoint3D>;

CToolDefinition g_tool1, g_tool2;

struct Init {
    Init()
    {
        g_tool1.toolNumber = 1;
        g_tool2.toolNumber = 2;
    }
} g_init;

std::unique_ptr<CContour> Polyline(const Points& points, CToolDefinition* tool = &g_tool1)
{
    auto contour = std::make_unique<CContour>();
    for (std::size_t i = 1; i < points.size(); ++i)
        contour->Absorb(std::make_unique<CLineSegment>(points[i - 1], points[i]));
    contour->tools.push_back(tool);
    return contour;
}

// Each contour as "T<tool>" and its points in travel order.
std::vector<std::string> Dump(CContourList& list)
{
    std::vector<std::string> lines;
    for (CContour* c = list.First(); c; c = list.Next()) {
        std::string text = fmt::format("T{} ({:g},{:g})", c->tools.front()->toolNumber, c->StartPoint().x,
                                       c->StartPoint().y);
        for (CGeomElement* e = c->First(); e; e = c->Next())
            text += fmt::format(" ({:g},{:g})", e->EndPoint().x, e->EndPoint().y);
        lines.push_back(text);
    }
    return lines;
}

struct LinkCase {
    const char* name;
    std::vector<std::pair<Points, int>> contours;  // points and tool number
    std::vector<std::string> expected;
};

class LinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkTest, JoinsMeetingEnds)
{
    CContourList list;
    for (const auto& [points, tool] : GetParam().contours)
        list.Add(Polyline(points, tool == 2 ? &g_tool2 : &g_tool1));
    CContourLinker(0.01).Link(list);
    EXPECT_EQ(Dump(list), GetParam().expected);
    // Linking again at the same tolerance finds nothing more to join.
    EXPECT_EQ(CContourLinker(0.01).Link(list), 0);
    EXPECT_EQ(Dump(list), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkTest,
    ::testing::Values(
        LinkCase{"EndToStart", {{{{0, 0}, {1, 0}}, 1}, {{{1, 0}, {1, 1}}, 1}}, {"T1 (0,0) (1,0) (1,1)"}},
        LinkCase{"WhateverTheirOrder", {{{{1, 0}, {1, 1}}, 1}, {{{0, 0}, {1, 0}}, 1}}, {"T1 (0,0) (1,0) (1,1)"}},
        LinkCase{"EndToEndReversesTheSecond", {{{{0, 0}, {1, 0}}, 1}, {{{1, 1}, {1, 0}}, 1}},
                 {"T1 (0,0) (1,0) (1,1)"}},
        LinkCase{"StartToStartReversesTheOther", {{{{1, 0}, {2, 0}}, 1}, {{{1, 0}, {0, 0}}, 1}},
                 {"T1 (0,0) (1,0) (2,0)"}},
        LinkCase{"SeedLastGrowsBackwards", {{{{2, 0}, {3, 0}}, 1}, {{{1, 0}, {2, 0}}, 1}, {{{1, 0}, {0, 0}}, 1}},
                 {"T1 (0,0) (1,0) (2,0) (3,0)"}},
        LinkCase{"SpokesPairAtTheirCommonPoint",
                 {{{{0, 0}, {1, 0}}, 1}, {{{0, 0}, {0, 1}}, 1}, {{{0, 0}, {-1, 0}}, 1}, {{{0, 0}, {0, -1}}, 1}},
                 {"T1 (0,1) (0,0) (1,0)", "T1 (0,-1) (0,0) (-1,0)"}},
        LinkCase{"GapWithinToleranceIsClosed", {{{{0, 0}, {1, 0}}, 1}, {{{1.005, 0}, {2, 0}}, 1}},
                 {"T1 (0,0) (1,0) (2,0)"}},
        LinkCase{"GapBeyondToleranceStays", {{{{0, 0}, {1, 0}}, 1}, {{{1.02, 0}, {2, 0}}, 1}},
                 {"T1 (0,0) (1,0)", "T1 (1.02,0) (2,0)"}},
        LinkCase{"OtherToolIsNotJoined", {{{{0, 0}, {1, 0}}, 1}, {{{1, 0}, {2, 0}}, 2}},
                 {"T1 (0,0) (1,0)", "T2 (1,0) (2,0)"}},
        LinkCase{"ClosedContourIsLeftAlone",
                 {{{{0, 0}, {1, 0}, {1, 1}, {0, 0}}, 1}, {{{0, 0}, {-1, 0}}, 1}},
                 {"T1 (0,0) (1,0) (1,1) (0,0)", "T1 (0,0) (-1,0)"}},
        LinkCase{"PiecesCloseALoopAndStop",
                 {{{{2, 0}, {1, 1}}, 1}, {{{0, 0}, {2, 0}}, 1}, {{{0, 0}, {1, 1}}, 1}, {{{0, 0}, {-1, -1}}, 1}},
                 {"T1 (2,0) (1,1) (0,0) (2,0)", "T1 (0,0) (-1,-1)"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChainorExportTest, LogsOnlyWhenToldWhere)
{
    std::string log = (std::filesystem::temp_directory_path() / "chainor-test.log").string();
    std::filesystem::remove(log);
    CContourList list;
    list.Add(Polyline({{0, 0}, {1, 0}}));
    list.Add(Polyline({{1, 0}, {2, 0}}));
    LinkContours(nullptr, 0.01, 0);
    SetChainorLog(nullptr);
    LinkContours(&list, 0.01, 0);
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_FALSE(std::filesystem::exists(log));

    list.Add(Polyline({{2, 0}, {3, 0}}));
    SetChainorLog(log.c_str());
    LinkContours(&list, 0.01, 0);
    SetChainorLog(nullptr);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Chainor: 2 contours linked into 1 at tolerance 0.01000"), std::string::npos)
        << text.str();
    std::filesystem::remove(log);
}

}  // namespace
