// What a plot's strokes cost the heap. A CAD program's plot (hatching, text) is millions of strokes of one line
// each, so each such stroke is one block, its contour, and its points and tool lie inside it, its box and ends
// worked out from its points; only a longer stroke gets blocks for its points and for its box and ends. This
// program counts every allocation it makes, and its bytes.

#include "CContour.h"
#include "CToolDefinition.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

std::atomic<long> allocations{0};
std::atomic<long> allocatedBytes{0};

}  // namespace

void* operator new(std::size_t size)
{
    ++allocations;
    allocatedBytes += static_cast<long>(size);
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

// Arrays too: the library's own new[] hands on to new, but a sanitizer's runtime takes new[] itself.
void* operator new[](std::size_t size)
{
    return ::operator new(size);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

namespace {

// A stroke built as the plot reader builds it: its tool, room for its lines, then the lines one by one.
std::unique_ptr<CContour> Stroke(CToolDefinition& tool, const std::vector<CPoint3D>& points)
{
    auto contour = std::make_unique<CContour>();
    contour->tools.push_back(&tool);
    contour->ReserveLines(points.size() - 1);
    for (std::size_t i = 1; i < points.size(); ++i)
        contour->AbsorbLine(points[i - 1], points[i]);
    return contour;
}

TEST(ContourFootprint, AOneLineStrokeIsOneBlock)
{
    CToolDefinition tool;
    // A longer stroke has a block for its points and one for its box and ends, which its points do not tell.
    const struct {
        std::vector<CPoint3D> points;
        long blocks;
    } cases[] = {
        {{{0, 0, 1}, {3, 4, 1}}, 1},
        {{{0, 0, 1}, {3, 4, 1}, {5, 1, 1}}, 3},
        {{{0, 0, 1}, {3, 4, 1}, {5, 1, 1}, {7, 7, 1}, {9, 2, 1}}, 3},
    };
    for (const auto& stroke : cases) {
        const long before = allocations;
        std::unique_ptr<CContour> contour = Stroke(tool, stroke.points);
        EXPECT_EQ(allocations - before, stroke.blocks) << stroke.points.size() << " points";
        ASSERT_EQ(contour->OwnElementCount(), stroke.points.size() - 1);
        ASSERT_EQ(contour->tools.size(), 1u);
        EXPECT_EQ(contour->tools.front(), &tool);
        EXPECT_EQ(contour->EndPoint().x, stroke.points.back().x);
    }
}

// The allocator rounds a block up to a multiple of 16 bytes with 8 of its own: up to 88 bytes a stroke costs 96 on
// the heap, from 89 on 112. With a million strokes held for linking and chaining that is 16 MB.
TEST(ContourFootprint, AOneLineStrokeFitsInA96ByteHeapBlock)
{
    CToolDefinition tool;
    const std::vector<CPoint3D> points{{0, 0, 1}, {3, 4, 1}};
    const long before = allocatedBytes;
    std::unique_ptr<CContour> contour = Stroke(tool, points);
    EXPECT_LE(allocatedBytes - before, 88);
    // Nothing a stroke is asked for on its way through the conversion makes it grow.
    const long built = allocatedBytes;
    EXPECT_DOUBLE_EQ(contour->SignedArea(), 0.0);
    contour->Reverse();
    contour->NormaliseOrder();
    contour->Scale(1, -1, 1);
    contour->Translate(0, 600, 0);
    EXPECT_EQ(contour->GetBounds().Max().y, 600);
    EXPECT_EQ(contour->StartPoint().y, 596);
    EXPECT_EQ(contour->Details().name, "");
    EXPECT_EQ(allocatedBytes, built);
}

}  // namespace
