#include "CCNCTranslator.h"

#include "CAbort.h"
#include "CCharStream.h"
#include "CncReading.h"
#include "Cp1252Text.h"
#include "NumberText.h"
#include "PrivateProfile.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <map>

namespace {

constexpr int kRapidColour = 0xFFFFFF;
constexpr int kCutColour = 0x00FFFF;
constexpr int kArcColour = 0x0000FF;
constexpr int kCompensatedArcColour = 0x8000FF;
constexpr int kSplineColour = 0x00FF00;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kArcStep = 0.5;
constexpr std::size_t kMaxParameters = 7;
constexpr std::size_t kMaxNumberLength = 27;
constexpr int kMaxSplinePoints = 50;
constexpr double kNearestSplinePoint = 5e-05;
constexpr std::size_t kMCodeLength = 7;

constexpr int kNoModal = -2;
constexpr int kM02 = 102;
constexpr int kM90 = 190;

bool IsModalMotion(int code) { return (code >= 0 && code <= 3) || code == 27; }

// Truncated as a C cast would, but never undefined: out of range and not-a-number are clamped.
int TruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(value);
}

// An entry of the M-code table: the M number in characters 0 and 1, the device in 2 to 4 ("-01" the current
// tool), the digit 1 in character 5 for on and in character 6 for previewer graphics.
CCNCTranslator::MCodeEntry ParseMCode(const std::string& text)
{
    CCNCTranslator::MCodeEntry entry;
    if (text.empty())
        return entry;
    entry.number = ParseIntLikeAtoi(std::string_view(text).substr(0, 2));
    entry.device = text.size() > 2 ? ParseIntLikeAtoi(std::string_view(text).substr(2, 3)) : 0;
    entry.active = text.size() > 5 && text[5] == '1';
    entry.graphics = text.size() > 6 && text[6] == '1';
    return entry;
}

// The index of an "MCodeNN" key as the table names it ("%02d"), or -1.
long long MCodeKeyIndex(const std::string& name)
{
    constexpr std::string_view kPrefix = "MCode";
    if (name.size() <= kPrefix.size() || !EqualsNoCase1252(std::string_view(name).substr(0, kPrefix.size()), kPrefix))
        return -1;
    const char* digits = name.data() + kPrefix.size();
    const char* end = name.data() + name.size();
    long long index = -1;
    auto [stop, error] = std::from_chars(digits, end, index);
    if (error != std::errc() || stop != end || index < 0 || fmt::format("{:02d}", index) != std::string(digits, end))
        return -1;
    return index;
}

}  // namespace

CCNCTranslator::CCNCTranslator(const char* projectPath, int toolCount) : m_toolComp(toolCount)
{
    SetProjectPath(projectPath);
    if (projectPath != nullptr)
        LoadProjectFileParams();
}

CCNCTranslator::~CCNCTranslator() = default;

bool CCNCTranslator::LoadProjectFileParams()
{
    PrivateProfile profile(ProjectPath());
    const int count = profile.GetInt("Cnc", "MCodeCount", 0);
    // Only keys that stand in the file can match an M code, so a huge count costs nothing; the table keeps
    // their order by index, since the first entry of a number counts.
    std::map<long long, MCodeEntry> entries;
    for (const std::string& name : profile.KeyNames("Cnc")) {
        long long index = MCodeKeyIndex(name);
        if (index >= 0 && index < count && entries.count(index) == 0)
            entries[index] = ParseMCode(profile.GetString("Cnc", name, "", kMCodeLength));
    }
    m_mCodes.clear();
    for (const auto& [index, entry] : entries) {
        if (entry.number >= 0)
            m_mCodes.push_back(entry);
    }
    DoGSetCoordinateMode(profile.GetInt("Cnc", "Control", 0));
    DoGSetQuadrantMode(profile.GetInt("Cnc", "MultiQ", 0));
    m_toolCompOverride = profile.GetInt("Cnc", "ToolCompOverride", 0) != 0;
    m_inchesPerSecond = profile.GetInt("Cnc", "InchesPerSecond", 0) != 0;
    return true;
}

const char* CCNCTranslator::LastCmdEnd(const char* begin, const char* end)
{
    return LastMark(begin, end, '\n');
}

