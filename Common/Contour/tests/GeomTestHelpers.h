/*
 * Builders turn plain coordinates into line, arc, circle and closed-polygon elements on the z = 0
 * plane, so the tests only ever compare x and y. A macro checks a point against expected x and y.
 * MemoryFile wraps a FILE whose written bytes collect in a growing heap buffer, which the test
 * reads back as a string.
 */
#pragma once
// Small builders and a memory-backed FILE for the contour library's tests.

#include "CArcSegment.h"
#include "CContour.h"
#include "CLineSegment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

inline constexpr double kPi = std::numbers::pi;

inline std::unique_ptr<CLineSegment> Line(double x0, double y0, double x1, double y1)
{
    return std::make_unique<CLineSegment>(CPoint3D{x0, y0, 0}, CPoint3D{x1, y1, 0});
}

inline std::unique_ptr<CArcSegment> Arc(double cx, double cy, double r, double a0, double a1, bool ccw)
{
    auto arc = std::make_unique<CArcSegment>();
    // The sweep direction comes only from the flag; a0 and a1 are passed on exactly as given.
    arc->SetArc({cx, cy, 0}, r, a0, a1, ccw ? GeomFlags::kCounterClockwise : 0, 0);
    return arc;
}

inline std::unique_ptr<CArcSegment> Circle(double cx, double cy, double r, bool ccw = true)
{
    // The clockwise form swaps the angles, sweeping from 2π down to 0. Either way the circle
    // starts and ends at angle 0, the point (cx + r, cy).
    return ccw ? Arc(cx, cy, r, 0, 2 * kPi, true) : Arc(cx, cy, r, 2 * kPi, 0, false);
}

// A closed polygon through the points, as one contour of lines.
inline std::unique_ptr<CContour> Polygon(const std::vector<CPoint3D>& corners)
{
    auto contour = std::make_unique<CContour>();
    // The modulo joins the last corner back to the first, so four corners give edges 0-1, 1-2, 2-3
    // and 3-0. An empty vector gives an empty contour, and a single corner gives one zero-length
    // line.
    for (std::size_t i = 0; i < corners.size(); ++i)
        contour->Absorb(std::make_unique<CLineSegment>(corners[i], corners[(i + 1) % corners.size()]));
    return contour;
}

inline std::unique_ptr<CContour> Square(double x, double y, double side)
{
    // With a positive side the corners run counterclockwise from (x, y).
    return Polygon({{x, y, 0}, {x + side, y, 0}, {x + side, y + side, 0}, {x, y + side, 0}});
}

// The macro evaluates actual once into p_, and z is never compared. The do/while(false) wrapper
// makes it a single statement, so it can follow an unbraced if.
#define EXPECT_POINT_NEAR(actual, ex, ey, tolerance)      \
    do {                                                  \
        const CPoint3D p_ = (actual);                     \
        EXPECT_NEAR(p_.x, (ex), (tolerance)) << "x";      \
        EXPECT_NEAR(p_.y, (ey), (tolerance)) << "y";      \
    } while (false)

// A FILE whose bytes the test reads back.
class MemoryFile {
public:
    // m_buffer and m_size are declared before m_file, so they are already initialised when
    // open_memstream is given their addresses.
    MemoryFile() : m_file(open_memstream(&m_buffer, &m_size)) {}
    ~MemoryFile()
    {
        if (m_file)
            std::fclose(m_file);
        // fclose must come first, because closing finalises the buffer; the buffer itself is the
        // caller's to free.
        std::free(m_buffer);
    }
    // A copy would close the same stream and free the same buffer twice.
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    std::FILE* get() const { return m_file; }
    std::string Text()
    {
        // The flush updates m_buffer and m_size to cover everything written so far. Building the
        // string from the size keeps any embedded null bytes.
        std::fflush(m_file);
        return std::string(m_buffer, m_size);
    }

private:
    char* m_buffer = nullptr;
    std::size_t m_size = 0;
    std::FILE* m_file;
};
