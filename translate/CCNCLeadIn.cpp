// The lead-in of the tool compensation: where the tool goes down between G41/G42 and the first motion in XY,
// and how that motion reaches the offset path. Going down on the programmed point would put the tool's whole
// radius into the part; going down where a last pass left it and then straight to the next corner would cut
// across the corner between the two passes.

#include "CCNCTranslator.h"

#include "CCharStream.h"
#include "CncReading.h"
#include "OffsetGeometry.h"
#include "PreviewDrawing.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using Point = std::array<double, 2>;
using offset_geometry::ArcTangent;
using offset_geometry::ClearSide;
using offset_geometry::ToTheRight;

// How far a point may come nearer the contour than the tool's offset and still be taken as clear of it: the
// rounding of the program's numbers (a lead-in arc written tangent to a wall in three decimals may cross it by a
// thousandth), an arc's start off its circle by as much as the program puts it there, and, relative to the
// coordinates, the rounding of the offset's own calculation.
constexpr double kProgramRounding = 0.002;
constexpr double kCalculationRounding = 1e-9;
// Two points nearer than this are one place of the tool.
constexpr double kSamePlace = 1e-9;

bool SamePlace(const Point& p, const Point& q)
{
    return std::fabs(p[0] - q[0]) <= kSamePlace * (1.0 + std::fabs(p[0])) &&
           std::fabs(p[1] - q[1]) <= kSamePlace * (1.0 + std::fabs(p[1]));
}

// Where the offset `before`, from its point `from` at the corner, meets `after`: for two lines where they cross
// (one line when they run on in one direction), otherwise the first meeting of the corners' own rule. Two circles
// count as one when their centres and radii differ by no more than `sameCircle`, the rounding of the program's
// numbers.
std::optional<Point> PassMeeting(const OffsetElement& before, const Point& from, const OffsetElement& after,
                                 double sameCircle)
{
    if (before.circle && after.circle) {
        // The same circle again (a circle cut a second time deeper, a contour begun inside an arc): it goes on
        // where the tool stands.
        if (std::hypot(before.point[0] - after.point[0], before.point[1] - after.point[1]) <= sameCircle &&
            std::fabs(before.radius - after.radius) <= sameCircle)
            return before.turn == after.turn ? std::optional<Point>(from) : std::nullopt;
    }
    if (before.circle || after.circle)
        return FirstMeeting(before, from, after);
    const Point& a = before.direction;
    const Point& b = after.direction;
    const double turn = a[0] * b[1] - a[1] * b[0];
    const double gx = after.point[0] - from[0], gy = after.point[1] - from[1];
    if (std::fabs(turn) < kSamePlace) {
        // Straight on, on one line: the offsets meet where the tool stands; turned straight back: never.
        const bool oneLine = std::fabs(gx * a[1] - gy * a[0]) <= kSamePlace * (1.0 + std::hypot(gx, gy));
        return a[0] * b[0] + a[1] * b[1] > 0.0 && oneLine ? std::optional<Point>(from) : std::nullopt;
    }
    const double t = (gx * b[1] - gy * b[0]) / turn;
    return Point{from[0] + t * a[0], from[1] + t * a[1]};
}

}  // namespace

bool CCNCTranslator::ZOnlyStand(Point& stand, bool& across)
{
    stand = m_toolAt;
    across = false;
    if (m_leadIn == LeadIn::OnLastPass)
        return ClearOfContourAhead({{m_toolAt, m_toolAt}}, "where the last pass left the tool");
    if (m_leadIn != LeadIn::FromOutside)
        return true;
    std::optional<Point> start;
    Point square{};
    if (!FirstOffsetStart(start, square))
        return false;
    if (!start)
        return true;
    // G43's lengthening runs from the start to the offset square to the first element: beside the last wall of
    // a closed contour it may come near that wall.
    if (!ClearOfContourAhead({{*start, square}}, "the offset start of the first element"))
        return false;
    stand = *start;
    across = !SamePlace(stand, m_toolAt);
    return true;
}

