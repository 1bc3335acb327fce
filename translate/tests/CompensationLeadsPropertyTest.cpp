// Tool compensation on the shapes CAM post-processors write for finishing: a closed part contour (a pocket cut
// from inside, or a profile from outside) entered by a lead-in and left by a lead-out, lines or tangent arcs, both
// from and to one point, cut in two or three depths with G40 between the passes or without, the plunge before or
// after G41/G42, with a retract between or none. The contours start on a line or on an arc, their numbers are
// written with 3, 4 or 6 decimals, and the whole program is turned and mirrored. Each is cut by the translator and
// its tool path judged here by a calculation of the test's own: every point of the tool's centre below the part's
// top (z below 0) keeps the tool's radius, less the rounding of the numbers, from every element the program gives
// (walls and leads). A program is refused, at its first plunge, exactly where the offset start of its first element
// comes nearer than that to them (a lead-in and a lead-out that meet at A in a V); every other one is cut whole.
// Passes without G40 between them keep the tool down while it turns at A from one pass to the next (3r short of A
// or beyond it where the leads turn straight back, else where their offsets cross): there the tool keeps its
// radius from the walls (the leads run in the air of the pocket or round the profile), and a program is refused
// at that turn exactly where the test's own turn comes nearer a wall than that.

#include "TranslateTestSupport.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <sstream>

// Named: the test sources are compiled together.
namespace compensation_leads {

using Point = std::array<double, 2>;
constexpr double kPi = std::numbers::pi;
// The dialect's rounding of a program's numbers, and the three decimals of the controller texts.
constexpr double kRounding = 0.002 + 0.003;

Point operator+(const Point& p, const Point& q) { return {p[0] + q[0], p[1] + q[1]}; }
Point operator-(const Point& p, const Point& q) { return {p[0] - q[0], p[1] - q[1]}; }
Point operator*(double s, const Point& p) { return {s * p[0], s * p[1]}; }
double Dot(const Point& p, const Point& q) { return p[0] * q[0] + p[1] * q[1]; }
double Cross(const Point& p, const Point& q) { return p[0] * q[1] - p[1] * q[0]; }
double Length(const Point& p) { return std::hypot(p[0], p[1]); }
Point Unit(const Point& p) { return (1.0 / Length(p)) * p; }
Point Heading(double radians) { return {std::cos(radians), std::sin(radians)}; }
Point LeftOf(const Point& d) { return {-d[1], d[0]}; }
Point Turned(const Point& v, double radians)
{
    return {v[0] * std::cos(radians) - v[1] * std::sin(radians), v[0] * std::sin(radians) + v[1] * std::cos(radians)};
}
double Degrees(double d) { return d * kPi / 180.0; }

// The sweep from angle `from` to angle `to` turning `direction` (+1 counter-clockwise), in [0, 2 pi).
double Sweep(double from, double to, int direction)
{
    double sweep = std::fmod(direction * (to - from), 2.0 * kPi);
    return sweep < 0.0 ? sweep + 2.0 * kPi : sweep;
}

// A line, or an arc about `centre` turning `direction` from `from` to `to` (a full circle when they are equal).
struct Piece {
    bool arc = false;
    Point from{}, to{}, centre{};
    int direction = 0;

