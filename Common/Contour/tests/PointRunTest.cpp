// The run of points behind a contour's lines: points read back bit for bit whether their heights are shared
// or split, through every change the contour makes to the run; and a contour's tools kept in place or on the
// heap.

#include "ContourTools.h"
#include "PointRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

bool SameBits(const CPoint3D& a, const CPoint3D& b)
{
    return std::memcmp(&a, &b, sizeof(CPoint3D)) == 0;
}

std::vector<CPoint3D> Points(const PointRun& run)
{
    std::vector<CPoint3D> points;
    for (std::size_t i = 0; i < run.size(); ++i)
        points.push_back(run[i]);
    return points;
}

void ExpectSameBits(const std::vector<CPoint3D>& actual, const std::vector<CPoint3D>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_TRUE(SameBits(actual[i], expected[i])) << "point " << i << ": z " << actual[i].z << " for "
                                                      << expected[i].z;
}

PointRun RunOf(const std::vector<CPoint3D>& points)
{
    PointRun run;
    for (const CPoint3D& point : points)
        run.push_back(point);
    return run;
}

// A run of many points whose heights split from the given point on.
std::vector<CPoint3D> LongRun(std::size_t from)
{
    std::vector<CPoint3D> points;
    for (int i = 0; i < 37; ++i)
        points.push_back({i * 1.5, i * -2.25, points.size() < from ? 3.0 : 3.0 + i});
    return points;
}

// Heights that share one value, differ from the first point on, from a later point on, or only by the sign of
// a zero (which the job writer tells apart); two points (kept in the run itself) and many (on the heap).
const std::vector<std::vector<CPoint3D>> kRuns = {
    {{1, 2, 5}, {3, 4, 5}, {5, 6, 5}, {7, 8, 5}},
    {{1, 2, 5}, {3, 4, 6}, {5, 6, 7}, {7, 8, 8}},
    {{1, 2, 5}, {3, 4, 5}, {5, 6, 5}, {7, 8, -1}},
    {{1, 2, 0.0}, {3, 4, -0.0}, {5, 6, 0.0}},
    {{1, 2, 5}, {3, 4, 5}},
    {{1, 2, 5}, {3, 4, -5}},
    LongRun(37),
    LongRun(20),
};

TEST(PointRunTest, PointsReadBackAsTheyWerePutIn)
{
    for (const auto& points : kRuns) {
        const PointRun run = RunOf(points);
        ExpectSameBits(Points(run), points);
        ExpectSameBits(Points(PointRun(run)), points);
        ExpectSameBits({run.back()}, {points.back()});

        PointRun reserved;
        reserved.reserve(points.size());
        for (const CPoint3D& point : points)
            reserved.push_back(point);
        ExpectSameBits(Points(reserved), points);

        // A run copied over a longer or shorter one, or moved, is the run copied; the one moved from is empty
        // and takes points again.
        PointRun assigned = RunOf(kRuns[6]);
        assigned = run;
        ExpectSameBits(Points(assigned), points);
        PointRun moved = std::move(assigned);
        ExpectSameBits(Points(moved), points);
        EXPECT_TRUE(assigned.empty());
        assigned.push_back({9, 9, 42});
        ExpectSameBits(Points(assigned), {{9, 9, 42}});
        assigned = std::move(moved);
        ExpectSameBits(Points(assigned), points);
    }
}

TEST(PointRunTest, TakingPointsOffAndTurningTheRunRoundKeepsEachPointsHeight)
{
    for (const auto& points : kRuns) {
        PointRun run = RunOf(points);
        run.pop_front();
        run.pop_back();
        ExpectSameBits(Points(run), {points.begin() + 1, points.end() - 1});

        run = RunOf(points);
        run.Reverse();
        ExpectSameBits(Points(run), {points.rbegin(), points.rend()});

        run.clear();
        EXPECT_TRUE(run.empty());
        run.push_back({9, 9, 42});
        ExpectSameBits(Points(run), {{9, 9, 42}});
    }
}

TEST(PointRunTest, TransformsGiveWhatTheyGiveEachPointAlone)
{
    // A height change that makes equal heights differ (or differing ones equal) midway through the run.
    const auto changes = std::vector<void (*)(CPoint3D&)>{
        [](CPoint3D& p) { p.x += 1; p.z += 0.5; },
        [](CPoint3D& p) { p.z = p.x > 4 ? p.z + 1 : p.z; },
        [](CPoint3D& p) { p.z = p.x > 4 ? 5 : 7; },
        [](CPoint3D& p) { p.z = 3; },
        [](CPoint3D& p) { p.y = -p.y; p.z *= -1; },
    };
    for (const auto& points : kRuns) {
        for (auto change : changes) {
            std::vector<CPoint3D> expected = points;
            for (CPoint3D& point : expected)
                change(point);
            PointRun run = RunOf(points);
            run.Transform(change);
            ExpectSameBits(Points(run), expected);
            run.push_back({11, 12, expected.back().z});
            expected.push_back({11, 12, expected.back().z});
            ExpectSameBits(Points(run), expected);
        }
    }
}

TEST(PointRunTest, FiniteOnlyWhenEveryCoordinateIs)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(PointRun().AllFinite());
    EXPECT_TRUE(RunOf(kRuns[1]).AllFinite());
    for (const CPoint3D& bad : {CPoint3D{nan, 0, 0}, CPoint3D{0, inf, 0}, CPoint3D{0, 0, nan}}) {
        EXPECT_FALSE(RunOf({bad, {1, 1, 0}}).AllFinite());
        EXPECT_FALSE(RunOf({{1, 1, 0}, bad}).AllFinite());
    }
}

TEST(ContourToolsTest, KeepsItsToolsInOrderWhereverTheyLie)
{
    CToolDefinition* const a = reinterpret_cast<CToolDefinition*>(0x10);
    CToolDefinition* const b = reinterpret_cast<CToolDefinition*>(0x20);
    const std::vector<std::vector<CToolDefinition*>> cases = {{}, {a}, {a, b}, {nullptr}, {nullptr, a}, {a, nullptr, b}};
    for (const auto& wanted : cases) {
        ContourTools tools;
        for (CToolDefinition* tool : wanted)
            tools.push_back(tool);
        const ContourTools copy = tools;
        ContourTools assigned;
        assigned.push_back(b);
        assigned.push_back(nullptr);
        assigned = copy;
        ContourTools moved = std::move(assigned);
        for (const ContourTools* each : std::vector<const ContourTools*>{&tools, &copy, &moved}) {
            EXPECT_EQ(std::vector<CToolDefinition*>(each->begin(), each->end()), wanted);
            EXPECT_EQ(each->size(), wanted.size());
            EXPECT_EQ(each->empty(), wanted.empty());
            if (!wanted.empty()) {
                EXPECT_EQ(each->front(), wanted.front());
            }
        }
    }
}

}  // namespace
