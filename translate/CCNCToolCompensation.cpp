// The tool compensation of the G&M code translator: G41/G42 offset the path by half the tool's value to the
// left or right of the direction of travel, G43 lengthens the first and last straight move of the path. Each
// compensated motion looks ahead to the next motion that changes X or Y and goes to the point where the two
// offset lines meet, so that corners are cut on the offset path.

#include "CCNCTranslator.h"

#include "CCharStream.h"
#include "CncReading.h"

#include "OffsetGeometry.h"
#include "OffsetMeeting.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kParallel = 1e-05;
constexpr double kFullTurn = 6.2831753072;
constexpr double kReversal = 0.001;
constexpr double kVertical = 0.0001;
// How far, relative to the coordinates, a move's offset may run backwards and still be a move of length 0.
constexpr double kRounding = 1e-9;
// What a move that fails at a straight-back turn advises.
constexpr const char* kTurnAdvice = " (give G40 between the passes: the tool then goes round the turn on its radius)";

using Point = offset_geometry::Point;
using offset_geometry::ArcTangent;
using offset_geometry::ClearSide;
using offset_geometry::ToTheRight;

}  // namespace

bool CCNCTranslator::DoToolComp(int side)
{
    double value = GetToolComp(m_currentTool);
    if (!m_toolCompOverride) {
        double extra = 0.0;
        if (GetParameterFloatItem('I', extra))
            value += extra;
    }
    if (value < 0.0) {
        value = -value;
        side = -side;
    }
    m_compValue = value;
    m_start.x = m_target[0];
    m_start.y = m_target[1];
    m_compState = 1;
    m_sideOffset = value * (side > 0 ? 0.5 : -0.5);
    m_lengthOffset = m_lengthFlag ? value * -0.5 : 0.0;
    m_cutSoFar.clear();
    // The tool stays where it stands: on the offset a last pass of the same side left it at the end of (a
    // contour cut again deeper, with or without G40 between), or elsewhere, outside any compensated path.
    const bool onLastPass = m_passEnd && m_passEnd->sideOffset == m_sideOffset &&
                            m_passEnd->corner == std::array<double, 2>{m_target[0], m_target[1]};
    m_leadIn = onLastPass ? LeadIn::OnLastPass : LeadIn::FromOutside;
    if (!onLastPass)
        m_turnedBack.reset();
    return true;
}

bool CCNCTranslator::DoG40()
{
    m_compValue = 0.0;
    m_sideOffset = 0.0;
    m_lengthOffset = 0.0;
    m_compState = 0;
    m_lengthFlag = false;
    m_cutSoFar.clear();
    m_leadIn = LeadIn::None;
    m_turnedBack.reset();
    if (m_passEnd)
        m_passEnd->ended = true;
    return true;
}

bool CCNCTranslator::DoG43()
{
    m_lengthFlag = true;
    return true;
}

// ---- segment geometry ----

void CCNCTranslator::SetThetaTC(TCPOINT* p, const TCPOINT& q)
{
    const double dx = q.x - p->x;
    const double dy = q.y - p->y;
    p->length = std::sqrt(dx * dx + dy * dy);
    if (p->length != 0.0) {
        p->theta = std::atan2(dy, dx);
        p->sine = dy / p->length;
        p->cosine = dx / p->length;
    } else {
        p->theta = p->sine = p->cosine = 0.0;
    }
}

void CCNCTranslator::StartPoint(const TCPOINT* p, double* x, double* y) const
{
    const double r = m_sideOffset, l = m_lengthOffset;
    *x = p->x + r * p->sine + l * p->cosine;
    *y = p->y - r * p->cosine + l * p->sine;
}

void CCNCTranslator::EndPoint(const TCPOINT* p, double* x, double* y) const
{
    const double r = m_sideOffset, l = m_lengthOffset;
    *x = p->x + p->length * p->cosine + r * p->sine - l * p->cosine;
    *y = p->y + p->length * p->sine - r * p->cosine - l * p->sine;
}

void CCNCTranslator::EvaluatePoint(const TCPOINT* p, double t, double* x, double* y) const
{
    *x = p->x + t * p->cosine + m_sideOffset * p->sine;
    *y = p->y + t * p->sine - m_sideOffset * p->cosine;
}