double CCNCTranslator::GetToolComp(int tool) { return m_toolComp.Get(tool); }

void CCNCTranslator::SetupToolCompTable(const std::string& text) { m_toolComp.Load(text); }

bool CCNCTranslator::AddToolComp(int tool, double value)
{
    m_toolComp.Add(tool, value);
    return true;
}

// ---- reading ----

void CCNCTranslator::SkipRestOfLine()
{
    for (int c = m_stream->Get(); c != -1 && c != '\n';)
        c = m_stream->Get();
}

bool CCNCTranslator::ReadRestOfLine(std::string& line)
{
    line.clear();
    bool tooLong = false;
    for (int c = m_stream->Get(); c != -1 && c != '\n'; c = m_stream->Get()) {
        if (line.size() <= kMaxLineLength)
            line += static_cast<char>(c);
        else
            tooLong = true;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return !tooLong && line.size() <= kMaxLineLength;
}

bool CCNCTranslator::GetCommand(int& code)
{
    code = kNoModal;
    CCharStream& in = *m_stream;
    // A line that cannot be read fails whole: nothing after the fault is run as a command of its own.
    auto failLine = [this] {
        SkipRestOfLine();
        return false;
    };
    for (;;) {
        int c = in.Get();
        while (c == '\n' || c == '\r')
            c = in.Get();
        if (c == -1)
            return false;
        bool blankLine = true;
        while (!IsCncLetter(c) && !IsCncDigit(c)) {
            if (c == -1)
                return false;
            if (c == 0)
                return failLine();
            if (c == '\n') {
                if (!blankLine)
                    return false;
                break;
            }
            if (c == '/') {
                if (in.Peek() != '/')
                    return failLine();
                // A comment runs to the end of its line, however long.
                SkipRestOfLine();
                break;
            }
            if (c != ' ' && c != '\t' && c != '\r')
                blankLine = false;
            c = in.Get();
        }
        if (!IsCncLetter(c) && !IsCncDigit(c))
            continue;  // past a blank line or a comment
        if (IsCncDigit(c))
            return failLine();
        if (c == 'N') {
            while (IsCncDigit(in.Peek()))
                in.Get();
            while (in.Peek() == ' ')
                in.Get();
            continue;
        }
        if (c == 'G' || c == 'M') {
            int first = in.Peek();
            if (!IsCncDigit(first))
                return failLine();
            in.Get();
            int second = in.Peek();
            if (!IsCncDigit(second))
                return failLine();
            in.Get();
            code = (c == 'M' ? 100 : 0) + 10 * (first - '0') + (second - '0');
            return true;
        }
        code = -1;
        if (m_modal == kNoModal || !m_plotOpen)
            return false;
        in.Seek(in.Tell() - 1);
        return false;
    }
}

bool CCNCTranslator::GetParameters(const char* allowed, const std::string& line)
{
    m_parameters.clear();
    m_cText.clear();
    m_cGiven = false;
    if (allowed == nullptr)
        return false;
    const std::string_view letters(allowed);
    std::size_t searchStart = 0;
    std::size_t i = 0;
    while (i < line.size() && m_parameters.size() < kMaxParameters) {
        const char c = line[i];
        if (IsCncDigit(c))
            return false;
        // A comment behind the parameters is no parameter, whatever letters it holds.
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '/')
            break;
        if (!IsCncLetter(c)) {
            ++i;
            continue;
        }
        const std::size_t found = letters.find(c, searchStart);
        if (found == std::string_view::npos)
            break;
        if (found == searchStart)
            ++searchStart;
        ++i;
        if (c == 'C') {
            m_cText = line.substr(i);
            m_cGiven = true;
            break;
        }
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t numberStart = i;
        if (i < line.size() && line[i] == '-')
            ++i;
        while (i < line.size() && (IsCncDigit(line[i]) || line[i] == '.'))
            ++i;
        if (i - numberStart > kMaxNumberLength)
            throw UnreadableLine{};
        m_parameters.push_back({c, ParseDoubleLikeAtof(std::string_view(line).substr(numberStart, i - numberStart))});
    }
    return !m_parameters.empty() || m_cGiven;
}

