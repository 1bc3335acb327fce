#pragma once
// The top-level contours of one conversion with their overall bounds. The list owns its contours.

#include "CBounds3D.h"
#include "CContour.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class CContourList {
public:
    // Result of Add for a contour that is refused.
    static constexpr int kRefused = 6;

    CContourList();
    ~CContourList();
    CContourList(const CContourList&) = delete;
    CContourList& operator=(const CContourList&) = delete;

    // 0 when the contour is appended; kRefused, and the contour destroyed, when it is null, shorter than
    // √2 × 0.0001 or carries NaN or infinite points.
    int Add(std::unique_ptr<CContour> contour);
    // Appends a contour this list or another let in before and that is unchanged since but for being turned
    // round or given nested contours from the list: it is not checked again, only its bounds are taken in. A
    // null contour is ignored.
    void PutBack(std::unique_ptr<CContour> contour);
    // Adds each contour of the given list in turn (specks are dropped as by Add); the given list ends empty. 0.
    int AddList(std::vector<std::unique_ptr<CContour>>& contours);
    // The first contour, taken out of the list; null when the list is empty.
    std::unique_ptr<CContour> RemoveHead();

    // From now on each contour that Add lets in goes to the sink instead of into the list, which keeps only its
    // bounds and counts it: a conversion that needs no contour twice writes each one as it is read.
    void PassOnTo(std::function<void(std::unique_ptr<CContour>)> sink) { m_sink = std::move(sink); }
    std::size_t PassedOnCount() const { return m_passedOn; }

    CContour* First();
    CContour* Next();
    std::size_t Count() const { return m_contours.size(); }
    const CBounds3D& Bounds() const { return m_bounds; }

    void Translate(double dx, double dy, double dz);
    // Every contour is scaled; the list's own bounds stay as they are.
    void Scale(double sx, double sy, double sz);

private:
    static constexpr std::size_t kNoCursor = static_cast<std::size_t>(-1);

    CBounds3D m_bounds;
    // A deque, not a list: a plot holds hundreds of thousands of contours, and a node of their own would cost
    // each one an allocation.
    std::deque<std::unique_ptr<CContour>> m_contours;
    std::size_t m_cursor = kNoCursor;  // past the end once the traversal has left the list
    std::function<void(std::unique_ptr<CContour>)> m_sink;
    std::size_t m_passedOn = 0;
};