double CCNCTranslator::FindEnd(const TCPOINT* a, const TCPOINT* b) const
{
    const double r = m_sideOffset;
    const double larger = std::max(a->theta, b->theta);
    const double smaller = std::min(a->theta, b->theta);
    const double d = larger - smaller;
    if (d < kParallel || d > kFullTurn)
        return a->length;
    if (std::fabs(d - std::numbers::pi) < kReversal) {
        // The path turns back on itself: the offset lines never meet, so the move ends 3r short or beyond.
        if (smaller < -std::numbers::pi / 2 && larger > std::numbers::pi / 2)
            return a->theta == larger ? a->length - 3 * r : a->length + 3 * r;
        const double t = a->theta < 0.0 ? a->theta + std::numbers::pi : a->theta - std::numbers::pi;
        return t <= b->theta ? a->length - 3 * r : a->length + 3 * r;
    }
    if (std::fabs(b->cosine) >= kVertical) {
        const double k = b->sine / b->cosine;
        return ((a->y - b->y) - ((a->sine - b->sine) * r + (a->x - b->x)) * k - (a->cosine - b->cosine) * r) /
               (k * a->cosine - a->sine);
    }
    if (a->cosine == 0.0)
        return a->length;
    return -((a->sine - b->sine) * r + (a->x - b->x)) / a->cosine;
}

bool CCNCTranslator::TurnsStraightBack(const TCPOINT& a, const TCPOINT& b) const
{
    return std::fabs(std::fabs(a.theta - b.theta) - std::numbers::pi) < kReversal;
}

// ---- look-ahead ----

bool CCNCTranslator::GetNextCoordinate()
{
    CCharStream& in = *m_stream;
    const long resume = in.Tell();
    LookAheadModes modes{m_incremental != 0, m_multiQuadrant != 0, m_modal};
    m_nextArc.reset();
    bool found = false;
    std::string refusal = "no motion follows it (G40 ends the compensation)";
    std::string line;
    CncWords parsed;
    while (!found && !in.AtEnd()) {
        int code = -2;
        const CncWords* words = &parsed;
        const long lineStart = in.Tell();
        const KeptLine* kept = Kept(lineStart);
        if (kept && (kept->contourAhead || kept->code != -1 || kept->readAs == modes.modal)) {
            // Read already.
            in.Seek(kept->end);
            code = kept->code == -1 ? modes.modal : kept->code;
            words = &kept->words;
        } else {
            parsed.Clear();
            bool continues = false;
            if (!GetCommand(code)) {
                if (!LastFailure().empty())
                    refusal = fmt::format("the line after it cannot be read ({})", LastFailure());
                ClearFailure();  // the reason is the look-ahead's, given below
                if (code != -1 || modes.modal == -2)
                    break;
                code = modes.modal;
                continues = true;
            }
            if (!IsCncMotion(code)) {
                SkipRestOfLine();
            } else {
                const bool readable = ReadRestOfLine(line);
                if (m_lineCut)
                    break;  // the motion's last words are in the next piece
                if (!readable || !parsed.Parse(CncCommandName(code), CncLettersOf(code), line)) {
                    refusal = fmt::format("the motion after it cannot be read ({})", parsed.Refusal());
                    break;
                }
                KeepLine(lineStart, in.Tell(), continues ? -1 : code, code, parsed, false);
            }
        }
        if (!IsCncMotion(code)) {
            modes.Follow(code);  // the modes a later motion runs under
            // G18 and G19 fail under G41/G42: the path ends before them as before G40.
            if (code == 40 || code == 102 || code == 18 || code == 19)
                m_compState = 3, found = true;
            continue;
        }
        double depth = 0.0;
        if (code == 72 || code == 73 || ((code == 2 || code == 3) && m_plane != 2 && words->Get('Z', depth))) {
            // An arc outside XY fails under G41/G42: the path ends before it as before G40.
            m_compState = 3, found = true;
            continue;
        }
        if (IsCncModalMotion(code))
            modes.modal = code;
        if (code == 2 || code == 3) {
            PreviewArc(code == 2 ? -1 : 1, *words, modes);
            found = true;
        } else {
            found = PreviewMove(*words, modes) == 0;
        }
    }
    m_lookAheadMetTheEnd = !found && in.AtEnd();
    in.Seek(resume);
    if (!found)
        Refuse("tool compensation: " + refusal);
    return found;
}