    double Radius() const { return Length(from - centre); }
    double AngleOf(const Point& p) const { return std::atan2(p[1] - centre[1], p[0] - centre[0]); }
    double ArcSweep() const
    {
        const double sweep = Sweep(AngleOf(from), AngleOf(to), direction);
        return sweep < 1e-12 ? 2.0 * kPi : sweep;
    }
    Point At(double s) const
    {
        if (!arc)
            return from + s * (to - from);
        return centre + Radius() * Heading(AngleOf(from) + direction * ArcSweep() * s);
    }
    double PathLength() const { return arc ? Radius() * ArcSweep() : Length(to - from); }
    double DistanceTo(const Point& p) const
    {
        if (!arc) {
            const Point d = to - from;
            const double s = std::clamp(Dot(p - from, d) / Dot(d, d), 0.0, 1.0);
            return Length(p - (from + s * d));
        }
        if (Sweep(AngleOf(from), AngleOf(p), direction) <= ArcSweep())
            return std::fabs(Length(p - centre) - Radius());
        return std::min(Length(p - from), Length(p - to));
    }
    Point Tangent(const Point& at) const { return arc ? direction * LeftOf(Unit(at - centre)) : Unit(to - from); }
};

double DistanceTo(const std::vector<Piece>& pieces, const Point& p)
{
    double nearest = INFINITY;
    for (const Piece& piece : pieces)
        nearest = std::min(nearest, piece.DistanceTo(p));
    return nearest;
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
    double Between(double low, double high) { return low + (high - low) * static_cast<double>(Next() % 10000) / 10000.0; }

private:
    std::uint64_t m_state;
};

// How the passes follow one another.
enum class Between { kG40AndAgain, kAgainOnly, kKeptOn };

// One program of the table: the part's walls, the leads, and how the depths are cut.
struct Shape {
    std::vector<Piece> walls;  // from the start point P round to P
    std::vector<Piece> leadIn, leadOut;
    std::vector<Piece> approach;  // a line to A before the first lead-in, where the leads meet at A in a V
    double r = 0.0;  // the tool's radius
    bool left = false;  // G41
    int depths = 2;
    Between between = Between::kG40AndAgain;
    bool plungeBeforeComp = false;  // after G40, the plunge before G41/G42
    bool retract = false;
    int decimals = 6;
    std::string text;
    std::string Describe() const { return text; }
};

// A closed part of 3 to 6 corners about the origin (some sides bulging arcs), or a circle, traversed counter-clockwise;
// the start P on the middle of its first side, which is an arc in about a third of them.
std::vector<Piece> PartWalls(Table& table)
{
    if (table.Next() % 6 == 0) {
        const double radius = table.Pick(std::vector<double>{18.0, 25.0, 32.0});
        const Point p = radius * Heading(table.Between(0.0, 2.0 * kPi));
        return {Piece{true, p, p, {0.0, 0.0}, 1}};
    }
    const int corners = 3 + static_cast<int>(table.Next() % 4);
    std::vector<Point> points;
    for (int k = 0; k < corners; ++k) {
        const double angle = 2.0 * kPi * (k + table.Between(-0.2, 0.2)) / corners;
        points.push_back(table.Between(26.0, 40.0) * Heading(angle));
    }
    // Each side a line or an arc bulging out a little; the first side is split at its middle, where P lies.
    std::vector<Piece> sides;
    for (int k = 0; k < corners; ++k) {
        const Point a = points[k], b = points[(k + 1) % corners];
        const bool arc = (k == 0 && table.Next() % 3 == 0) || (k != 0 && table.Next() % 4 == 0);
        if (!arc) {
            sides.push_back(Piece{false, a, b, {}, 0});
            continue;
        }
        const Point middle = 0.5 * (a + b);
        const double chord = Length(b - a);
        // Outwards of a counter-clockwise side is to its right: the centre lies to its left.
        const Point centre = middle + table.Pick(std::vector<double>{0.6, 1.2, 3.0}) * chord * LeftOf(Unit(b - a));
        Piece side{true, a, b, centre, 1};
        // The arc through both corners about that centre: its radius to b, a moved onto it.
        side.from = centre + Length(b - centre) * Unit(a - centre);
        sides.push_back(side);
    }
    // Join the arc's moved start to the side before it.
    for (int k = 0; k < corners; ++k)
        sides[(k + corners - 1) % corners].to = sides[k].from;
    Piece first = sides[0];
    Point p;
    if (first.arc) {
        p = first.At(0.5);
    } else {
        p = 0.5 * (first.from + first.to);
    }
    std::vector<Piece> walls;
    Piece firstHalf = first, secondHalf = first;
    secondHalf.to = first.to;
    secondHalf.from = p;
    firstHalf.to = p;
    walls.push_back(secondHalf);
    for (int k = 1; k < corners; ++k)
        walls.push_back(sides[k]);
    walls.push_back(firstHalf);
    return walls;
}

// How far from P along `way` the walls away from P are, or a large number when none lies that way.
double Across(const std::vector<Piece>& walls, const Point& p, const Point& way)
{
    // A circle's far side is the circle itself.
    const std::vector<Piece> others =
        walls.size() > 2 ? std::vector<Piece>(walls.begin() + 1, walls.end() - 1) : walls;
    // Step by the distance to the nearest wall: the walls are never passed.
    for (double s = 1.0; s < 500.0;) {
        const double apart = DistanceTo(others, p + s * way);
        if (apart < 1e-6)
            return s;
        s += apart;
    }
    return 1e9;
}

// The leads at P, into and out of the tool's side `m`: a line straight or at an angle from A, or a line from A and
// a tangent arc of radius rho; the lead-out a line back to A, or a tangent arc on and a line to A. Or
// none.
void AddLeads(Shape& shape, Table& table, const Point& p, const Point& t, const Point& m, bool towardsFarWall)
{
    // A fifth of them begin at P itself, in the middle of their first side (a slot begun on its arc): the offset
    // start square to it is as clear of the side's other half as the tool's offset is.
    if (table.Next() % 5 == 0)
        return;
    const double r = shape.r;
    const double rho = table.Pick(std::vector<double>{1.5 * r, 2.0 * r + 1.0});
    const bool arcIn = table.Next() % 3 == 0, arcOut = table.Next() % 3 == 0;
    double length = table.Pick(std::vector<double>{2.5 * r + 2.0, 3.0 * r + 5.0, 12.0});
    Point way = m;
    if (!arcIn && !arcOut)
        way = Turned(m, Degrees(table.Pick(std::vector<double>{0.0, 0.0, 30.0, -30.0, 20.0, -20.0})));
    const double arcPart = arcIn || arcOut ? rho : 0.0;
    // Half of a pocket's leads start a few radii short of the wall across it (its centre, or a narrow part),
    // where a turn at A may or may not keep clear of that wall.
    if (towardsFarWall && table.Next() % 2 == 0) {
        const double reach = Across(shape.walls, p, way) - arcPart -
                             table.Pick(std::vector<double>{2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 6.0}) * r;
        if (reach >= 2.5 * r + 2.0)
            length = reach;
    }
    const Point a = p + (arcPart + length) * way;
    const Point centre = p + rho * m;
    // The arc ending at P along t about `centre`, and the one leaving P along t.
    const int direction = Cross(p - centre, t) > 0.0 ? 1 : -1;
    const Point before = centre + Turned(p - centre, -direction * kPi / 2);
    const Point after = centre + Turned(p - centre, direction * kPi / 2);
    if (arcIn) {
        shape.leadIn.push_back(Piece{false, a, before, {}, 0});
        shape.leadIn.push_back(Piece{true, before, p, centre, direction});
    } else {
        shape.leadIn.push_back(Piece{false, a, p, {}, 0});
    }
    if (arcOut) {
        shape.leadOut.push_back(Piece{true, p, after, centre, direction});
        shape.leadOut.push_back(Piece{false, after, a, {}, 0});
    } else {
        shape.leadOut.push_back(Piece{false, p, a, {}, 0});
    }
}

// Whether the shape is one the table can judge: its walls apart by more than the tool away from their corners,
// its leads `leadsApart` away from every wall but the one they meet at P.
bool Judgeable(const Shape& shape, double leadsApart)
{
    const double r = shape.r;
    const std::vector<Piece>& walls = shape.walls;
    const std::size_t n = walls.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            if (i == j || j == (i + 1) % n || i == (j + 1) % n)
                continue;
            for (int k = 0; k <= 100; ++k) {
                if (walls[i].DistanceTo(walls[j].At(k / 100.0)) < 2.0 * r + 1.0)
                    return false;
            }
        }
    }
    const Point p = walls.front().from;
    const std::vector<Piece> others(walls.begin() + (n > 2 ? 1 : n), walls.end() - (n > 2 ? 1 : 0));
    const std::vector<Piece> atP{walls.front(), walls.back()};
    std::vector<Piece> leads = shape.leadIn;
    leads.insert(leads.end(), shape.leadOut.begin(), shape.leadOut.end());
    leads.insert(leads.end(), shape.approach.begin(), shape.approach.end());
    for (const Piece& lead : leads) {
        for (int k = 0; k <= 200; ++k) {
            const Point q = lead.At(k / 200.0);
            if (DistanceTo(others, q) < leadsApart || (Length(q - p) > 3.0 * r + 3.0 && DistanceTo(atP, q) < leadsApart))
                return false;
        }
    }
    return true;
}

