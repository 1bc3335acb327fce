/*
 * Models the jog arrow's outline and speed for a direction, sign and size. Each setter stores its
 * value and recomputes the five-corner outline, the arrow's length along its direction and the
 * offsets between which speed grows, so that hit tests and speeds follow the latest settings.
 * Contains tests a point against the outline, and SpeedAt turns the point's distance from the base
 * into a signed percent.
 */
#include "JogArrowModel.h"

#include <algorithm>
#include <cstdint>

namespace ZEL {

void JogArrowModel::SetDirection(int direction)
{
    m_direction = direction;
    Recompute();
}

void JogArrowModel::SetPositive(bool positive)
{
    m_positive = positive;
    Recompute();
}

void JogArrowModel::Resize(int width, int height)
{
    m_width = width;
    m_height = height;
    Recompute();
}

void JogArrowModel::Recompute()
{
    const int w = m_width;
    const int h = m_height;
    switch (m_direction) {
    // The first corner is the tip, and the head takes the fifth of the length nearest it.
    case kDown: m_corners = {{{w / 2, h}, {0, h - h / 5}, {0, 0}, {w, 0}, {w, h - h / 5}}}; break;
    case kLeft: m_corners = {{{0, h / 2}, {w / 5, 0}, {w, 0}, {w, h}, {w / 5, h}}}; break;
    case kRight: m_corners = {{{w, h / 2}, {w - w / 5, h}, {0, h}, {0, 0}, {w - w / 5, 0}}}; break;
    // Any direction other than down, left or right is drawn as the up arrow.
    default: m_corners = {{{w / 2, 0}, {w, h / 5}, {w, h}, {0, h}, {0, h / 5}}}; break;
    }
    m_length = m_direction == kLeft || m_direction == kRight ? w : h;
    // Speed grows only between a tenth and eight tenths of the length; for 100 pixels, that is 10
    // to 80.
    m_maximumOffset = m_length * 8 / 10;
    m_minimumOffset = m_length / 10;
}

NRect JogArrowModel::GetShaft() const
{
    const int w = m_width;
    const int h = m_height;
    switch (m_direction) {
    case kDown: return {0, 0, w, h - h / 5};
    case kLeft: return {w / 5, 0, w, h};
    case kRight: return {0, 0, w - w / 5, h};
    default: return {0, h / 5, w, h};
    }
}

bool JogArrowModel::Contains(NPoint point) const
{
    bool inside = false;
    // Even-odd test: each edge that crosses the point's row can toggle inside, and j trails i so
    // that the last corner joins the first.
    for (std::size_t i = 0, j = m_corners.size() - 1; i < m_corners.size(); j = i++) {
        const NPoint a = m_corners[i];
        const NPoint b = m_corners[j];
        if ((a.y > point.y) != (b.y > point.y)) {
            // 64-bit products keep large coordinates from overflowing; the cross product's sign
            // tells which side of the edge the point lies on.
            const std::int64_t cross = std::int64_t{b.x - a.x} * (point.y - a.y) - std::int64_t{point.x - a.x} * (b.y - a.y);
            if ((cross > 0) == (b.y > a.y))
                inside = !inside;
        }
    }
    return inside;
}

int JogArrowModel::SpeedAt(NPoint point) const
{
    const int span = m_maximumOffset - m_minimumOffset;
    if (span <= 0)
        return 0;
    int distance = 0;
    switch (m_direction) {
    case kDown: distance = point.y; break;
    // Distance counts from the base, so for left and up it is measured from the far side.
    case kLeft: distance = m_length - point.x; break;
    case kRight: distance = point.x; break;
    default: distance = m_length - point.y; break;
    }
    distance = std::max(std::min(distance, m_maximumOffset), m_minimumOffset);
    // With length 100 the span is 70, so a point at 45 gives (45-10)*100/70 = 50.
    int speed = (distance - m_minimumOffset) * 100 / span;
    // Inside the first tenth the speed is still 2 percent, not zero.
    if (speed <= 0)
        speed = 2;
    return m_positive ? speed : -speed;
}

}  // namespace ZEL
