/*
 * Turns G-code lines into drawn entities. Parse removes comments and reads letter-number words,
 * mapping G values to a motion, a plane or absolute/incremental mode. ReadLine applies those modal
 * changes first, then builds the target from X/Y/Z through Target. Move picks the entity that the
 * current motion draws, and the target then becomes the position for the next line. DrawArc finds
 * the centre from I/J offsets or from R, and arcs are drawn only in the XY plane.
 */
#include "CDigitizedProgramReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

namespace revdraw {

namespace {

// Distance below which a chord or radius counts as zero.
constexpr double kSamePoint = 1e-9;

// Folds an angle into [0, 360). For example, -pi/2 gives -90, which becomes 270. A tiny negative
// plus 360 can round to exactly 360, and the last line turns that into 0.
double Degrees(double radians)
{
    double degrees = radians * 180.0 / std::numbers::pi;
    if (degrees < 0)
        degrees += 360.0;
    return degrees >= 360.0 ? degrees - 360.0 : degrees;
}

// The text without its "(...)" and ";" comments; an unclosed "(" runs to the end of the line.
std::string StripComments(std::string_view line)
{
    // The first ")" closes a comment with no nesting, and a ";" inside parentheses does not end
    // the line. For example, "G1 (a;b) X2" keeps "G1  X2".
    std::string kept;
    bool inComment = false;
    for (char c : line) {
        if (inComment) {
            inComment = c != ')';
        } else if (c == '(') {
            inComment = true;
        } else if (c == ';') {
            break;
        } else {
            kept.push_back(c);
        }
    }
    return kept;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A number after a word's letter: optional sign, digits with an optional point ("1.", ".5", "-2").
std::optional<double> ReadNumber(const std::string& text, std::size_t& at)
{
    // Blanks after the letter are skipped, so "X 5" reads as 5. from_chars takes a minus but not a
    // plus, so a "+" is stepped over here. Fixed format stops before an exponent: "X1e308" reads X
    // as 1 and leaves "e308", which Parse then reads as an E word. Infinities and NaN are refused.
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    std::size_t begin = at;
    if (at < text.size() && text[at] == '+')
        begin = ++at;
    double value = 0;
    auto [end, error] = std::from_chars(text.data() + begin, text.data() + text.size(), value,
                                        std::chars_format::fixed);
    if (error != std::errc() || !std::isfinite(value))
        return std::nullopt;
    at = static_cast<std::size_t>(end - text.data());
    return value;
}

}  // namespace

// A single bad word rejects the whole line. That includes a character other than a letter where a
// word starts, such as "X1 *2", and a letter without a number, such as a bare "G". Lowercase
// letters are accepted. When an axis repeats, the last value wins, and later G words override
// earlier ones of the same group.
std::optional<CDigitizedProgramReader::Words> CDigitizedProgramReader::Parse(std::string_view line)
{
    const std::string text = StripComments(line);
    Words words;
    std::size_t at = 0;
    while (at < text.size()) {
        if (IsBlank(text[at])) {
            ++at;
            continue;
        }
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[at])));
        if (letter < 'A' || letter > 'Z')
            return std::nullopt;
        ++at;
        const std::optional<double> number = ReadNumber(text, at);
        if (!number)
            return std::nullopt;
        const double value = *number;
        switch (letter) {
        case 'X': words.x = value; break;
        case 'Y': words.y = value; break;
        case 'Z': words.z = value; break;
        case 'I': words.i = value; break;
        case 'J': words.j = value; break;
        case 'R': words.r = value; break;
        case 'G':
            // G values are compared exactly: 1.0 selects Linear, while 1.5 or unlisted codes such
            // as 20 change nothing.
            if (value == 0) words.motion = Motion::Rapid;
            else if (value == 1) words.motion = Motion::Linear;
            else if (value == 2) words.motion = Motion::Clockwise;
            else if (value == 3) words.motion = Motion::CounterClockwise;
            else if (value == 17) words.plane = Plane::XY;
            else if (value == 18) words.plane = Plane::ZX;
            else if (value == 19) words.plane = Plane::YZ;
            else if (value == 90) words.incremental = false;
            else if (value == 91) words.incremental = true;
            break;
        default:   // N, F, S, T, M and the rest: nothing to draw
            break;
        }
    }
    return words;
}

