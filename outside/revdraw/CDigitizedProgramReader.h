#pragma once
// Reads a digitized G-code program line by line into the entities it draws. Modal state (motion, absolute
// or incremental, plane, position) runs from line to line; a line that cannot be read is skipped whole.

#include "RevdrawDrawing.h"

#include <optional>
#include <string_view>

namespace revdraw {

class CDigitizedProgramReader {
public:
    void ReadLine(std::string_view line);
    const Drawing& Entities() const { return m_drawing; }

private:
    enum class Motion { None, Rapid, Linear, Clockwise, CounterClockwise };
    enum class Plane { XY, ZX, YZ };

    struct Words {
        std::optional<double> x, y, z, i, j, r;
        std::optional<Motion> motion;
        std::optional<bool> incremental;
        std::optional<Plane> plane;
    };

    static std::optional<Words> Parse(std::string_view line);
    Point3 Target(const Words& words) const;
    void Move(const Words& words, const Point3& target);
    void DrawArc(const Words& words, const Point3& target);

    Drawing m_drawing;
    Point3 m_position;
    Motion m_motion = Motion::None;
    Plane m_plane = Plane::XY;
    bool m_incremental = false;
};

}  // namespace revdraw
