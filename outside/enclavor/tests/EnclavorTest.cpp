// The contour nester: which contours go into which outline, and that nesting again changes nothing.

#include "CArcSegment.h"
#include "CContourList.h"
#include "CContourNester.h"
#include "CLineSegment.h"
#include "Enclavor.h"
#include "GeomFlags.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>

namespace {

using Points = std::vector<CPoint3D>;

// Builds one line segment for each pair of neighbouring points. Fewer than two points give a
// contour with no elements.
std::unique_ptr<CContour> Polyline(const std::string& name, const Points& points)
{
    auto contour = std::make_unique<CContour>();
    for (std::size_t i = 1; i < points.size(); ++i)
        contour->Absorb(std::make_unique<CLineSegment>(points[i - 1], points[i]));
    contour->EditDetails().name = name;
    return contour;
}

// The corner point is repeated at the end, so the outline returns to its start.
std::unique_ptr<CContour> Square(const std::string& name, double x, double y, double side)
{
    return Polyline(name, {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}});
}

// A single counterclockwise arc that sweeps a full turn around (cx, cy).
std::unique_ptr<CContour> Circle(const std::string& name, double cx, double cy, double r)
{
    auto arc = std::make_unique<CArcSegment>();
    arc->SetArc({cx, cy}, r, 0, 2 * std::numbers::pi, GeomFlags::kCounterClockwise, 0);
    auto contour = std::make_unique<CContour>();
    contour->Absorb(std::move(arc));
    contour->EditDetails().name = name;
    return contour;
}

// "name" or "name[nested, ...]", nested contours in travel order, "*" after a contour marked for ordering.
std::string Dump(CContour& contour)
{
    // Only elements that report IsContour are nested contours and are dumped, recursively. Line
    // and arc elements are skipped.
    std::string text = contour.Details().name + (contour.ChildrenOrdered() ? "*" : "");
    std::string nested;
    for (CGeomElement* e = contour.First(); e; e = contour.Next()) {
        if (e->IsContour())
            nested += (nested.empty() ? "" : ",") + Dump(*static_cast<CContour*>(e));
    }
    return nested.empty() ? text : text + "[" + nested + "]";
}

// One string for each top-level contour, in list order.
std::vector<std::string> Dump(CContourList& list)
{
    std::vector<std::string> lines;
    for (CContour* c = list.First(); c; c = list.Next())
        lines.push_back(Dump(*c));
    return lines;
}

// name also becomes the test name through the generator at the end of the instantiation.
struct NestCase {
    const char* name;
    std::function<void(CContourList&)> build;
    std::vector<std::string> expected;
};

class NestTest : public ::testing::TestWithParam<NestCase> {};

