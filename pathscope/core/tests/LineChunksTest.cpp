// Lines in chunks with their boxes: a chunk is left out of a frame only when none of its lines can show in the
// window (widened by the margin), judged against lines sampled point by point through the same view, over
// tool-like paths seen from many views, orthographic and in perspective, turned and zoomed.

#include "LineChunks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

using line_chunks::LineBox;
using line_chunks::kChunkLines;
using line_chunks::LineChunks;
using line_chunks::Range;

// Column-major 4 x 4, as OpenGL keeps its matrices.
using Mat4 = std::array<double, 16>;

Mat4 Multiply(const Mat4& a, const Mat4& b)
{
    Mat4 out{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                out[column * 4 + row] += a[k * 4 + row] * b[column * 4 + k];
    return out;
}

Mat4 Identity()
{
    Mat4 m{};
    m[0] = m[5] = m[10] = m[15] = 1;
    return m;
}

Mat4 Ortho(double halfWidth, double halfHeight, double depth)
{
    Mat4 m = Identity();
    m[0] = 1 / halfWidth;
    m[5] = 1 / halfHeight;
    m[10] = -1 / depth;
    return m;
}

Mat4 Perspective(double fovY, double aspect, double nearZ, double farZ)
{
    const double f = 1 / std::tan(fovY / 2);
    Mat4 m{};
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (farZ + nearZ) / (nearZ - farZ);
    m[11] = -1;
    m[14] = 2 * farZ * nearZ / (nearZ - farZ);
    return m;
}

Mat4 Translation(double x, double y, double z)
{
    Mat4 m = Identity();
    m[12] = x, m[13] = y, m[14] = z;
    return m;
}

Mat4 Rotation(int axis, double radians)
{
    Mat4 m = Identity();
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    m[a * 4 + a] = std::cos(radians);
    m[a * 4 + b] = std::sin(radians);
    m[b * 4 + a] = -std::sin(radians);
    m[b * 4 + b] = std::cos(radians);
    return m;
}

// A tool's path: short moves that wander, now and then a long one across the job, at a few depths.
std::vector<float> ToolPath(std::mt19937& random, std::size_t lineCount)
{
    std::uniform_real_distribution<double> step(-2.0, 2.0), across(0.0, 400.0), chance(0.0, 1.0);
    std::vector<float> lines;
    double x = 200, y = 150, z = 0;
    for (std::size_t i = 0; i < lineCount; ++i) {
        const double from[3] = {x, y, z};
        if (chance(random) < 0.0002) {
            x = across(random);
            y = across(random) * 0.75;
        } else {
            x += step(random);
            y += step(random);
        }
        if (chance(random) < 0.01)
            z = chance(random) < 0.5 ? 0.0 : -3.0;
        for (const double v : {from[0], from[1], from[2], x, y, z})
            lines.push_back(static_cast<float>(v));
    }
    return lines;
}

// Whether any point of the line shows within the widened window, sampled along it.
bool LineShows(const float* line, const Mat4& m, double kx, double ky)
{
    constexpr int kSamples = 32;
    for (int i = 0; i <= kSamples; ++i) {
        const double t = static_cast<double>(i) / kSamples;
        double p[3];
        for (int axis = 0; axis < 3; ++axis)
            p[axis] = line[axis] + t * (line[3 + axis] - line[axis]);
        const double x = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
        const double y = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
        const double w = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
        if (w > 0 && std::fabs(x) <= kx * w && std::fabs(y) <= ky * w)
            return true;
    }
    return false;
}

std::vector<bool> Drawn(const std::vector<Range>& ranges, std::size_t lineCount)
{
    std::vector<bool> drawn(lineCount, false);
    std::size_t end = 0;
    for (const Range& range : ranges) {
        EXPECT_GE(range.first, end) << "in order, apart";
        EXPECT_GT(range.count, 0u);
        EXPECT_LE(range.first + range.count, lineCount);
        for (std::size_t line = range.first; line < range.first + range.count && line < lineCount; ++line)
            drawn[line] = true;
        end = range.first + range.count;
    }
    return drawn;
}

struct View {
    const char* name;
    Mat4 toClip;
};

std::vector<View> Views()
{
    const Mat4 camera = Multiply(Translation(-200, -150, -50), Identity());
    const auto around = [](const Mat4& turn, double cx, double cy) {
        return Multiply(Translation(0, 0, -500), Multiply(turn, Translation(-cx, -cy, 0)));
    };
    return {
        {"the whole job, from above", Multiply(Ortho(220, 165, 1000), camera)},
        {"zoomed on the middle", Multiply(Ortho(20, 15, 1000), camera)},
        {"zoomed on a corner", Multiply(Ortho(10, 7.5, 1000), Translation(-20, -20, -50))},
        {"zoomed off the job", Multiply(Ortho(10, 7.5, 1000), Translation(-900, -900, -50))},
        {"turned 40 degrees about X, zoomed",
         Multiply(Ortho(30, 22.5, 2000), around(Rotation(0, 40 * std::numbers::pi / 180), 120, 90))},
        {"turned about X and Z, zoomed",
         Multiply(Ortho(25, 18.75, 2000),
                  around(Multiply(Rotation(2, 1.0), Rotation(0, 70 * std::numbers::pi / 180)), 300, 200))},
        {"seen edge on", Multiply(Ortho(50, 37.5, 2000), around(Rotation(0, std::numbers::pi / 2), 200, 150))},
        {"in perspective, close", Multiply(Perspective(0.6, 4.0 / 3, 1, 2000), around(Identity(), 150, 100))},
        {"in perspective, the eye among the lines",
         Multiply(Perspective(1.0, 4.0 / 3, 0.1, 2000),
                  Multiply(Rotation(0, -1.2), Translation(-200, -150, 2)))},
    };
}

TEST(LineChunksTest, AChunkIsLeftOutOnlyWhenNoneOfItsLinesCanShow)
{
    std::mt19937 random(17);
    const std::size_t lineCount = 24 * kChunkLines + 123;  // a last chunk part full
    const std::vector<float> lines = ToolPath(random, lineCount);
    LineChunks chunks;
    chunks.Measure(lines.data(), lineCount);
    ASSERT_EQ(chunks.LineCount(), lineCount);
    std::size_t leftOut = 0;
    for (const View& view : Views()) {
        for (const double margin : {0.0, 0.02}) {
            SCOPED_TRACE(std::string(view.name) + ", margin " + std::to_string(margin));
            const std::vector<bool> drawn =
                Drawn(chunks.Visible(view.toClip.data(), margin, 2 * margin), lineCount);
            std::size_t missed = 0;
            for (std::size_t line = 0; line < lineCount; ++line) {
                if (!drawn[line]) {
                    ++leftOut;
                    missed += LineShows(&lines[6 * line], view.toClip, 1 + margin, 1 + 2 * margin) ? 1 : 0;
                }
            }
            EXPECT_EQ(missed, 0u) << "lines that show, left out";
        }
    }
    EXPECT_GT(leftOut, lineCount) << "the zoomed views leave chunks out";
}

TEST(LineChunksTest, TheWholeJobInViewDrawsEveryLineInOneRange)
{
    std::mt19937 random(5);
    const std::size_t lineCount = 3 * kChunkLines + 7;
    const std::vector<float> lines = ToolPath(random, lineCount);
    LineChunks chunks;
    chunks.Measure(lines.data(), lineCount);
    const Mat4 whole = Multiply(Ortho(1000, 1000, 1000), Translation(-200, -150, 0));
    const std::vector<Range> ranges = chunks.Visible(whole.data(), 0, 0);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].first, 0u);
    EXPECT_EQ(ranges[0].count, lineCount);
}