bool CCNCTranslator::FirstOffsetStart(std::optional<Point>& start, Point& square)
{
    start.reset();
    m_end.x = m_target[0];
    m_end.y = m_target[1];
    const bool found = GetNextCoordinate();
    const bool elementFollows = found && m_compState == 2;
    m_compState = 1;
    if (!found) {
        // The motion may be in the next piece of the job; at the job's end nothing follows to lead into.
        if (m_lookAheadMetTheEnd && !AtEndOfJob())
            return false;
        ClearFailure();
        m_lookAheadMetTheEnd = false;
        return true;
    }
    if (!elementFollows)
        return true;
    SetThetaTC(&m_end, m_next);
    if (m_end.length == 0.0)
        return true;
    // Square to the element's start, and for a line set back along it by G43's lengthening; G43 lengthens
    // straight moves only.
    const double back = m_nextArc ? 0.0 : m_lengthOffset;
    square = {m_end.x + m_sideOffset * m_end.sine, m_end.y - m_sideOffset * m_end.cosine};
    start = Point{square[0] + back * m_end.cosine, square[1] + back * m_end.sine};
    return true;
}

bool CCNCTranslator::ClearOfContourAhead(const std::vector<Way>& ways, const char* what,
                                         const ProgrammedElement* current)
{
    std::vector<ProgrammedElement> contour;
    if (!ReadContourAhead(contour))
        return false;
    if (current)
        contour.push_back(*current);
    return ClearOf(contour, ways, what,
                   ": no lead-in there keeps clear of the part (give a lead-in move away from the contour)");
}

bool CCNCTranslator::ClearOf(const std::vector<ProgrammedElement>& contour, const std::vector<Way>& ways,
                             const char* what, const char* advice)
{
    const double reach = std::fabs(m_sideOffset);
    const Point& from = ways.front().first;
    const double calculation = kCalculationRounding * (1.0 + std::fabs(from[0]) + std::fabs(from[1]) + reach);
    Point low = from, high = from;
    for (const auto& [start, end] : ways) {
        for (int axis = 0; axis < 2; ++axis) {
            low[axis] = std::min({low[axis], start[axis], end[axis]});
            high[axis] = std::max({high[axis], start[axis], end[axis]});
        }
    }
    for (const ProgrammedElement& element : contour) {
        // An element whose box lies farther from the ways' box than the reach is farther from every way: a long
        // contour is measured in full only where it passes near them.
        const auto box = element.Box();
        const double gapX = std::max({box[0][0] - high[0], low[0] - box[1][0], 0.0});
        const double gapY = std::max({box[0][1] - high[1], low[1] - box[1][1], 0.0});
        if (std::max(gapX, gapY) > reach)
            continue;
        const double rounding = std::max(kProgramRounding, element.OffItsCircle()) + calculation;
        for (const auto& [start, end] : ways) {
            const double apart = element.DistanceToWay(start, end);
            if (apart < reach - rounding)
                return Refuse(fmt::format("tool compensation: {} ({:.3f} {:.3f}) comes {:.3f} near the contour, "
                                          "nearer than the tool's {:.3f}{}",
                                          what, from[0], from[1], apart, reach, advice));
        }
    }
    return true;
}

std::vector<CCNCTranslator::Way> CCNCTranslator::WaysAlongLastPass(const Point& corner) const
{
    const OffsetElement& offset = m_passEnd->offset;
    if (!offset.circle)
        return {{m_toolAt, corner}};
    // The short way round the circle, as it is sent, judged at close points of it: a chord between them would
    // come nearer the arc than its offset by its sagitta.
    constexpr int kPoints = 64;
    const double from = std::atan2(m_toolAt[1] - offset.point[1], m_toolAt[0] - offset.point[0]);
    const double turn =
        std::remainder(std::atan2(corner[1] - offset.point[1], corner[0] - offset.point[0]) - from, 2.0 * std::numbers::pi);
    std::vector<Way> ways;
    for (int k = 0; k <= kPoints; ++k) {
        const double angle = from + turn * k / kPoints;
        const Point p{offset.point[0] + offset.radius * std::cos(angle), offset.point[1] + offset.radius * std::sin(angle)};
        ways.push_back({p, p});
    }
    return ways;
}