void CCNCTranslator::KeepLine(long start, long end, int code, int readAs, const CncWords& words, bool contourAhead)
{
    // Enough for the paths of a job; the look-ahead reads a longer one's lines again past them.
    constexpr std::size_t kMostKept = 1 << 16;
    if (m_keptLines.size() - m_keptFirst < kMostKept &&
        (m_keptLines.size() == m_keptFirst || start > m_keptLines.back().start))
        m_keptLines.push_back({start, end, code, readAs, contourAhead, words});
}

const CCNCTranslator::KeptLine* CCNCTranslator::Kept(long start) const
{
    // Mostly the line after the one in progress, which is kept first or second.
    for (std::size_t k = m_keptFirst; k < m_keptFirst + 2 && k < m_keptLines.size(); ++k) {
        if (m_keptLines[k].start >= start)
            return m_keptLines[k].start == start ? &m_keptLines[k] : nullptr;
    }
    const auto at = std::lower_bound(m_keptLines.begin() + static_cast<std::ptrdiff_t>(m_keptFirst), m_keptLines.end(),
                                     start, [](const KeptLine& line, long place) { return line.start < place; });
    return at != m_keptLines.end() && at->start == start ? &*at : nullptr;
}

void CCNCTranslator::PassKeptLines(long start)
{
    while (m_keptFirst < m_keptLines.size() && m_keptLines[m_keptFirst].start < start)
        ++m_keptFirst;
    if (m_keptFirst == m_keptLines.size()) {
        m_keptLines.clear();
        m_keptFirst = 0;
    } else if (m_keptFirst >= 64 && m_keptFirst * 2 >= m_keptLines.size()) {
        // The look-ahead keeps a line or two ahead of the line in progress: the vector seldom empties.
        m_keptLines.erase(m_keptLines.begin(), m_keptLines.begin() + static_cast<std::ptrdiff_t>(m_keptFirst));
        m_keptFirst = 0;
    }
}

bool CCNCTranslator::TakeKeptWords(int code)
{
    if (m_keptFirst == m_keptLines.size() || m_keptLines[m_keptFirst].start != m_lineStart ||
        m_keptLines[m_keptFirst].readAs != code)
        return false;
    // The same text read for the same command: the words it gives, and the place after its line feed.
    const KeptLine& kept = m_keptLines[m_keptFirst];
    m_stream->Seek(kept.end);
    m_lineCut = false;
    m_words = kept.words;
    return true;
}

int CCNCTranslator::PreviewMove(const CncWords& words, const LookAheadModes& modes)
{
    double point[2] = {m_target[0], m_target[1]};
    bool changed = false;
    const char letters[2] = {'X', 'Y'};
    for (int axis = 0; axis < 2; ++axis) {
        double value = 0.0;
        if (!words.Get(letters[axis], value))
            continue;
        const double moved = modes.incremental ? point[axis] + value : value;
        if (moved != point[axis]) {
            point[axis] = moved;
            changed = true;
        }
    }
    if (!changed)
        return 1;
    m_compState = 2;
    m_next.x = point[0];
    m_next.y = point[1];
    return 0;
}

void CCNCTranslator::PreviewArc(int direction, const CncWords& words, const LookAheadModes& modes)
{
    const double* t = m_target.data();
    double end[2] = {t[0], t[1]};
    double centre[2] = {t[0], t[1]};
    const bool centreRelative = !modes.multiQuadrant || modes.incremental;
    const char endLetters[2] = {'X', 'Y'}, centreLetters[2] = {'I', 'J'};
    for (int axis = 0; axis < 2; ++axis) {
        double value = 0.0;
        if (words.Get(endLetters[axis], value))
            end[axis] = modes.incremental ? t[axis] + value : value;
        if (words.Get(centreLetters[axis], value))
            centre[axis] = centreRelative ? t[axis] + value : value;
    }
    const double endRadius = distance(end, centre);
    const double startRadius = distance(t, centre);
    m_nextArc = NextArc{{centre[0], centre[1]}, startRadius, direction};
    if (std::fabs(endRadius - startRadius) <= m_compValue) {
        // A point on the tangent at the arc's start.
        m_next.x = t[0] - (t[1] - centre[1]) * direction;
        m_next.y = t[1] + (t[0] - centre[0]) * direction;
    } else if (startRadius > 0.0) {
        m_next.x = centre[0] + (t[0] - centre[0]) * endRadius / startRadius;
        m_next.y = centre[1] + (t[1] - centre[1]) * endRadius / startRadius;
    } else {
        // An arc that starts at its centre has no direction there: towards its end.
        m_next.x = end[0];
        m_next.y = end[1];
    }
    m_compState = 2;
}

