// Tool compensation as a property: a generated table of contours (corners of every kind at many angles, convex
// and concave, arcs with radii near the tool's, full circles entered and left by lines and arcs), each cut by
// the translator and its tool path checked against a calculation of the test's own. Every point of the path lies
// on the offset of its own element and never nearer the contour than the tool's offset; each element starts
// where the last ended and ends where the offsets of its corner meet (found here by a numerical search); every
// point of the offset the tool can reach is cut. Where the offsets of a corner do not meet, or an element is
// too short to be left between its corners, the translator must refuse the contour instead.

#include "TranslateTestSupport.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>

namespace {

using Point = std::array<double, 2>;
constexpr double kPi = std::numbers::pi;
// The texts carry three decimals: points of the cut are known to this much.
constexpr double kTextRounding = 0.003;

Point operator+(const Point& p, const Point& q) { return {p[0] + q[0], p[1] + q[1]}; }
Point operator-(const Point& p, const Point& q) { return {p[0] - q[0], p[1] - q[1]}; }
Point operator*(double s, const Point& p) { return {s * p[0], s * p[1]}; }
double Dot(const Point& p, const Point& q) { return p[0] * q[0] + p[1] * q[1]; }
double Cross(const Point& p, const Point& q) { return p[0] * q[1] - p[1] * q[0]; }
double Length(const Point& p) { return std::hypot(p[0], p[1]); }
Point Unit(const Point& p) { return (1.0 / Length(p)) * p; }
Point Heading(double radians) { return {std::cos(radians), std::sin(radians)}; }
Point RightOf(const Point& direction) { return {direction[1], -direction[0]}; }

// The sweep from `from` to `to`, both in radians, turning `direction`, in [0, 2 pi).
double DirectedSweep(double from, double to, int direction)
{
    double sweep = std::fmod(direction * (to - from), 2.0 * kPi);
    return sweep < 0.0 ? sweep + 2.0 * kPi : sweep;
}

// A line, or an arc about `centre` turning `direction` through `sweep` radians from `from`.
struct Element {
    bool arc = false;
    Point from{}, to{};
    Point centre{};
    double radius = 0.0;
    int direction = 0;
    double sweep = 0.0;