// Every element of the program in XY: the leads and the walls. The tool keeps its radius from all of them.
std::vector<Piece> Programmed(const Shape& shape)
{
    std::vector<Piece> pieces = shape.approach;
    pieces.insert(pieces.end(), shape.leadIn.begin(), shape.leadIn.end());
    pieces.insert(pieces.end(), shape.walls.begin(), shape.walls.end());
    pieces.insert(pieces.end(), shape.leadOut.begin(), shape.leadOut.end());
    return pieces;
}

// How far the first lead-in's offset start, square to it at A on the tool's side, stands from the program's
// elements: where that is less than the radius, no plunge at the start keeps clear and the program is refused.
double FirstStartClearance(const Shape& shape)
{
    const Piece& first = !shape.approach.empty() ? shape.approach.front()
                         : shape.leadIn.empty()  ? shape.walls.front()
                                                 : shape.leadIn.front();
    const Point t = first.Tangent(first.from);
    const Point start = first.from + shape.r * (shape.left ? LeftOf(t) : -1.0 * LeftOf(t));
    return DistanceTo(Programmed(shape), start);
}

// A point of the program, turned by `turn` and mirrored in Y first when `mirror`.
struct Placement {
    double turn = 0.0;
    bool mirror = false;
    Point Of(const Point& p) const { return Turned({mirror ? -p[0] : p[0], p[1]}, turn); }
};

