#pragma once
// The occupancy grid of a contour. Made only by code outside this library; here it is copied and freed with
// its contour.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CRectilinearShape {
public:
    CRectilinearShape() = default;
    CRectilinearShape(int width, int height);

    // A deep copy; raises "Not enough memory" when the cell buffers cannot be allocated.
    std::unique_ptr<CRectilinearShape> Clone() const;

    int width = 0;
    int height = 0;
    double cellSize = 0.0;
    std::vector<std::uint8_t> cells;       // width × height
    std::vector<std::uint8_t> markedCells; // width × height
    std::vector<std::pair<int, int>> cellPairs;
};