    double StartAngle() const { return std::atan2(from[1] - centre[1], from[0] - centre[0]); }
    Point Tangent(const Point& at) const
    {
        if (!arc)
            return Unit(to - from);
        const Point out = Unit(at - centre);
        return {-direction * out[1], direction * out[0]};
    }
    double PathLength() const { return arc ? radius * sweep : Length(to - from); }
    // The point `s` of the way along it (0 to 1).
    Point At(double s) const
    {
        if (!arc)
            return from + s * (to - from);
        return centre + radius * Heading(StartAngle() + direction * sweep * s);
    }
    double DistanceTo(const Point& p) const
    {
        if (!arc) {
            const Point d = to - from;
            const double s = std::clamp(Dot(p - from, d) / Dot(d, d), 0.0, 1.0);
            return Length(p - (from + s * d));
        }
        const double angle = std::atan2(p[1] - centre[1], p[0] - centre[0]);
        if (DirectedSweep(StartAngle(), angle, direction) <= sweep + 1e-12)
            return std::fabs(Length(p - centre) - radius);
        return std::min(Length(p - from), Length(p - At(1.0)));
    }
};

double DistanceTo(const std::vector<Element>& elements, const Point& p)
{
    double nearest = INFINITY;
    for (const Element& e : elements)
        nearest = std::min(nearest, e.DistanceTo(p));
    return nearest;
}

// The offset of an element, without end: `Along` walks it from a point (by path length in its direction of
// travel), `Apart` says how far a point stands off it (0 on it), `Clear` the same, above 0 on the side where the
// tool stays clear of the element.
struct Offset {
    Element of;
    double r = 0.0;  // positive: right of travel
    double Radius() const { return of.radius + of.direction * r; }
    Point At(const Point& programmed) const { return programmed + r * RightOf(of.Tangent(programmed)); }
    Point Along(const Point& start, double t) const
    {
        if (!of.arc)
            return start + t * of.Tangent(start);
        const double angle = std::atan2(start[1] - of.centre[1], start[0] - of.centre[0]);
        return of.centre + Radius() * Heading(angle + of.direction * t / Radius());
    }
    double Apart(const Point& p) const
    {
        if (!of.arc)
            return Dot(p - At(of.from), RightOf(of.Tangent(of.from)));
        return Length(p - of.centre) - Radius();
    }
    double Clear(const Point& p) const { return (of.arc ? of.direction * r : r) > 0.0 ? Apart(p) : -Apart(p); }
};

// Where the offsets of `a` (before the corner) and `b` (after it) meet: from a's offset of the corner, a walk
// along a's offset out of the part of the plane where the tool would cut into b, up to where b's offset is
// first reached. `touching`: they come within rounding of meeting and do not, too near the edge to call.
std::optional<Point> Meeting(const Offset& a, const Offset& b, const Point& corner, bool& touching)
{
    touching = false;
    const Point aEnd = a.At(corner), bStart = b.At(corner);
    if (Length(aEnd - bStart) < 1e-5)
        return aEnd;  // a tangent corner: both offsets pass the same point
    const double h = 1e-4;
    const int way = b.Clear(a.Along(aEnd, h)) > b.Clear(a.Along(aEnd, -h)) ? 1 : -1;
    const double reach = a.of.arc ? 2.0 * kPi * a.Radius() : 120.0;
    const double step = std::min(0.01, reach / 4000.0);
    double low = 0.0, nearest = -INFINITY;
    for (double high = step; high <= reach + step; high += step) {
        const double clear = b.Clear(a.Along(aEnd, way * high));
        nearest = std::max(nearest, clear);
        if (clear >= 0.0) {
            for (int k = 0; k < 80; ++k) {
                const double mid = 0.5 * (low + high);
                (b.Clear(a.Along(aEnd, way * mid)) >= 0.0 ? high : low) = mid;
            }
            return a.Along(aEnd, way * high);
        }
        low = high;
    }
    touching = nearest > -1e-4;
    return std::nullopt;
}

// A contour: a lead-in line, then the elements the table varies, the last a line; `text` its program, made of
// `head` (up to G41/G42), one line a element in `moves`, and the end.
struct Contour {
    std::vector<Element> elements;
    double r = 0.0;  // the tool's half value, positive: G42 (right of travel)
    std::string head;
    std::vector<std::string> moves;
    std::string text;
    // Lines that move only Z stand at the lead-in, at every corner and before the end (G40, or M02 alone).
    bool zOnlyLines = false;
    // G43 before G41/G42: the straight start (after a lead-in that moves only Z) and the last line lengthened.
    bool g43 = false;
    // The last element ends where the first starts.
    bool closed = false;
};

// The program's numbers as the translator reads them, so that the test's contour is the one it cuts.
double AsWritten(double value) { return std::stod(fmt::format("{:.6f}", value)); }
Point AsWritten(const Point& p) { return {AsWritten(p[0]), AsWritten(p[1])}; }

class ContourBuilder {
public:
    ContourBuilder(double r, Point start, double heading, bool g43 = false) : m_heading(heading)
    {
        m_contour.r = r;
        m_contour.g43 = g43;
        m_at = AsWritten(start);
        m_contour.head = fmt::format("M90\nG90\nG75\nG00 X{:.6f} Y{:.6f}\n{}{}\n", m_at[0], m_at[1],
                                     g43 ? "G43\n" : "", r > 0 ? "G42" : "G41");
    }
    void LineTo(const Point& to)
    {
        Element e;
        e.from = m_at;
        e.to = AsWritten(to);
        m_contour.moves.push_back(fmt::format("G01 X{:.6f} Y{:.6f}\n", e.to[0], e.to[1]));
        Add(e);
    }
    // An arc about `centre` to `to`; the translator takes its radius to the end.
    void ArcTo(const Point& to, const Point& centre, int direction)
    {
        Element e;
        e.arc = true;
        e.from = m_at;
        e.to = AsWritten(to);
        e.centre = AsWritten(centre);
        e.direction = direction;
        e.radius = Length(e.to - e.centre);
        e.sweep = DirectedSweep(e.StartAngle(), std::atan2(e.to[1] - e.centre[1], e.to[0] - e.centre[0]), direction);
        m_contour.moves.push_back(fmt::format("{} X{:.6f} Y{:.6f} I{:.6f} J{:.6f}\n", direction < 0 ? "G02" : "G03",
                                              e.to[0], e.to[1], e.centre[0], e.centre[1]));
        Add(e);
    }
    void Line(double turn, double length)
    {
        m_heading += turn;
        Element e;
        e.from = m_at;
        e.to = AsWritten(m_at + length * Heading(m_heading));
        m_contour.moves.push_back(fmt::format("G01 X{:.6f} Y{:.6f}\n", e.to[0], e.to[1]));
        Add(e);
    }
    // A full circle when `sweep` is a whole turn: its end written as its start.
    void Arc(double turn, double radius, int direction, double sweep)
    {
        m_heading += turn;
        Element e;
        e.arc = true;
        e.from = m_at;
        e.direction = direction;
        e.centre = AsWritten(m_at + radius * Heading(m_heading + direction * kPi / 2));
        const double start = std::atan2(m_at[1] - e.centre[1], m_at[0] - e.centre[0]);
        const bool full = sweep >= 2.0 * kPi;
        e.to = full ? m_at : AsWritten(e.centre + radius * Heading(start + direction * sweep));
        // The translator's radius is the one to the end, its sweep the one between the written angles.
        e.radius = Length(e.to - e.centre);
        e.sweep = full ? 2.0 * kPi : DirectedSweep(start, std::atan2(e.to[1] - e.centre[1], e.to[0] - e.centre[0]), direction);
        m_contour.moves.push_back(fmt::format("{} X{:.6f} Y{:.6f} I{:.6f} J{:.6f}\n", direction < 0 ? "G02" : "G03",
                                              e.to[0], e.to[1], e.centre[0], e.centre[1]));
        m_heading += direction * sweep;
        Add(e);
    }
    Contour Finish()
    {
        m_contour.text = m_contour.head;
        for (const std::string& move : m_contour.moves)
            m_contour.text += move;
        m_contour.text += "G40\nM02\n";
        return m_contour;
    }

private:
    void Add(const Element& e)
    {
        m_contour.elements.push_back(e);
        m_at = e.to;
    }
    Contour m_contour;
    Point m_at{};
    double m_heading;
};

// What the machine is sent: the cuts after the rapid move to the contour's start, each a line or an arc.
std::vector<Element> Cuts(const std::vector<std::string>& texts)
{
    std::vector<Element> cuts;
    Point at{};
    for (const std::string& text : texts) {
        std::istringstream words(text);
        std::vector<double> n;
        std::string word;
        while (words >> word) {
            if (word == "AC" || word == "R") {
                Element e;
                if (word == "AC") {
                    e.from = at;
                    e.to = {n.at(0), n.at(1)};
                } else {
                    e.arc = true;
                    e.centre = {n.at(0), n.at(1)};
                    e.radius = n.at(2);
                    const double from = n.at(3) * kPi / 180.0, to = n.at(4) * kPi / 180.0;
                    e.direction = to >= from ? 1 : -1;
                    e.sweep = std::fabs(to - from);
                    e.from = e.centre + e.radius * Heading(from);
                    e.to = e.centre + e.radius * Heading(to);
                }
                cuts.push_back(e);
                at = e.to;
            } else {
                try {
                    n.push_back(std::stod(word));
                } catch (const std::exception&) {
                }
            }
        }
    }
    return cuts;
}

struct Cut {
    std::vector<std::string> texts;
    std::vector<std::string> failures;
};

Cut CutContour(const Contour& contour)
{
    Cut cut;
    RecordingSink sink;
    {
        CCNCTranslator translator(nullptr, 0);
        translator.AddToolComp(1, 2.0 * std::fabs(contour.r));
        translator.SetFailureHandler([&](long, const std::string& reason) { cut.failures.push_back(reason); });
        translator.DoMotion(nullptr, &sink);
        translator.LoadBuffer(contour.text.data(), static_cast<int>(contour.text.size()), 0,
                              static_cast<int>(contour.text.size()));
        long position = -1;
        translator.StepTo(position, false, true);
    }
    cut.texts = sink.texts;
    return cut;
}

// What the test expects of a contour: the meeting point of each corner, or why there is no path.
struct Expected {
    std::vector<Point> corners;  // the end of each element's offset; the lead-in starts at the contour's start
    std::string refusal;
    bool unclear = false;  // too near the edge between a path and a refusal to call
};

Expected Expect(const Contour& contour)
{
    Expected expected;
    const std::vector<Element>& elements = contour.elements;
    for (const Element& e : elements) {
        if (e.arc && !(e.radius + e.direction * contour.r > 0.0)) {
            expected.refusal = "the tool does not fit inside an arc";
            expected.unclear = std::fabs(e.radius + e.direction * contour.r) < 1e-6;
            return expected;
        }
    }
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const Offset here{elements[i], contour.r};
        if (i + 1 == elements.size()) {
            const double lengthened = contour.g43 && !elements[i].arc ? std::fabs(contour.r) : 0.0;
            expected.corners.push_back(here.At(elements[i].to) + lengthened * elements[i].Tangent(elements[i].to));
            break;
        }
        bool touching = false;
        const auto met = Meeting(here, Offset{elements[i + 1], contour.r}, elements[i].to, touching);
        if (!met) {
            expected.refusal = fmt::format("the offsets of corner {} do not meet", i);
            expected.unclear = touching;
            return expected;
        }
        expected.corners.push_back(*met);
    }
    // Each element's offset runs forwards from the corner before it to the corner after it; the lead-in from
    // the contour's start, where compensation begins.
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const Element& e = elements[i];
        const Point from = i == 0 ? e.from : expected.corners[i - 1], to = expected.corners[i];
        double forwards = 0.0;
        if (!e.arc) {
            forwards = Dot(to - from, e.Tangent(e.from));
        } else {
            const auto shift = [&](const Point& offset, const Point& programmed) {
                double angle = std::atan2(offset[1] - e.centre[1], offset[0] - e.centre[0]) -
                               std::atan2(programmed[1] - e.centre[1], programmed[0] - e.centre[0]);
                return std::remainder(angle, 2.0 * kPi);
            };
            const double sweep = e.sweep + e.direction * (shift(to, e.to) - shift(from, e.from));
            forwards = sweep * (e.radius + e.direction * contour.r);
        }
        if (forwards < 1e-4) {
            expected.refusal = fmt::format("element {} runs backwards between its corners", i);
            expected.unclear = forwards > -1e-4;
            return expected;
        }
    }
    return expected;
}

