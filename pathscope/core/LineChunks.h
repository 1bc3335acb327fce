#pragma once
// The lines of a buffer in chunks of consecutive lines, each with the box its lines lie in, so that a frame sends
// the rasteriser only the chunks that may show in the window. A zoomed view keeps the lines cut or merged for an
// area about the window (a pan then does not make them again), and a job's lines follow its tool, so most chunks
// of such a view lie wholly off the window: the rasteriser would transform and clip every one of their lines.

#include <cstddef>
#include <vector>

namespace line_chunks {

// Lines a chunk: enough that a frame's chunks cost nothing beside its lines, few enough to follow the tool.
constexpr std::size_t kChunkLines = 2048;

// An axis-aligned box; empty while its low corner lies above its high one.
struct LineBox {
    float low[3] = {1, 1, 1};
    float high[3] = {0, 0, 0};

    bool Empty() const { return low[0] > high[0]; }
    void Widen(const float point[3]);
    void Widen(const LineBox& box);
};

// Lines to draw: `count` of them from the `first`.
struct Range {
    std::size_t first = 0;
    std::size_t count = 0;
};

class LineChunks {
public:
    // Room for `lineCount` lines, every chunk empty (drawn by no view until widened).
    void Reset(std::size_t lineCount);
    // The boxes of lines written as pairs of vertices of three floats.
    void Measure(const float* lines, std::size_t lineCount);
    // Widens the chunks holding lines first .. first + count - 1 by a box those lines lie in.
    void Widen(std::size_t firstLine, std::size_t lineCount, const LineBox& box);

    // The lines of the chunks that may show through `toClip` (column-major, world to clip coordinates), in
    // order, neighbours joined. A chunk is left out only when all its box lies beyond one edge of the window
    // widened `marginX` and `marginY` (in halves of the window: 0.01 is a hundredth of half its width); what lies
    // behind the eye or beyond the depth range is kept.
    std::vector<Range> Visible(const double toClip[16], double marginX, double marginY) const;

    std::size_t LineCount() const { return m_lines; }

private:
    std::size_t m_lines = 0;
    std::vector<LineBox> m_boxes;
};

}  // namespace line_chunks
