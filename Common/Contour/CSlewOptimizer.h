#pragma once
// Orders contours so that the rapid moves between them get shorter: by scan bands over a grid of square cells,
// or by nearest-next chaining that may turn open contours round.

#include "CPoint3D.h"

#include <memory>
#include <vector>

class CContour;
class CContourList;

// Bits of the ordering flags (the project's OptimizeSlew).
namespace SlewFlags {
inline constexpr int kChaining = 1;     // nearest-next chaining; the other bits are then ignored
inline constexpr int kColumnBands = 4;  // bands are columns visited in y instead of rows
inline constexpr int kSerpentine = 8;   // each band runs between its occupied cells, nearer end first
}  // namespace SlewFlags

class CSlewOptimizer {
public:
    // Widths below this are taken as this.
    static constexpr double kSmallestWidth = 0.01;

    CSlewOptimizer() = default;
    virtual ~CSlewOptimizer() = default;

    void OrderByBands(CContourList& list, int flags, double width);
    // Nearest-next from the start point (the origin when null).
    void OrderByChaining(CContourList& list, const CPoint3D* start, bool allowReverse);
};

using ContourVector = std::vector<std::unique_ptr<CContour>>;

// Orders the nested contours of a contour whose children-ordered flag is set, deepest first; they then come
// before the contour's own elements in their new order. A nested contour too short to keep is dropped. True.
bool OptimizeSlew(CContour& contour, int flags, double width, bool allowReverse);
