#pragma once
// Nests the contours of a list: each closed contour, and each open contour lying inside one, becomes a nested
// contour of the smallest closed contour that contains it, so that it is cut first. A contour that gets
// nested contours is marked for ordering them (its children-ordered flag). Only the list's top level is
// looked at; contours nested before stay where they are, so nesting again changes nothing.

#include "CBounds3D.h"
#include "CPoint3D.h"

#include <memory>
#include <unordered_map>
#include <vector>

class CContour;
class CContourList;

class CContourNester {
public:
    // Returns the number of contours nested into another.
    int Nest(CContourList& list);

private:
    struct Outline {
        CContour* contour;
        std::size_t index;
        double area;  // magnitude of the enclosed area
    };

    // A point on the contour away from its corners: the middle of its first own element.
    static bool SamplePoint(CContour& contour, CPoint3D& point);
    static bool Encloses(CContour& outline, const CPoint3D& point);
    void IndexOutlines();
    // Re-parents contours below the deepest nesting level kept to their outline at that level.
    static void LimitDepth(std::vector<long>& parent);
    // Index of the smallest outline that holds the contour, or -1.
    long SmallestContaining(std::size_t index);
    bool Holds(const Outline& outline, std::size_t index, const CPoint3D& point) const;
    long CellOf(const CPoint3D& point) const;

    std::vector<std::unique_ptr<CContour>> m_contours;
    std::vector<CContour*> m_raw;
    std::vector<Outline> m_outlines;  // closed contours, smallest area first
    std::vector<double> m_areas;      // area of each contour that is an outline, else 0
    CBounds3D m_box;
    double m_cellWidth = 1.0;
    double m_cellHeight = 1.0;
    long m_gridSize = 1;
    // Per grid cell the outlines whose box reaches into it, smallest first; outlines too large for the grid
    // are in m_large.
    std::unordered_map<long, std::vector<std::size_t>> m_cells;
    std::vector<std::size_t> m_large;
};
