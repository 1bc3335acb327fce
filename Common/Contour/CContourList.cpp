#include "CContourList.h"

#include "GeomTolerances.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// √2 × 0.0001: a contour shorter than the diagonal of the point tolerance is a speck.
constexpr double kShortestContour = 0.0001414213562373095;

// A bad file may hand in NaN coordinates; such a contour would poison the bounds and the job.
bool HasFiniteGeometry(CContour& contour)
{
    return contour.HasFinitePoints() && contour.HasFiniteElements();
}

}  // namespace

CContourList::CContourList() = default;

CContourList::~CContourList()
{
    // The contours are let go of in the order they lie in memory: a list put in drawing order holds them
    // scattered over the heap, and freeing them in that order would miss the cache at nearly every one.
    const auto lower = [](const std::unique_ptr<CContour>& a, const std::unique_ptr<CContour>& b) {
        return std::less<const CContour*>()(a.get(), b.get());
    };
    if (!std::is_sorted(m_contours.begin(), m_contours.end(), lower))
        std::sort(m_contours.begin(), m_contours.end(), lower);
}

int CContourList::Add(std::unique_ptr<CContour> contour)
{
    if (!contour)
        return kRefused;
    double length = contour->Length();
    if (!(length >= kShortestContour) || !std::isfinite(length) || !HasFiniteGeometry(*contour))
        return kRefused;
    m_bounds.AddBounds(contour->GetBounds());
    if (m_sink) {
        ++m_passedOn;
        m_sink(std::move(contour));
        return 0;
    }
    m_contours.push_back(std::move(contour));
    return 0;
}

void CContourList::PutBack(std::unique_ptr<CContour> contour)
{
    if (!contour)
        return;
    m_bounds.AddBounds(contour->GetBounds());
    m_contours.push_back(std::move(contour));
}

int CContourList::AddList(std::vector<std::unique_ptr<CContour>>& contours)
{
    for (auto& contour : contours)
        Add(std::move(contour));
    contours.clear();
    return 0;
}

std::unique_ptr<CContour> CContourList::RemoveHead()
{
    if (m_contours.empty())
        return nullptr;
    // The cursor stays on its contour, which moves up one place; on the head it leaves the list.
    if (m_cursor != kNoCursor)
        m_cursor = m_cursor == 0 ? kNoCursor : m_cursor - 1;
    std::unique_ptr<CContour> head = std::move(m_contours.front());
    m_contours.pop_front();
    return head;
}

CContour* CContourList::First()
{
    m_cursor = m_contours.empty() ? kNoCursor : 0;
    return m_cursor == kNoCursor ? nullptr : m_contours[m_cursor].get();
}

CContour* CContourList::Next()
{
    if (m_cursor == kNoCursor)
        return nullptr;
    if (++m_cursor >= m_contours.size()) {
        m_cursor = kNoCursor;
        return nullptr;
    }
    return m_contours[m_cursor].get();
}

void CContourList::Translate(double dx, double dy, double dz)
{
    if (std::fabs(dx) < GeomTol::kAngle && std::fabs(dy) < GeomTol::kAngle && std::fabs(dz) < GeomTol::kAngle)
        return;
    for (const auto& contour : m_contours)
        contour->Translate(dx, dy, dz);
    if (!m_bounds.IsEmpty())
        m_bounds.Translate(dx, dy, dz);
}

void CContourList::Scale(double sx, double sy, double sz)
{
    for (const auto& contour : m_contours)
        contour->Scale(sx, sy, sz);
}