bool CCNCTranslator::GetParameterFloatItem(int letter, double& value) const
{
    for (auto it = m_parameters.rbegin(); it != m_parameters.rend(); ++it) {
        if (it->letter == letter) {
            value = it->value;
            return true;
        }
    }
    return false;
}

bool CCNCTranslator::GetParameterIntItem(int letter, int& value) const
{
    double number = 0.0;
    if (!GetParameterFloatItem(letter, number))
        return false;
    value = TruncateToInt(number);
    return true;
}

bool CCNCTranslator::Given(int letter) const
{
    double ignored = 0.0;
    return GetParameterFloatItem(letter, ignored);
}

double CCNCTranslator::AxisTarget(int letter, double base) const
{
    double value = 0.0;
    if (!GetParameterFloatItem(letter, value))
        return base;
    return m_incremental ? base + value : value;
}

// ---- stepping ----

bool CCNCTranslator::TranslateCommandLine()
{
    if (!m_stream || !m_device)
        return false;
    const long lineStart = m_stream->Tell();
    int code = kNoModal;
    if (!GetCommand(code)) {
        if (code == kNoModal)
            return false;
        if (m_modal != kNoModal)
            code = m_modal;
    }
    if (!m_plotOpen && code != kM90)
        return false;
    if (DoCommand(code)) {
        if (IsModalMotion(code))
            m_modal = code;
        return true;
    }
    // A failed line is put before the next piece of text: the look-ahead of a compensated move that met the
    // end of this piece sees the lines that follow it then.
    SetCarryOver(m_plotOpen ? m_stream->Slice(lineStart, m_stream->Tell()) : std::string());
    return false;
}

bool CCNCTranslator::StepTo(long& position, bool extents, bool draw) { return StepThrough(position, extents, draw); }

bool CCNCTranslator::Step(long& position, bool, bool)
{
    if (!m_stream || m_streamLength < 1 || !m_device)
        return false;
    CCharStream& in = *m_stream;
    if (position < 0 || position >= m_streamLength || position < in.Tell() || in.AtEnd()) {
        position = -1;
        return false;
    }
    while (in.Tell() < position) {
        const long start = in.Tell();
        if (!TranslateCommandLine()) {
            if (in.AtEnd()) {
                position = -1;
            } else {
                in.Seek(start);
                position = start;
            }
            return false;
        }
    }
    const long start = in.Tell();
    if (!TranslateCommandLine()) {
        in.Seek(start);
        position = start;
        return false;
    }
    position = in.AtEnd() ? -1 : in.Tell();
    return true;
}

bool CCNCTranslator::PreStep(long& start, long& end)
{
    end = -1;
    if (!m_stream || m_streamLength <= 0 || start < 0 || start >= m_streamLength || m_stream->AtEnd())
        return false;
    CCharStream& in = *m_stream;
    const long saved = in.Tell();
    in.Seek(start);
    SkipRestOfLine();
    end = in.Tell();
    in.Seek(saved);
    return true;
}

// ---- commands ----

bool CCNCTranslator::DoCommand(int& code)
{
    try {
        if (!ReadRestOfLine(m_line))
            return false;
        switch (code) {
        case 0: return DoG00();
        case 1: return DoG01();
        case 2: return DoGArc(-1);
        case 3: return DoGArc(1);
        case 4: return DoG04();
        case 17: return DoGSetHelixPlane(2);
        case 18: return DoGSetHelixPlane(1);
        case 19: return DoGSetHelixPlane(0);
        case 25: return DoG25();
        case 26: return DoG26();
        case 27: return DoG27();
        case 37: return DoG37();
        case 40: return DoG40();
        case 41: return DoToolComp(-1, m_line);
        case 42: return DoToolComp(1, m_line);
        case 43: return DoG43();
        case 62: return DoG62();
        case 70: return DoG70();
        case 71: return DoG71();
        case 72:
        case 73: return DoGArc3D();
        case 74: return DoGSetQuadrantMode(0);
        case 75: return DoGSetQuadrantMode(1);
        case 83: return DoG83();
        case 90: return DoGSetCoordinateMode(0);
        case 91: return DoGSetCoordinateMode(1);
        case 92: return DoG92();
        case 97: return DoG97();
        case 98: return DoG98();
        case 100: return DoM00();
        case 101: return DoM01();
        case kM02: return DoM02();
        case kM90: return DoM90();
        case 199: return false;
        default: return code > 100 && code < 200 ? DoMCode(code) : false;
        }
    } catch (const CAbort&) {
        return false;
    } catch (const UnreadableLine&) {
        return false;
    }
}

