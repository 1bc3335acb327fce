#include "CPlotConverter.h"

#include "AsciiDigit.h"
#include "CAbort.h"
#include "CCharStream.h"
#include "HpglCommandSplitter.h"
#include "HpglCommandTable.h"
#include "HpglNumberReader.h"
#include "JobNumberRange.h"
#include "PreviewDrawing.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

namespace {

constexpr int kMoveColour = 0x00FFFF;
constexpr double kArcChord = 2.0;
constexpr double kFullTurn = 360.0;
constexpr double kCircleChord = 5.0;
constexpr double kFinestChord = 0.01;
constexpr std::size_t kMaxTextLength = 255;
constexpr int kMaxLineEndLength = 4;

// A parameter the command cannot take (beyond the reading limits, not a number of the plot, or a point beyond
// what a job may carry): the command fails with the reason.
struct BadParameter {
    std::string reason;
};

// Every value of a point, a centre or a radius must fit what a job may carry.
void RequireJobNumbers(std::initializer_list<double> values)
{
    for (double value : values) {
        if (!IsJobNumber(value))
            throw BadParameter{fmt::format("a point beyond the range of a job (at most {:.0f}) in output units",
                                           kLargestJobNumber)};
    }
}

bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A chord (step) angle that cannot stall the preview's arc loop.
double UsableChord(double chord, double fallback)
{
    if (!(chord > 0.0) || !std::isfinite(chord))
        return fallback;
    return chord < kFinestChord ? kFinestChord : chord;
}

}  // namespace

CPlotConverter::CPlotConverter(const char* projectPath) : m_labelTerminator(HpglCommand::kDefaultLabelTerminator)
{
    SetProjectPath(projectPath);
    m_hasProject = projectPath != nullptr;
    UseSettings(HpglPlotSettings::Load(nullptr));
    if (m_hasProject)
        LoadProjectFileParams();
}

CPlotConverter::~CPlotConverter() = default;

bool CPlotConverter::LoadProjectFileParams()
{
    // The plot converter's own settings and defaults, so that a plot it converts is one this cuts alike.
    UseSettings(HpglPlotSettings::FromIni(ReadProject()));
    return ProjectRefusal().empty();
}

void CPlotConverter::UseSettings(const HpglPlotSettings& settings)
{
    m_xyResolution = settings.xyResolution;
    m_zResolution = settings.zResolution;
    m_penMap = settings.penTools;
    m_ignoreList = settings.ignoreList;
}

const char* CPlotConverter::LastCmdEnd(const char* begin, const char* end)
{
    return LastMark(begin, end, ';');
}

// ---- reading ----

bool CPlotConverter::GetCommandToken(const char* name, int& code)
{
    code = HpglCommand::Lookup(name[0], name[1]);
    return code != HpglCommand::kNone;
}

void CPlotConverter::PassBlanksAndComments()
{
    CCharStream& in = *m_stream;
    for (;;) {
        const int c = in.Peek();
        if (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '!') {
            in.Get();
        } else if (c == '/' && in.Tell() + 1 < in.Length() && in.Text()[in.Tell() + 1] == '/') {
            // A comment runs to the end of its line, however long.
            for (int skipped = in.Get(); skipped != -1 && skipped != '\n';)
                skipped = in.Get();
        } else {
            return;
        }
    }
}