Piece Placed(const Piece& piece, const Placement& placement)
{
    return Piece{piece.arc, placement.Of(piece.from), placement.Of(piece.to), placement.Of(piece.centre),
                 placement.mirror ? -piece.direction : piece.direction};
}

std::string Number(double value, int decimals)
{
    std::string text = fmt::format("{:.{}f}", value, decimals);
    return text == fmt::format("-{:.{}f}", 0.0, decimals) ? text.substr(1) : text;
}

std::string Motion(const Piece& piece, int decimals)
{
    if (!piece.arc)
        return fmt::format("G01 X{} Y{}\n", Number(piece.to[0], decimals), Number(piece.to[1], decimals));
    return fmt::format("{} X{} Y{} I{} J{}\n", piece.direction < 0 ? "G02" : "G03", Number(piece.to[0], decimals),
                       Number(piece.to[1], decimals), Number(piece.centre[0], decimals),
                       Number(piece.centre[1], decimals));
}

// The program of a shape, as a post writes it: rapid above A, G41/G42, down to the first depth, the lead-in, the
// walls, the lead-out, then each further depth as `between` says, and G40 with a retract at the end.
std::string Program(const Shape& shape)
{
    const int d = shape.decimals;
    const std::string side = shape.left ? "G41\n" : "G42\n";
    std::string path;
    for (const auto* pieces : {&shape.leadIn, &shape.walls, &shape.leadOut})
        for (const Piece& piece : *pieces)
            path += Motion(piece, d);
    std::string approach;
    for (const Piece& piece : shape.approach)
        approach += Motion(piece, d);
    const Point a = !shape.approach.empty() ? shape.approach.front().from
                    : shape.leadIn.empty()  ? shape.walls.front().from
                                            : shape.leadIn.front().from;
    std::string text = fmt::format("M90\nG90\nG75\nG00 X{} Y{} Z5\n", Number(a[0], d), Number(a[1], d)) + side +
                       "G01 Z-2 F100\n" + approach + path;
    for (int depth = 2; depth <= shape.depths; ++depth) {
        const std::string down = fmt::format("G01 Z-{}\n", 2 * depth);
        const std::string up = shape.retract ? "G00 Z5\n" : "";
        switch (shape.between) {
        case Between::kG40AndAgain:
            text += "G40\n" + up + (shape.plungeBeforeComp ? down + side : side + down);
            break;
        case Between::kAgainOnly: text += up + side + down; break;
        case Between::kKeptOn: text += up + down; break;
        }
        text += path;
    }
    return text + "G40\nG00 Z5\nM02\n";
}

