#pragma once
// The jog button's arrow without the window: its five corners for the window's size and direction, whether a
// point lies on it, and the jog speed a point gives (percent, signed; 2 at the base, 100 in the outer fifth).

#include "NPoint.h"
#include "NRect.h"

#include <array>

namespace ZEL {

class JogArrowModel {
public:
    enum Direction { kUp = 0, kDown = 1, kLeft = 2, kRight = 3 };

    // Each recomputes the shape.
    void SetDirection(int direction);
    void SetPositive(bool positive);
    void Resize(int width, int height);

    int GetDirection() const { return m_direction; }
    bool IsPositive() const { return m_positive; }
    // Tip, first shoulder, the two base corners, second shoulder.
    const std::array<NPoint, 5>& GetCorners() const { return m_corners; }
    int GetLength() const { return m_length; }
    int GetMinimumOffset() const { return m_minimumOffset; }
    int GetMaximumOffset() const { return m_maximumOffset; }

    // The arrow's shaft: the rectangle between its base and its shoulders, where the sign of its direction
    // ("+" positive, "-" negative) is drawn.
    NRect GetShaft() const;

    // On the arrow, by the even-odd rule of its polygon.
    bool Contains(NPoint point) const;
    // The speed for a press or drag at the point. An arrow shorter than 2 pixels has no stretch to jog over:
    // it gives 0.
    int SpeedAt(NPoint point) const;

private:
    void Recompute();

    int m_direction = kUp;
    bool m_positive = true;
    int m_width = 0;
    int m_height = 0;
    std::array<NPoint, 5> m_corners{};
    int m_length = 0;
    int m_minimumOffset = 0;
    int m_maximumOffset = 0;
};

}  // namespace ZEL
