#pragma once
// The cells of one scan-band ordering. Only occupied cells are held; they are visited band by band in the
// order the band ordering describes, so the empty ones would add nothing.

#include "CBounds3D.h"
#include "CSlewOptimizer.h"

#include <map>
#include <utility>

class CSlewGrid {
public:
    // Square cells of width w over the list's box; every contour is taken from the list into the first cell
    // (row-major, lowest y and x first) that holds its start point, or cell (0, 0). False when the grid would
    // be too large to index; the list is then untouched.
    bool Build(CContourList& list, double w);
    // Puts the contours back into the list in band order.
    void Traverse(CContourList& list, int flags);

    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    // The box of one cell.
    CBounds3D CellBounds(int row, int column) const;

private:
    struct Cell {
        int row = 0;
        int column = 0;
        ContourVector contours;
    };
    // Cells keyed by (band, index in band), so that a map walk visits them band by band.
    using CellMap = std::map<std::pair<int, int>, Cell>;

    // The lowest cell index along one axis whose span holds the value, or -1.
    static int LowestIndex(double value, double origin, double w, int count);
    void TraverseBand(CellMap::iterator first, CellMap::iterator last, bool serpentine, bool columnBands,
                      int& lastVisited, CContourList& list);
    static void AppendSorted(Cell& cell, bool byY, bool ascending, CContourList& list);

    double m_w = 1.0;
    CPoint3D m_origin;
    int m_rows = 0;
    int m_columns = 0;
    bool m_columnBands = false;
    CellMap m_cells;
};