bool CCNCTranslator::ReadContourAhead(std::vector<ProgrammedElement>& contour, bool throughG41G42,
                                      std::vector<ContourAheadStore::LineStart>* lines)
{
    int g41g42ToPass = throughG41G42 ? 1 : 0;
    CCharStream& in = *m_stream;
    const long resume = in.Tell();
    const bool lineCut = m_lineCut;
    LookAheadModes modes{m_incremental != 0, m_multiQuadrant != 0, m_modal};
    Point at{m_target[0], m_target[1]};
    bool ended = false;
    std::string line;
    CncWords parsed;
    while (!ended && !in.AtEnd()) {
        ++m_contourLinesRead;
        if (lines)
            lines->push_back({in.Tell(), at, modes.incremental, modes.multiQuadrant, modes.modal, contour.size(),
                              throughG41G42 && g41g42ToPass < 1});
        const long lineStart = in.Tell();
        int code = -2;
        const CncWords* read = &parsed;
        const KeptLine* kept = Kept(lineStart);
        if (kept && (kept->code != -1 || kept->readAs == modes.modal)) {
            // Read already, for the same command.
            in.Seek(kept->end);
            code = kept->code == -1 ? modes.modal : kept->code;
            read = &kept->words;
        } else {
            bool continues = false;
            if (!GetCommand(code)) {
                ClearFailure();  // a line the contour cannot go past ends it; it fails by itself when it runs
                if (code != -1 || modes.modal == -2) {
                    ended = !in.AtEnd();
                    break;
                }
                code = modes.modal;
                continues = true;
            }
            if (!IsCncMotion(code)) {
                SkipRestOfLine();
                KeepLine(lineStart, in.Tell(), code, -2, CncWords{}, true);
            } else {
                const bool readable = ReadRestOfLine(line);
                if (m_lineCut)
                    break;
                if (!readable || !parsed.Parse(CncCommandName(code), CncLettersOf(code), line)) {
                    ended = true;
                    break;
                }
                KeepLine(lineStart, in.Tell(), continues ? -1 : code, code, parsed, true);
            }
        }
        if (!IsCncMotion(code)) {
            modes.Follow(code);
            ended = code == 40 || code == 102 || ((code == 41 || code == 42) && g41g42ToPass-- == 0);
            continue;
        }
        const CncWords& words = *read;
        if (IsCncModalMotion(code))
            modes.modal = code;
        Point end = at, centre = at;
        double value = 0.0;
        for (int axis = 0; axis < 2; ++axis) {
            if (words.Get(axis == 0 ? 'X' : 'Y', value))
                end[axis] = modes.incremental ? at[axis] + value : value;
            if (words.Get(axis == 0 ? 'I' : 'J', value))
                centre[axis] = !modes.multiQuadrant || modes.incremental ? at[axis] + value : value;
        }
        if (code == 2 || code == 3)
            contour.push_back(ProgrammedElement::Arc(at, end, centre, code == 2 ? -1 : 1));
        else if (end != at)
            contour.push_back(ProgrammedElement::Line(at, end));
        at = end;
    }
    const bool metTheEnd = !ended && in.AtEnd();
    in.Seek(resume);
    m_lineCut = lineCut;
    if (metTheEnd && !AtEndOfJob()) {
        m_lookAheadMetTheEnd = true;
        return false;
    }
    return true;
}

bool CCNCTranslator::CornerFromLastPass(const OffsetElement& next, const ProgrammedElement& motion,
                                        std::optional<Point>& corner)
{
    corner.reset();
    m_turnRound.reset();
    if (m_leadIn != LeadIn::OnLastPass || !m_passEnd)
        return true;
    // G41/G42 again without G40, where the last pass turned straight back into this motion: the tool stands 3r
    // short of or beyond the turn, as with compensation kept on, and goes on from there.
    if (!m_passEnd->ended && m_turnedBack)
        return true;
    if (m_passEnd->ended && RoundTheOutside(next))
        return TurnRoundTheCorner(next, motion, corner);
    const double scale = 1.0 + std::fabs(m_passEnd->offset.point[0]) + std::fabs(m_passEnd->offset.point[1]) +
                         m_passEnd->offset.radius;
    const double sameCircle = std::max(kSamePlace * scale, ArcRadiusTolerance(m_passEnd->offset.radius));
    const auto met = PassMeeting(m_passEnd->offset, m_passEnd->cornerOffset, next, sameCircle);
    if (!met)
        return Refuse("tool compensation: the offset the last pass ended on does not meet the offset of the first "
                      "element; the tool cannot go on from where it stands without cutting across the corner");
    if (SamePlace(*met, m_toolAt))
        return true;
    // Back along a line the last pass lengthened past the corner (G43), or on to where the offsets meet.
    if (!ClearOfContourAhead(WaysAlongLastPass(*met), "the way round the corner from where the last pass left the tool",
                             &motion))
        return false;
    corner = *met;
    return true;
}