// The shapes of the table: pockets and profiles, each placed, rounded and cut as `between` says.
std::vector<Shape> Shapes(std::uint64_t seed, const std::vector<Between>& betweens, int count)
{
    Table table(seed);
    std::vector<Shape> shapes;
    while (static_cast<int>(shapes.size()) < count) {
        Shape shape;
        shape.r = table.Pick(std::vector<double>{1.0, 2.0, 3.0});
        const bool pocket = table.Next() % 2 == 0;
        std::vector<Piece> walls = PartWalls(table);
        // Counter-clockwise walls keep the part on their left; cut clockwise half of the time.
        if (table.Next() % 2 == 0) {
            std::vector<Piece> reversed;
            for (auto it = walls.rbegin(); it != walls.rend(); ++it)
                reversed.push_back(Piece{it->arc, it->to, it->from, it->centre, -it->direction});
            walls = reversed;
        }
        const bool counterClockwise = walls.front().arc ? walls.front().direction > 0
                                                        : Cross(walls.front().from, walls.front().to) > 0.0;
        // A pocket's tool is inside: on the left of counter-clockwise walls; a profile's outside.
        shape.left = pocket == counterClockwise;
        shape.walls = walls;
        const Point p = walls.front().from;
        const Point t = walls.front().Tangent(p);
        const Point m = shape.left ? LeftOf(t) : -1.0 * LeftOf(t);
        // Passes without G40 between them turn at A while the tool is down: their leads keep the tool's offset
        // clear of the walls, so that the turn is what the table judges.
        const bool withoutG40 =
            std::find(betweens.begin(), betweens.end(), Between::kG40AndAgain) == betweens.end();
        AddLeads(shape, table, p, t, m, withoutG40 && pocket);
        // Leads that meet at A in a V leave no clear start at A: those passes begin with a line out to A, so that
        // the turn between their passes is judged.
        if (withoutG40 && shape.leadIn.size() + shape.leadOut.size() > 2) {
            const Point a = shape.leadIn.front().from;
            shape.approach.push_back(Piece{false, a + (2.0 * shape.r + 1.0) * Unit(a - p), a, {}, 0});
        }
        if (!Judgeable(shape, withoutG40 ? 2.0 * shape.r + 0.5 : shape.r + 1.0))
            continue;
        shape.depths = table.Next() % 2 ? 3 : 2;
        shape.between = table.Pick(betweens);
        shape.plungeBeforeComp = table.Next() % 2 == 0;
        shape.retract = table.Next() % 3 == 0;
        shape.decimals = table.Pick(std::vector<int>{3, 4, 4, 3, 6});
        const Placement placement{table.Between(0.0, 2.0 * kPi), table.Next() % 2 == 0};
        for (auto* pieces : {&shape.walls, &shape.leadIn, &shape.leadOut, &shape.approach})
            for (Piece& piece : *pieces)
                piece = Placed(piece, placement);
        if (placement.mirror)
            shape.left = !shape.left;
        shape.text = Program(shape);
        shapes.push_back(shape);
    }
    return shapes;
}

