// Straight cuts merged for the screen: a merged line stands for pieces that join end to start and stay within
// the tolerance of it at the scale it is drawn at; every line ends at the pieces' own points; a zoom in brings
// back the bends the tolerance hid.

#include "ScreenLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using screen_lines::kTolerancePixels;
using screen_lines::WriteMergedLines;

struct P {
    double x, y, z;
};

CPreviewElement Piece(P from, P to, int segmentKind = CPreviewElement::kLine)
{
    CPreviewElement piece;
    piece.kind = 1;
    piece.segmentKind = segmentKind;
    piece.start[0] = from.x, piece.start[1] = from.y, piece.start[2] = from.z;
    piece.end[0] = to.x, piece.end[1] = to.y, piece.end[2] = to.z;
    return piece;
}

// Pieces through the points in turn.
CPreviewElementList Path(const std::vector<P>& points)
{
    CPreviewElementList pieces;
    for (std::size_t i = 1; i < points.size(); ++i)
        pieces.push_back(Piece(points[i - 1], points[i]));
    return pieces;
}

bool IsLine(const CPreviewElement& element) { return element.segmentKind == CPreviewElement::kLine; }

std::vector<float> Merged(const CPreviewElementList& pieces, double pixelsPerUnit)
{
    std::vector<float> lines(pieces.size() * 6 + 6, std::numeric_limits<float>::quiet_NaN());
    const float* end = WriteMergedLines(pieces, IsLine, pixelsPerUnit, lines.data());
    lines.resize(static_cast<std::size_t>(end - lines.data()));
    return lines;
}

double DistanceToSegment(P p, const float* a, const float* b)
{
    const double abx = b[0] - a[0], aby = b[1] - a[1], abz = b[2] - a[2];
    const double apx = p.x - a[0], apy = p.y - a[1], apz = p.z - a[2];
    const double length2 = abx * abx + aby * aby + abz * abz;
    const double t = length2 > 0 ? std::clamp((abx * apx + aby * apy + abz * apz) / length2, 0.0, 1.0) : 0.0;
    return std::sqrt(std::pow(apx - t * abx, 2) + std::pow(apy - t * aby, 2) + std::pow(apz - t * abz, 2));
}

// Checks that the lines stand for the pieces, in order, within the tolerance at the scale: each line starts at
// a piece's start and ends at a later piece's end, and every point between lies within the tolerance of it.
void ExpectStandsFor(const std::vector<float>& lines, const std::vector<P>& points, double pixelsPerUnit)
{
    const double tolerance = kTolerancePixels / pixelsPerUnit + 1e-6;
    std::size_t at = 0;
    for (std::size_t i = 0; i + 6 <= lines.size(); i += 6) {
        const float* from = &lines[i];
        const float* to = &lines[i + 3];
        ASSERT_LT(at, points.size());
        EXPECT_FLOAT_EQ(from[0], float(points[at].x)) << "line " << i / 6 << " starts where its first piece does";
        EXPECT_FLOAT_EQ(from[1], float(points[at].y));
        std::size_t last = at + 1;
        while (last < points.size() &&
               !(float(points[last].x) == to[0] && float(points[last].y) == to[1] && float(points[last].z) == to[2]))
            ++last;
        ASSERT_LT(last, points.size()) << "line " << i / 6 << " ends at a piece's end";
        for (std::size_t k = at; k <= last; ++k)
            EXPECT_LE(DistanceToSegment(points[k], from, to), tolerance) << "point " << k << " of line " << i / 6;
        at = last;
    }
    EXPECT_EQ(at, points.size() - 1) << "the lines reach the last piece's end";
}

// A zigzag along X: pieces of 0.5 units whose ends alternate between y = 0 and y = `height`.
std::vector<P> Zigzag(int pieces, double height)
{
    std::vector<P> points;
    for (int i = 0; i <= pieces; ++i)
        points.push_back({0.5 * i, i % 2 ? height : 0.0, 0.0});
    return points;
}