bool CPlotConverter::GetCommand(int& code)
{
    code = HpglCommand::kNone;
    CCharStream& in = *m_stream;
    PassBlanksAndComments();
    const int c = in.Peek();
    if (c == ';' && !m_plotOpen) {
        in.Get();
        ResetParser();
        return false;
    }
    if (c == ';' || c == '\n' || c == '\r')
        return true;
    if (c == -1)
        return false;
    // The command and where its parameters end, as the plot converter splits the plot.
    const char* text = in.Text();
    const HpglCommand::Statement statement =
        HpglCommand::NextStatement(text + in.Tell(), text + in.Length(), m_labelTerminator);
    m_commandAt = statement.start - text;
    m_statementEnd = statement.end - text;
    m_resumeAt = statement.next - text;
    const std::string shown = in.Slice(m_commandAt, std::min<long>(m_statementEnd, m_commandAt + 24));
    switch (statement.kind) {
    case HpglCommand::Statement::Kind::kCommand:
        break;
    case HpglCommand::Statement::Kind::kOpenText:
        in.Seek(m_resumeAt);
        return Refuse(fmt::format("the text of {} has no end", statement.name));
    case HpglCommand::Statement::Kind::kLoneSlash:
        in.Seek(m_resumeAt);
        return Refuse("a single \"/\" (comments start with //)");
    case HpglCommand::Statement::Kind::kBadName:
        in.Seek(m_resumeAt);
        return Refuse(fmt::format("\"{}\" is not an HPGL command of the plot", shown.substr(0, 2)));
    case HpglCommand::Statement::Kind::kStray:
        in.Seek(m_resumeAt);
        return Refuse(fmt::format("\"{}\" belongs to no command of the plot", shown));
    case HpglCommand::Statement::Kind::kEnd:
        in.Seek(m_resumeAt);
        return false;
    }
    in.Seek(statement.parameters - text);
    if (GetCommandToken(statement.name, code))
        return true;
    if (!HpglCommand::IsIgnored(statement.name[0], statement.name[1], m_ignoreList)) {
        if (!m_passOverUnknown)
            return Refuse(fmt::format("\"{}\" is not an HPGL command of the plot", statement.name));
        m_passOverUnknown(m_commandAt, statement.name);
    }
    return true;
}

// The plot reader's reading of numbers; a number that cannot be read fails the command with the reason.
bool CPlotConverter::TakeNumber(const HpglNumber::Reading& reading)
{
    if (reading.status == HpglNumber::Status::kNone)
        return false;
    if (reading.status != HpglNumber::Status::kNumber)
        throw BadParameter{reading.reason};
    m_stream->Seek(m_stream->Tell() + (reading.next - (m_stream->Text() + m_stream->Tell())));
    return true;
}

const char* CPlotConverter::ParametersEnd() const
{
    return m_stream->Text() + std::max(m_statementEnd, m_stream->Tell());
}

bool CPlotConverter::GetDoubleParameter(double& value)
{
    const char* at = m_stream->Text() + m_stream->Tell();
    const HpglNumber::Reading reading = HpglNumber::Read(at, ParametersEnd());
    if (!TakeNumber(reading))
        return false;
    value = reading.value;
    return true;
}

bool CPlotConverter::GetIntParameter(int& value)
{
    const char* at = m_stream->Text() + m_stream->Tell();
    int read = 0;
    if (!TakeNumber(HpglNumber::ReadInt(at, ParametersEnd(), read)))
        return false;
    value = read;
    return true;
}

bool CPlotConverter::GetStringParameter(std::string& text)
{
    CCharStream& in = *m_stream;
    text.clear();
    for (int c = in.Peek(); c != -1 && c != '\r' && c != '\n' && c != ';'; c = in.Peek()) {
        text += static_cast<char>(in.Get());
        if (text.size() > kMaxTextLength)
            throw BadParameter{fmt::format("a text longer than {} characters", kMaxTextLength)};
    }
    return !text.empty();
}

std::vector<double> CPlotConverter::ReadNumbers()
{
    std::vector<double> numbers;
    for (double value = 0.0; GetDoubleParameter(value);)
        numbers.push_back(value);
    return numbers;
}

void CPlotConverter::ResetParser()
{
    m_lastCoordinateIndex = 1;
    m_relative = 0;
    m_currentPen = 1;
    UseSettings(HpglPlotSettings::Load(nullptr));
    if (m_hasProject)
        LoadProjectFileParams();
    if (m_device)
        m_device->ResetOffset();
}

// ---- stepping ----