// Lines starting with "%" are skipped. Modal changes apply before the move, so "G91 X5" already
// moves incrementally. A line with I, J or R but no X, Y or Z only changes modes.
void CDigitizedProgramReader::ReadLine(std::string_view line)
{
    std::size_t first = 0;
    while (first < line.size() && IsBlank(line[first]))
        ++first;
    if (first < line.size() && line[first] == '%')
        return;
    const std::optional<Words> words = Parse(line);
    if (!words)
        return;
    if (words->incremental)
        m_incremental = *words->incremental;
    if (words->plane)
        m_plane = *words->plane;
    if (words->motion)
        m_motion = *words->motion;
    if (!words->x && !words->y && !words->z)
        return;
    Point3 target = Target(*words);
    // An incremental sum can overflow, for example 1.7e308 plus 1.7e308. The move is then dropped
    // and the position stays, though the line's mode changes have already taken effect.
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z))
        return;
    Move(*words, target);
    // The position follows every accepted move, including rapids and moves that draw nothing.
    m_position = target;
}

// Axes not named keep the current value. In incremental mode the value is added: from (2, 3, 0),
// "G91 X5" gives (7, 3, 0).
Point3 CDigitizedProgramReader::Target(const Words& words) const
{
    Point3 target = m_position;
    auto apply = [this](double& axis, const std::optional<double>& value) {
        if (value)
            axis = m_incremental ? axis + *value : *value;
    };
    apply(target.x, words.x);
    apply(target.y, words.y);
    apply(target.z, words.z);
    return target;
}

// With no G motion yet, each target is a digitized point. A rapid moves without drawing, and
// zero-length lines are skipped. Arcs outside the XY plane are drawn as straight lines.
void CDigitizedProgramReader::Move(const Words& words, const Point3& target)
{
    switch (m_motion) {
    case Motion::None:
        m_drawing.push_back(DrawnPoint{target});
        break;
    case Motion::Rapid:
        break;
    case Motion::Linear:
        if (!(target == m_position))
            m_drawing.push_back(DrawnLine{m_position, target});
        break;
    case Motion::Clockwise:
    case Motion::CounterClockwise:
        if (m_plane == Plane::XY)
            DrawArc(words, target);
        else if (!(target == m_position))
            m_drawing.push_back(DrawnLine{m_position, target});
        break;
    }
}

void CDigitizedProgramReader::DrawArc(const Words& words, const Point3& target)
{
    const Point3& start = m_position;
    const bool clockwise = m_motion == Motion::Clockwise;
    const double dx = target.x - start.x;
    const double dy = target.y - start.y;
    const double chord = std::hypot(dx, dy);
    Point3 center{start.x, start.y, start.z};
    if (words.i || words.j) {
        center.x += words.i.value_or(0);
        center.y += words.j.value_or(0);
    } else if (words.r) {
        const double radius = std::fabs(*words.r);
        // Start and end coincide, and a radius alone does not place the circle, so nothing is
        // drawn.
        if (chord < kSamePoint)
            return;   // a radius alone does not say where a whole turn lies
        // The relative 1e-9 lets an exact half circle with rounding error still be drawn as an
        // arc.
        if (chord > 2 * radius * (1 + 1e-9)) {
            m_drawing.push_back(DrawnLine{start, target});   // no arc of that radius reaches the end
            return;
        }
        // Distance from the chord's midpoint to the centre, kept at 0 or above against rounding.
        // From (0,0) to (2,0) with R2: the chord is 2 and the height is √3. Counter-clockwise
        // gives the centre (1, √3), left of the chord.
        const double height = std::sqrt(std::max(0.0, radius * radius - chord * chord / 4));
        // Left of the chord for a counter-clockwise arc of at most half a turn; a negative R takes the other side.
        double side = clockwise ? -1.0 : 1.0;
        if (*words.r < 0)
            side = -side;
        // (-dy, dx) / chord is the unit normal to the left of the chord. side * height moves the
        // midpoint along it.
        center.x = start.x + dx / 2 - side * height * dy / chord;
        center.y = start.y + dy / 2 + side * height * dx / chord;
    } else {
        m_drawing.push_back(DrawnLine{start, target});   // an arc without its center: the straight way
        return;
    }
    // The radius is measured from the start point, and the end point is used only for its angle.
    const double radius = std::hypot(start.x - center.x, start.y - center.y);
    if (radius < kSamePoint)
        return;
    // A given centre with the end on the start draws a full circle.
    if (chord < kSamePoint) {
        m_drawing.push_back(DrawnCircle{center, radius});
        return;
    }
    const double startAngle = Degrees(std::atan2(start.y - center.y, start.x - center.x));
    const double endAngle = Degrees(std::atan2(target.y - center.y, target.x - center.x));
    // DrawnArc is always counter-clockwise, so a clockwise arc swaps its angles. Clockwise from 90
    // to 0 is stored as start 0, end 90.
    if (clockwise)
        m_drawing.push_back(DrawnArc{center, radius, endAngle, startAngle});
    else
        m_drawing.push_back(DrawnArc{center, radius, startAngle, endAngle});
}

}  // namespace revdraw