// Chunks whose lines lie just inside each edge and corner of the window are drawn; those just outside are left
// out, unless the margin reaches them. The window here is 100 x 75 units about the origin.
TEST(LineChunksTest, ChunksAtTheWindowsEdges)
{
    struct Place {
        const char* name;
        double x, y;  // in halves of the window
        bool inside;
    };
    const Place places[] = {
        {"right, inside", 0.98, 0.2, true},    {"right, outside", 1.02, 0.2, false},
        {"left, inside", -0.98, -0.5, true},   {"left, outside", -1.02, -0.5, false},
        {"top, inside", 0.1, 0.98, true},      {"top, outside", 0.1, 1.02, false},
        {"bottom, inside", -0.3, -0.98, true}, {"bottom, outside", -0.3, -1.02, false},
        {"corner, inside", 0.98, 0.98, true},  {"corner, outside", 1.02, 1.02, false},
        {"middle", 0, 0, true},
    };
    const double halfWidth = 50, halfHeight = 37.5;
    std::vector<float> lines;
    for (const Place& place : places) {
        // A chunk of short lines within a hundredth of the window's half about the place.
        for (std::size_t i = 0; i < kChunkLines; ++i) {
            const double t = static_cast<double>(i % 64) / 64 - 0.5;
            const double x = (place.x + 0.01 * t) * halfWidth, y = (place.y - 0.01 * t) * halfHeight;
            for (const double v : {x, y, 0.0, x + 0.001, y, 0.0})
                lines.push_back(static_cast<float>(v));
        }
    }
    const std::size_t lineCount = lines.size() / 6;
    LineChunks chunks;
    chunks.Measure(lines.data(), lineCount);
    const Mat4 toClip = Ortho(halfWidth, halfHeight, 100);
    for (const double margin : {0.0, 0.05}) {
        const std::vector<bool> drawn = Drawn(chunks.Visible(toClip.data(), margin, margin), lineCount);
        for (std::size_t i = 0; i < std::size(places); ++i) {
            SCOPED_TRACE(std::string(places[i].name) + ", margin " + std::to_string(margin));
            EXPECT_EQ(drawn[i * kChunkLines], places[i].inside || margin > 0.03);
            EXPECT_EQ(drawn[i * kChunkLines + kChunkLines - 1], drawn[i * kChunkLines]) << "whole chunks";
        }
    }
}

// Chunks widened by boxes the lines lie in (as arcs are, by their circles) hold every line of a widened run,
// across chunk edges; a chunk never widened draws nothing, and no lines draw nothing.
TEST(LineChunksTest, WidenedRunsReachEveryChunkTheyCross)
{
    LineChunks chunks;
    chunks.Reset(3 * kChunkLines);
    LineBox distant;  // a box about (1000, 1000)
    const float a[3] = {999, 999, 0}, b[3] = {1001, 1001, 0};
    distant.Widen(a);
    distant.Widen(b);
    chunks.Widen(kChunkLines - 1, 2, distant);  // the last line of the first chunk and the first of the second
    const Mat4 atFar = Multiply(Ortho(5, 5, 100), Translation(-1000, -1000, 0));
    const std::vector<Range> ranges = chunks.Visible(atFar.data(), 0, 0);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].first, 0u);
    EXPECT_EQ(ranges[0].count, 2 * kChunkLines) << "both chunks the run crosses; the third never widened";
    const Mat4 elsewhere = Multiply(Ortho(5, 5, 100), Translation(0, 0, 0));
    EXPECT_TRUE(chunks.Visible(elsewhere.data(), 0, 0).empty());

    chunks.Widen(5 * kChunkLines, 10, distant);  // beyond the lines: nothing
    chunks.Reset(0);
    EXPECT_TRUE(chunks.Visible(atFar.data(), 0, 0).empty());
}

}  // namespace
