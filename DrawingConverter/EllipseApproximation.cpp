/*
 * Approximates an ellipse or elliptical arc by a chain of circular arcs through points of the true
 * ellipse. ApproximateEllipse normalises the parameter range and derives the axes a and b and the
 * rotation from the major-axis vector and the ratio; nearly equal axes become a plain circle or
 * arc. Otherwise the first-quadrant points, built about the origin with the major axis along x,
 * are mirrored by Ring into a closed ring. Each two steps of the ring become one arc, clipped to
 * the range by AddEllipsePiece; AppendToChain gathers the arcs into chains and SingleChain links
 * them. Rotation and then translation come last, since every point up to then lies in that local
 * frame.
 */
#include "EllipseApproximation.h"

#include "CArcSegment.h"
#include "CContour.h"
#include "CContourList.h"
#include "CLineSegment.h"
#include "Chainor.h"
#include "DrawingGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kShortestAxis = 0.0001;
constexpr double kCircularAxes = 0.0001;
constexpr double kWholeTolerance = 1e-6;
constexpr double kLinkTolerance = 0.0001;
constexpr double kChainTolerance = 0.0001;
constexpr double kShortestArcChord = 0.001;
// Quadrant points per drawing unit of the larger axis.
constexpr double kPointsPerUnit = 6.0;
// Gaps longer than this get extra points.
constexpr double kLongestGap = 1.0;
// Extra points span 95% of the angle between their neighbours, so the last of them stays short of
// the next quadrant point.
constexpr double kGapFill = 0.95;

double ClampedAcos(double value)
{
    // Rounding can push x/a just past ±1, and clamping keeps acos from returning NaN.
    return std::acos(std::clamp(value, -1.0, 1.0));
}

// The parameter of a point of the local ellipse, in [0, 2π).
double ParameterOf(const CPoint3D& p, double a)
{
    // acos of x/a gives the parameter in [0, π], and a point below the axis gets its negative: (0,
    // −b) gives −π/2, normalised to 3π/2.
    double phi = ClampedAcos(p.x / a);
    if (p.y < 0.0)
        phi = -phi;
    return NormaliseEllipseParameter(phi);
}

CPoint3D PointAt(double a, double b, double parameter)
{
    return {a * std::cos(parameter), b * std::sin(parameter), 0.0};
}

std::unique_ptr<CGeomElement> PieceThrough(const CPoint3D& p1, const CPoint3D& p2, const CPoint3D& p3)
{
    // A chord of 0.001 or less, or three points that SetArcThrough refuses, gives a straight line
    // from p1 to p3.
    if (DistanceXY(p1, p3) > kShortestArcChord) {
        auto arc = std::make_unique<CArcSegment>();
        if (arc->SetArcThrough(p1, p2, p3))
            return arc;
    }
    return std::make_unique<CLineSegment>(p1, p3);
}

// The whole ellipse as a ring of 4N points counterclockwise from the major vertex, from the first quadrant's.
std::vector<CPoint3D> Ring(const std::vector<CPoint3D>& quadrant)
{
    // Needs at least two points. The ring holds (n+1) + n + n + (n−1) = 4n points. For n = 2 the
    // eight points are: the first quadrant's three, two mirrored in x in reverse order, two
    // negated, and one mirrored in y. The start is left out so the ring does not repeat it.
    const std::size_t n = quadrant.size() - 1;
    std::vector<CPoint3D> ring;
    ring.reserve(4 * n);
    for (std::size_t k = 0; k <= n; ++k)
        ring.push_back(quadrant[k]);
    for (std::size_t k = 1; k <= n; ++k)
        ring.push_back({-quadrant[n - k].x, quadrant[n - k].y, 0.0});
    for (std::size_t k = 1; k <= n; ++k)
        ring.push_back({-quadrant[k].x, -quadrant[k].y, 0.0});
    for (std::size_t k = 1; k < n; ++k)
        ring.push_back({quadrant[n - k].x, -quadrant[n - k].y, 0.0});
    return ring;
}

// The range of an elliptical arc: [s, e], or [s, 2π] and [0, e] when it runs through parameter 0.
struct ParameterRange {
    double s = 0.0;
    double e = kTwoPi;
    // While whole is set the range bounds are ignored and every piece is kept.
    bool whole = true;
};