// ---- compensated motions ----

void CCNCTranslator::CompensatedPoint(double* point)
{
    if (m_start.length == 0.0) {
        SetThetaTC(&m_end, m_next);
        StartPoint(&m_end, &point[0], &point[1]);
    } else if (m_compState == 2) {
        SetThetaTC(&m_end, m_next);
        EvaluatePoint(&m_start, FindEnd(&m_start, &m_end), &point[0], &point[1]);
    } else {
        EndPoint(&m_start, &point[0], &point[1]);
    }
}

OffsetElement CCNCTranslator::NextOffset(const Point& corner) const
{
    if (m_nextArc) {
        const NextArc& arc = *m_nextArc;
        return OffsetElement::Circle(arc.centre, arc.radius + arc.direction * m_sideOffset, arc.direction,
                                     ClearSide(arc.direction * m_sideOffset));
    }
    const double dx = m_next.x - corner[0], dy = m_next.y - corner[1];
    const double length = std::hypot(dx, dy);
    const Point direction = length > 0.0 ? Point{dx / length, dy / length} : Point{1.0, 0.0};
    return OffsetElement::Line(ToTheRight(corner, direction, m_sideOffset), direction, ClearSide(m_sideOffset));
}

bool CCNCTranslator::NextArcFits() const
{
    return !m_nextArc || m_nextArc->radius + m_nextArc->direction * m_sideOffset > 0.0;
}

bool CCNCTranslator::MeetNextArc(double* point)
{
    // An offset that does not fit inside the arc is the arc's own failure, with its own reason.
    if (!NextArcFits())
        return true;
    const Point corner{m_end.x, m_end.y};
    const Point direction{m_start.cosine, m_start.sine};
    const Point offsetEnd = ToTheRight(corner, direction, m_sideOffset);
    const OffsetElement next = NextOffset(corner);
    const auto met = FirstMeeting(OffsetElement::Line(offsetEnd, direction, ClearSide(m_sideOffset)), offsetEnd, next);
    if (!met)
        return Refuse(fmt::format("tool compensation: the offset of the move does not meet the offset of the arc "
                                  "after it (centre {:.3f} {:.3f}, radius {:.3f})",
                                  next.point[0], next.point[1], next.radius));
    point[0] = (*met)[0];
    point[1] = (*met)[1];
    return true;
}

