#include "ScreenLines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace screen_lines {

namespace {

using Point = std::array<double, 3>;

Point From(const double p[3]) { return {p[0], p[1], p[2]}; }

// The distance of p from the segment a-b.
double DistanceToSegment(const Point& p, const Point& a, const Point& b)
{
    Point ab{}, ap{};
    double length2 = 0, along = 0;
    for (int i = 0; i < 3; ++i) {
        ab[i] = b[i] - a[i];
        ap[i] = p[i] - a[i];
        length2 += ab[i] * ab[i];
        along += ab[i] * ap[i];
    }
    const double t = length2 > 0 ? std::clamp(along / length2, 0.0, 1.0) : 0.0;
    double d2 = 0;
    for (int i = 0; i < 3; ++i) {
        const double d = ap[i] - t * ab[i];
        d2 += d * d;
    }
    return std::sqrt(d2);
}

float* WriteLine(float* out, const Point& from, const Point& to)
{
    for (const Point* p : {&from, &to})
        for (int i = 0; i < 3; ++i)
            *out++ = static_cast<float>((*p)[i]);
    return out;
}

// One run of pieces being merged: its start, its end so far and the joints between.
class Run {
public:
    explicit Run(double tolerance) : m_tolerance(tolerance) { m_joints.reserve(kMostCheckedJoints); }

    bool Open() const { return m_open; }
    void Start(const Point& from, const Point& to)
    {
        m_start = from;
        m_end = to;
        m_joints.clear();
        m_deviation = 0;
        m_beyondChecks = false;
        m_open = true;
    }
    // True when the piece from the run's end to `to` joins the run.
    bool Extend(const Point& to)
    {
        if (!(m_tolerance > 0) || to == m_start)
            return false;
        // Each joint's distance from the new line is at most its distance from the old one and the old end's
        // from the new line, while the old end falls within the new line's length: no joint need be looked at
        // again for a run that goes on nearly straight.
        const double endOff = DistanceToSegment(m_end, m_start, to);
        double deviation = m_deviation + endOff;
        if (!(deviation <= m_tolerance && Forward(to))) {
            if (m_beyondChecks)
                return false;
            deviation = endOff;
            for (const Point& joint : m_joints)
                deviation = std::max(deviation, DistanceToSegment(joint, m_start, to));
            if (!(deviation <= m_tolerance))
                return false;
        }
        m_deviation = deviation;
        Keep(m_end);
        m_end = to;
        return true;
    }
    float* Write(float* out, const LineFilter& mayBeSeen)
    {
        m_open = false;
        if (mayBeSeen && !mayBeSeen(m_start.data(), m_end.data()))
            return out;
        return WriteLine(out, m_start, m_end);
    }
    const Point& End() const { return m_end; }

private:
    // The old end projects onto the new line within its length.
    bool Forward(const Point& to) const
    {
        double along = 0, length2 = 0;
        for (int i = 0; i < 3; ++i) {
            along += (m_end[i] - m_start[i]) * (to[i] - m_start[i]);
            length2 += (to[i] - m_start[i]) * (to[i] - m_start[i]);
        }
        return along >= 0 && along <= length2;
    }
    void Keep(const Point& joint)
    {
        if (m_joints.size() < static_cast<std::size_t>(kMostCheckedJoints))
            m_joints.push_back(joint);
        else
            m_beyondChecks = true;  // only a nearly straight run goes on
    }

    double m_tolerance;
    Point m_start{}, m_end{};
    std::vector<Point> m_joints;
    double m_deviation = 0;     // at most this far from the line of the run, every joint
    bool m_beyondChecks = false;  // joints left unkept: they can no longer be checked one by one
    bool m_open = false;
};

}  // namespace

float* WriteMergedLines(const CPreviewElementList& elements, const std::function<bool(const CPreviewElement&)>& wanted,
                        double pixelsPerUnit, float* out, const LineFilter& mayBeSeen)
{
    const double tolerance = kTolerancePixels / pixelsPerUnit;
    Run run(std::isfinite(tolerance) ? tolerance : 0.0);
    for (const CPreviewElement& element : elements) {
        if (!wanted(element))
            continue;
        const Point from = From(element.start), to = From(element.end);
        if (run.Open() && from == run.End() && run.Extend(to))
            continue;
        if (run.Open())
            out = run.Write(out, mayBeSeen);
        run.Start(from, to);
    }
    if (run.Open())
        out = run.Write(out, mayBeSeen);
    return out;
}

}  // namespace screen_lines