TEST_P(NestTest, ContoursGoIntoTheSmallestOutline)
{
    CContourList list;
    GetParam().build(list);
    CContourNester().Nest(list);
    EXPECT_EQ(Dump(list), GetParam().expected);
    // A second pass must nest nothing and must leave the dump as it was.
    EXPECT_EQ(CContourNester().Nest(list), 0);
    EXPECT_EQ(Dump(list), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NestTest,
    ::testing::Values(
        NestCase{"ClosedInsideClosed",
                 [](CContourList& l) {
                     // The inner square is added before its outline, so list order does not decide
                     // nesting.
                     l.Add(Square("inner", 2, 2, 2));
                     l.Add(Square("outer", 0, 0, 10));
                 },
                 {"outer*[inner]"}},
        NestCase{"OpenInsideAndOutside",
                 [](CContourList& l) {
                     l.Add(Square("outer", 0, 0, 10));
                     // The middle of "in" is (2, 2.5), inside the square. "out" lies wholly to the
                     // right of it.
                     l.Add(Polyline("in", {{1, 1}, {3, 4}}));
                     l.Add(Polyline("out", {{11, 1}, {13, 4}}));
                 },
                 {"outer*[in]", "out"}},
        NestCase{"SmallestOutlineWins",
                 [](CContourList& l) {
                     l.Add(Square("small", 4, 4, 1));
                     l.Add(Square("big", 0, 0, 10));
                     l.Add(Square("mid", 3, 3, 4));
                     // The line's middle (4.5, 4.5) lies in all three squares, and each square
                     // lies in the next larger one (areas 1, 16 and 100). So the chain goes line,
                     // small, mid, big.
                     l.Add(Polyline("line", {{4.2, 4.5}, {4.8, 4.5}}));
                 },
                 {"big*[mid*[small*[line]]]"}},
        NestCase{"SiblingsShareTheirOutline",
                 [](CContourList& l) {
                     l.Add(Square("outer", 0, 0, 10));
                     l.Add(Square("left", 1, 1, 2));
                     l.Add(Square("right", 6, 1, 2));
                 },
                 {"outer*[left,right]"}},
        NestCase{"OverlappingOutlinesStayApart",
                 [](CContourList& l) {
                     l.Add(Square("a", 0, 0, 4));
                     // Both squares have area 16 and neither box holds the other, so neither is
                     // larger and neither nests.
                     l.Add(Square("b", 2, 2, 4));
                 },
                 {"a", "b"}},
        // The line's middle lies at the height of the diamond's side corners.
        NestCase{"ScanLineThroughCorners",
                 [](CContourList& l) {
                     l.Add(Polyline("diamond", {{5, 0}, {10, 5}, {5, 10}, {0, 5}, {5, 0}}));
                     // The scan line at the line's middle height y = 5 would pass through the
                     // corners (0, 5) and (10, 5). The lift keeps the crossing count odd inside.
                     l.Add(Polyline("line", {{3, 5}, {7, 5}}));
                     l.Add(Polyline("beside", {{11, 5}, {13, 5}}));
                 },
                 {"diamond*[line]", "beside"}},
        NestCase{"InsideACircle",
                 [](CContourList& l) {
                     l.Add(Circle("circle", 5, 5, 3));
                     // The circle's area 9π (about 28.3) exceeds the square's 4. The square's
                     // farthest corner is √2 from the centre, within radius 3. The corner square's
                     // sample point (0.75, 0) lies outside.
                     l.Add(Square("square", 4, 4, 2));
                     l.Add(Square("corner", 0, 0, 1.5));
                 },
                 {"circle*[square]", "corner"}},
        // A U that nearly closes round a stroke holds nothing: only closed contours do.
        NestCase{"StrokesAloneStayInTheirOrder",
                 [](CContourList& l) {
                     // This U ends at (0, 0.5), not at its start, so no contour here is closed.
                     l.Add(Polyline("u", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0.5}}));
                     l.Add(Polyline("inside", {{4, 4}, {6, 6}}));
                     l.Add(Polyline("across", {{-1, 5}, {11, 5}}));
                 },
                 {"u", "inside", "across"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Deepest nesting level below the contour and the number of contours in its tree.
std::pair<int, int> DepthAndCount(CContour& contour)
{
    std::vector<CContour*> nested;
    for (CGeomElement* e = contour.First(); e; e = contour.Next())
        if (e->IsContour())
            nested.push_back(static_cast<CContour*>(e));
    int depth = 0;
    int count = 1;
    for (CContour* child : nested) {
        auto [d, c] = DepthAndCount(*child);
        depth = std::max(depth, d + 1);
        count += c;
    }
    return {depth, count};
}

TEST(NestDepthTest, ConcentricOutlinesNestAHundredLevelsDeepAtMost)
{
    CContourList list;
    for (int i = 0; i < 150; ++i)
        list.Add(Square("ring", 150 - i, 150 - i, 2 * i + 1));
    CContourNester().Nest(list);
    ASSERT_EQ(list.Count(), 1u);
    auto [depth, count] = DepthAndCount(*list.First());
    EXPECT_EQ(depth, 100);
    EXPECT_EQ(count, 150);
}

TEST(EnclavorExportTest, NestsAndLogsWhereTold)
{
    std::string log = (std::filesystem::temp_directory_path() / "enclavor-test.log").string();
    // Removed first, so a report left by an earlier run cannot satisfy the search.
    std::filesystem::remove(log);
    // A null list must return without effect.
    EmbeddContours(nullptr, 0, 0);
    CContourList list;
    list.Add(Square("outer", 0, 0, 10));
    list.Add(Square("inner", 2, 2, 2));
    SetEnclavorLog(log.c_str());
    EmbeddContours(&list, 0, 0);
    // A null path turns reports off again.
    SetEnclavorLog(nullptr);
    EXPECT_EQ(Dump(list), std::vector<std::string>{"outer*[inner]"});
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    // One contour nested, so 1 of the 2 remains at the top level.
    EXPECT_NE(text.str().find("Enclavor: 1 contours nested, 1 of 2 left at the top level"), std::string::npos)
        << text.str();
    std::filesystem::remove(log);
}

}  // namespace