bool CCNCTranslator::DoG00() { return DoMove(true); }

bool CCNCTranslator::DoG01() { return DoMove(false); }

void CCNCTranslator::EnterMotionMode(bool rapid)
{
    const int mode = rapid ? 0 : 1;
    if (m_motionMode != mode)
        m_device->SendText(rapid ? "slew_mode\r" : "machine_mode\r");
    m_motionMode = mode;
}

bool CCNCTranslator::DoMove(bool rapid)
{
    if (!GetParameters(rapid ? kRapidLetters : kCutLetters, m_line))
        return false;
    EnterMotionMode(rapid);
    const bool xyGiven = Given('X') || Given('Y');
    const bool zGiven = Given('Z');
    m_target[0] = AxisTarget('X', m_last[0]);
    m_target[1] = AxisTarget('Y', m_last[1]);
    m_target[2] = AxisTarget('Z', m_last[2]);
    int tool = 0;
    if (rapid && m_cGiven)
        m_device->SendTC(m_cText.c_str());
    if (rapid && GetParameterIntItem('T', tool)) {
        m_device->ToolChange(tool);
        m_currentTool = tool;
        m_compValue = GetToolComp(tool);
    }
    double feed = 0.0;
    const bool feedGiven = GetParameterFloatItem('F', feed);
    if (feedGiven) {
        m_device->Feedrate(static_cast<float>(feed), m_inchesPerSecond, rapid || !xyGiven);
        if (!rapid && !xyGiven)
            m_restoredZFeed = feed;
    }
    double offset[2] = {0.0, 0.0};
    if (CompensationOn()) {
        m_modal = rapid ? 0 : 1;
        if (!NextToolSpot(m_target, offset))
            return false;
    }
    const bool penDown = m_device->PenDown() != 0;
    int colour = rapid ? kRapidColour : (penDown ? kCutColour : kRapidColour);
    if (rapid && CompensationOn() && penDown)
        colour = kCutColour;
    if (zGiven)
        m_device->Move3D(m_target[0] + offset[0], m_target[1] + offset[1], m_target[2], colour);
    else if (xyGiven)
        m_device->MoveTo(m_target[0] + offset[0], m_target[1] + offset[1], kCutColour);
    // F on a rapid move is its Z feed for that move only: the Z feed in effect before it comes back.
    if (rapid && feedGiven && m_restoredZFeed)
        m_device->Feedrate(static_cast<float>(*m_restoredZFeed), m_inchesPerSecond, true);
    m_cText.clear();
    std::copy(m_target, m_target + 3, m_last);
    return true;
}

bool CCNCTranslator::DoGArc(int direction)
{
    if (!GetParameters(kArcLetters, m_line))
        return false;
    // An arc is a cut: after a rapid move the machine would otherwise run it in the rapid mode.
    EnterMotionMode(false);
    double end[3] = {AxisTarget('X', m_last[0]), AxisTarget('Y', m_last[1]), AxisTarget('Z', m_last[2])};
    std::copy(end, end + 3, m_target);
    const bool helix = Given('Z');
    const bool centreRelative = m_multiQuadrant == 0 || m_incremental != 0;
    double centre[3];
    const char centreLetters[3] = {'I', 'J', 'K'};
    for (int axis = 0; axis < 3; ++axis) {
        double value = 0.0;
        centre[axis] = !GetParameterFloatItem(centreLetters[axis], value) ? m_last[axis]
                       : centreRelative                                  ? m_last[axis] + value
                                                                         : value;
    }
    int u = 0, v = 1, w = 2;
    if (helix)
        CncPlaneAxes(m_plane, u, v, w);
    double radius = distance(end[u], end[v], centre[u], centre[v]);
    double feed = 0.0;
    if (GetParameterFloatItem('F', feed))
        m_device->Feedrate(static_cast<float>(feed), m_inchesPerSecond, false);
    int colour = kArcColour;
    if (CompensationOn() && u == 0 && v == 1) {
        m_modal = direction < 0 ? 2 : 3;
        if (!CompensateArc(direction, centre, end, radius))
            return false;
        colour = kCompensatedArcColour;
    }
    double start = xatan2(m_last[v] - centre[v], m_last[u] - centre[u]) * kDegreesPerRadian;
    double finish = xatan2(end[v] - centre[v], end[u] - centre[u]) * kDegreesPerRadian;
    if (start < 0.0)
        start += 360.0;
    if (finish < 0.0)
        finish += 360.0;
    // An arc whose end is its start is a full circle.
    if (direction < 0 && finish >= start)
        finish -= 360.0;
    if (direction > 0 && start >= finish)
        start -= 360.0;
    if (helix)
        m_device->Helix(centre, radius, start, finish, m_plane, end[w], kArcStep, colour);
    else
        m_device->Arc(centre[0], centre[1], radius, start, finish, kArcStep, colour);
    std::copy(m_target, m_target + 3, m_last);
    return true;
}