bool CPlotConverter::TranslateCommandLine()
{
    ClearFailure();
    m_resumeAt = -1;
    const long start = m_stream->Tell();
    m_statementEnd = start;
    // A command the end of this piece cuts (inside a number perhaps, or a label) runs once the next piece
    // follows: it is put before that piece, not run cut short.
    if (!AtEndOfJob() && !StatementEndFollows()) {
        m_stream->Seek(m_streamLength);
        SetCarryOver(m_stream->Slice(start, m_streamLength));
        return false;
    }
    int code = HpglCommand::kNone;
    if (!GetCommand(code)) {
        if (m_stream->AtEnd() && !AtEndOfJob()) {
            SetCarryOver(m_stream->Slice(start, m_streamLength));
            return false;
        }
        if (m_plotOpen)
            ReportFailure(start);
        return false;
    }
    bool result = true;
    if (m_plotOpen || code == HpglCommand::kIN)
        result = DoCommand(code);
    // Parameters the command did not take, and those of a command passed over, end with its statement.
    if (m_stream->Tell() < m_statementEnd)
        m_stream->Seek(m_statementEnd);
    // ZX closes the plot by failing; every other command that fails says why.
    if (!result && m_plotOpen) {
        Refuse(fmt::format("{} without the numbers it needs", m_stream->Slice(m_commandAt, m_commandAt + 2)));
        ReportFailure(start);
    }
    CCharStream& in = *m_stream;
    while (in.Peek() == ';')
        in.Get();
    // The line end that follows, and nothing more (a lone carriage return keeps the command after it).
    for (int taken = 0; taken < kMaxLineEndLength && (in.Peek() == '\r' || in.Peek() == '\n'); ++taken) {
        if (in.Get() == '\n')
            break;
    }
    return result;
}

bool CPlotConverter::OpeningCommandFollows()
{
    if (!m_stream)
        return false;
    // GetCommand's way to the next command, without its effects: a ";" or a line end before any name is a
    // command of its own, and so is text that belongs to no command.
    CCharStream& in = *m_stream;
    const long start = in.Tell();
    PassBlanksAndComments();
    bool opens = false;
    const int c = in.Peek();
    if (c != ';' && c != '\n' && c != '\r' && c != -1) {
        char terminator = m_labelTerminator;
        const HpglCommand::Statement statement =
            HpglCommand::NextStatement(in.Text() + in.Tell(), in.Text() + in.Length(), terminator);
        opens = statement.kind == HpglCommand::Statement::Kind::kCommand &&
                HpglCommand::Lookup(statement.name[0], statement.name[1]) == HpglCommand::kIN;
    }
    in.Seek(start);
    return opens;
}

bool CPlotConverter::StatementEndFollows() const
{
    const char* from = m_stream->Text() + m_stream->Tell();
    const char* to = m_stream->Text() + m_stream->Length();
    if (from >= to || *from == ';' || *from == '\n' || *from == '\r')
        return true;
    // Without ";" a statement ends only where the next command's name stands: one that runs to the end of the
    // piece may go on in the next. A DT read ahead here must not change the terminator yet.
    char terminator = m_labelTerminator;
    const HpglCommand::Statement statement = HpglCommand::NextStatement(from, to, terminator);
    if (statement.kind != HpglCommand::Statement::Kind::kEnd)
        return statement.end < to;
    // Only separators are left, unless a comment runs on into the next piece.
    const char* lineStart = from;
    for (const char* p = from; p < to; ++p) {
        if (*p == '\n')
            lineStart = p + 1;
    }
    return std::string_view(lineStart, static_cast<std::size_t>(to - lineStart)).find("//") == std::string_view::npos;
}

void CPlotConverter::ResumeAfterFailure(long commandStart)
{
    // Behind the statement of the failed command stands the next one (a label's text may hold ";" and line ends).
    if (m_resumeAt > commandStart) {
        m_stream->Seek(m_resumeAt);
        return;
    }
    m_stream->Seek(commandStart);
    for (int c = m_stream->Get(); c != -1 && c != '\n' && c != ';';)
        c = m_stream->Get();
}

