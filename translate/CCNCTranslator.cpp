#include "CCNCTranslator.h"

#include "CAbort.h"
#include "CCharStream.h"
#include "CncReading.h"
#include "JobNumberRange.h"
#include "Cp1252Text.h"
#include "NumberText.h"
#include "PreviewDrawing.h"
#include "TranslatorRules.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

namespace {

constexpr int kRapidColour = 0xFFFFFF;
constexpr int kCutColour = 0x00FFFF;
constexpr int kCompensatedArcColour = 0x8000FF;
constexpr int kSplineColour = 0x00FF00;
constexpr double kArcStep = 0.5;
constexpr int kMaxSplinePoints = 50;
constexpr double kNearestSplinePoint = 5e-05;
constexpr std::size_t kMCodeLength = 7;

constexpr int kNoModal = -2;
constexpr int kM02 = 102;
constexpr int kM90 = 190;

// The start and the end of an arc lie on one circle: their radii may differ by the rounding of the program's
// numbers, 0.002 or a thousandth of the radius, whichever is larger, but never by more than 0.1: on a large arc
// a thousandth would let a start through that is not on its circle.
constexpr double kArcRadiusTolerance = 0.002;
constexpr double kArcRadiusRelativeTolerance = 0.001;
constexpr double kArcRadiusLargestTolerance = 0.1;
// A compensated arc of no sweep at all: its corners leave nothing of it.
constexpr double kSmallestSweep = 1e-9;
// The smallest sweep, in degrees, whose start and end angles the controller's text (three decimals) tells apart.
constexpr double kSmallestTextSweep = 0.002;
// Below this an arc has no radius to speak of: its centre is its end.
constexpr double kSmallestRadius = 1e-9;


// The angles a controller turns an arc `direction` through, from `start` to `finish` (both in [0, 360)):
// clockwise to a smaller finish, counter-clockwise to a larger one; equal angles make a full turn.
void TurnFromStartToFinish(int direction, double& start, double& finish)
{
    if (direction < 0 && finish >= start)
        finish -= 360.0;
    if (direction > 0 && start >= finish)
        start -= 360.0;
}

// An angle in degrees brought into (-180, 180].
double HalfTurnAround(double degrees)
{
    double angle = std::fmod(degrees, 360.0);
    if (angle <= -180.0)
        angle += 360.0;
    else if (angle > 180.0)
        angle -= 360.0;
    return angle;
}

// The codes of the dispatch table; M99 is none, every other M code goes to the M-code table.
bool IsCommand(int code)
{
    switch (code) {
    case 0: case 1: case 2: case 3: case 4: case 17: case 18: case 19: case 25: case 26: case 27: case 37: case 40:
    case 41: case 42: case 43: case 62: case 70: case 71: case 72: case 73: case 74: case 75: case 83: case 90:
    case 91: case 92: case 97: case 98: return true;
    default: return code >= 100 && code < 199;
    }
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
    const CIniFile profile = ReadProject();
    const int count = profile.GetInt("Cnc", "MCodeCount", 0);
    // Only keys that stand in the file can match an M code, so a huge count costs nothing; the table keeps
    // their order by index, since the first entry of a number counts.
    std::map<long long, MCodeEntry> entries;
    for (const std::string& name : profile.KeyNames("Cnc")) {
        long long index = MCodeKeyIndex(name);
        if (index >= 0 && index < count && entries.count(index) == 0)
            entries[index] = ParseMCode(profile.GetString("Cnc", name, "").substr(0, kMCodeLength));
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
    return ProjectRefusal().empty();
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
    // A "//" comment behind the words is as long as it likes; a C word's text, which may hold "//", is not.
    bool inComment = false;
    bool inText = false;
    int c = m_stream->Get();
    for (; c != -1 && c != '\n'; c = m_stream->Get()) {
        if (inComment)
            continue;
        if (!inText && c == 'C')
            inText = true;
        if (!inText && c == '/' && !line.empty() && line.back() == '/')
            inComment = true;
        if (line.size() <= kMaxLineLength)
            line += static_cast<char>(c);
        else
            tooLong = true;
    }
    m_lineCut = c == -1 && !AtEndOfJob();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return !tooLong && line.size() <= kMaxLineLength;
}

bool CCNCTranslator::GetCommand(int& code)
{
    code = kNoModal;
    CCharStream& in = *m_stream;
    // A line that cannot be read fails whole: nothing after the fault is run as a command of its own.
    auto failLine = [this](const std::string& reason) {
        SkipRestOfLine();
        return Refuse(reason);
    };
    for (;;) {
        int c = in.Get();
        while (c == '\n' || c == '\r')
            c = in.Get();
        if (c == -1)
            return false;
        while (!IsCncLetter(c) && !IsCncDigit(c)) {
            if (c == -1)
                return false;
            if (c == 0)
                return failLine("a zero byte in the line");
            if (c == '\n')
                break;  // a blank line
            if (c == '/') {
                if (in.Peek() != '/')
                    return failLine("a single \"/\" (comments start with //)");
                // A comment runs to the end of its line, however long.
                SkipRestOfLine();
                break;
            }
            if (c == '(')
                return failLine("\"(\" is not part of the dialect (comments start with //)");
            if (c != ' ' && c != '\t' && c != '\r')
                return failLine(fmt::format("\"{}\" is not part of the dialect", static_cast<char>(c)));
            c = in.Get();
        }
        if (!IsCncLetter(c) && !IsCncDigit(c))
            continue;  // past a blank line or a comment
        if (IsCncDigit(c))
            return failLine(fmt::format("the number \"{}\" belongs to no letter", static_cast<char>(c)));
        if (c == 'N') {
            while (IsCncDigit(in.Peek()))
                in.Get();
            while (in.Peek() == ' ')
                in.Get();
            continue;
        }
        if (c == 'G' || c == 'M') {
            const int first = in.Peek();
            if (IsCncDigit(first))
                in.Get();
            const int second = in.Peek();
            if (!IsCncDigit(first) || !IsCncDigit(second))
                return failLine(fmt::format("{}{}: G and M codes have two digits (G01, M02)", static_cast<char>(c),
                                            IsCncDigit(first) ? std::string(1, static_cast<char>(first)) : ""));
            in.Get();
            code = (c == 'M' ? 100 : 0) + 10 * (first - '0') + (second - '0');
            return true;
        }
        code = -1;
        if (m_modal == kNoModal || !m_plotOpen) {
            Refuse(fmt::format("{} continues no motion command", static_cast<char>(c)));
            return false;
        }
        in.Seek(in.Tell() - 1);
        return false;
    }
}

bool CCNCTranslator::GetParameters(int code, const std::string& line)
{
    if (!m_words.Parse(CncCommandName(code), CncLettersOf(code), line))
        return Refuse(m_words.Refusal());
    return true;
}

bool CCNCTranslator::GetParameterFloatItem(int letter, double& value) const
{
    return m_words.Get(static_cast<char>(letter), value);
}

bool CCNCTranslator::GetParameterIntItem(int letter, int& value) const
{
    double number = 0.0;
    if (!GetParameterFloatItem(letter, number))
        return false;
    value = TruncateToInt(number);
    return true;
}

bool CCNCTranslator::Given(int letter) const { return m_words.Given(static_cast<char>(letter)); }

bool CCNCTranslator::InJobRange(const double* point, int axes)
{
    for (int axis = 0; axis < axes; ++axis) {
        if (!IsJobNumber(point[axis]))
            return Refuse(fmt::format("the motion ends at {}{:.3f}, beyond the range of a job (at most {:.0f})",
                                      "XYZ"[axis], point[axis], kLargestJobNumber));
    }
    return true;
}

double CCNCTranslator::AxisTarget(int letter, double base) const
{
    double value = 0.0;
    if (!GetParameterFloatItem(letter, value))
        return base;
    return m_incremental ? base + value : value;
}

// ---- stepping ----

std::unique_ptr<CTranslator::LanguageModes> CCNCTranslator::SaveModes() const
{
    return KeepModes(const_cast<CCNCTranslator*>(this)->ModalFields());
}

void CCNCTranslator::RestoreModes(const LanguageModes& modes) { PutModesBack(ModalFields(), modes); }

bool CCNCTranslator::TranslateCommandLine()
{
    if (!m_stream || !m_device)
        return false;
    ClearFailure();
    m_lookAheadMetTheEnd = false;
    const long lineStart = m_stream->Tell();
    m_lineStart = lineStart;
    PassKeptLines(lineStart);
    int code = kNoModal;
    const bool read = GetCommand(code);
    if (read || code != kNoModal) {
        if (!read && m_modal != kNoModal)
            code = m_modal;
        if (!m_plotOpen && code != kM90) {
            ClearFailure();  // nothing before the opening M90 is the program's
            return false;
        }
        if (DoCommand(code)) {
            if (IsCncModalMotion(code))
                m_modal = code;
            return true;
        }
    }
    // A line cut by the end of this piece, or a compensated move whose look-ahead met that end, may run once
    // the next piece follows: it is put before that piece and reported only if it fails there. The lines the
    // look-ahead passed wait with it, so that they still run after it. Any other failed line is reported and
    // never run again, out of its place, at the start of the next piece.
    const bool awaitsMoreText = (m_stream->AtEnd() || m_lookAheadMetTheEnd) && !AtEndOfJob();
    if (awaitsMoreText) {
        m_stream->Seek(m_streamLength);
        SetCarryOver(m_stream->Slice(lineStart, m_streamLength));
        return false;
    }
    if (m_plotOpen)
        ReportFailure(lineStart);
    SetCarryOver(std::string());
    return false;
}

bool CCNCTranslator::LoadBuffer(const char* text, int length, int offset, int total)
{
    // The places of the lines kept are those of the text loaded before.
    m_keptLines.clear();
    m_keptFirst = 0;
    m_turnContours.Clear();
    return CTranslator::LoadBuffer(text, length, offset, total);
}

bool CCNCTranslator::OpeningCommandFollows()
{
    if (!m_stream)
        return false;
    // The command is read as TranslateCommandLine reads it: an M90 whose line holds a word M90 does not take is
    // refused there and opens nothing.
    const long start = m_stream->Tell();
    const std::string failure = LastFailure();
    const bool lineCut = m_lineCut;
    int code = kNoModal;
    bool opens = GetCommand(code) && code == kM90;
    if (opens) {
        std::string line;
        CncWords words;
        opens = ReadRestOfLine(line) && words.Parse(CncCommandName(kM90), CncLettersOf(kM90), line);
    }
    m_lineCut = lineCut;
    m_stream->Seek(start);
    ClearFailure();
    if (!failure.empty())
        Refuse(failure);
    return opens;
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
        if (!TakeKeptWords(code)) {
            const bool readable = ReadRestOfLine(m_line);
            // The rest of a line cut by the end of this piece, a number's last digits perhaps, comes with the
            // next.
            if (m_lineCut)
                return false;
            if (!readable)
                return Refuse(fmt::format("the line is longer than {} characters", kMaxLineLength));
            if (!IsCommand(code))
                return code < 0 ? false
                                : Refuse(fmt::format("{} is not a command of the dialect", CncCommandName(code)));
            if (!GetParameters(code, m_line))
                return false;
        }
        if (!UsableValues(code))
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
        case 41: return DoToolComp(-1);
        case 42: return DoToolComp(1);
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
        default: return DoMCode(code);
        }
    } catch (const CAbort&) {
        return Refuse("the controller refused the command's text");
    }
}