// The cuts of each element: one text a line, one or two texts of one circle an arc.
std::vector<std::vector<Element>> GroupCuts(const std::vector<Element>& cuts, const std::vector<Element>& elements)
{
    std::vector<std::vector<Element>> groups;
    std::size_t next = 0;
    for (const Element& e : elements) {
        std::vector<Element> group;
        while (next < cuts.size() && cuts[next].arc == e.arc) {
            if (!group.empty() && (!e.arc || Length(cuts[next].centre - group.back().centre) > kTextRounding))
                break;
            group.push_back(cuts[next++]);
        }
        groups.push_back(group);
    }
    return groups;
}

bool FullCircle(const Element& e) { return e.arc && e.sweep >= 2.0 * kPi; }

// Whether elements i < j meet at a corner: one after the other, or on both sides of a full circle.
bool Neighbours(const std::vector<Element>& elements, std::size_t i, std::size_t j)
{
    return j == i + 1 || (j == i + 2 && FullCircle(elements[i + 1]));
}

// How near a point of element i's cut comes to the contour. A full circle starts and ends at one corner: its
// neighbours meet it there twice, once on each side, and no path keeps clear of both sides of that corner
// (a lead-out leaving a full circle radially crosses its start). Near a full circle, the cut is judged against
// the elements that are not its neighbours there; the rest of the checks still hold it to its offset.
double Nearest(const std::vector<Element>& elements, std::size_t i, const Point& p)
{
    double nearest = INFINITY;
    for (std::size_t j = 0; j < elements.size(); ++j) {
        const std::size_t low = std::min(i, j), high = std::max(i, j);
        const bool acrossFullCircle = i != j && Neighbours(elements, low, high) &&
                                      (FullCircle(elements[i]) || FullCircle(elements[j]) || high == low + 2);
        if (!acrossFullCircle)
            nearest = std::min(nearest, elements[j].DistanceTo(p));
    }
    return nearest;
}

