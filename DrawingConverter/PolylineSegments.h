#pragma once
// The segments of one polyline on their way into its contour: a segment that is null or a speck is dropped,
// one that the last segment can extend itself over is merged into it, and the last segment goes into the
// contour once the next cannot be merged. Only that last segment is held as an element of its own, so a
// polyline of a million vertices never holds a million elements at once.

#include <cstddef>
#include <memory>

class CContour;
class CGeomElement;

class PolylineSegments {
public:
    // Room in the contour for so many segments (more may come).
    explicit PolylineSegments(std::size_t expected = 0);
    ~PolylineSegments();
    PolylineSegments(const PolylineSegments&) = delete;
    PolylineSegments& operator=(const PolylineSegments&) = delete;

    void Append(std::unique_ptr<CGeomElement> segment);
    // The contour of the segments; null when none was kept.
    std::unique_ptr<CContour> Finish();

private:
    std::unique_ptr<CContour> m_contour;
    std::unique_ptr<CGeomElement> m_last;
};