std::unique_ptr<CTranslator::LanguageModes> CPlotConverter::SaveModes() const
{
    return KeepModes(const_cast<CPlotConverter*>(this)->ModalFields());
}

void CPlotConverter::RestoreModes(const LanguageModes& modes) { PutModesBack(ModalFields(), modes); }

bool CPlotConverter::StepTo(long& position, bool extents, bool draw) { return StepThrough(position, extents, draw); }

bool CPlotConverter::Step(long& position, bool extents, bool draw)
{
    if (!m_stream || !m_device)
        return false;
    CCharStream& in = *m_stream;
    if (position < 0 || position >= m_streamLength || position < in.Tell() || in.AtEnd()) {
        position = -1;
        return false;
    }
    m_device->SetFlags(extents, draw);
    while (in.Tell() < position) {
        if (!TranslateCommandLine()) {
            position = in.Tell();
            return false;
        }
    }
    bool result = TranslateCommandLine();
    position = in.AtEnd() ? 0 : in.Tell();
    return result;
}

bool CPlotConverter::PreStep(long& start, long& end)
{
    end = -1;
    if (!m_stream || start < 0 || start >= m_streamLength || start < m_stream->Tell())
        return false;
    CCharStream& in = *m_stream;
    const long saved = in.Tell();
    in.Seek(start);
    bool found = false;
    for (int c = in.Peek(); c != -1; c = in.Peek()) {
        if (IsLetter(c)) {
            found = true;
            break;
        }
        in.Get();
    }
    if (found) {
        long letter = in.Tell();
        in.Get();
        if (in.AtEnd()) {
            found = false;
        } else {
            start = letter;
            char terminator = m_labelTerminator;
            end = HpglCommand::NextStatement(in.Text() + letter, in.Text() + in.Length(), terminator).end - in.Text();
        }
    }
    in.Seek(saved);
    return found;
}

// ---- commands ----

bool CPlotConverter::DoCommand(int& code)
{
    try {
        switch (code) {
        case HpglCommand::kEA:
        case HpglCommand::kER:
        case HpglCommand::kEW:
            // Outlines the plot converter does not cut either: named, so that nothing goes missing unsaid.
            return Refuse(fmt::format("{}: the edge of a rectangle or wedge is not cut",
                                      m_stream->Slice(m_commandAt, m_commandAt + 2)));
        case HpglCommand::kIP:
            code = HpglCommand::kNone;
            return true;
        case HpglCommand::kSC:
            code = HpglCommand::kNone;
            return DoSC();
        default:
            return Dispatch(code);
        }
    } catch (const CAbort&) {
        return Refuse("the controller refused the command's text");
    } catch (const BadParameter& bad) {
        return Refuse(bad.reason);
    }
}

bool CPlotConverter::Dispatch(int code)
{
    switch (code) {
    case HpglCommand::kPA: return DoPA();
    case HpglCommand::kPD: return DoPD();
    case HpglCommand::kPR: return DoPR();
    case HpglCommand::kPU: return DoPU();
    case HpglCommand::kSF: return DoFeedrate(false);
    case HpglCommand::kVS: return DoFeedrate(true);
    case HpglCommand::kAR: return DoAR();
    case HpglCommand::kAA: return DoAA();
    case HpglCommand::kCI: return DoCI();
    case HpglCommand::kIN: return DoIN();
    case HpglCommand::kSP: return DoSP();
    case HpglCommand::kDF: return DoDF();
    case HpglCommand::kOH: return DoOH();
    case HpglCommand::kOA: return DoOA();
    case HpglCommand::kOI: return DoOI();
    case HpglCommand::kOE: return DoOE();
    case HpglCommand::kZA: return DoZA();
    case HpglCommand::kZR: return DoZR();
    case HpglCommand::kZU: return DoZU();
    case HpglCommand::kZD: return DoZD();
    case HpglCommand::kZS: return DoZS();
    case HpglCommand::kZZ: return DoZZ();
    case HpglCommand::kOT: return DoOT();
    case HpglCommand::kTC: return DoTC();
    case HpglCommand::kZO: return DoZO();
    case HpglCommand::kZW: return DoZW();
    case HpglCommand::kZX: return DoZX();
    default: return true;
    }
}