bool CCNCTranslator::DoGArc3D()
{
    if (!GetParameters(kArcLetters, m_line))
        return false;
    // An arc is a cut: after a rapid move the machine would otherwise run it in the rapid mode.
    EnterMotionMode(false);
    double end[3] = {AxisTarget('X', m_last[0]), AxisTarget('Y', m_last[1]), AxisTarget('Z', m_last[2])};
    std::copy(end, end + 3, m_target);
    double centre[3];
    const char centreLetters[3] = {'I', 'J', 'K'};
    for (int axis = 0; axis < 3; ++axis) {
        double value = 0.0;
        centre[axis] = !GetParameterFloatItem(centreLetters[axis], value) ? m_last[axis]
                       : m_incremental                                   ? m_last[axis] + value
                                                                         : value;
    }
    double theta = 0.0, phi = 0.0;
    FindAngles(m_last, centre, end, theta, phi);
    const double fromCentre[3] = {m_last[0] - centre[0], m_last[1] - centre[1], m_last[2] - centre[2]};
    const double toCentre[3] = {end[0] - centre[0], end[1] - centre[1], end[2] - centre[2]};
    double s[3], e[3];
    rotate3D(fromCentre, theta, phi, s);
    rotate3D(toCentre, theta, phi, e);
    const double radius = distance3D(centre[0], centre[1], centre[2], end[0], end[1], end[2]);
    double start = xatan2(s[1], s[0]) * kDegreesPerRadian;
    double finish = xatan2(e[1], e[0]) * kDegreesPerRadian;
    if (start < 0.0)
        start += 360.0;
    if (finish < 0.0)
        finish += 360.0;
    double feed = 0.0;
    if (GetParameterFloatItem('F', feed))
        m_device->Feedrate(static_cast<float>(feed), m_inchesPerSecond, false);
    m_device->Arc3D(centre, radius, start, finish, theta * kDegreesPerRadian, phi * kDegreesPerRadian,
                    m_compState == 2 ? kCompensatedArcColour : kArcColour);
    std::copy(m_target, m_target + 3, m_last);
    return true;
}

bool CCNCTranslator::DoG04()
{
    double seconds = 0.0;
    GetParameters("F", m_line);
    if (!GetParameterFloatItem('F', seconds))
        return false;
    m_device->Delay(static_cast<float>(seconds));
    return true;
}

bool CCNCTranslator::DoGSetHelixPlane(int plane)
{
    m_plane = plane;
    return true;
}

bool CCNCTranslator::DoG26()
{
    GetParameters("ABR", m_line);
    double kind = 0.0;
    if (!GetParameterFloatItem('R', kind))
        return false;
    m_splineEnds[0] = m_splineEnds[1] = 0.0;
    GetParameterFloatItem('A', m_splineEnds[0]);
    GetParameterFloatItem('B', m_splineEnds[1]);
    m_splineKind = kind;
    m_splineOpen = true;
    m_splineCount = 1;
    m_splinePoints[0] = m_target[0] = m_device->CurrentPoint()[0];
    m_splinePoints[1] = m_target[1] = m_device->CurrentPoint()[1];
    return true;
}

