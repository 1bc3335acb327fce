#include "CContourNester.h"

#include "CContour.h"
#include "CContourList.h"
#include "GeomTolerances.h"

#include <algorithm>
#include <cmath>

namespace {

// Outlines whose box covers more grid cells than this are tried for every contour instead.
constexpr long kMostCellsPerOutline = 256;
constexpr long kLargestGrid = 4096;
// The scan line runs this far above the sample point, so that it does not pass exactly through the corners
// of outlines drawn on the same plotter grid.
constexpr double kScanLineLift = 1e-6;
// Nesting levels kept; deeper contours go into their outline at the deepest level. Every walk over nested
// contours (writing, ordering, destruction) recurses once per level, so a plot of thousands of concentric
// rings must not become thousands of levels.
constexpr int kDeepestLevel = 100;

}  // namespace

int CContourNester::Nest(CContourList& list)
{
    // Without a closed contour (a plot of strokes) nothing can hold anything: the list is left as it is rather
    // than taken apart and put together again.
    bool anyClosed = false;
    for (CContour* contour = list.First(); contour && !anyClosed; contour = list.Next())
        anyClosed = contour->IsClosed();
    if (!anyClosed)
        return 0;
    m_box = list.Bounds();
    m_contours.clear();
    // Room taken once: a vector grown by doubling hands back blocks the allocator then keeps for itself.
    m_contours.reserve(list.Count());
    while (auto contour = list.RemoveHead())
        m_contours.push_back(std::move(contour));
    int nested = 0;
    try {
        m_raw.clear();
        m_raw.reserve(m_contours.size());
        for (auto& contour : m_contours)
            m_raw.push_back(contour.get());
        IndexOutlines();
        std::vector<long> parent(m_contours.size());
        for (std::size_t i = 0; i < m_contours.size(); ++i)
            parent[i] = SmallestContaining(i);
        LimitDepth(parent);
        for (std::size_t i = 0; i < m_contours.size(); ++i) {
            if (parent[i] < 0)
                continue;
            CContour* outline = m_raw[static_cast<std::size_t>(parent[i])];
            outline->AddNestedContour(std::move(m_contours[i]));
            outline->SetChildrenOrdered(1);
            ++nested;
        }
    } catch (...) {
        for (auto& contour : m_contours) {
            if (contour)
                list.Add(std::move(contour));
        }
        m_contours.clear();
        throw;
    }
    for (auto& contour : m_contours)
        list.PutBack(std::move(contour));
    m_contours.clear();
    m_cells.clear();
    m_large.clear();
    m_outlines.clear();
    return nested;
}

void CContourNester::LimitDepth(std::vector<long>& parent)
{
    const std::size_t count = parent.size();
    std::vector<int> depth(count, -1);
    std::vector<std::size_t> path;
    for (std::size_t i = 0; i < count; ++i) {
        // Walk up to a contour of known depth, then number the walked ones on the way back.
        std::size_t at = i;
        while (depth[at] < 0 && parent[at] >= 0) {
            path.push_back(at);
            at = static_cast<std::size_t>(parent[at]);
        }
        int d = depth[at] < 0 ? 0 : depth[at];
        depth[at] = d;
        while (!path.empty()) {
            depth[path.back()] = ++d;
            path.pop_back();
        }
    }
    // Contours by depth, so that every contour's outline is settled before the contour itself.
    std::vector<std::size_t> byDepth(count);
    for (std::size_t i = 0; i < count; ++i)
        byDepth[i] = i;
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [&](std::size_t a, std::size_t b) { return depth[a] < depth[b]; });
    // For contours at the deepest level and below: their ancestor at the level just above the deepest.
    std::vector<long> anchor(count, -1);
    for (std::size_t i : byDepth) {
        if (depth[i] < kDeepestLevel - 1)
            continue;
        anchor[i] = depth[i] == kDeepestLevel - 1 ? static_cast<long>(i) : anchor[static_cast<std::size_t>(parent[i])];
        if (depth[i] > kDeepestLevel)
            parent[i] = anchor[static_cast<std::size_t>(parent[i])];
    }
}