// Checks the tool path of a contour; "" when it holds, else what is wrong.
std::string CheckPath(const Contour& contour, const Expected& expected, const std::vector<Element>& cuts)
{
    const std::vector<Element>& elements = contour.elements;
    const double r = std::fabs(contour.r);
    if (cuts.empty() || cuts.front().arc)
        return "no rapid move to the start";
    const std::vector<Element> path(cuts.begin() + 1, cuts.end());
    const std::vector<std::vector<Element>> groups = GroupCuts(path, elements);
    std::size_t counted = 0;
    for (const auto& group : groups)
        counted += group.size();
    if (counted != path.size())
        return fmt::format("{} cuts for {} elements", path.size(), elements.size());
    Point at = cuts.front().to;
    std::vector<Element> offsetCuts;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (groups[i].empty())
            return fmt::format("element {} is not cut", i);
        for (const Element& cut : groups[i]) {
            if (Length(cut.from - at) > kTextRounding)
                return fmt::format("element {} starts at {:.4f} {:.4f}, not where the last ended ({:.4f} {:.4f})", i,
                                   cut.from[0], cut.from[1], at[0], at[1]);
            at = cut.to;
        }
        const Point end = expected.corners[i];
        if (Length(at - end) > kTextRounding)
            return fmt::format("element {} ends at {:.4f} {:.4f}, its offsets meet at {:.4f} {:.4f}", i, at[0], at[1],
                               end[0], end[1]);
        if (i == 0)
            continue;  // the lead-in starts on the contour
        const Offset offset{elements[i], contour.r};
        double sweep = 0.0;
        for (const Element& cut : groups[i]) {
            sweep += cut.arc ? cut.sweep : 0.0;
            if (cut.arc && cut.direction != elements[i].direction)
                return fmt::format("element {} is cut the other way round", i);
            const int samples = std::max(20, static_cast<int>(cut.PathLength() / 0.1));
            for (int k = 0; k <= samples; ++k) {
                const Point p = cut.At(static_cast<double>(k) / samples);
                if (std::fabs(offset.Apart(p)) > kTextRounding)
                    return fmt::format("element {}: {:.4f} {:.4f} is {:.4f} off its offset", i, p[0], p[1], offset.Apart(p));
                if (Nearest(elements, i, p) < r - kTextRounding)
                    return fmt::format("element {}: {:.4f} {:.4f} is {:.4f} from the contour, nearer than {:.4f}", i,
                                       p[0], p[1], Nearest(elements, i, p), r);
            }
            offsetCuts.push_back(cut);
        }
        // An arc's cut turns as far as its programmed sweep moved by its corners: never a sliver for a circle.
        if (elements[i].arc) {
            const Point from = expected.corners[i - 1];
            const auto shift = [&](const Point& o, const Point& programmed) {
                return std::remainder(std::atan2(o[1] - elements[i].centre[1], o[0] - elements[i].centre[0]) -
                                          std::atan2(programmed[1] - elements[i].centre[1],
                                                     programmed[0] - elements[i].centre[0]),
                                      2.0 * kPi);
            };
            const double wanted =
                elements[i].sweep + elements[i].direction * (shift(end, elements[i].to) - shift(from, elements[i].from));
            if (std::fabs(sweep - wanted) * offset.Radius() > kTextRounding)
                return fmt::format("element {} turns {:.3f} degrees, its offset {:.3f}", i, sweep * 180 / kPi,
                                   wanted * 180 / kPi);
        }
    }
    // Every point of the offset the tool can reach without cutting into the contour is cut.
    for (std::size_t i = 1; i < elements.size(); ++i) {
        const Offset offset{elements[i], contour.r};
        const int samples = std::max(20, static_cast<int>(elements[i].PathLength() / 0.2));
        for (int k = 0; k <= samples; ++k) {
            const Point o = offset.At(elements[i].At(static_cast<double>(k) / samples));
            if (DistanceTo(elements, o) < r - 1e-6)
                continue;
            if (DistanceTo(offsetCuts, o) > kTextRounding)
                return fmt::format("element {}: the offset point {:.4f} {:.4f} is not cut", i, o[0], o[1]);
        }
    }
    return "";
}

// Whether `y`, which starts where `x` ends, crosses `x` anywhere else.
bool CrossesAgain(const Element& x, const Element& y)
{
    const auto side = [&](const Point& p) {
        return x.arc ? Length(p - x.centre) - x.radius : Cross(x.to - x.from, p - x.from);
    };
    const int samples = std::max(100, static_cast<int>(y.PathLength() / 0.1));
    const double step = y.PathLength() / samples;
    for (int k = 1; k < samples; ++k) {
        const Point p = y.At(static_cast<double>(k) / samples), q = y.At(static_cast<double>(k + 1) / samples);
        if ((side(p) < 0.0) != (side(q) < 0.0) && x.DistanceTo(p) < 2.0 * step)
            return true;
    }
    return false;
}

// A contour the test can judge: it does not cross itself, and away from their corners its parts stay apart by
// more than the tool, so that the only corners the path turns at are the contour's own.
bool Judgeable(const Contour& contour)
{
    const std::vector<Element>& elements = contour.elements;
    const double apart = 2.0 * std::fabs(contour.r) + 0.5;
    const double nearCorner = 2.2 * apart;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        for (std::size_t j = i + 1; j < elements.size(); ++j) {
            const bool neighbours = Neighbours(elements, i, j);
            if (neighbours && CrossesAgain(elements[i], elements[j]))
                return false;
            const Point corner = elements[i].to;
            for (const auto& [from, to] : {std::pair{i, j}, std::pair{j, i}}) {
                const int samples = std::max(40, static_cast<int>(elements[to].PathLength() / 0.5));
                for (int k = 0; k <= samples; ++k) {
                    const Point p = elements[to].At(static_cast<double>(k) / samples);
                    if (neighbours && Length(p - corner) < nearCorner)
                        continue;
                    if (elements[from].DistanceTo(p) < apart)
                        return false;
                }
            }
        }
    }
    return true;
}

// A small generator of its own, so that the table is the same with every standard library.
class Table {
public:
    explicit Table(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t Next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return m_state >> 33;
    }
    template <typename T>
    T Pick(const std::vector<T>& values)
    {
        return values[Next() % values.size()];
    }

private:
    std::uint64_t m_state;
};

constexpr double Degrees(double d) { return d * kPi / 180.0; }

// The contour with a line that moves only Z (a rapid or a feed, up or down) at the lead-in, at every corner and
// before the end, which is G40 or M02 alone; with G43 or without.
Contour WithZOnlyLines(const Contour& contour, Table& table, bool mayAddG43 = true)
{
    const auto zOnly = [&] {
        return fmt::format("{} Z{:.1f}\n", table.Next() % 2 ? "G00" : "G01",
                           table.Pick(std::vector<double>{5.0, 2.0, -1.0, -3.5, -6.0}));
    };
    Contour with = contour;
    with.zOnlyLines = true;
    // Half of them with G43: the lead-in then starts set back along the first line.
    if (mayAddG43 && !with.g43 && table.Next() % 2) {
        with.g43 = true;
        with.head.insert(with.head.rfind("G4"), "G43\n");
    }
    with.text = with.head + zOnly();
    for (const std::string& move : contour.moves)
        with.text += move + zOnly();
    with.text += table.Next() % 2 ? "G40\nM02\n" : "M02\n";
    return with;
}

// A point of the tool's centre as the texts place it.
struct ToolPoint {
    Point xy;
    double z = 0.0;
};

// Where the lines that move only Z were sent: the point of each "x y z U" text.
std::vector<ToolPoint> ZMoves(const std::vector<std::string>& texts)
{
    std::vector<ToolPoint> moves;
    for (const std::string& text : texts) {
        std::istringstream words(text);
        double x = 0.0, y = 0.0, z = 0.0;
        std::string name;
        if (words >> x >> y >> z >> name && name == "U")
            moves.push_back({{x, y}, z});
    }
    return moves;
}