// Every way the tool's centre goes, from the texts: "x y AC" in XY, "x y z U" in space, "cx cy r from to R" arcs.
struct Way {
    Piece xy;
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
            if (word != "AC" && word != "U" && word != "R") {
                try {
                    n.push_back(std::stod(word));
                } catch (const std::exception&) {
                }
                continue;
            }
            Way way{{}, z, z};
            if (word == "R") {
                const Point centre{n.at(0), n.at(1)};
                const double from = Degrees(n.at(3)), to = Degrees(n.at(4));
                way.xy = Piece{true, centre + n.at(2) * Heading(from), centre + n.at(2) * Heading(to), centre,
                               to >= from ? 1 : -1};
                // A whole turn or more is judged as the circle it runs on.
                if (std::fabs(to - from) >= 2.0 * kPi - 1e-9)
                    way.xy.to = way.xy.from;
            } else {
                way.xy = Piece{false, at, {n.at(0), n.at(1)}, {}, 0};
                if (word == "U")
                    way.toZ = z = n.at(2);
            }
            ways.push_back(way);
            at = way.xy.to;
            n.clear();
        }
    }
    return ways;
}

// "" when every point of the tool's centre below z 0 keeps `r` less the rounding from the program's elements,
// else the first point that does not.
std::string FirstPointTooNear(const std::vector<Piece>& walls, double r, const std::vector<Way>& ways)
{
    for (const Way& way : ways) {
        const double length = std::max(way.xy.arc || way.xy.from != way.xy.to ? way.xy.PathLength() : 0.0,
                                       std::fabs(way.toZ - way.fromZ));
        const int samples = std::max(20, static_cast<int>(length / 0.05));
        for (int k = 0; k <= samples; ++k) {
            const double s = static_cast<double>(k) / samples;
            const double z = way.fromZ + s * (way.toZ - way.fromZ);
            const Point p = way.xy.arc || way.xy.from != way.xy.to ? way.xy.At(s) : way.xy.from;
            if (z < -1e-9 && DistanceTo(walls, p) < r - kRounding)
                return fmt::format("at {:.4f} {:.4f} z {:.3f} the tool's centre is {:.4f} from the program's path, nearer than "
                                   "{:.3f}",
                                   p[0], p[1], z, DistanceTo(walls, p), r);
        }
    }
    return "";
}

// Each shape is refused with a line where its first start is not clear of its elements, else cut whole and clear
// of them at every depth; shapes too near the edge between the two are passed over. Both kinds are in the table.
void CheckShapes(const std::vector<Shape>& shapes)
{
    int cut = 0, refused = 0;
    for (const Shape& shape : shapes) {
        const double clearance = FirstStartClearance(shape);
        if (std::fabs(clearance - shape.r) > 1e-9 && clearance > shape.r - 0.004 && clearance < shape.r - 0.001)
            continue;
        const CncRun run = RunCncJob(shape.text, [&](CCNCTranslator& t) { t.AddToolComp(1, 2.0 * shape.r); });
        if (clearance < shape.r - 0.001) {
            ASSERT_FALSE(run.failures.empty()) << "cut, though its first start is " << clearance << " from it:\n"
                                               << shape.text;
            const std::size_t line =
                1 + std::count(shape.text.begin(), shape.text.begin() + run.failures[0].position, '\n');
            EXPECT_EQ(line, 6u) << run.failures[0].reason << "\n" << shape.text;
            ++refused;
            continue;
        }
        ASSERT_TRUE(run.failures.empty()) << "refused: " << run.failures[0].reason << "\n" << shape.text;
        ASSERT_EQ(FirstPointTooNear(Programmed(shape), shape.r, Ways(run.texts)), "") << shape.text;
        ++cut;
    }
    EXPECT_GT(cut, static_cast<int>(shapes.size()) / 3) << refused << " refused";
}

TEST(CompensationLeadsPropertyTest, PassesWithG40BetweenKeepTheToolsRadius)
{
    CheckShapes(Shapes(99, {Between::kG40AndAgain}, 300));
}

// ---- passes without G40 between them ----

// The tool's offset from a point of a piece running along `direction`: r to its left under G41, to its right under
// G42.
Point SideOf(const Shape& shape, const Point& direction)
{
    return shape.r * (shape.left ? LeftOf(direction) : -1.0 * LeftOf(direction));
}

Point Rounded(const Point& p, int decimals)
{
    return {std::stod(Number(p[0], decimals)), std::stod(Number(p[1], decimals))};
}

