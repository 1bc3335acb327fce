/*
 * Turns polyline bulges and circles into the line and arc elements of contours, and cuts separated
 * name lists into trimmed entries. A bulge segment takes its sweep from the bulge, and its radius
 * and centre from the chord and the chord's direction as LineAngle gives it. It is dropped when
 * shorter than kShortestSegment. Every arc made here, each half of a circle included, carries the
 * flags DrawingArcFlags gives, with the rapid bit set.
 */
#include "DrawingGeometry.h"

#include "CArcSegment.h"
#include "CContour.h"
#include "CLineSegment.h"
#include "Cp1252Text.h"
#include "GeomFlags.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kStraightBulge = 0.0001;
constexpr double kCounterClockwiseBulge = 1e-15;
constexpr double kVerticalTolerance = 1e-6;
constexpr std::size_t kLongestListEntry = 510;

}  // namespace

double LineAngle(double x1, double y1, double x2, double y2)
{
    // Points closer than 1e-6 in x count as a vertical line, so the division below never runs on a
    // near-zero run.
    if (std::fabs(x1 - x2) < kVerticalTolerance)
        return y2 > y1 ? kPi / 2 : -kPi / 2;
    double angle = std::atan((y2 - y1) / (x2 - x1));
    // atan alone gives only (−π/2, π/2), so a leftward chord gets π added: (0,0) to (−1,0) gives 0
    // + π = π, and results lie in (−π/2, 3π/2).
    return x2 < x1 ? angle + kPi : angle;
}

std::uint8_t DrawingArcFlags(bool counterClockwise)
{
    return static_cast<std::uint8_t>((counterClockwise ? GeomFlags::kCounterClockwise : 0) | GeomFlags::kRapid);
}

std::unique_ptr<CGeomElement> MakeBulgeSegment(double bulge, const CPoint3D& p0, const CPoint3D& p1)
{
    const CPoint3D start{p0.x, p0.y, 0.0};
    const CPoint3D end{p1.x, p1.y, 0.0};
    // The test is written negated so that a NaN bulge also takes the straight path.
    if (!(std::fabs(bulge) >= kStraightBulge)) {
        if (!(DistanceXY(start, end) > kShortestSegment))
            return nullptr;
        return std::make_unique<CLineSegment>(start, end);
    }
    // Worked case: bulge 1 from (0,0) to (2,0) gives a sweep of 4·atan 1 = π, alpha (π − π)/2 = 0,
    // radius 1 / cos 0 = 1 and direction 0, so the centre is (1,0).
    double sweep = CArcSegment::NormaliseAngle(4.0 * std::atan(bulge));
    double chord = DistanceXY(start, end);
    double alpha = (kPi - sweep) / 2.0;
    // alpha is the angle between the chord and the radius to the start, so half the chord over its
    // cosine gives the radius.
    double radius = (chord / 2.0) / std::cos(alpha);
    double direction = LineAngle(start.x, start.y, end.x, end.y);
    CPoint3D centre{start.x + radius * std::cos(direction + alpha), start.y + radius * std::sin(direction + alpha),
                    0.0};
    auto arc = std::make_unique<CArcSegment>();
    // Here |bulge| is at least 0.0001, so a positive bulge is counterclockwise and a negative one
    // clockwise.
    arc->SetArcFromPoints(centre, radius, start, end, DrawingArcFlags(bulge >= kCounterClockwiseBulge), 0);
    if (!(arc->Length() >= kShortestSegment))
        return nullptr;
    return arc;
}

std::unique_ptr<CContour> MakeCircleContour(const CPoint3D& centre, double radius)
{
    if (!(radius >= kShortestSegment))
        return nullptr;
    auto contour = std::make_unique<CContour>();
    for (int half = 0; half < 2; ++half) {
        auto arc = std::make_unique<CArcSegment>();
        // Half 0 runs from 0 to π and half 1 from π to 2π, so the contour starts and ends at
        // (centre.x + radius, centre.y).
        arc->SetArc({centre.x, centre.y, 0.0}, radius, half * kPi, (half + 1) * kPi, DrawingArcFlags(true), 0);
        contour->Absorb(std::move(arc));
    }
    return contour;
}

void SplitList(std::string_view text, std::vector<std::string>& list, char separator)
{
    list.clear();
    for (;;) {
        std::size_t cut = text.find(separator);
        // The piece is cut to 510 characters before it is trimmed, so blanks at its start are
        // still trimmed. With no separator left, substr(0, npos) takes the rest of the text.
        std::string_view piece = TrimBlanks(text.substr(0, cut).substr(0, kLongestListEntry));
        if (!piece.empty())
            list.emplace_back(piece);
        if (cut == std::string_view::npos)
            return;
        // This skips the separator. A trailing separator leaves empty text, whose empty piece is
        // dropped; find then reports npos and the loop ends.
        text.remove_prefix(cut + 1);
    }
}