// Where a lead-in that moves only Z takes the tool down: square to the first element's start, and for a line
// set back along it by G43's lengthening.
Point LeadInStart(const Contour& contour)
{
    const Element& first = contour.elements.front();
    const Point square = Offset{first, contour.r}.At(first.from);
    return contour.g43 && !first.arc ? square - std::fabs(contour.r) * first.Tangent(first.from) : square;
}

// 1 where the tool's centre on its straight way from `p` to `q` keeps its offset from the contour (touching it,
// as on an offset, counts), -1 where it comes nearer, 0 too near the edge between the two to call.
int Clearance(const std::vector<Element>& elements, double r, const Point& p, const Point& q)
{
    double apart = INFINITY;
    const int samples = static_cast<int>(std::ceil(Length(q - p) / 0.01));
    for (int k = 0; k <= samples; ++k)
        apart = std::min(apart, DistanceTo(elements, samples == 0 ? p : p + (static_cast<double>(k) / samples) * (q - p)));
    return apart >= r - 1e-7 ? 1 : apart < r - 1e-4 ? -1 : 0;
}

// How many points to judge along a way of `length`.
int Samples(double length) { return std::max(20, static_cast<int>(length / 0.05)); }

// Where the lines that move only Z leave the tool: the lead-in at the upper height to the first element's
// offset start and straight up or down there, each other where the last motion put it (the meeting point of
// each corner, the offset end of the last element); below the part's top (z below 0) neither they nor the
// lead-in's cut after them come nearer the contour than the tool's offset. "" when they do, else what is wrong.
std::string CheckZOnlyLines(const Contour& contour, const Expected& expected, const std::vector<std::string>& texts)
{
    const std::vector<ToolPoint> moves = ZMoves(texts);
    const std::vector<Element>& elements = contour.elements;
    if (moves.size() != elements.size() + 2)
        return fmt::format("{} texts move in Z, {} were wanted (the lead-in's two and one a line)", moves.size(),
                           elements.size() + 2);
    const double r = std::fabs(contour.r);
    const Point start = LeadInStart(contour);
    const ToolPoint across = moves[0], down = moves[1];
    // Going down: across at the height it stood at (0), then down; going up: up where it stood, then across.
    const bool acrossAtTheTop = down.z < 0.0 ? Length(across.xy - start) <= kTextRounding && across.z == 0.0
                                             : Length(across.xy - elements[0].from) <= kTextRounding && across.z == down.z;
    if (!acrossAtTheTop)
        return fmt::format("the lead-in goes to {:.4f} {:.4f} at height {:.3f} on its way to {:.3f}", across.xy[0],
                           across.xy[1], across.z, down.z);
    if (Length(down.xy - start) > kTextRounding)
        return fmt::format("the lead-in goes down at {:.4f} {:.4f}, the first element's offset starts at {:.4f} {:.4f}",
                           down.xy[0], down.xy[1], start[0], start[1]);
    if (down.z < 0.0) {
        // Down at the start, then the cut along the first element's offset to its corner.
        for (int k = 0, n = Samples(Length(expected.corners[0] - start)); k <= n; ++k) {
            const Point p = start + (static_cast<double>(k) / n) * (expected.corners[0] - start);
            if (Nearest(elements, 0, p) < r - kTextRounding)
                return fmt::format("the lead-in at {:.4f} {:.4f} is {:.4f} from the contour, nearer than {:.4f}", p[0],
                                   p[1], Nearest(elements, 0, p), r);
        }
    }
    for (std::size_t k = 1; k <= elements.size(); ++k) {
        const ToolPoint& stay = moves[k + 1];
        const Point wanted = expected.corners[k - 1];
        if (Length(stay.xy - wanted) > kTextRounding)
            return fmt::format("Z-only line {} goes down at {:.4f} {:.4f}, the tool stands at {:.4f} {:.4f}", k,
                               stay.xy[0], stay.xy[1], wanted[0], wanted[1]);
        if (Nearest(elements, k - 1, stay.xy) < r - kTextRounding)
            return fmt::format("Z-only line {} at {:.4f} {:.4f} is {:.4f} from the contour, nearer than {:.4f}", k,
                               stay.xy[0], stay.xy[1], Nearest(elements, k - 1, stay.xy), r);
    }
    return "";
}

// One element of the table's contours between the lead-in and the line out.
void AddElement(ContourBuilder& builder, Table& table, bool arc, double r, bool full)
{
    const std::vector<double> turns{-150, -120, -90, -60, -30, -10, -1, 0, 1, 10, 30, 60, 90, 120, 150};
    const double turn = Degrees(table.Pick(turns));
    if (!arc) {
        builder.Line(turn, table.Pick(std::vector<double>{25.0, 40.0}));
        return;
    }
    const int direction = table.Next() % 2 ? 1 : -1;
    if (full) {
        builder.Arc(turn, table.Pick(std::vector<double>{4.0 * r, 6.0 * r, 15.0}), direction, 2.0 * kPi);
        return;
    }
    // Radii near the tool's (inside them the offset is small or none) and larger ones.
    const double radius = table.Pick(std::vector<double>{0.8 * r, 1.05 * r, 1.5 * r, 3.0 * r, 12.0, 30.0});
    const double sweep = radius < 2.0 * r ? Degrees(table.Pick(std::vector<double>{20.0, 60.0, 90.0}))
                                          : Degrees(table.Pick(std::vector<double>{20.0, 90.0, 170.0, 250.0}));
    builder.Arc(turn, radius, direction, sweep);
}