// Where the offset line of `line` meets the offset of `other`, the element before or after it at one of its
// ends: the crossing of the two offset lines, or of the line and the offset circle, nearest the line's offset at
// that end (`atEnd`, else at its start).
Point OffsetsMeet(const Shape& shape, const Piece& line, bool atEnd, const Piece& other)
{
    const Point u = Unit(line.to - line.from);
    const Point base = (atEnd ? line.to : line.from) + SideOf(shape, u);
    if (!other.arc) {
        const Point v = Unit(other.to - other.from);
        return base + (Cross(other.from + SideOf(shape, v) - base, v) / Cross(u, v)) * u;
    }
    const double radius = Length(other.from + SideOf(shape, other.Tangent(other.from)) - other.centre);
    const Point w = base - other.centre;
    const double b = Dot(w, u), root = std::sqrt(std::max(0.0, b * b - Dot(w, w) + radius * radius));
    return base + (std::fabs(-b - root) < std::fabs(-b + root) ? -b - root : -b + root) * u;
}

// How far beyond the end of `out` its offset runs when the path turns straight back into `in` there: 3 x the
// signed half value (positive to the right) short of the end or beyond it, as the dialect's rule chooses from the
// directions of the two lines as the program writes them.
double ThreeRBeyond(const Shape& shape, const Piece& out, const Piece& in)
{
    const Point a = Rounded(out.to, shape.decimals) - Rounded(out.from, shape.decimals);
    const Point b = Rounded(in.to, shape.decimals) - Rounded(in.from, shape.decimals);
    const double thetaA = std::atan2(a[1], a[0]), thetaB = std::atan2(b[1], b[0]);
    const double larger = std::max(thetaA, thetaB), smaller = std::min(thetaA, thetaB);
    const double signedHalf = shape.left ? -shape.r : shape.r;
    bool shorter = false;
    if (smaller < -kPi / 2 && larger > kPi / 2)
        shorter = thetaA == larger;
    else
        shorter = (thetaA < 0.0 ? thetaA + kPi : thetaA - kPi) <= thetaB;
    return shorter ? -3.0 * signedHalf : 3.0 * signedHalf;
}

// The ways the tool's centre takes, down in the part, from the corner where the lead-out's line into A begins
// to the corner where the next pass's lead-in line out of A ends: where the two leads turn straight back, to 3r
// short of A or beyond it and then across to that corner; otherwise to where their offsets cross and on. None for
// a pass that begins and ends at P on one side.
std::vector<Piece> TurnAtA(const Shape& shape)
{
    if (shape.leadIn.empty())
        return {};
    const Piece& out = shape.leadOut.back();
    const Piece& in = shape.leadIn.front();
    const Piece& beforeOut = shape.leadOut.size() > 1 ? shape.leadOut[shape.leadOut.size() - 2] : shape.walls.back();
    const Piece& afterIn = shape.leadIn.size() > 1 ? shape.leadIn[1] : shape.walls.front();
    const Point from = OffsetsMeet(shape, out, false, beforeOut), to = OffsetsMeet(shape, in, true, afterIn);
    const Point u = Unit(out.to - out.from), v = Unit(in.to - in.from);
    const Point turn = Dot(u, v) < 0.0 && std::fabs(Cross(u, v)) < 1e-6
                           ? out.to + SideOf(shape, u) + ThreeRBeyond(shape, out, in) * u
                           : OffsetsMeet(shape, out, true, in);
    return {Piece{false, from, turn, {}, 0}, Piece{false, turn, to, {}, 0}};
}

// Whether the turn at A starts where the corner before it left the tool, within the rounding of the numbers: the
// lead-out's offset then runs neither forwards nor backwards, and may be refused as too short for the tool.
bool TurnStartsAtItsCorner(const Shape& shape)
{
    const std::vector<Piece> ways = TurnAtA(shape);
    if (ways.empty())
        return false;
    const Piece& out = shape.leadOut.back();
    return std::fabs(Dot(ways.front().to - ways.front().from, Unit(out.to - out.from))) < 1e-3;
}

