/*
 * Keeps one bounding box per run of kChunkLines lines. Reset sizes the box list, and Measure fills
 * it from line vertices, or Widen grows boxes for lines written elsewhere. Visible tests each
 * box's corners against the clip transform and returns merged ranges of lines worth drawing. A box
 * starts empty, so a chunk never measured or widened is always skipped.
 */
#include "LineChunks.h"

#include <algorithm>

namespace line_chunks {

void LineBox::Widen(const float point[3])
{
    // The first point sets both corners, as the empty box's corners hold no real point.
    if (Empty()) {
        for (int axis = 0; axis < 3; ++axis)
            low[axis] = high[axis] = point[axis];
        return;
    }
    for (int axis = 0; axis < 3; ++axis) {
        low[axis] = std::min(low[axis], point[axis]);
        high[axis] = std::max(high[axis], point[axis]);
    }
}

void LineBox::Widen(const LineBox& box)
{
    if (box.Empty())
        return;
    Widen(box.low);
    Widen(box.high);
}

void LineChunks::Reset(std::size_t lineCount)
{
    m_lines = lineCount;
    // Rounds up: 5000 lines need three chunks, the last holding 904 lines.
    m_boxes.assign((lineCount + kChunkLines - 1) / kChunkLines, LineBox{});
}

void LineChunks::Measure(const float* lines, std::size_t lineCount)
{
    Reset(lineCount);
    for (std::size_t line = 0; line < lineCount; ++line) {
        LineBox& box = m_boxes[line / kChunkLines];
        // Each line is six floats, its two end points, and both widen its chunk.
        box.Widen(lines + 6 * line);
        box.Widen(lines + 6 * line + 3);
    }
}

void LineChunks::Widen(std::size_t firstLine, std::size_t lineCount, const LineBox& box)
{
    if (lineCount == 0 || firstLine >= m_lines)
        return;
    // Clamped to the lines there are: first 2000 and count 100 give last 2099, which widens chunks
    // 0 and 1.
    const std::size_t last = std::min(firstLine + lineCount, m_lines) - 1;
    for (std::size_t chunk = firstLine / kChunkLines; chunk <= last / kChunkLines; ++chunk)
        m_boxes[chunk].Widen(box);
}

namespace {

// Whether every point of the box lies beyond one edge of the widened window, in clip coordinates: a point shows
// only where -w <= x <= w and -w <= y <= w, so a box wholly at x > k w (k at least 1) shows nothing.
bool Outside(const LineBox& box, const double m[16], double kx, double ky)
{
    bool right = true, left = true, top = true, bottom = true;
    for (int corner = 0; corner < 8; ++corner) {
        const double p[3] = {(corner & 1) ? box.high[0] : box.low[0], (corner & 2) ? box.high[1] : box.low[1],
                             (corner & 4) ? box.high[2] : box.low[2]};
        const double x = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
        const double y = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
        const double w = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
        right = right && x > kx * w;
        left = left && x < -kx * w;
        top = top && y > ky * w;
        bottom = bottom && y < -ky * w;
        // Once no edge is passed by every corner seen so far, none can be, so the remaining
        // corners are not transformed.
        if (!right && !left && !top && !bottom)
            return false;
    }
    return true;
}

}  // namespace

std::vector<Range> LineChunks::Visible(const double toClip[16], double marginX, double marginY) const
{
    // Negative margins count as none, so the window is never narrowed.
    const double kx = 1.0 + std::max(marginX, 0.0), ky = 1.0 + std::max(marginY, 0.0);
    std::vector<Range> ranges;
    for (std::size_t chunk = 0; chunk < m_boxes.size(); ++chunk) {
        const LineBox& box = m_boxes[chunk];
        if (box.Empty() || Outside(box, toClip, kx, ky))
            continue;
        const std::size_t first = chunk * kChunkLines;
        const std::size_t count = std::min(kChunkLines, m_lines - first);
        // A chunk starting where the last range ends joins it, so visible neighbours go out as one
        // draw.
        if (!ranges.empty() && ranges.back().first + ranges.back().count == first)
            ranges.back().count += count;
        else
            ranges.push_back({first, count});
    }
    return ranges;
}

}  // namespace line_chunks