void CPlotConverter::StartPoint(double& x, double& y) const
{
    x = m_device->CurrentPoint()[0];
    y = m_device->CurrentPoint()[1];
    m_device->Unplace(&x, &y);
}

void CPlotConverter::MovePoints(const std::vector<double>& numbers)
{
    const double* current = m_device->CurrentPoint();
    double point[3] = {current[0], current[1], current[2]};
    if (m_relative)
        m_device->Unplace(&point[0], &point[1]);
    const int size = m_lastCoordinateIndex + 1;
    auto send = [&] {
        RequireJobNumbers({point[0], point[1], point[2]});
        if (size == 2)
            m_device->MoveTo(point[0], point[1], kMoveColour);
        else
            m_device->Move3D(point[0], point[1], point[2], kMoveColour);
    };
    int k = 0;
    for (double number : numbers) {
        double value = number / (k < 2 ? m_xyResolution : m_zResolution);
        point[k] = m_relative ? point[k] + value : value;
        if (++k == size) {
            send();
            k = 0;
        }
    }
    // An incomplete last point is dropped, as the plot converter drops it: a lone number is no point to go to.
    if (k > 0)
        throw BadParameter{fmt::format("{}: a point of {} of its {} numbers is not drawn",
                                       m_stream->Slice(m_commandAt, m_commandAt + 2), k, size)};
}

bool CPlotConverter::DoPA()
{
    m_relative = 0;
    MovePoints(ReadNumbers());
    return true;
}

bool CPlotConverter::DoPR()
{
    m_relative = 1;
    MovePoints(ReadNumbers());
    return true;
}

bool CPlotConverter::DoPD()
{
    std::vector<double> numbers = ReadNumbers();
    m_device->Pen(m_currentPen, 1, true);
    MovePoints(numbers);
    return true;
}

bool CPlotConverter::DoPU()
{
    std::vector<double> numbers = ReadNumbers();
    m_device->Pen(m_currentPen, 0, true);
    MovePoints(numbers);
    return true;
}

bool CPlotConverter::DoArc(bool absolute)
{
    double a = 0.0, b = 0.0, sweep = 0.0, chord = kArcChord;
    if (!GetDoubleParameter(a) || !GetDoubleParameter(b) || !GetDoubleParameter(sweep))
        return false;
    if (!IsJobNumber(sweep))
        throw BadParameter{fmt::format("a sweep of {:.0f} degrees, beyond the range of a job (at most {:.0f})", sweep,
                                       kLargestJobNumber)};
    // A turn or more is one whole circle, as the plot converter cuts it: not the same circle cut again.
    sweep = std::clamp(sweep, -kFullTurn, kFullTurn);
    if (GetDoubleParameter(chord))
        chord = UsableChord(chord, kArcChord);
    double sx = 0.0, sy = 0.0;
    StartPoint(sx, sy);
    const double cx = absolute ? a / m_xyResolution : sx + a / m_xyResolution;
    const double cy = absolute ? b / m_xyResolution : sy + b / m_xyResolution;
    const double radius = distance(sx, sy, cx, cy);
    if (radius == 0.0)
        return Refuse(fmt::format("{}: an arc of radius 0 (its centre is its start point) is not cut",
                                  absolute ? "AA" : "AR"));
    // No sweep cuts nothing; sent, an arc from an angle to itself could be taken for a whole circle.
    if (sweep == 0.0)
        return true;
    const double startAngle = xatan2(sy - cy, sx - cx) * kDegreesPerRadian;
    RequireJobNumbers({cx, cy, radius});
    m_device->Arc(cx, cy, radius, startAngle, startAngle + sweep, chord, kArcColour);
    return true;
}