// Appends the part of the piece from p1 through p2 to p3 (parameters u1 < u3) that lies in the range.
void AddEllipsePiece(const ParameterRange& range, double a, double b, std::vector<std::unique_ptr<CContour>>& chains,
                     const CPoint3D& p1, const CPoint3D& p2, const CPoint3D& p3)
{
    if (range.whole) {
        AppendToChain(chains, PieceThrough(p1, p2, p3));
        return;
    }
    double u1 = ParameterOf(p1, a);
    double u3 = ParameterOf(p3, a);
    // Only the piece through parameter 0 ends at a smaller parameter than it starts, for example
    // u1 near 2π and u3 near 0. Adding 2π restores u1 < u3.
    if (u3 <= u1)
        u3 += kTwoPi;  // the piece through parameter 0
    // The range on the unrolled parameter line, one turn either side, so that the piece through parameter 0
    // and a range through it find each other. Ascending, so a piece holding E and then S gives its two parts
    // in travel order.
    const double e = range.e >= range.s ? range.e : range.e + kTwoPi;
    for (int turn = -1; turn <= 1; ++turn) {
        // Intersects the piece [u1, u3] with the range shifted by this turn; an empty or inverted
        // overlap is skipped.
        double v1 = std::max(u1, range.s + turn * kTwoPi);
        double v2 = std::min(u3, e + turn * kTwoPi);
        if (!(v2 > v1))
            continue;
        // An end that was not clipped keeps the exact ring point, so neighbouring pieces still
        // meet.
        CPoint3D start = v1 > u1 ? PointAt(a, b, v1) : p1;
        CPoint3D end = v2 < u3 ? PointAt(a, b, v2) : p3;
        if (DistanceXY(start, end) < kShortestSegment)
            continue;  // S or E on the piece's end: nothing of it is in the range
        // An unclipped piece keeps its own middle ring point.
        if (v1 == u1 && v2 == u3) {
            AppendToChain(chains, PieceThrough(p1, p2, p3));
            continue;
        }
        // A clipped part runs through the ellipse point at the middle of its parameter span.
        AppendToChain(chains, PieceThrough(start, PointAt(a, b, (v1 + v2) / 2.0), end));
    }
}

// Links the chains; the one contour they make, or null.
std::unique_ptr<CContour> SingleChain(std::vector<std::unique_ptr<CContour>>& chains)
{
    CContourList list;
    list.AddList(chains);
    // The chains are linked with a tolerance of 0.0001. Any result other than exactly one contour,
    // including none, gives null.
    LinkContours(&list, kLinkTolerance, 0);
    if (list.Count() != 1)
        return nullptr;
    return list.RemoveHead();
}

std::unique_ptr<CContour> CircularEllipse(const EllipseInput& ellipse, double radius, double rotation,
                                          const ParameterRange& range)
{
    const CPoint3D centre{ellipse.cx, ellipse.cy, 0.0};
    // A whole near-circle becomes MakeCircleContour's two halves, which are null for a radius
    // under kShortestSegment.
    if (range.whole)
        return MakeCircleContour(centre, radius);
    auto arc = std::make_unique<CArcSegment>();
    // On a circle the parameter is the angle, so the rotation is added to both ends of the range.
    arc->SetArc(centre, radius, rotation + range.s, rotation + range.e, DrawingArcFlags(true), 0);
    auto contour = std::make_unique<CContour>();
    contour->Absorb(std::move(arc));
    return contour;
}

}  // namespace

double NormaliseEllipseParameter(double value)
{
    // NaN and both infinities give 0.
    if (std::isnan(value))
        return 0.0;
    if (!std::isfinite(value))
        return 0.0;
    if (value < 0.0) {
        // fmod keeps the sign, so a negative remainder gets 2π added: −π/2 gives 3π/2. A whole
        // negative turn leaves −0, which is not below 0 and becomes 0.
        value = std::fmod(value, kTwoPi);
        return value < 0.0 ? value + kTwoPi : 0.0;
    }
    // Above 2π, a whole number of turns gives 2π rather than 0, so an end of 4π still reads as the
    // end of a full turn. A value of exactly 2π is kept as it is.
    if (value > kTwoPi) {
        value = std::fmod(value, kTwoPi);
        return value == 0.0 ? kTwoPi : value;
    }
    return value;
}

double DistanceSquared2D(const CPoint3D& p, const CPoint3D& q)
{
    return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
}