std::vector<Contour> GeneratedContours()
{
    std::vector<Contour> contours;
    Table table(20261217);
    // The kinds of the two elements between the lead-in and the line out, and whether an arc is a full circle.
    struct Kinds {
        bool firstArc, secondArc, firstFull, secondFull;
    };
    const std::vector<Kinds> kinds{{false, false, false, false}, {false, true, false, false},
                                   {true, false, false, false},  {true, true, false, false},
                                   {true, false, true, false},   {false, true, false, true},
                                   {true, true, true, false},    {true, true, false, true}};
    for (const Kinds& k : kinds) {
        for (int n = 0; n < 400; ++n) {
            const double r = table.Pick(std::vector<double>{0.5, 1.0, 2.0}) * (table.Next() % 2 ? 1.0 : -1.0);
            ContourBuilder builder(r, {-20.0, 3.0}, Degrees(static_cast<double>(table.Next() % 360)));
            builder.Line(0.0, 25.0);
            AddElement(builder, table, k.firstArc, std::fabs(r), k.firstFull);
            AddElement(builder, table, k.secondArc, std::fabs(r), k.secondFull);
            AddElement(builder, table, false, std::fabs(r), false);
            Contour contour = builder.Finish();
            if (Judgeable(contour))
                contours.push_back(std::move(contour));
        }
    }
    return contours;
}

// Cuts a contour and checks it: refused where the test expects no path, else cut on its offset, and its lines that
// move only Z where the tool stands.
void CheckContour(const Contour& contour)
{
    const Expected expected = Expect(contour);
    if (expected.unclear)
        return;
    const Cut cut = CutContour(contour);
    if (!expected.refusal.empty()) {
        ASSERT_FALSE(cut.failures.empty()) << "cut, though " << expected.refusal << ":\n" << contour.text;
        EXPECT_EQ(cut.failures[0].rfind("tool compensation: ", 0), 0u) << cut.failures[0] << "\n" << contour.text;
        return;
    }
    ASSERT_TRUE(cut.failures.empty()) << cut.failures[0] << "\n" << contour.text;
    ASSERT_EQ(CheckPath(contour, expected, Cuts(cut.texts)), "") << contour.text;
    if (contour.zOnlyLines) {
        ASSERT_EQ(CheckZOnlyLines(contour, expected, cut.texts), "") << contour.text;
    }
}

