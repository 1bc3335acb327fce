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
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {

using Points = std::vector<CPoint3D>;

// Contours keep pointers to their tools, so these must outlive every list a test builds.
CToolDefinition g_tool1, g_tool2;

// Numbers the tools during static initialisation, after both are constructed, since they are
// defined above; Dump prints these numbers, and the two-tool cases tell contours apart by them.
struct Init {
    Init()
    {
        g_tool1.toolNumber = 1;
        g_tool2.toolNumber = 2;
    }
} g_init;

// One segment per pair of neighbouring points, so n points give n-1 segments; the tool goes on
// last, and Dump reads each contour's first tool.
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
        // A contour prints its start point and then each segment's end point, so two segments give
        // three points, as in "T1 (0,0) (1,0) (1,1)".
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

// SpokesPairAtTheirCommonPoint traced: the first spoke finds nothing at (1,0), then at (0,0) takes
// the second spoke, met at its start and so turned round, giving (0,1) (0,0) (1,0); the third
// spoke pairs with the fourth the same way. In PiecesCloseALoopAndStop the first piece takes the
// third, turned, then the second, which is listed before the fourth; that brings the chain back to
// (2,0) and stops it.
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

// The linking rule itself, every contour looked at for every end: in list order, each contour not yet joined
// grows at its end, then at its start, taking each time the first contour in the list of its tool with an end
// within the tolerance (the end that needs no turning round when both are), until its ends meet.
void LinkByScanning(CContourList& list, double tolerance)
{
    std::vector<std::unique_ptr<CContour>> contours;
    while (auto contour = list.RemoveHead())
        contours.push_back(std::move(contour));
    // The linker's rule: a contour whose own ends lie within the tolerance counts as closed and is
    // passed through as it stands.
    const auto linkable = [&](const CContour& c) {
        return !c.IsClosed() && DistanceXY(c.StartPoint(), c.EndPoint()) > tolerance;
    };
    const auto tool = [](const CContour& c) { return c.tools.front()->toolNumber; };
    std::vector<bool> used(contours.size(), false);
    // The contour found and whether it was met at its start.
    const auto find = [&](const CPoint3D& point, int wantedTool, bool wantStart) -> std::pair<std::size_t, bool> {
        // Scans from the front every time, so the earliest unused contour of the tool in list
        // order wins; the quadratic cost suits only a reference.
        for (std::size_t i = 0; i < contours.size(); ++i) {
            if (used[i])
                continue;  // its contour may have been moved into a joined one already
            const CContour& c = *contours[i];
            if (!linkable(c) || tool(c) != wantedTool)
                continue;
            const bool start = DistanceXY(c.StartPoint(), point) <= tolerance;
            const bool end = DistanceXY(c.EndPoint(), point) <= tolerance;
            // When both ends meet, the end reported is the one that needs no turning round: the
            // start when growing at the tail, the end when growing at the head.
            if (start && end)
                return {i, wantStart};
            if (start || end)
                return {i, start};
        }
        return {contours.size(), false};
    };
    // Seeds go in list order and the emptied list is refilled by appending, so a joined contour
    // lands where its earliest part stood and an unlinkable one keeps its place among the rest.
    for (std::size_t seed = 0; seed < contours.size(); ++seed) {
        if (used[seed])
            continue;
        used[seed] = true;
        if (!linkable(*contours[seed])) {
            list.Add(std::move(contours[seed]));
            continue;
        }
        std::deque<std::pair<std::size_t, bool>> chain{{seed, false}};  // contour, turned round
        CPoint3D head = contours[seed]->StartPoint(), tail = contours[seed]->EndPoint();
        const int seedTool = tool(*contours[seed]);
        const auto closed = [&] { return DistanceXY(head, tail) <= tolerance; };
        // The tail grows first, then the head; each stops when nothing meets or when the chain's
        // own two ends come within the tolerance.
        for (bool atTail : {true, false}) {
            while (!closed()) {
                auto [found, atStart] = find(atTail ? tail : head, seedTool, atTail);
                if (found == contours.size())
                    break;
                // Marked before the next search, so no contour is taken twice, not even by its own
                // chain's other end.
                used[found] = true;
                const CContour& c = *contours[found];
                const CPoint3D far = atStart ? c.EndPoint() : c.StartPoint();
                // At the tail, a part met at its start runs on as it is and one met at its end is
                // turned; at the head it is the other way round. The part's far end becomes the
                // chain's new end.
                if (atTail) {
                    chain.push_back({found, !atStart});
                    tail = far;
                } else {
                    chain.push_front({found, atStart});
                    head = far;
                }
            }
        }
        std::unique_ptr<CContour> joined;
        // The first part in chain order takes in the others, each turned round where marked, so
        // the joined contour keeps that part's tools.
        for (auto [index, turned] : chain) {
            std::unique_ptr<CContour> part = std::move(contours[index]);
            if (turned)
                part->Reverse();
            part->NormaliseOrder();
            if (joined)
                joined->Absorb(std::move(part));
            else
                joined = std::move(part);
        }
        list.Add(std::move(joined));
    }
}

// Strokes of one to three segments between points of a small grid, each point moved by up to the tolerance
// either way, so that ends meet across the cells of any grid the linker may use; some strokes close, and two
// tools take turns at random.
void MakeStrokes(CContourList& list, unsigned seed, int gridSide, double tolerance)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> coordinate(0, gridSide);
    std::uniform_int_distribution<int> nudge(-2, 2);
    std::uniform_int_distribution<int> segments(1, 3);
    std::bernoulli_distribution secondTool(0.2), closes(0.1);
    const auto point = [&] {
        // Each coordinate is a grid value moved by -tol, -tol/2, 0, tol/2 or tol: at tolerance 0.3
        // the value 3 becomes 2.7, 2.85, 3, 3.15 or 3.3, so ends drawn at one grid point lie up to
        // 0.6 apart and only some meet. The braced list draws x before y.
        return CPoint3D{coordinate(random) + nudge(random) * tolerance / 2,
                        coordinate(random) + nudge(random) * tolerance / 2};
    };
    for (int stroke = 0; stroke < 3 * gridSide * gridSide; ++stroke) {
        Points points{point()};
        for (int s = segments(random); s > 0; --s)
            points.push_back(point());
        // Returning to the first point makes the stroke's own ends coincide, so the linker must
        // leave it alone.
        if (closes(random))
            points.push_back(points.front());
        list.Add(Polyline(points, secondTool(random) ? &g_tool2 : &g_tool1));
    }
}