TEST(ScreenLinesTest, RunsMergeWhereTheyStayWithinTheToleranceAndNoFurther)
{
    struct Case {
        const char* name;
        std::vector<P> points;
        double pixelsPerUnit;
        std::size_t lines;
    };
    const Case cases[] = {
        {"a straight run of small steps", {{0, 0, 0}, {0.01, 0, 0}, {0.02, 0, 0}, {0.03, 0, 0}, {0.04, 0, 0}}, 85, 1},
        {"a straight run, seen close", {{0, 0, 0}, {0.01, 0, 0}, {0.02, 0, 0}, {0.03, 0, 0}}, 1e6, 1},
        {"a thousand straight steps", [] {
             std::vector<P> points;
             for (int i = 0; i <= 1000; ++i)
                 points.push_back({0.001 * i, 0.002 * i, -0.0005 * i});
             return points;
         }(), 85, 1},
        {"a corner", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 85, 2},
        {"a bend of a tenth of a pixel", {{0, 0, 0}, {1, 0.1 / 85, 0}, {2, 0, 0}}, 85, 1},
        {"a bend of half a pixel", {{0, 0, 0}, {1, 0.5 / 85, 0}, {2, 0, 0}}, 85, 2},
        {"the same bend of half a pixel, seen from afar", {{0, 0, 0}, {1, 0.5 / 85, 0}, {2, 0, 0}}, 17, 1},
        {"a step down in Z", {{0, 0, 0}, {1, 0, 0}, {1, 0, -1}}, 85, 2},
        {"a way back over the same line", {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}}, 85, 2},
        {"there and back to the start", {{0, 0, 0}, {0.001, 0, 0}, {0, 0, 0}}, 85, 2},
        {"a zigzag below the tolerance", Zigzag(8, 0.2 / 85), 85, 1},
        {"the same zigzag zoomed in", Zigzag(8, 0.2 / 85), 85 * 8, 8},
        {"no usable scale", {{0, 0, 0}, {0.01, 0, 0}, {0.02, 0, 0}}, 0, 2},
        {"a scale that is no number", {{0, 0, 0}, {0.01, 0, 0}, {0.02, 0, 0}},
         std::numeric_limits<double>::quiet_NaN(), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> lines = Merged(Path(c.points), c.pixelsPerUnit);
        EXPECT_EQ(lines.size() / 6, c.lines);
        if (std::isfinite(c.pixelsPerUnit) && c.pixelsPerUnit > 0)
            ExpectStandsFor(lines, c.points, c.pixelsPerUnit);
    }
}

TEST(ScreenLinesTest, PiecesThatDoNotJoinOrAreNotWantedAreNeverMerged)
{
    CPreviewElementList pieces;
    pieces.push_back(Piece({0, 0, 0}, {1, 0, 0}));
    pieces.push_back(Piece({1.5, 0, 0}, {2, 0, 0}));  // a gap before it
    pieces.push_back(Piece({2, 0, 0}, {3, 0, 0}, CPreviewElement::kHelix));  // another colour
    pieces.push_back(Piece({3, 0, 0}, {4, 0, 0}));
    pieces.push_back(Piece({4, 0, 0}, {5, 0, 0}));
    const std::vector<float> lines = Merged(pieces, 85);
    const std::vector<float> expected = {0, 0, 0, 1, 0, 0, 1.5f, 0, 0, 2, 0, 0, 3, 0, 0, 5, 0, 0};
    EXPECT_EQ(lines, expected);
}

TEST(ScreenLinesTest, AWanderingPathIsDrawnWithinTheToleranceAtEveryScale)
{
    // Small steps that turn a little each time, now and then sharply, and climb and sink in Z.
    std::mt19937 random(55);
    std::uniform_real_distribution<double> turn(-0.05, 0.05), chance(0, 1);
    std::vector<P> points{{0, 0, 0}};
    double heading = 0;
    for (int i = 0; i < 5000; ++i) {
        heading += chance(random) < 0.02 ? 1.5 : turn(random);
        const P& last = points.back();
        points.push_back({last.x + 0.01 * std::cos(heading), last.y + 0.01 * std::sin(heading),
                          last.z + (chance(random) < 0.01 ? -0.01 : 0.0)});
    }
    const CPreviewElementList pieces = Path(points);
    std::size_t before = 0;
    for (const double pixelsPerUnit : {10.0, 85.0, 1000.0, 1e5}) {
        SCOPED_TRACE(pixelsPerUnit);
        const std::vector<float> lines = Merged(pieces, pixelsPerUnit);
        ExpectStandsFor(lines, points, pixelsPerUnit);
        EXPECT_GE(lines.size() / 6, before) << "a closer view merges no more";
        before = lines.size() / 6;
    }
    EXPECT_LT(Merged(pieces, 10).size() / 6, pieces.size() / 10) << "from afar, most pieces merge";
}

}  // namespace

TEST(ScreenLinesTest, LinesTheFilterTurnsDownAreLeftOutAndTheRestMergeAsWithout)
{
    // Three runs: a merged zigzag right of x = 10, a lone piece left of it and another merged run right of it.
    std::vector<P> points = Zigzag(40, 0.001);
    CPreviewElementList pieces = Path(points);
    pieces.push_back(Piece({-5, 3, 0}, {-4, 3, 0}));
    pieces.push_back(Piece({20, 3, 0}, {25, 3, 0}));
    pieces.push_back(Piece({25, 3, 0}, {30, 3, 0}));
    const std::vector<float> all = Merged(pieces, 10);
    ASSERT_EQ(all.size(), 3u * 6) << "the zigzag, the lone piece and the last run, each one line";

    // Only what has an end at x >= 10 may be seen.
    std::vector<float> kept(pieces.size() * 6);
    const float* end = WriteMergedLines(pieces, IsLine, 10, kept.data(), [](const double from[3], const double to[3]) {
        return from[0] >= 10 || to[0] >= 10;
    });
    kept.resize(static_cast<std::size_t>(end - kept.data()));
    const std::vector<float> expected = {all[0], all[1], all[2], all[3], all[4], all[5],
                                         20, 3, 0, 30, 3, 0};
    EXPECT_EQ(kept, expected) << "the zigzag and the last run as merged without the filter; the lone piece left out";
}