bool CCNCTranslator::NextToolSpot(const double* target, double* offset)
{
    m_end.x = target[0];
    m_end.y = target[1];
    if (!GetNextCoordinate())
        return false;
    SetThetaTC(&m_start, m_end);
    double point[2];
    CompensatedPoint(point);
    // A path that turns straight back ends 3 × the half value short of or beyond the turn: where that end comes
    // nearer another part of the contour than the tool's offset (a pocket finished in two depths without G40,
    // turning back at its centre near a wall), the move fails instead of cutting there.
    // G43 lengthens the last move of the path past its end: where that reaches an earlier element of the same cut
    // (an open cut that comes back near its start), the move fails instead.
    if (m_start.length != 0.0 && m_compState != 2 && m_lengthOffset != 0.0) {
        double square[2];
        EvaluatePoint(&m_start, m_start.length, &square[0], &square[1]);
        if (!ClearOf(m_cutSoFar, {{{square[0], square[1]}, {point[0], point[1]}}}, "G43's lengthening of the last move",
                     " (end the cut farther from it, or leave out G43)"))
            return false;
    }
    std::optional<TurnBack> turnedBack;
    if (m_start.length != 0.0 && m_compState == 2 && !m_nextArc && TurnsStraightBack(m_start, m_end)) {
        turnedBack = TurnBack{{m_start.x, m_start.y}, {m_end.x, m_end.y}, {m_next.x, m_next.y}, {}};
        // Along the offset from square to the turn to that end, beyond the turn or short of it.
        double square[2];
        EvaluatePoint(&m_start, m_start.length, &square[0], &square[1]);
        if (!ReadTurnsContour(*turnedBack) ||
            !ClearOf(turnedBack->contour, {{{point[0], point[1]}, {square[0], square[1]}}},
                     "the end of the move that turns straight back", kTurnAdvice))
            return false;
    }
    // A move into an arc meets it where the move's offset line meets the arc's offset circle.
    if (m_nextArc && m_compState == 2 && m_start.length != 0.0 && !MeetNextArc(point))
        return false;
    // The move after such a turn goes from that end across the turn's line to its own corner: it too keeps clear
    // of the rest of the contour, or fails.
    if (m_turnedBack && !ClearOf(m_turnedBack->contour, {{m_toolAt, {point[0], point[1]}}},
                                 "the move from where the move before it turned straight back", kTurnAdvice))
        return false;
    // Two inner corners closer than the tool allows: the offset between them would run against the move and
    // cut into the contour on both sides. A move from a straight-back turn's end starts on the other side of its
    // line, off its offset: how it crosses is judged above.
    if (m_start.length != 0.0 && !m_turnedBack) {
        const double along = (point[0] - m_toolAt[0]) * m_start.cosine + (point[1] - m_toolAt[1]) * m_start.sine;
        const double scale = 1.0 + std::fabs(point[0]) + std::fabs(point[1]) + std::fabs(m_sideOffset);
        if (along < -kRounding * scale)
            return Refuse(fmt::format("tool compensation: the move is too short for the tool (its offset would run "
                                      "{:.3f} backwards between its corners)",
                                      -along));
    }
    offset[0] = point[0] - m_end.x;
    offset[1] = point[1] - m_end.y;
    m_start = m_end;
    m_compState = 1;
    m_turnedBack = turnedBack;
    return true;
}

bool CCNCTranslator::ReadTurnsContour(TurnBack& turn)
{
    // The next turn of a path kept on across its passes takes what this one read from the line it stands at.
    const ContourAheadStore::LineStart here{m_stream->Tell(), {m_target[0], m_target[1]}, m_incremental != 0,
                                            m_multiQuadrant != 0, m_modal, 0, false};
    if (!m_turnContours.ContourFrom(here, turn.contour)) {
        std::vector<ContourAheadStore::LineStart> lines;
        std::vector<ProgrammedElement> contour;
        if (!ReadContourAhead(contour, true, &lines))
            return false;
        m_turnContours.Keep(std::move(lines), std::move(contour));
        m_turnContours.ContourFrom(here, turn.contour);
    }
    const auto same = [](const Point& p, const Point& q) {
        return std::fabs(p[0] - q[0]) <= kRounding * (1.0 + std::fabs(p[0])) &&
               std::fabs(p[1] - q[1]) <= kRounding * (1.0 + std::fabs(p[1]));
    };
    const auto joins = [&](const ProgrammedElement& element, const Point& p, const Point& q) {
        return (same(element.from, p) && same(element.to, q)) || (same(element.from, q) && same(element.to, p));
    };
    std::erase_if(turn.contour, [&](const ProgrammedElement& element) {
        return !element.arc && (joins(element, turn.from, turn.corner) || joins(element, turn.corner, turn.to));
    });
    return true;
}