std::vector<CPoint3D> EllipseQuadrantPoints(double a, double b)
{
    // Example a = 3, b = 1: 6 · 3 = 18 quadrant steps. A NaN count fails the test below and is
    // refused too.
    double count = std::floor(kPointsPerUnit * std::max(a, b));
    if (!(count <= kMostEllipsePoints))
        return {};
    int n = static_cast<int>(count);
    // n is made even and at least 2, so the axis vertices sit at even ring indices 0, n, 2n and
    // 3n, each the middle point of a piece.
    if (n % 2 != 0)
        ++n;
    n = std::max(n, 2);
    std::vector<CPoint3D> corners;
    corners.reserve(static_cast<std::size_t>(n) + 1);
    corners.push_back({a, 0.0, 0.0});
    // This is nonzero because ApproximateEllipse sends axes closer than 0.0001 to CircularEllipse
    // instead.
    const double axes = b * b - a * a;
    for (int i = 1; i < n; ++i) {
        double t = static_cast<double>(i) / n;
        // Curvature is interpolated linearly from a/b² at (a, 0) to b/a² at (0, b). w =
        // (ab/κ)^(2/3) equals a²sin²t + b²cos²t at the point of that curvature, so (w − a²)/(b² −
        // a²) is cos²t and (w − b²)/(b² − a²) is sin²t; fabs keeps rounding from going negative.
        // At t = 0, κ = a/b² gives w = b² and the point (a, 0).
        double curvature = (1.0 - t) * a / (b * b) + t * b / (a * a);
        double w = std::pow(a * b / curvature, 2.0 / 3.0);
        corners.push_back({a * std::sqrt(std::fabs((w - a * a) / axes)), b * std::sqrt(std::fabs((w - b * b) / axes)),
                           0.0});
    }
    corners.push_back({0.0, b, 0.0});

    std::vector<CPoint3D> points{corners.front()};
    for (std::size_t i = 1; i < corners.size(); ++i) {
        const CPoint3D& p = corners[i - 1];
        const CPoint3D& q = corners[i];
        double gap = std::sqrt(DistanceSquared2D(p, q));
        // A gap under 2 gets no extra points: extra is floor(gap) rounded down to even, so a gap
        // of 3.7 gets 2 points and a gap of 1.5 gets 0.
        if (gap > kLongestGap) {
            double extra = std::floor(gap);
            if (std::fmod(extra, 2.0) != 0.0)
                extra -= 1.0;
            // The points are refused rather than grow past four times kMostEllipsePoints.
            if (points.size() + extra > 4 * kMostEllipsePoints)
                return {};
            if (extra > 0) {
                double phiP = ClampedAcos(p.x / a);
                double phiQ = ClampedAcos(q.x / a);
                double step = kGapFill * std::fabs(phiQ - phiP) / extra;
                for (int j = 1; j <= static_cast<int>(extra); ++j)
                    points.push_back({a * std::cos(phiP + j * step), b * std::sin(phiP + j * step), 0.0});
            }
        }
        points.push_back(q);
    }
    return points;
}

void AppendToChain(std::vector<std::unique_ptr<CContour>>& chains, std::unique_ptr<CGeomElement> element)
{
    if (!element)
        return;
    // An element joins the last chain only when it starts within 0.0001 of that chain's end;
    // otherwise it starts a new chain.
    if (!chains.empty() && SamePoint(element->StartPoint(), chains.back()->EndPoint(), kChainTolerance)) {
        chains.back()->Absorb(std::move(element));
        return;
    }
    auto contour = std::make_unique<CContour>();
    contour->Absorb(std::move(element));
    chains.push_back(std::move(contour));
}

std::unique_ptr<CContour> ApproximateEllipse(const EllipseInput& ellipse)
{
    ParameterRange range;
    range.s = NormaliseEllipseParameter(ellipse.startParam);
    range.e = NormaliseEllipseParameter(ellipse.endParam);
    // The range is whole only when the start is within 1e-6 of 0 and the end is within 1e-6 of 2π.
    range.whole = !(std::fabs(range.s) > kWholeTolerance || std::fabs(range.e - kTwoPi) > kWholeTolerance);

    const CPoint3D centre{ellipse.cx, ellipse.cy, 0.0};
    // a is the length of the major-axis vector, and b follows from the ratio, so a ratio of 0
    // gives b = 0 and the ellipse is refused.
    const double a = std::sqrt(DistanceSquared2D(centre, {ellipse.cx + ellipse.mx, ellipse.cy + ellipse.my, 0.0}));
    const double b = a * ellipse.ratio;
    if (!(a >= kShortestAxis) || !(b >= kShortestAxis) || !std::isfinite(a) || !std::isfinite(b))
        return nullptr;
    // This is the major axis's angle: acos(mx/a) in [0, π], negated when the axis points below the
    // centre. mx = 0, my = −2 gives −π/2, normalised to 3π/2.
    double rotation = ClampedAcos(ellipse.mx / a);
    if (ellipse.cy + ellipse.my < ellipse.cy)
        rotation = -rotation;
    rotation = NormaliseEllipseParameter(rotation);
    if (std::fabs(a - b) < kCircularAxes)
        return CircularEllipse(ellipse, a, rotation, range);

    std::vector<CPoint3D> quadrant = EllipseQuadrantPoints(a, b);
    // There are fewer than three points only when EllipseQuadrantPoints refused, since otherwise
    // it returns at least three.
    if (quadrant.size() < 3)
        return nullptr;
    std::vector<CPoint3D> ring = Ring(quadrant);
    std::vector<std::unique_ptr<CContour>> chains;
    // Piece i runs from ring[2i − 1] through ring[2i] to ring[2i + 1], and piece 0 starts at the
    // last ring point. For 8 points the pieces are (7,0,1), (1,2,3), (3,4,5) and (5,6,7), which
    // close the ring.
    const std::size_t pieces = ring.size() / 2;
    for (std::size_t i = 0; i < pieces; ++i) {
        const CPoint3D& p1 = ring[(2 * i + ring.size() - 1) % ring.size()];
        AddEllipsePiece(range, a, b, chains, p1, ring[2 * i], ring[2 * i + 1]);
    }
    std::unique_ptr<CContour> contour = SingleChain(chains);
    if (!contour)
        return nullptr;
    // The contour was built about the origin with the major axis along x, so it is rotated about
    // the origin first and then moved to the centre.
    contour->RotateByAngle(rotation, 0.0, 0.0);
    contour->Translate(ellipse.cx, ellipse.cy, 0.0);
    return contour;
}