bool CPlotConverter::DoAA() { return DoArc(true); }

bool CPlotConverter::DoAR() { return DoArc(false); }

bool CPlotConverter::DoCI()
{
    double radius = 0.0, chord = kCircleChord;
    if (!GetDoubleParameter(radius))
        return false;
    if (GetDoubleParameter(chord))
        chord = UsableChord(chord, kCircleChord);
    if (!(radius > 0.0))
        return Refuse(fmt::format("CI: a circle of radius {} is not cut (the radius must be above 0)", radius));
    radius /= m_xyResolution;
    RequireJobNumbers({radius});
    const bool penWasDown = m_device->PenDown() != 0;
    double cx = 0.0, cy = 0.0;
    StartPoint(cx, cy);
    m_device->Pen(m_currentPen, 0, false);
    m_device->MoveTo(cx + radius, cy, kMoveColour);
    m_device->Pen(m_currentPen, 1, true);
    m_device->Arc(cx, cy, radius, 0.0, 360.0, chord, kArcColour);
    m_device->Pen(m_currentPen, 0, false);
    m_device->MoveTo(cx, cy, kMoveColour);
    if (penWasDown)
        m_device->Pen(m_currentPen, 1, true);
    return true;
}

bool CPlotConverter::DoIN()
{
    m_device->StartPlot();
    m_device->Set3DMode(false);
    m_plotOpen = 1;
    return true;
}

bool CPlotConverter::DoSP()
{
    int pen = 0;
    if (!GetIntParameter(pen) || pen == 0) {
        m_device->EndPlot();
        m_plotOpen = 0;
        return true;
    }
    if (pen < 0)
        return Refuse(fmt::format("SP{}: no pen has a negative number", pen));
    const int tool = pen <= static_cast<int>(m_penMap.size()) ? m_penMap[static_cast<std::size_t>(pen - 1)] : pen;
    // Another tool is not lowered where the last one cut: the pen goes up for the change, as the plot converter
    // ends the stroke there, and comes down again with the next PD.
    if (tool != m_currentPen && m_device->PenDown() != 0)
        m_device->Pen(m_currentPen, 0, true);
    m_currentPen = tool;
    m_device->ToolChange(m_currentPen);
    return true;
}

bool CPlotConverter::DoFeedrate(bool up)
{
    const char* name = up ? "set_up_feedrate" : "set_down_feedrate";
    const char* command = up ? "VS" : "SF";
    double down = 0.0, raised = 9999.99;
    if (!GetDoubleParameter(down)) {
        m_device->SendText(fmt::format("9999.99 0 {}\r", name).c_str());
        m_device->SendText(fmt::format("9999.99 1 {}\r", name).c_str());
        return true;
    }
    // A speed the machine cannot move at is refused before anything is sent.
    if (!(down > 0.0))
        return Refuse(fmt::format("{}: a speed of {} is not one a machine can move at", command, down));
    const bool second = GetDoubleParameter(raised);
    // VS's second number names a pen, not a speed: sent as a feed, the pen number would set the machine's speed.
    if (second && up)
        return Refuse(fmt::format("VS: a speed for pen {} alone is not applied", raised));
    if (!(raised > 0.0))
        return Refuse(fmt::format("{}: a speed of {} is not one a machine can move at", command, raised));
    m_device->SendText(fmt::format("{:f} 0 {}\r", down, name).c_str());
    m_device->SendText(fmt::format("{:f} 1 {}\r", raised, name).c_str());
    return true;
}

bool CPlotConverter::DoSC()
{
    // The plot's own units are the job's through the resolutions; a scaled plot would come out at another size.
    if (ReadNumbers().empty())
        return true;
    return Refuse("SC: the plot's scaling is not applied, its points would be read as plotter units");
}