void CContourNester::IndexOutlines()
{
    m_outlines.clear();
    m_areas.assign(m_contours.size(), 0.0);
    for (std::size_t i = 0; i < m_contours.size(); ++i) {
        CContour& contour = *m_contours[i];
        if (!contour.IsClosed())
            continue;
        double area = std::fabs(contour.SignedArea());
        if (area > 0.0) {
            m_outlines.push_back({&contour, i, area});
            m_areas[i] = area;
        }
    }
    std::stable_sort(m_outlines.begin(), m_outlines.end(),
                     [](const Outline& a, const Outline& b) { return a.area < b.area; });

    m_cells.clear();
    m_large.clear();
    m_gridSize = std::clamp(static_cast<long>(std::ceil(std::sqrt(static_cast<double>(m_outlines.size())))), 1L,
                            kLargestGrid);
    m_cellWidth = m_box.Width() > 0.0 ? m_box.Width() / static_cast<double>(m_gridSize) : 1.0;
    m_cellHeight = m_box.Height() > 0.0 ? m_box.Height() / static_cast<double>(m_gridSize) : 1.0;
    for (std::size_t k = 0; k < m_outlines.size(); ++k) {
        CBounds3D box = m_outlines[k].contour->GetBounds();
        long low = CellOf(box.Min());
        long high = CellOf(box.Max());
        long x0 = low % m_gridSize, y0 = low / m_gridSize;
        long x1 = high % m_gridSize, y1 = high / m_gridSize;
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMostCellsPerOutline) {
            m_large.push_back(k);
            continue;
        }
        for (long y = y0; y <= y1; ++y)
            for (long x = x0; x <= x1; ++x)
                m_cells[y * m_gridSize + x].push_back(k);
    }
}

long CContourNester::CellOf(const CPoint3D& point) const
{
    auto index = [this](double v, double origin, double size) {
        double cell = std::floor((v - origin) / size);
        return static_cast<long>(std::clamp(cell, 0.0, static_cast<double>(m_gridSize - 1)));
    };
    return index(point.y, m_box.Min().y, m_cellHeight) * m_gridSize + index(point.x, m_box.Min().x, m_cellWidth);
}

long CContourNester::SmallestContaining(std::size_t index)
{
    CPoint3D point;
    if (!SamplePoint(*m_raw[index], point))
        return -1;
    long best = -1;
    // Outlines are sorted by area and a closed contour goes only into a larger one: skip the smaller ones.
    const double area = m_areas[index];
    auto larger = [&](const std::vector<std::size_t>& list) {
        return std::upper_bound(list.begin(), list.end(), area,
                                [&](double a, std::size_t k) { return a < m_outlines[k].area; });
    };
    auto cell = m_cells.find(CellOf(point));
    if (cell != m_cells.end()) {
        for (auto k = larger(cell->second); k != cell->second.end(); ++k) {
            if (Holds(m_outlines[*k], index, point)) {
                best = static_cast<long>(*k);
                break;
            }
        }
    }
    for (auto k = larger(m_large); k != m_large.end(); ++k) {
        if (best >= 0 && static_cast<long>(*k) > best)
            break;
        if (Holds(m_outlines[*k], index, point)) {
            best = static_cast<long>(*k);
            break;
        }
    }
    return best < 0 ? -1 : static_cast<long>(m_outlines[static_cast<std::size_t>(best)].index);
}

bool CContourNester::Holds(const Outline& outline, std::size_t index, const CPoint3D& point) const
{
    if (outline.index == index)
        return false;
    // A closed contour goes only into a larger one, so that two outlines never hold each other.
    if (m_areas[index] > 0.0 && !(outline.area > m_areas[index]))
        return false;
    CBounds3D box = outline.contour->GetBounds();
    CBounds3D inner = m_raw[index]->GetBounds();
    if (!box.Contains(inner.Min(), GeomTol::kPoint) || !box.Contains(inner.Max(), GeomTol::kPoint))
        return false;
    return Encloses(*outline.contour, point);
}

bool CContourNester::SamplePoint(CContour& contour, CPoint3D& point)
{
    bool found = false;
    contour.ForEachOwnElement([&](const CGeomElement& element) {
        if (!found)
            point = element.MidPoint();
        found = true;
    });
    return found;
}

bool CContourNester::Encloses(CContour& outline, const CPoint3D& point)
{
    std::vector<double> crossings;
    double y = point.y + kScanLineLift;
    outline.IntersectScanLine(y, crossings);
    long left = std::count_if(crossings.begin(), crossings.end(), [&](double x) { return x < point.x; });
    return left % 2 == 1;
}