TEST(CompensationPropertyTest, EveryCornerKeepsTheToolsOffsetOrIsRefused)
{
    for (const Contour& contour : GeneratedContours()) {
        CheckContour(contour);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// The same contours with lines that move only Z at the lead-in, at inside, outside and tangent corners and before
// G40 or M02: each goes up or down where the last motion left the tool, and the path is the same.
TEST(CompensationPropertyTest, LinesThatMoveOnlyZStayWhereTheToolStands)
{
    Table table(84);
    for (const Contour& contour : GeneratedContours()) {
        CheckContour(WithZOnlyLines(contour, table));
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

// ---- the lead-in of closed contours and of passes cut again deeper ----

// A closed contour: a polygon of 3 to 6 corners about the origin, either way round, its last side a line or an
// arc bulging out or in, or a circle; cut on the left or the right, with G43 or without. Inside corners at the
// start are as common as outside ones.
Contour ClosedContour(Table& table)
{
    if (table.Next() % 8 == 0) {
        // A circle, cut around from its start.
        const double r = table.Pick(std::vector<double>{0.5, 1.0, 2.0, 3.0}) * (table.Next() % 2 ? 1.0 : -1.0);
        ContourBuilder builder(r, {20.0, 0.0}, kPi / 2, table.Next() % 2 == 0);
        builder.Arc(0.0, table.Pick(std::vector<double>{5.0, 12.0, 20.0}), table.Next() % 2 ? 1 : -1, 2.0 * kPi);
        Contour contour = builder.Finish();
        contour.closed = true;
        return contour;
    }
    const int corners = 3 + static_cast<int>(table.Next() % 4);
    const int way = table.Next() % 2 ? 1 : -1;
    std::vector<Point> points;
    for (int k = 0; k < corners; ++k) {
        const double jitter = (static_cast<double>(table.Next() % 1000) / 1000.0 - 0.5) * 0.6;
        const double angle = way * (2.0 * kPi * (k + jitter) / corners);
        const double radius = 30.0 * (0.5 + static_cast<double>(table.Next() % 1000) / 1000.0 * 0.7);
        points.push_back(radius * Heading(angle));
    }
    const double r = table.Pick(std::vector<double>{0.5, 1.0, 2.0, 3.0}) * (table.Next() % 2 ? 1.0 : -1.0);
    ContourBuilder builder(r, points[0], 0.0, table.Next() % 2 == 0);
    for (int k = 1; k < corners; ++k)
        builder.LineTo(points[k]);
    if (table.Next() % 3 == 0) {
        // The last side an arc through its two corners, its centre off the side's middle.
        const Point from = points.back(), to = points[0];
        const Point middle = 0.5 * (from + to);
        const double off = table.Pick(std::vector<double>{-0.6, 0.6, 2.0}) * Length(to - from);
        builder.ArcTo(to, middle + off * RightOf(Unit(to - from)), table.Next() % 2 ? 1 : -1);
    } else {
        builder.LineTo(points[0]);
    }
    Contour contour = builder.Finish();
    contour.closed = true;
    return contour;
}

// A closed contour can be judged when, away from its corners (the start among them), its sides stay apart by
// more than the tool.
bool JudgeableClosed(const Contour& contour)
{
    const std::vector<Element>& elements = contour.elements;
    const double apart = 2.0 * std::fabs(contour.r) + 0.5;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        for (std::size_t j = i + 1; j < elements.size(); ++j) {
            const bool neighbours = j == i + 1 || (i == 0 && j + 1 == elements.size());
            const Point corner = j == i + 1 ? elements[i].to : elements[0].from;
            if (neighbours && CrossesAgain(elements[i], elements[j]))
                return false;
            for (const auto& [from, to] : {std::pair{i, j}, std::pair{j, i}}) {
                const int samples = std::max(40, static_cast<int>(elements[to].PathLength() / 0.5));
                for (int k = 0; k <= samples; ++k) {
                    const Point p = elements[to].At(static_cast<double>(k) / samples);
                    if (neighbours && Length(p - corner) < 2.2 * apart)
                        continue;
                    if (elements[from].DistanceTo(p) < apart)
                        return false;
                }
            }
        }
    }
    return true;
}

// How a contour is cut in two passes: down to Z-2 and cut, then down to Z-4 and cut again; between the passes
// G40 and G41/G42 again, or only G41/G42 again.
struct Passes {
    Contour contour;
    bool g40Between = true;
    std::string text;
};

Passes TwoPasses(const Contour& contour, bool g40Between)
{
    Passes passes{contour, g40Between, {}};
    const std::string side = contour.r > 0 ? "G42\n" : "G41\n";
    std::string moves;
    for (const std::string& move : contour.moves)
        moves += move;
    passes.text = contour.head + "G01 Z-2\n" + moves;
    if (g40Between)
        passes.text += "G40\n" + std::string(contour.g43 ? "G43\n" : "");
    passes.text += side + "G01 Z-4\n" + moves + "G40\nM02\n";
    return passes;
}

// Every way the tool's centre goes, in the order sent: straight moves in XY ("x y AC"), moves in space
// ("x y z U") and arcs ("cx cy radius from to R"), each with the height it runs at.
struct Way {
    Element xy;
    double fromZ = 0.0, toZ = 0.0;
};

std::vector<Way> Ways(const std::vector<std::string>& texts)
{
    std::vector<Way> ways;
    Point at{};
    double z = 0.0;
    for (const std::string& text : texts) {
        std::istringstream words(text);
        std::vector<double> n;
        std::string word;
        while (words >> word) {
            if (word == "AC" || word == "U" || word == "R") {
                Way way;
                way.fromZ = z;
                if (word == "R") {
                    way.xy.arc = true;
                    way.xy.centre = {n.at(0), n.at(1)};
                    way.xy.radius = n.at(2);
                    const double from = n.at(3) * kPi / 180.0, to = n.at(4) * kPi / 180.0;
                    way.xy.direction = to >= from ? 1 : -1;
                    way.xy.sweep = std::fabs(to - from);
                    way.xy.from = way.xy.centre + way.xy.radius * Heading(from);
                    way.xy.to = way.xy.centre + way.xy.radius * Heading(to);
                } else {
                    way.xy.from = at;
                    way.xy.to = {n.at(0), n.at(1)};
                    if (word == "U")
                        z = n.at(2);
                }
                way.toZ = z;
                ways.push_back(way);
                at = way.xy.to;
            } else {
                try {
                    n.push_back(std::stod(word));
                } catch (const std::exception&) {
                }
            }
        }
    }
    return ways;
}

// Every point the tool passes below the part's top (z below 0) keeps its offset from the contour. "" when it
// does, else the first point that does not.
std::string CheckEveryPointAtDepth(const std::vector<Element>& elements, double r, const std::vector<Way>& ways)
{
    for (const Way& way : ways) {
        const double length = std::max(way.xy.PathLength(), std::fabs(way.toZ - way.fromZ));
        for (int k = 0, n = Samples(length); k <= n; ++k) {
            const double s = static_cast<double>(k) / n;
            const double z = way.fromZ + s * (way.toZ - way.fromZ);
            const Point p = way.xy.arc || way.xy.from != way.xy.to ? way.xy.At(s) : way.xy.from;
            if (z < -1e-9 && DistanceTo(elements, p) < r - kTextRounding)
                return fmt::format("at {:.4f} {:.4f} {:.3f} the tool is {:.4f} from the contour, nearer than {:.4f}",
                                   p[0], p[1], z, DistanceTo(elements, p), r);
        }
    }
    return "";
}

// Where the first pass leaves the tool: the offset of the start square to the last side (lengthened by G43
// along a line) after G40; where the offsets of the last and the first side meet when only G41/G42 follows.
std::optional<Point> FirstPassEnd(const Passes& passes, bool& unclear)
{
    const Contour& contour = passes.contour;
    const Element& last = contour.elements.back();
    const Point corner = contour.elements.front().from;
    unclear = false;
    if (passes.g40Between) {
        // G43 lengthens the last motion along its end's tangent; an arc's end is then taken back onto its offset
        // circle, the way it points from the centre.
        const Offset offset{last, contour.r};
        const double lengthened = contour.g43 ? std::fabs(contour.r) : 0.0;
        const Point end = offset.At(corner) + lengthened * last.Tangent(corner);
        return last.arc ? last.centre + offset.Radius() * Unit(end - last.centre) : end;
    }
    return Meeting(Offset{last, contour.r}, Offset{contour.elements.front(), contour.r}, corner, unclear);
}

// What the check of a contour's passes found.
enum class PassesCut { kNotJudged, kRefused, kCut };

// Cuts the two passes and checks them: refused where the lead-in of either pass has no start clear of the
// contour (or a corner has no path), else each pass goes down where the test says, and no point below the
// part's top comes nearer the contour than the tool's offset.
PassesCut CheckPasses(const Passes& passes, const Expected& expected)
{
    const Contour& contour = passes.contour;
    const std::vector<Element>& elements = contour.elements;
    const double r = std::fabs(contour.r);
    bool touching = false;
    const std::optional<Point> firstEnd = FirstPassEnd(passes, touching);
    // The first pass goes down at the offset start and runs from there to the offset square to the first side;
    // the second goes down where the first left it and runs round the corner to where the offsets meet.
    const Point start = LeadInStart(contour);
    const Element& first = elements.front();
    const int startClear = Clearance(elements, r, start, Offset{first, contour.r}.At(first.from));
    bool meetingTouches = false;
    const std::optional<Point> meeting =
        Meeting(Offset{elements.back(), contour.r}, Offset{first, contour.r}, first.from, meetingTouches);
    int endClear = firstEnd && meeting ? Clearance(elements, r, *firstEnd, *meeting) : -1;
    if (firstEnd && meeting && elements.back().arc) {
        // Round an arc's offset circle, the short way, from where the first pass ended to the meeting point.
        const Element& last = elements.back();
        const double from = std::atan2((*firstEnd)[1] - last.centre[1], (*firstEnd)[0] - last.centre[0]);
        const double turn = std::remainder(
            std::atan2((*meeting)[1] - last.centre[1], (*meeting)[0] - last.centre[0]) - from, 2.0 * kPi);
        const double radius = Offset{last, contour.r}.Radius();
        endClear = 1;
        for (int k = 0; k <= 100 && endClear != -1; ++k) {
            const Point p = last.centre + radius * Heading(from + turn * k / 100.0);
            endClear = std::min(endClear, Clearance(elements, r, p, p));
        }
    }
    if (expected.unclear || touching || meetingTouches || startClear == 0 || endClear == 0)
        return PassesCut::kNotJudged;
    Contour single = contour;
    single.text = passes.text;
    const Cut cut = CutContour(single);
    if (!expected.refusal.empty() || startClear < 0 || endClear < 0) {
        EXPECT_FALSE(cut.failures.empty()) << "cut, though its lead-in has no start clear of the contour (first pass "
                                           << startClear << ", second " << endClear << ") or " << expected.refusal
                                           << ":\n" << passes.text;
        if (!cut.failures.empty()) {
            EXPECT_EQ(cut.failures[0].rfind("tool compensation: ", 0), 0u) << cut.failures[0] << "\n" << passes.text;
        }
        return PassesCut::kRefused;
    }
    if (!cut.failures.empty()) {
        // A first side too short to be reached from where the last pass left the tool is refused too.
        EXPECT_NE(cut.failures[0].find("too short"), std::string::npos) << cut.failures[0] << "\n" << passes.text;
        return PassesCut::kRefused;
    }
    const std::vector<ToolPoint> downs = ZMoves(cut.texts);
    EXPECT_GE(downs.size(), 2u) << passes.text;
    if (downs.size() < 2)
        return PassesCut::kCut;
    EXPECT_LE(Length(downs[1].xy - start), kTextRounding)
        << "the first pass goes down at " << downs[1].xy[0] << " " << downs[1].xy[1] << ":\n" << passes.text;
    EXPECT_EQ(downs.back().z, -4.0) << passes.text;
    EXPECT_LE(Length(downs.back().xy - *firstEnd), kTextRounding)
        << "the second pass goes down at " << downs.back().xy[0] << " " << downs.back().xy[1] << ", not where the "
        << "first left the tool:\n" << passes.text;
    EXPECT_EQ(CheckEveryPointAtDepth(elements, r, Ways(cut.texts)), "") << passes.text;
    return PassesCut::kCut;
}

// A closed contour cut in two passes, each going down right after G41/G42: the first from a rapid position
// above its start, the second where the first left the tool, with G40 between or without, with G43 or without.
TEST(CompensationPropertyTest, ALeadInThatMovesOnlyZNeverComesNearerThanTheTool)
{
    Table table(92);
    std::map<PassesCut, int> found;
    for (int n = 0; n < 800; ++n) {
        const Contour contour = ClosedContour(table);
        if (!JudgeableClosed(contour))
            continue;
        const Expected expected = Expect(contour);
        for (const bool g40Between : {true, false}) {
            ++found[CheckPasses(TwoPasses(contour, g40Between), expected)];
            if (::testing::Test::HasFailure())
                return;
        }
    }
    // Both kinds of start are in the table: those the tool can go down at and those it cannot.
    EXPECT_GT(found[PassesCut::kCut], 150) << found[PassesCut::kRefused] << " refused";
    EXPECT_GT(found[PassesCut::kRefused], 150) << found[PassesCut::kCut] << " cut";
}

// The contours of the shop's programs that were cut wrong: the same checks, and each must be cut.
TEST(CompensationPropertyTest, TheShopsContoursAreCutOnTheirOffset)
{
    // A full circle of radius 10 entered along X by a line and left by a line at `exit` radians.
    const auto circleLeftAt = [](double exit) {
        ContourBuilder b(1.0, {0.0, 0.0}, 0.0);
        b.Line(0.0, 10.0);
        b.Arc(kPi / 2, 10.0, 1, 2.0 * kPi);
        b.Line(exit, 10.0);
        return b.Finish();
    };
    // A quarter arc turning left from a line along X, then a line turned `turn` radians from where the arc ends.
    const auto arcIntoLine = [](double toolRadius, double lead, double arcRadius, double turn, double tail) {
        ContourBuilder b(toolRadius, {0.0, 0.0}, 0.0);
        b.Line(0.0, lead);
        b.Arc(0.0, arcRadius, 1, kPi / 2);
        b.Line(turn, tail);
        return b.Finish();
    };
    // A quarter arc of radius 10 turning left, then a quarter arc `direction` round turned `turn` radians.
    const auto arcIntoArc = [](double toolRadius, double turn, double radius, int direction) {
        ContourBuilder b(toolRadius, {0.0, 0.0}, 0.0);
        b.Line(0.0, 20.0);
        b.Arc(0.0, 10.0, 1, kPi / 2);
        b.Arc(turn, radius, direction, kPi / 2);
        b.Line(0.0, 20.0);
        return b.Finish();
    };
    const std::vector<Contour> contours{
        // A full circle entered and left by lines along the same direction, and at other angles.
        circleLeftAt(-kPi / 2),
        circleLeftAt(-Degrees(60)),
        circleLeftAt(-Degrees(120)),
        // An R25 arc into a line at 90 and 120 degrees with 10 and 20 mm tools.
        arcIntoLine(5.0, 30.0, 25.0, Degrees(90), 40.0),
        arcIntoLine(5.0, 30.0, 25.0, Degrees(120), 20.0),
        arcIntoLine(10.0, 60.0, 25.0, Degrees(120), 20.0),
        // An R5 arc into a line at 150 degrees with a 2 mm tool.
        arcIntoLine(1.0, 20.0, 5.0, Degrees(150), 4.0),
        // Arc into arc, both ways round.
        arcIntoArc(1.0, Degrees(60), 8.0, -1),
        arcIntoArc(-1.0, Degrees(-45), 6.0, 1),
    };
    Table table(85);
    for (const Contour& c : contours) {
        const Expected expected = Expect(c);
        ASSERT_EQ(expected.refusal, "") << c.text;
        const Cut cut = CutContour(c);
        ASSERT_TRUE(cut.failures.empty()) << cut.failures[0] << "\n" << c.text;
        EXPECT_EQ(CheckPath(c, expected, Cuts(cut.texts)), "") << c.text;
        // G43 would lengthen their short last lines into the elements before them.
        CheckContour(WithZOnlyLines(c, table, false));
    }
}

}  // namespace