TEST(LinkRuleTest, RandomStrokesJoinAsTheFullScanJoinsThem)
{
    // 18 runs in all; each builds the same strokes twice from one seed, so the linker and the full
    // scan start from identical lists.
    for (int gridSide : {2, 4, 12}) {
        for (double tolerance : {0.01, 0.3}) {
            for (unsigned seed = 1; seed <= 3; ++seed) {
                CContourList linked, scanned;
                MakeStrokes(linked, seed, gridSide, tolerance);
                MakeStrokes(scanned, seed, gridSide, tolerance);
                CContourLinker(tolerance).Link(linked);
                LinkByScanning(scanned, tolerance);
                // Stops at the first run that differs and names its grid, tolerance and seed.
                ASSERT_EQ(Dump(linked), Dump(scanned))
                    << "grid " << gridSide << ", tolerance " << tolerance << ", seed " << seed;
            }
        }
    }
}

TEST(ChainorExportTest, LogsOnlyWhenToldWhere)
{
    // A log left by an earlier run is removed first, so the check below sees only what this test
    // wrote.
    std::string log = (std::filesystem::temp_directory_path() / "chainor-test.log").string();
    std::filesystem::remove(log);
    CContourList list;
    list.Add(Polyline({{0, 0}, {1, 0}}));
    list.Add(Polyline({{1, 0}, {2, 0}}));
    // A null list returns at once; with logging off, the two meeting strokes are still joined, and
    // no log file appears.
    LinkContours(nullptr, 0.01, 0);
    SetChainorLog(nullptr);
    LinkContours(&list, 0.01, 0);
    EXPECT_EQ(list.Count(), 1u);
    EXPECT_FALSE(std::filesystem::exists(log));

    // A third stroke that meets the joined one at (2,0) gives one more join, 2 contours into 1;
    // with logging on, this writes the line checked below, with the tolerance to five decimals.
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