bool CCNCTranslator::UsableValues(int code)
{
    double value = 0.0;
    if (GetParameterFloatItem('F', value) && value < 0.0)
        return Refuse(fmt::format("F{}: {} is never negative", value, code == 4 ? "a dwell" : "a feed"));
    // A feed of 0 moves nothing: the machine would wait on the move for ever.
    if (code != 4 && GetParameterFloatItem('F', value) && value == 0.0)
        return Refuse(fmt::format("F{}: a feed is above 0", value));
    if (GetParameterFloatItem('S', value) && value < 0.0)
        return Refuse(fmt::format("S{}: a spindle speed is never negative", value));
    if (code == 83 && GetParameterFloatItem('D', value) && !(value > 0.0))
        return Refuse(fmt::format("D{}: the peck depth of G83 is above 0", value));
    if (GetParameterFloatItem('T', value) &&
        (value < 0.0 || value != std::floor(value) || value > std::numeric_limits<int>::max()))
        return Refuse(fmt::format("T{}: a tool number is a whole number, 0 or more", value));
    return true;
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
    if (m_words.Empty())
        return Refuse(fmt::format("{} without a word", rapid ? "G00" : "G01"));
    const bool xyGiven = Given('X') || Given('Y');
    const bool zGiven = Given('Z');
    const std::array<double, 3> target{AxisTarget('X', m_last[0]), AxisTarget('Y', m_last[1]),
                                       AxisTarget('Z', m_last[2])};
    if (!InJobRange(target.data(), 3))
        return false;
    m_target = target;
    int tool = 0;
    const bool toolGiven = rapid && GetParameterIntItem('T', tool);
    // The move's place is settled before anything is sent: a move that fails, or that waits for the next
    // piece of the job to see where it ends, has sent none of its texts.
    double offset[2] = {0.0, 0.0};
    const bool zOnly = m_target[0] == m_last[0] && m_target[1] == m_last[1];
    const std::array<double, 2> programmedStart{m_last[0], m_last[1]};
    // Lead-in: the offset start the tool first goes to at the upper height, or the corner of the last pass it
    // goes round before this move.
    bool across = false;
    std::optional<std::array<double, 2>> lastPassCorner;
    const std::array<double, 2> toolWasAt = m_toolAt;
    if (CompensationOn()) {
        const int tookTool = m_currentTool;
        const double tookValue = m_compValue;
        if (toolGiven) {
            m_currentTool = tool;
            m_compValue = GetToolComp(tool);
        }
        m_modal = rapid ? 0 : 1;
        if (!CompensatedOffset(zGiven, offset, across, lastPassCorner)) {
            m_currentTool = tookTool;
            m_compValue = tookValue;
            return false;
        }
    } else if (zOnly) {
        // Straight up or down where the tool stands: after G40 it may still stand on the offset of the path.
        offset[0] = m_toolAt[0] - m_target[0];
        offset[1] = m_toolAt[1] - m_target[1];
    }
    EnterMotionMode(rapid);
    if (rapid && m_words.CGiven())
        m_device->SendTC(m_words.CText().c_str());
    if (toolGiven) {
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
    const bool penDown = m_device->PenDown() != 0;
    int colour = rapid ? kRapidColour : (penDown ? kCutColour : kRapidColour);
    if (rapid && CompensationOn() && penDown)
        colour = kCutColour;
    const double x = m_target[0] + offset[0], y = m_target[1] + offset[1];
    if (across) {
        // To the lead-in's start at the upper of the two heights, then straight up or down: its way there
        // never passes through the part below it.
        if (m_target[2] < m_last[2])
            m_device->Move3D(x, y, m_last[2], colour);
        else
            m_device->Move3D(toolWasAt[0], toolWasAt[1], m_target[2], colour);
        m_leadIn = LeadIn::AtOffsetStart;
    }
    if (lastPassCorner)
        SendAlongLastPass(toolWasAt, *lastPassCorner);
    if (zGiven)
        m_device->Move3D(x, y, m_target[2], colour);
    else if (xyGiven)
        m_device->MoveTo(x, y, kCutColour);
    m_toolAt = {x, y};
    if (CompensationOn() && !zOnly) {
        m_leadIn = LeadIn::None;
        RememberLineEnd(programmedStart, {m_target[0], m_target[1]});
    } else if (!CompensationOn() && !zOnly) {
        LeftForProgrammedPoint(m_toolAt);
    }
    // F on a rapid move is its Z feed for that move only: the Z feed in effect before it comes back.
    if (rapid && feedGiven && m_restoredZFeed)
        m_device->Feedrate(static_cast<float>(*m_restoredZFeed), m_inchesPerSecond, true);
    m_last = m_target;
    return true;
}

bool CCNCTranslator::DoGArc(int direction)
{
    // Without I and J the centre would be the arc's own start: a program that gives R or nothing is refused.
    if (!Given('I') && !Given('J'))
        return Refuse(fmt::format("{} without I or J: the dialect gives an arc's centre with I and J",
                                  direction < 0 ? "G02" : "G03"));
    double end[3] = {AxisTarget('X', m_last[0]), AxisTarget('Y', m_last[1]), AxisTarget('Z', m_last[2])};
    if (!InJobRange(end, 3))
        return false;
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
    if (helix && m_plane != 2 && CompensationOn())
        return Refuse(fmt::format("tool compensation: {} is a helix outside the XY plane, which G41/G42 cannot offset "
                                  "(give G40 first)",
                                  direction < 0 ? "G02" : "G03"));
    int u = 0, v = 1, w = 2;
    if (helix)
        PlaneAxes(m_plane, u, v, w);
    double radius = distance(end[u], end[v], centre[u], centre[v]);
    if (!OnOneCircle(direction, distance(m_last[u], m_last[v], centre[u], centre[v]), radius))
        return false;
    std::copy(end, end + 3, m_target.begin());
    // Angles of points in the arc's plane (u, v).
    const auto angleOf = [&](double pu, double pv) {
        const double angle = xatan2(pv - centre[v], pu - centre[u]) * kDegreesPerRadian;
        return angle < 0.0 ? angle + 360.0 : angle;
    };
    // The sweep is the programmed arc's: an arc whose end is its start is a full circle.
    double from[2] = {m_last[u], m_last[v]};
    double start = angleOf(from[0], from[1]), finish = angleOf(end[u], end[v]);
    TurnFromStartToFinish(direction, start, finish);
    int colour = kArcColour;
    std::optional<std::array<double, 2>> lastPassCorner;
    std::optional<std::array<double, 2>> compensatedEnd;  // the programmed end of a compensated arc
    const std::array<double, 2> toolWasAt = m_toolAt;
    if (CompensationOn() && u == 0 && v == 1) {
        m_modal = direction < 0 ? 2 : 3;
        const double programmedSweep = direction * (finish - start);
        const double programmedStart = start < 0.0 ? start + 360.0 : start;
        const double programmedFinish = finish < 0.0 ? finish + 360.0 : finish;
        // The tool starts where the motion before it left it: on the offset circle, where the offset paths meet.
        const std::array<double, 2> programmedEnd{end[0], end[1]};
        const double offsetRadius = radius + direction * m_sideOffset;
        if (offsetRadius > 0.0 &&
            !CornerFromLastPass(OffsetElement::Circle({centre[0], centre[1]}, offsetRadius, direction,
                                                      direction * m_sideOffset >= 0.0 ? 1 : -1),
                                ProgrammedElement::Arc({m_last[0], m_last[1]}, programmedEnd,
                                                       {centre[0], centre[1]}, direction),
                                lastPassCorner))
            return false;
        from[0] = lastPassCorner ? (*lastPassCorner)[0] : m_toolAt[0];
        from[1] = lastPassCorner ? (*lastPassCorner)[1] : m_toolAt[1];
        const TCPOINT segmentBefore = m_start;
        if (lastPassCorner)
            m_toolAt = *lastPassCorner;
        const bool compensated = CompensateArc(direction, centre, end, radius);
        m_toolAt = toolWasAt;
        if (!compensated)
            return false;
        start = angleOf(from[0], from[1]);
        finish = angleOf(end[0], end[1]);
        TurnFromStartToFinish(direction, start, finish);
        // The corners move the arc's ends along it: the compensated sweep is the programmed one so moved, which
        // the two angles alone cannot tell from a sliver or a whole turn.
        const double angleSweep = direction * (finish - start);
        double sweep = angleSweep;
        if (!CompensatedSweep(direction, programmedSweep, start - programmedStart, finish - programmedFinish, sweep)) {
            m_start = segmentBefore;
            return false;
        }
        if (sweep != angleSweep) {
            if (direction > 0)
                start = finish - sweep;
            else
                finish = start - sweep;
        }
        colour = kCompensatedArcColour;
        compensatedEnd = programmedEnd;
    }
    // An arc is a cut: after a rapid move the machine would otherwise run it in the rapid mode.
    EnterMotionMode(false);
    double feed = 0.0;
    if (GetParameterFloatItem('F', feed))
        m_device->Feedrate(static_cast<float>(feed), m_inchesPerSecond, false);
    if (lastPassCorner)
        SendAlongLastPass(toolWasAt, *lastPassCorner);
    const auto send = [&](double from, double to, double depth) {
        // A programmed arc of a hair's sweep, what the corners leave of a compensated arc, or of its turn past a
        // whole circle, may be too little for the text's angles to tell apart, and equal angles are a whole
        // circle to the controller: it goes straight. A programmed full circle sweeps the whole turn.
        if (std::fabs(to - from) < kSmallestTextSweep) {
            if (helix)
                m_device->Move3D(end[0], end[1], end[2], kCutColour);
            else
                m_device->MoveTo(end[0], end[1], kCutColour);
            return;
        }
        if (helix)
            m_device->Helix(centre, radius, from, to, m_plane, depth, kArcStep, colour);
        else
            m_device->Arc(centre[0], centre[1], radius, from, to, kArcStep, colour);
    };
    // A compensated whole turn entered and left at different corners runs past its start: a full circle, then
    // the rest, so that no text asks the controller for more than one turn.
    const double sweep = direction * (finish - start);
    if (sweep > 360.0) {
        const double rest = sweep - 360.0;
        double at = std::fmod(start, 360.0);
        if (at < 0.0)
            at += 360.0;
        const double turnDepth = m_last[w] + (end[w] - m_last[w]) * 360.0 / sweep;
        // Both texts in the form of an arc of their own: the turn as a full circle, then what is left of it.
        if (direction > 0) {
            send(at - 360.0, at, turnDepth);
            start = finish - rest;
        } else {
            send(at, at - 360.0, turnDepth);
            start = at;
            finish = at - rest;
        }
    }
    send(start, finish, end[w]);
    if (compensatedEnd) {
        m_leadIn = LeadIn::None;
        RememberArcEnd({centre[0], centre[1]}, *compensatedEnd, direction, radius);
        m_toolAt = {end[0], end[1]};
    } else {
        LeftForProgrammedPoint({end[0], end[1]});
    }
    m_last = m_target;
    return true;
}

void CCNCTranslator::SendAlongLastPass(const std::array<double, 2>& from, const std::array<double, 2>& corner)
{
    if (m_turnRound) {
        const TurnRound round = *m_turnRound;
        m_turnRound.reset();
        if (round.backTo)
            SendAlongLastPass(from, *round.backTo);
        SendWayRound(round.centre, round.radius, round.start, round.sweep);
        return;
    }
    const OffsetElement& offset = m_passEnd->offset;
    if (!offset.circle) {
        m_device->MoveTo(corner[0], corner[1], kCutColour);
        return;
    }
    // Along the offset circle the short way, forwards or back: the corner lies on it near the tool.
    const auto angleOf = [&](const std::array<double, 2>& p) {
        return xatan2(p[1] - offset.point[1], p[0] - offset.point[0]) * kDegreesPerRadian;
    };
    const double start = angleOf(from);
    SendWayRound(offset.point, offset.radius, start, std::remainder(angleOf(corner) - start, 360.0));
}

void CCNCTranslator::SendWayRound(const std::array<double, 2>& centre, double radius, double start, double sweep)
{
    // An arc whose angles the text gives alike is a whole circle to the controller: a way round too short to
    // tell its angles apart goes straight.
    if (std::fabs(sweep) < kSmallestTextSweep) {
        const double end = (start + sweep) / kDegreesPerRadian;
        m_device->MoveTo(centre[0] + radius * std::cos(end), centre[1] + radius * std::sin(end), kCutColour);
        return;
    }
    m_device->Arc(centre[0], centre[1], radius, start, start + sweep, kArcStep, kCompensatedArcColour);
}

bool CCNCTranslator::CompensatedSweep(int direction, double programmedSweep, double startShift, double endShift,
                                      double& sweep)
{
    const double expected = programmedSweep + direction * (HalfTurnAround(endShift) - HalfTurnAround(startShift));
    sweep += 360.0 * std::round((expected - sweep) / 360.0);
    if (!(sweep > kSmallestSweep))
        return Refuse(fmt::format("tool compensation: the arc is too short for the tool (its offset would run {:.3f} "
                                  "degrees backwards between its corners)",
                                  std::max(0.0, -expected)));
    return true;
}

double CCNCTranslator::ArcRadiusTolerance(double radius)
{
    return std::max(kArcRadiusTolerance, std::min(kArcRadiusRelativeTolerance * radius, kArcRadiusLargestTolerance));
}

bool CCNCTranslator::OnOneCircle(int direction, double startRadius, double endRadius)
{
    const char* name = direction < 0 ? "G02" : "G03";
    if (endRadius < kSmallestRadius)
        return Refuse(fmt::format("{}: an arc of radius 0 (its centre is its end)", name));
    const double tolerance = ArcRadiusTolerance(std::max(startRadius, endRadius));
    if (std::fabs(startRadius - endRadius) > tolerance)
        return Refuse(fmt::format("{}: the radius to the end ({:.4f}) differs from the radius to the start ({:.4f}) "
                                  "by more than {:.4f}",
                                  name, endRadius, startRadius, tolerance));
    return true;
}

bool CCNCTranslator::DoGArc3D()
{
    if (!Given('I') && !Given('J') && !Given('K'))
        return Refuse("an arc in space without I, J or K: the dialect gives its centre with them");
    if (CompensationOn())
        return Refuse("tool compensation: an arc in space, which G41/G42 cannot offset (give G40 first)");
    // An arc is a cut: after a rapid move the machine would otherwise run it in the rapid mode.
    EnterMotionMode(false);
    double end[3] = {AxisTarget('X', m_last[0]), AxisTarget('Y', m_last[1]), AxisTarget('Z', m_last[2])};
    if (!InJobRange(end, 3))
        return false;
    std::copy(end, end + 3, m_target.begin());
    double centre[3];
    const char centreLetters[3] = {'I', 'J', 'K'};
    for (int axis = 0; axis < 3; ++axis) {
        double value = 0.0;
        centre[axis] = !GetParameterFloatItem(centreLetters[axis], value) ? m_last[axis]
                       : m_incremental                                   ? m_last[axis] + value
                                                                         : value;
    }
    double theta = 0.0, phi = 0.0;
    FindAngles(m_last.data(), centre, end, theta, phi);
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
    LeftForProgrammedPoint({m_target[0], m_target[1]});
    m_last = m_target;
    return true;
}

bool CCNCTranslator::DoG04()
{
    double seconds = 0.0;
    if (!GetParameterFloatItem('F', seconds))
        return Refuse("G04 without F (the seconds to wait)");
    m_device->Delay(static_cast<float>(seconds));
    return true;
}

bool CCNCTranslator::DoGSetHelixPlane(int plane)
{
    // The offset is taken in XY: an arc in another plane would run uncompensated at its programmed points, on the
    // contour, with the tool's whole radius in the part.
    if (plane != 2 && CompensationOn())
        return Refuse(fmt::format("tool compensation: {} changes the plane while G41/G42 is on (give G40 first)",
                                  plane == 1 ? "G18" : "G19"));
    m_plane = plane;
    return true;
}

bool CCNCTranslator::DoG26()
{
    double kind = 0.0;
    if (!GetParameterFloatItem('R', kind))
        return Refuse("G26 without R (the kind of spline)");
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
    if (!m_splineOpen)
        return Refuse("G27 outside a spline (G26 starts one)");
    if (m_splineCount >= kMaxSplinePoints)
        return Refuse(fmt::format("a spline takes at most {} points", kMaxSplinePoints));
    if (m_words.Empty())
        return Refuse("G27 without a word");
    // Incremental points are relative to the device's current point, which stays at the spline's start.
    const double* current = m_device->CurrentPoint();
    const double x = AxisTarget('X', current[0]);
    const double y = AxisTarget('Y', current[1]);
    const double point[2] = {x, y};
    if (!InJobRange(point, 2))
        return false;
    const std::size_t previous = 2 * static_cast<std::size_t>(m_splineCount - 1);
    if (distance(x, y, m_splinePoints[previous], m_splinePoints[previous + 1]) < kNearestSplinePoint)
        return true;
    m_splinePoints[previous + 2] = m_target[0] = x;
    m_splinePoints[previous + 3] = m_target[1] = y;
    ++m_splineCount;
    LeftForProgrammedPoint({x, y});
    m_last = m_target;
    return true;
}

bool CCNCTranslator::DoG25()
{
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
    double r = 0.0, z = 0.0, depth = 0.0, feed = 0.0;
    if (!GetParameterFloatItem('R', r) || !GetParameterFloatItem('Z', z) || !GetParameterFloatItem('D', depth))
        return Refuse("G83 needs R, Z and D");
    // Under G91 a height could be a step from the current point or, as common G-code reads it, from R: a drill
    // that guesses goes too deep.
    if (m_incremental != 0)
        return Refuse("G83 under G91: R and Z are heights of the drill, give them under G90");
    GetParameterFloatItem('F', feed);
    m_device->PeckDrill(static_cast<float>(r), static_cast<float>(z), static_cast<float>(depth),
                        static_cast<float>(feed));
    return true;
}

bool CCNCTranslator::DoG92()
{
    if (m_words.Empty())
        return Refuse("G92 without a word");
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
    int speed = 0;
    if (!GetParameterIntItem('S', speed))
        return Refuse("G97 without S (the spindle speed)");
    m_device->SpindleSpeed(speed);
    return true;
}

bool CCNCTranslator::DoG98()
{
    int port = 0, value = 0;
    if (!GetParameterIntItem('P', port) || !GetParameterIntItem('D', value))
        return Refuse("G98 needs P and D");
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