bool CCNCTranslator::CompensatedOffset(bool zGiven, double* offset, bool& across, std::optional<Point>& lastPassCorner)
{
    const Point from{m_last[0], m_last[1]}, to{m_target[0], m_target[1]};
    // A line that moves only Z has no direction to offset along: the tool goes up or down where the last motion
    // left it (at a corner its meeting point, before G40 the offset of the last end), or at the lead-in where
    // it is to start. Taking the next element's offset at a corner instead would put it into the wall at an
    // inside corner or after the path.
    if (from == to) {
        Point stand = m_toolAt;
        if (zGiven && !ZOnlyStand(stand, across))
            return false;
        offset[0] = stand[0] - to[0];
        offset[1] = stand[1] - to[1];
        return true;
    }
    const double length = std::hypot(to[0] - from[0], to[1] - from[1]);
    const Point direction{(to[0] - from[0]) / length, (to[1] - from[1]) / length};
    const OffsetElement next =
        OffsetElement::Line(ToTheRight(from, direction, m_sideOffset), direction, ClearSide(m_sideOffset));
    // A ramp down as the first motion starts where a plunge would go down: judged as that start is.
    const ProgrammedElement motion = ProgrammedElement::Line(from, to);
    if (zGiven && m_leadIn == LeadIn::FromOutside && m_target[2] < m_last[2] &&
        !ClearOfContourAhead({{next.point, next.point}}, "the offset start of the ramp", &motion))
        return false;
    if (!CornerFromLastPass(next, motion, lastPassCorner))
        return false;
    const Point toolWasAt = m_toolAt;
    if (lastPassCorner)
        m_toolAt = *lastPassCorner;  // the move starts where it meets the first element's offset
    const bool placed = NextToolSpot(m_target.data(), offset);
    m_toolAt = toolWasAt;
    return placed;
}

bool CCNCTranslator::MeetAfterArc(int direction, const Point& centre, double radius, double offsetRadius,
                                  Point& point)
{
    const Point corner{m_end.x, m_end.y};
    const Point tangent = ArcTangent(centre, corner, direction);
    const Point offsetEnd = ToTheRight(corner, tangent, m_sideOffset);
    if (m_compState != 2) {
        // G40 or M02 after the arc: it ends at the offset of its end (G43 shortens it as a last move).
        point = {offsetEnd[0] - m_lengthOffset * tangent[0], offsetEnd[1] - m_lengthOffset * tangent[1]};
        return true;
    }
    point = offsetEnd;
    // An arc after it whose tool does not fit fails by itself; one that goes on along the same circle meets
    // this one where both offsets pass the corner.
    if (!NextArcFits())
        return true;
    if (m_nextArc && m_nextArc->direction == direction &&
        distance(centre.data(), m_nextArc->centre.data()) <= ArcRadiusTolerance(radius) &&
        std::fabs(m_nextArc->radius - radius) <= ArcRadiusTolerance(radius))
        return true;
    const OffsetElement next = NextOffset(corner);
    const auto met = FirstMeeting(
        OffsetElement::Circle(centre, offsetRadius, direction, ClearSide(direction * m_sideOffset)), offsetEnd, next);
    if (!met)
        return Refuse(fmt::format("tool compensation: the offset of the arc (centre {:.3f} {:.3f}, radius {:.3f}) "
                                  "does not meet the offset of the {} after it",
                                  centre[0], centre[1], offsetRadius, m_nextArc ? "arc" : "move"));
    point = *met;
    return true;
}

bool CCNCTranslator::CompensateArc(int direction, const double* centre, double* end, double& radius)
{
    m_turnedBack.reset();  // no arc follows a straight-back turn: its look-ahead would have met an arc
    m_end.x = end[0];
    m_end.y = end[1];
    if (!GetNextCoordinate())
        return false;
    const double offsetRadius = radius + direction * m_sideOffset;
    if (!(offsetRadius > 0.0))
        return Refuse(fmt::format("tool compensation: the tool's offset {:.3f} does not fit inside the arc of radius {:.3f}",
                                  std::fabs(m_sideOffset), radius));
    const Point middle{centre[0], centre[1]};
    Point point;
    if (!MeetAfterArc(direction, middle, radius, offsetRadius, point))
        return false;
    m_start = m_end;
    // On the offset circle, whatever the rounding of the meeting point.
    const double reach = distance(point.data(), centre);
    if (reach > 0.0) {
        end[0] = centre[0] + (point[0] - centre[0]) * offsetRadius / reach;
        end[1] = centre[1] + (point[1] - centre[1]) * offsetRadius / reach;
    } else {
        end[0] = point[0];
        end[1] = point[1];
    }
    radius = offsetRadius;
    return true;
}