// The nearest the turn at A comes to the walls.
double TurnClearance(const Shape& shape)
{
    double nearest = INFINITY;
    for (const Piece& way : TurnAtA(shape))
        for (int k = 0; k <= 400; ++k)
            nearest = std::min(nearest, DistanceTo(shape.walls, way.At(k / 400.0)));
    return nearest;
}

// Passes that follow one another without G40 keep the tool down between them: the tool's centre below the part's
// top keeps the radius, less the rounding, from the walls (the leads run in the air a pocket or a profile leaves);
// a program is refused at its first plunge where its first start is not clear, at the turn from one pass to the
// next where that turn comes nearer a wall than the radius, and is cut whole where the turn keeps clear.
void CheckPassesWithoutG40(const std::vector<Shape>& shapes)
{
    int cut = 0, refusedAtTheTurn = 0;
    for (const Shape& shape : shapes) {
        const double clearance = FirstStartClearance(shape);
        if (std::fabs(clearance - shape.r) > 1e-9 && clearance > shape.r - 0.004 && clearance < shape.r - 0.001)
            continue;
        const CncRun run = RunCncJob(shape.text, [&](CCNCTranslator& t) { t.AddToolComp(1, 2.0 * shape.r); });
        const auto lineOf = [&](const CncFailure& failure) {
            return static_cast<int>(1 + std::count(shape.text.begin(), shape.text.begin() + failure.position, '\n'));
        };
        if (clearance < shape.r - 0.001) {
            ASSERT_FALSE(run.failures.empty()) << "cut, though its first start is " << clearance << " from it:\n"
                                               << shape.text;
            EXPECT_EQ(lineOf(run.failures[0]), 6) << run.failures[0].reason << "\n" << shape.text;
            continue;
        }
        const double turn = TurnClearance(shape);
        if (turn < shape.r - kRounding) {
            ASSERT_FALSE(run.failures.empty()) << "cut, though its turn at A comes " << turn << " near a wall:\n"
                                               << shape.text;
            // The lead-out into A, the lines between the passes, or the lead-in out of A.
            const int pathLines = static_cast<int>(shape.approach.size() + shape.leadIn.size() + shape.walls.size() +
                                                   shape.leadOut.size());
            const int betweenLines = shape.between == Between::kKeptOn ? 1 + shape.retract : 2 + shape.retract;
            const int line = lineOf(run.failures[0]);
            EXPECT_GE(line, 6 + pathLines) << run.failures[0].reason << "\n" << shape.text;
            EXPECT_LE(line, 7 + pathLines + betweenLines) << run.failures[0].reason << "\n" << shape.text;
            // Refused before the tool goes there: what was sent before the refusal keeps clear.
            const std::vector<std::string> sent(run.texts.begin(),
                                                run.texts.begin() + static_cast<long>(run.failures[0].textsBefore));
            EXPECT_EQ(FirstPointTooNear(shape.walls, shape.r, Ways(sent)), "")
                << run.failures[0].reason << "\n" << shape.text;
            if (::testing::Test::HasFailure())
                return;
            ++refusedAtTheTurn;
            continue;
        }
        if (turn >= shape.r - 1e-6 && !TurnStartsAtItsCorner(shape)) {
            ASSERT_TRUE(run.failures.empty()) << "refused, though its turn at A keeps " << turn << " from the walls: "
                                              << run.failures[0].reason << "\n" << shape.text;
        } else if (!run.failures.empty()) {
            continue;  // a turn that touches a wall, or starts at its corner, within the rounding may go either way
        }
        ASSERT_EQ(FirstPointTooNear(shape.walls, shape.r, Ways(run.texts)), "") << shape.text;
        ++cut;
    }
    EXPECT_GT(cut, static_cast<int>(shapes.size()) / 3);
    EXPECT_GT(refusedAtTheTurn, 0);
}

TEST(CompensationLeadsPropertyTest, PassesWithoutG40BetweenKeepTheToolsRadiusFromTheWalls)
{
    CheckPassesWithoutG40(Shapes(98, {Between::kAgainOnly, Between::kKeptOn}, 400));
}

}  // namespace compensation_leads
