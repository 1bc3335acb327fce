#pragma once
// The drill preview's drawing as data, without OpenGL: the extents, each drill's cross and circle in its
// colour, and the axes (shafts, arrow cones, unit ticks, labels) sized from the extents. The preview window
// turns it into display lists; tests and the fuzz run check it directly.

#include "DrillDefinitionFile.h"

#include <array>
#include <string>
#include <vector>

class DrillScene {
public:
    struct Point {
        double x = 0;
        double y = 0;
    };
    struct Colour {
        float red, green, blue;
    };
    struct Extents {
        double xLow = 0, xHigh = 0, yLow = 0, yHigh = 0;
    };
    struct DrillFigure {
        int number;
        Colour colour;
        std::array<Point, 4> cross;  // two segments: vertical (0, 1), horizontal (2, 3)
        std::vector<Point> circle;   // a closed polyline, in half-degree steps
    };
    // Which way a cylinder runs or a cone points.
    enum class Direction { PlusX, MinusX, PlusY, MinusY };
    struct Shaft {
        Point start;
        Direction direction;
        double length;
        double radius;
    };
    struct Cone {
        Point base;
        Direction direction;  // from the base to the tip
        double baseRadius;
        double length;
    };
    struct Label {
        char letter;
        Point position;
        double scale;  // in X and Y; the glyphs have an em of 1
    };

    static constexpr Colour kReferenceDrillColour{1, 0, 0};
    static constexpr Colour kDrillColour{0, 0, 0};
    static constexpr Colour kShaftColour{0, 1, 0};
    static constexpr Colour kConeColour{0.25f, 0.75f, 0.75f};
    static constexpr Colour kDescriptionColour{0.5f, 0.5f, 0.5f};
    static constexpr double kCircleStep = 0.0087266462599716;  // half a degree, in radians
    // Extents beyond this are not drawn: the view takes its fit box as floats.
    static constexpr double kMaxExtent = 1e30;
    // Unit ticks only for tables below this in X high and Y high.
    static constexpr double kTickLimit = 120;
    static constexpr int kSlices = 15;
    static constexpr int kStacks = 10;

    explicit DrillScene(const std::vector<DrillDefinitionFile::Drill>& drills);

    const Extents& GetExtents() const { return m_extents; }
    const std::vector<DrillFigure>& Drills() const { return m_drills; }
    double ShaftRadius() const { return m_shaftRadius; }  // s
    double Margin() const { return m_margin; }            // m, also the arrows' length
    const std::array<Shaft, 2>& Shafts() const { return m_shafts; }      // X, then Y
    const std::array<Cone, 4>& Arrows() const { return m_arrows; }       // +X, -X, +Y, -Y
    const std::vector<Cone>& Ticks() const { return m_ticks; }
    const std::array<Label, 2>& Labels() const { return m_labels; }     // "X", then "Y"
    // The description's scale in X and Y.
    double DescriptionScale() const { return (m_extents.yHigh - m_extents.yLow) * 0.15; }

private:
    bool Widen(const DrillDefinitionFile::Drill& drill);
    void AddFigure(const DrillDefinitionFile::Drill& drill);
    void BuildAxes();
    void AddTicks(double low, double high, Direction minus, Direction plus, bool alongX);

    Extents m_extents;
    std::vector<DrillFigure> m_drills;
    double m_shaftRadius = 0;
    double m_margin = 0;
    std::array<Shaft, 2> m_shafts{};
    std::array<Cone, 4> m_arrows{};
    std::vector<Cone> m_ticks;
    std::array<Label, 2> m_labels{};
};
