/*
 * Files contours by start point into square cells and later empties the cells back into the list
 * band by band. Build must come first: it fixes the grid and takes every contour out of the list.
 * Traverse regroups the occupied cells into row or column bands, walks each band and appends each
 * cell's contours sorted along the band.
 */
#include "CSlewGrid.h"

#include "CContour.h"
#include "CContourList.h"
#include "GeomTolerances.h"

#include <algorithm>
#include <climits>
#include <cmath>

bool CSlewGrid::Build(CContourList& list, double w)
{
    const CBounds3D& box = list.Bounds();
    // One cell more than the span needs, so a point on the top or right edge has a cell: a height
    // of 9 with w 3 gives 4 rows.
    double rows = std::floor((box.Height()) / w + 1.0);
    double columns = std::floor((box.Width()) / w + 1.0);
    // The negated test also rejects NaN and infinite counts, as from a zero or NaN width, before
    // any state or the list changes.
    if (!(rows >= 1.0 && columns >= 1.0 && rows <= INT_MAX && columns <= INT_MAX))
        return false;
    m_w = w;
    m_origin = box.Min();
    m_rows = static_cast<int>(rows);
    m_columns = static_cast<int>(columns);
    m_cells.clear();
    while (auto contour = list.RemoveHead()) {
        const CPoint3D& start = contour->StartPoint();
        int row = LowestIndex(start.y, m_origin.y, w, m_rows);
        int column = LowestIndex(start.x, m_origin.x, w, m_columns);
        if (row < 0 || column < 0)
            row = column = 0;
        Cell& cell = m_cells[{row, column}];
        cell.row = row;
        cell.column = column;
        cell.contours.push_back(std::move(contour));
    }
    return true;
}

CBounds3D CSlewGrid::CellBounds(int row, int column) const
{
    CPoint3D min{m_origin.x + column * m_w, m_origin.y + row * m_w, 0.0};
    return CBounds3D(min, {min.x + m_w, min.y + m_w, 0.0});
}

int CSlewGrid::LowestIndex(double value, double origin, double w, int count)
{
    // Cells overlap by the tolerance at their borders; the lower one takes a point that both hold.
    double guess = std::floor((value - origin - GeomTol::kPoint) / w) - 1.0;
    // Clamped before the cast, so a huge guess cannot overflow int; a guess at or past count skips
    // the loop and yields -1.
    int first = guess < 0.0 ? 0 : guess >= count ? count : static_cast<int>(guess);
    for (int index = first; index < count && index <= first + 3; ++index) {
        double low = origin + index * w;
        if (value >= low - GeomTol::kPoint && value <= low + w + GeomTol::kPoint)
            return index;
    }
    return -1;
}

void CSlewGrid::Traverse(CContourList& list, int flags)
{
    m_columnBands = (flags & SlewFlags::kColumnBands) != 0;
    const bool serpentine = (flags & SlewFlags::kSerpentine) != 0;
    CellMap bands;
    for (auto& [key, cell] : m_cells) {
        auto bandKey = m_columnBands ? std::make_pair(cell.column, cell.row) : key;
        bands.emplace(bandKey, std::move(cell));
    }
    m_cells.clear();
    int lastVisited = -1;
    for (auto band = bands.begin(); band != bands.end();) {
        // The first key of the next band, since no index within a band exceeds INT_MAX.
        auto next = bands.upper_bound({band->first.first, INT_MAX});
        TraverseBand(band, next, serpentine, m_columnBands, lastVisited, list);
        band = next;
    }
}

void CSlewGrid::TraverseBand(CellMap::iterator first, CellMap::iterator last, bool serpentine, bool columnBands,
                             int& lastVisited, CContourList& list)
{
    // Only occupied cells are held, so the band's first and last entries are its first and last occupied cells.
    int f = first->first.second;
    int l = std::prev(last)->first.second;
    // E.g. the last band ended at 7 and this one holds cells 2 to 8: 8 − 7 = 1 < 7 − 2 = 5, so it
    // runs from 8 down to 2. The first band always runs forward.
    bool downward = serpentine && lastVisited >= 0 && l - lastVisited < lastVisited - f;
    if (downward) {
        for (auto cell = last; cell != first;) {
            --cell;
            AppendSorted(cell->second, columnBands, false, list);
        }
        lastVisited = f;
    } else {
        for (auto cell = first; cell != last; ++cell)
            AppendSorted(cell->second, columnBands, true, list);
        lastVisited = l;
    }
}

void CSlewGrid::AppendSorted(Cell& cell, bool byY, bool ascending, CContourList& list)
{
    auto key = [byY](const std::unique_ptr<CContour>& c) { return byY ? c->StartPoint().y : c->StartPoint().x; };
    // Stable, so that contours with equal keys keep the order in which they came.
    std::stable_sort(cell.contours.begin(), cell.contours.end(), [&](const auto& a, const auto& b) {
        return ascending ? key(a) < key(b) : key(a) > key(b);
    });
    for (auto& contour : cell.contours)
        list.Add(std::move(contour));
    cell.contours.clear();
}