bool CPlotConverter::DoDF() { return true; }
bool CPlotConverter::DoOH() { return true; }
bool CPlotConverter::DoOA() { return true; }
bool CPlotConverter::DoOI() { return true; }
bool CPlotConverter::DoOE() { return true; }

bool CPlotConverter::DoZA()
{
    double z = 0.0;
    if (!GetDoubleParameter(z))
        return false;
    const double* current = m_device->CurrentPoint();
    RequireJobNumbers({z / m_zResolution});
    m_device->Move3D(current[0], current[1], z / m_zResolution, kMoveColour);
    return true;
}

bool CPlotConverter::DoZR()
{
    double dz = 0.0;
    if (!GetDoubleParameter(dz))
        return false;
    const double* current = m_device->CurrentPoint();
    RequireJobNumbers({current[2] + dz / m_zResolution});
    m_device->Move3D(current[0], current[1], current[2] + dz / m_zResolution, kMoveColour);
    return true;
}

bool CPlotConverter::DoZU()
{
    double ignored = 0.0;
    return GetDoubleParameter(ignored);
}

bool CPlotConverter::DoZD()
{
    double depth = 0.0;
    if (!GetDoubleParameter(depth))
        return false;
    m_device->SendText(fmt::format("{:.3f} set_pen_depth\r", depth / m_zResolution).c_str());
    return true;
}

bool CPlotConverter::DoZS()
{
    double xy = 0.0, z = 0.0;
    if (!GetDoubleParameter(xy))
        return false;
    // A resolution that cannot scale the plot is refused, as the plot converter refuses it; the one before stays.
    bool usable = HpglPlotSettings::IsUsableResolution(xy);
    if (usable)
        m_xyResolution = xy;
    if (GetDoubleParameter(z)) {
        if (HpglPlotSettings::IsUsableResolution(z))
            m_zResolution = z;
        else
            usable = false;
    }
    return usable || Refuse("ZS: a resolution must be a number above 0; the one before stays");
}

bool CPlotConverter::DoZZ()
{
    int mode = 0;
    if (!GetIntParameter(mode) || (mode != 0 && mode != 1))
        return Refuse("ZZ takes 0 (pairs) or 1 (triples)");
    m_lastCoordinateIndex = mode + 1;
    m_device->Set3DMode(mode == 1);
    return true;
}

bool CPlotConverter::DoOT()
{
    m_device->ResetOffset();
    m_device->Move3D(0.0, 0.0, 0.0, kMoveColour);
    return true;
}

bool CPlotConverter::DoTC()
{
    std::string text;
    if (!GetStringParameter(text))
        return false;
    m_device->SendTC(text.c_str());
    return true;
}

bool CPlotConverter::DoZO()
{
    int code = 0, value = 0;
    if (!GetIntParameter(code))
        return false;
    if (!GetIntParameter(value))
        return true;
    const double distance = value * 0.001;
    if (code == 148) {
        m_xyResolution = HpglPlotSettings::kDefaultResolution;
        m_zResolution = HpglPlotSettings::kDefaultResolution;
    } else if (code >= 1000 && code <= 1002) {
        m_device->SetOffsetAxis(code - 1000, distance);
    } else if (code == 1008) {
        m_device->SetRotation(1008, value);
    } else if (code == 1009 || code == 1010) {
        m_device->SetRotationCentreAxis(code - 1009, distance);
    } else if (code >= 1011 && code <= 1013) {
        m_device->SetPlacementAxis(code - 1011, distance);
    } else {
        m_device->SetPort(code, value);
    }
    return true;
}

bool CPlotConverter::DoZW()
{
    double seconds = 0.0;
    if (!GetDoubleParameter(seconds))
        return false;
    m_device->Delay(static_cast<float>(seconds));
    return true;
}

bool CPlotConverter::DoZX()
{
    m_plotOpen = 0;
    return false;
}