bool CCNCTranslator::DoG27()
{
    if (!m_splineOpen || m_splineCount >= kMaxSplinePoints || !GetParameters(kSplinePointLetters, m_line))
        return false;
    // Incremental points are relative to the device's current point, which stays at the spline's start.
    const double* current = m_device->CurrentPoint();
    const double x = AxisTarget('X', current[0]);
    const double y = AxisTarget('Y', current[1]);
    const std::size_t previous = 2 * static_cast<std::size_t>(m_splineCount - 1);
    if (distance(x, y, m_splinePoints[previous], m_splinePoints[previous + 1]) < kNearestSplinePoint)
        return true;
    m_splinePoints[previous + 2] = m_target[0] = x;
    m_splinePoints[previous + 3] = m_target[1] = y;
    ++m_splineCount;
    std::copy(m_target, m_target + 3, m_last);
    return true;
}

bool CCNCTranslator::DoG25()
{
    GetParameters("AB", m_line);
    m_splineEnds[2] = m_splineEnds[3] = 0.0;
    GetParameterFloatItem('A', m_splineEnds[2]);
    GetParameterFloatItem('B', m_splineEnds[3]);
    // The device places points in the array it is given.
    std::array<double, 2 * kMaxSplinePoints> points = m_splinePoints;
    std::array<double, 4> ends = m_splineEnds;
    m_splineOpen = false;
    m_device->Spline(m_splineCount, points.data(), m_splineKind, ends.data(), kSplineColour);
    return true;
}

bool CCNCTranslator::DoG37() { return m_device->FindLimits(), true; }

bool CCNCTranslator::DoG62() { return m_device->ResetOffset(), true; }

bool CCNCTranslator::DoG70() { return m_device->SetInch(), true; }

bool CCNCTranslator::DoG71() { return m_device->SetMetric(), true; }

bool CCNCTranslator::DoGSetQuadrantMode(int mode)
{
    m_multiQuadrant = mode == 1 ? 1 : 0;
    return true;
}

bool CCNCTranslator::DoGSetCoordinateMode(int mode)
{
    m_incremental = mode == 1 ? 1 : 0;
    return true;
}

bool CCNCTranslator::DoG83()
{
    GetParameters("RZDF", m_line);
    double r = 0.0, z = 0.0, depth = 0.0, feed = 0.0;
    if (!GetParameterFloatItem('R', r) || !GetParameterFloatItem('Z', z) || !GetParameterFloatItem('D', depth))
        return false;
    GetParameterFloatItem('F', feed);
    m_device->PeckDrill(static_cast<float>(r), static_cast<float>(z), static_cast<float>(depth),
                        static_cast<float>(feed));
    return true;
}

bool CCNCTranslator::DoG92()
{
    if (!GetParameters("XYZ", m_line))
        return false;
    // An axis not given reads 0 at the current position.
    double offset[3];
    const char letters[3] = {'X', 'Y', 'Z'};
    for (int axis = 0; axis < 3; ++axis) {
        double value = 0.0;
        GetParameterFloatItem(letters[axis], value);
        offset[axis] = m_target[axis] - value;
    }
    m_device->SetOffset(offset);
    return true;
}

bool CCNCTranslator::DoG97()
{
    GetParameters("S", m_line);
    int speed = 0;
    if (!GetParameterIntItem('S', speed))
        return false;
    m_device->SpindleSpeed(speed);
    return true;
}

bool CCNCTranslator::DoG98()
{
    GetParameters("PD", m_line);
    int port = 0, value = 0;
    if (!GetParameterIntItem('P', port) || !GetParameterIntItem('D', value))
        return false;
    m_device->SetPort(port, value);
    return true;
}

bool CCNCTranslator::DoM00() { return m_device->Pause(), true; }

bool CCNCTranslator::DoM01() { return true; }

bool CCNCTranslator::DoM02()
{
    m_device->EndPlot();
    m_plotOpen = 0;
    return false;
}

bool CCNCTranslator::DoM90()
{
    m_device->ResetOffset();
    m_device->StartPlot();
    m_plotOpen = 1;
    return true;
}

bool CCNCTranslator::DoMCode(int& code)
{
    const int number = code - 100;
    for (const MCodeEntry& entry : m_mCodes) {
        if (entry.number == number) {
            m_device->Pen(entry.device == -1 ? m_currentTool : entry.device, entry.active ? 1 : 0, entry.graphics);
            return true;
        }
    }
    code = -3;
    return true;
}