bool CCNCTranslator::RoundTheOutside(const OffsetElement& next) const
{
    const Point& at = m_passEnd->corner;
    const OffsetElement& last = m_passEnd->offset;
    const Point before = last.circle ? ArcTangent(last.point, at, last.turn) : last.direction;
    const Point after = next.circle ? ArcTangent(next.point, at, next.turn) : next.direction;
    const double cross = before[0] * after[1] - before[1] * after[0];
    const double dot = before[0] * after[0] + before[1] * after[1];
    // Turned straight back, or towards the side the tool is offset from: the tool is on the outside of the turn.
    if (std::fabs(cross) < kSamePlace)
        return dot < 0.0;
    return (cross > 0.0) == (m_sideOffset > 0.0);
}

bool CCNCTranslator::TurnRoundTheCorner(const OffsetElement& next, const ProgrammedElement& motion,
                                        std::optional<Point>& corner)
{
    const Point& at = m_passEnd->corner;
    const Point after = next.circle ? ArcTangent(next.point, at, next.turn) : next.direction;
    const Point from = m_passEnd->cornerOffset;
    const Point to = ToTheRight(at, after, m_sideOffset);
    const double radius = std::fabs(m_sideOffset);
    const int turn = m_sideOffset > 0.0 ? 1 : -1;
    const double start = std::atan2(from[1] - at[1], from[0] - at[0]);
    // Half a turn at most, round the outside: a sweep a hair below 0 is the rounding of a corner that hardly
    // turns, one near minus half a turn a path that turns straight back.
    double sweep = std::remainder(turn * (std::atan2(to[1] - at[1], to[0] - at[0]) - start), 2.0 * std::numbers::pi);
    if (sweep < 0.0)
        sweep = sweep < -std::numbers::pi / 2 ? sweep + 2.0 * std::numbers::pi : 0.0;
    // Judged at close points of the arc, and on the way back along the last pass to it where G43 lengthened
    // that pass.
    constexpr int kPoints = 64;
    const bool back = !SamePlace(m_toolAt, from);
    std::vector<Way> ways = back ? WaysAlongLastPass(from) : std::vector<Way>{};
    for (int k = 0; k <= kPoints; ++k) {
        const double angle = start + turn * sweep * k / kPoints;
        const Point p{at[0] + radius * std::cos(angle), at[1] + radius * std::sin(angle)};
        ways.push_back({p, p});
    }
    if (!ClearOfContourAhead(ways, "the way round the corner from where the last pass left the tool", &motion))
        return false;
    m_turnRound = TurnRound{back ? std::optional<Point>(from) : std::nullopt, at, radius, start * kDegreesPerRadian,
                            turn * sweep * kDegreesPerRadian};
    corner = to;
    return true;
}

void CCNCTranslator::RememberLineEnd(const Point& from, const Point& to)
{
    const double dx = to[0] - from[0], dy = to[1] - from[1];
    const double length = std::hypot(dx, dy);
    if (length == 0.0)
        return;
    const Point direction{dx / length, dy / length};
    const Point cornerOffset = ToTheRight(to, direction, m_sideOffset);
    if (m_lengthOffset != 0.0)
        m_cutSoFar.push_back(ProgrammedElement::Line(from, to));
    m_passEnd = PassEnd{OffsetElement::Line(cornerOffset, direction, ClearSide(m_sideOffset)), to, cornerOffset,
                        m_sideOffset};
}

void CCNCTranslator::RememberArcEnd(const Point& centre, const Point& end, int direction, double offsetRadius)
{
    const Point cornerOffset = ToTheRight(end, ArcTangent(centre, end, direction), m_sideOffset);
    if (m_lengthOffset != 0.0)
        m_cutSoFar.push_back(ProgrammedElement::Arc({m_last[0], m_last[1]}, end, centre, direction));
    m_passEnd = PassEnd{OffsetElement::Circle(centre, offsetRadius, direction, ClearSide(direction * m_sideOffset)),
                        end, cornerOffset, m_sideOffset};
}

void CCNCTranslator::LeftForProgrammedPoint(const Point& at)
{
    m_toolAt = at;
    m_passEnd.reset();
    m_turnedBack.reset();
}
