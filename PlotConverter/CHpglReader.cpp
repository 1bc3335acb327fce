#include "CHpglReader.h"

#include "CIniFile.h"

#include "CArcSegment.h"
#include "CContour.h"
#include "CContourList.h"
#include "CErrorLog.h"
#include "CLineSegment.h"
#include "CToolEntry.h"
#include "CToolList.h"
#include "GeomFlags.h"
#include "HpglCommandSplitter.h"
#include "HpglCommandTable.h"
#include "HpglNumberReader.h"
#include "JobNumberRange.h"
#include "StillFileReading.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <numbers>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

constexpr double kRadiansPerDegree = 0.0174532925199433;
constexpr double kFullTurnDegrees = 360.0;
constexpr char kEndOfText = '\x1A';
// How much of a statement an anomaly line shows.
constexpr std::size_t kShownStatement = 40;

// What the anomaly summary counts text under that is no command (numbers without a name, a lone "/").
constexpr std::string_view kNoCommand = "(no command)";
// Anomalies reported line by line; later ones are only counted.
constexpr int kReportedAnomalies = 11;
// Zero bytes kept behind the file's text.
constexpr std::size_t kBufferPadding = 10;

bool IsStatementEnd(char c)
{
    return c == ';' || c == '\r' || c == '\n';
}

bool IsWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The direction from the centre to a point, with the axis directions exact.
double DirectionAngle(double dx, double dy)
{
    if (dy == 0.0)
        return dx >= 0.0 ? 0.0 : std::numbers::pi;
    if (dx == 0.0)
        return dy > 0.0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
    return std::atan2(dy, dx);
}

}  // namespace

CHpglReader::CHpglReader(CErrorLog* log) : m_log(log), m_labelTerminator(HpglCommand::kDefaultLabelTerminator)
{
}

CHpglReader::~CHpglReader() = default;

int CHpglReader::Init(const char* path, const char* projectPath, CContourList* contours, CToolList* tools)
{
    if (!projectPath)
        return InitWithProject(path, nullptr, contours, tools);
    CIniFile project;
    project.Load(projectPath);  // an unreadable project leaves every key at its default
    return InitWithProject(path, &project, contours, tools);
}

int CHpglReader::InitWithProject(const char* path, const CIniFile* project, CContourList* contours, CToolList* tools)
{
    if (!path || !contours || !tools)
        return kBadArgument;
    m_path = path;
    m_contours = contours;
    m_tools = tools;

    if (const int result = LoadFile(path); result != kOk)
        return result;

    ReadProjectSettings(project);

    auto first = std::make_unique<CToolEntry>();
    first->toolNumber = static_cast<short>(m_settings.ToolOfPen(1));
    first->toolKind = CToolDefinition::kReaderToolKind;
    m_toolEntry = m_tools->Add(std::move(first));
    return kOk;
}

int CHpglReader::LoadFile(const char* path)
{
    struct stat status {};
    // Only a regular file has a size to trust; a FIFO or device could block the conversion for ever. Opened without
    // waiting still, in case the name was given to something else since it was looked at.
    if (::stat(path, &status) != 0 || !S_ISREG(status.st_mode))
        return kInputUnreadable;
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return kInputUnreadable;
    std::size_t got = 0;
    int error = 0;
    const StillFileReading::Outcome outcome =
        ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)
            ? StillFileReading::Read(fd, [this](std::size_t size) { return PlaceFor(size); }, got, error)
            : StillFileReading::Outcome::kFailed;
    ::close(fd);
    if (outcome == StillFileReading::Outcome::kNoMemory)
        return kOutOfMemory;
    if (outcome == StillFileReading::Outcome::kChanging && m_log)
        m_log->Log(StillFileReading::ChangingText(path), 0, 0, "", 0);
    if (outcome != StillFileReading::Outcome::kRead || got == 0)
        return kInputUnreadable;
    m_cursor = m_buffer.data();
    m_released = m_cursor;
    // A Windows text-mode read ends at Ctrl-Z; plot files written there may still carry one.
    const void* endOfText = std::memchr(m_cursor, kEndOfText, got);
    m_end = endOfText ? static_cast<const char*>(endOfText) : m_cursor + got;
    return kOk;
}

// Zero bytes follow the text, so that the parser may look a few bytes past its end. A reading that found the file
// at another size gets a buffer of its own size, zero-filled again.
char* CHpglReader::PlaceFor(std::size_t size)
{
    if (size > SIZE_MAX - kBufferPadding)
        return nullptr;
    if (m_buffer.data() && m_buffer.size() == size + kBufferPadding)
        return m_buffer.data();
    return m_buffer.Allocate(size + kBufferPadding) ? m_buffer.data() : nullptr;
}

void CHpglReader::ReadProjectSettings(const CIniFile* project)
{
    m_settings = project ? HpglPlotSettings::FromIni(*project) : HpglPlotSettings::Load(nullptr);
    m_xyResolution = m_settings.xyResolution;
    m_zResolution = m_settings.zResolution;
}

// --- statements ----------------------------------------------------------------------------------------------

void CHpglReader::ReleaseParsedText()
{
    // Parsing never looks back, so the text behind the cursor (less a page, for safety) can go back to the system;
    // a large plot is then not held twice, as text and as contours, by the end of the read.
    if (m_cursor - m_released < kReleaseStep + kReleaseMargin)
        return;
    m_released = m_cursor - kReleaseMargin;
    m_buffer.ReleaseBefore(m_released);
}

int CHpglReader::Translate()
{
    while (m_cursor && m_cursor < m_end) {
        const char* from = m_cursor;
        const HpglCommand::Statement statement = HpglCommand::NextStatement(m_cursor, m_end, m_labelTerminator);
        // An anomaly names the line its statement starts on.
        m_lineNumber += static_cast<int>(std::count(from, statement.start, '\n'));
        if (statement.kind == HpglCommand::Statement::Kind::kEnd)
            break;
        m_anomalyReason.clear();
        m_statementStart = statement.start;
        m_statementEnd = statement.end;
        m_commandName.clear();
        if (!ParseStatement(statement))
            ReportAnomaly();
        m_lineNumber += static_cast<int>(std::count(statement.start, statement.next, '\n'));
        m_cursor = statement.next;
        ReleaseParsedText();
    }
    EndContour();
    if (m_anomalyCount == 0)
        return kOk;
    if (m_log) {
        m_log->Log(fmt::format("Total number of anomalies detected : {}", m_anomalyCount), 0, 0, "", 0);
        m_log->Log(AnomalySummary(), 0, 0, "", 0);
    }
    return kAnomalies;
}

bool CHpglReader::ParseStatement(const HpglCommand::Statement& statement)
{
    using Kind = HpglCommand::Statement::Kind;
    if (statement.kind == Kind::kCommand || statement.kind == Kind::kOpenText)
        m_commandName = {statement.name[0], statement.name[1]};
    if (statement.kind != Kind::kCommand)
        return false;
    m_cursor = statement.parameters;
    SkipSpaces();
    bool unknown = false;
    const int code = LookupCommand(statement.name[0], statement.name[1], unknown);
    if (unknown)
        return false;
    m_badNumber = false;
    try {
        // A number that cannot be read makes the statement an anomaly even where the command goes on without it.
        return Dispatch(code) && !m_badNumber;
    } catch (...) {
        return false;
    }
}

int CHpglReader::LookupCommand(char first, char second, bool& unknown) const
{
    int code = HpglCommand::Lookup(first, second);
    unknown = code == HpglCommand::kNone && !HpglCommand::IsIgnored(first, second, m_settings.ignoreList);
    return code;
}

bool CHpglReader::Dispatch(int code)
{
    using namespace HpglCommand;
    switch (code) {
    case kPA: return DoPA();
    case kPD: return DoPD();
    case kPR: return DoPR();
    case kPU: return DoPU();
    case kAR: return DoAR();
    case kAA: return DoAA();
    case kCI: return DoCI();
    case kSP: return DoSP();
    case kZA: return DoZA();
    case kZR: return DoZR();
    case kZU: return DoZU();
    case kZD: return DoZD();
    case kZS: return DoZS();
    case kZZ: return DoZZ();
    case kOT: return DoOT();
    case kSC: return DoSC();
    case kSF: return DoFeed(false);
    case kVS: return DoFeed(true);
    case kEA: case kER: case kEW: return NotCut();
    case kIN: case kDF: case kNone:
    case kTC: case kOH: case kOA: case kOI: case kOE: case kIP: case kZO: case kZW:
        return Accept();
    default:
        return Refuse();
    }
}

std::string CHpglReader::StatementShown() const
{
    std::string shown;
    for (const char* p = m_statementStart; p && p < m_statementEnd && shown.size() < kShownStatement; ++p) {
        if (IsStatementEnd(*p) && !shown.empty())
            break;
        if (static_cast<unsigned char>(*p) >= ' ' && *p != ';')
            shown += *p;
    }
    return shown;
}

void CHpglReader::ReportAnomaly()
{
    ++m_anomalyCount;
    // Every anomaly counts for its command, also those past the reported lines.
    ++m_anomaliesByCommand[m_commandName.empty() ? std::string(kNoCommand) : m_commandName];
    if (m_anomalyCount > kReportedAnomalies)
        return;
    const std::string statement = StatementShown();
    const std::string line =
        m_anomalyReason.empty()
            ? fmt::format("An invalid command found at LineNumber:{}: {}", m_lineNumber, statement)
            : fmt::format("{} at LineNumber:{}: {}", m_anomalyReason, m_lineNumber, statement);
    if (m_anomalyCount == 1)
        m_firstAnomaly = line;
    if (!m_log)
        return;
    if (m_anomalyCount == 1)
        m_log->Log(fmt::format("The following anomalies detected in the file {}", m_path), 0, 0, "", 0);
    m_log->Log(line, 0, 0, "", 0);
    if (m_anomalyCount == kReportedAnomalies)
        m_log->Log("Too many anomalies. Anomaly reporting disabled.", 0, 0, "", 0);
}

std::string CHpglReader::Losses() const
{
    if (m_anomalyCount == 0)
        return {};
    return m_firstAnomaly + "\n" + AnomalySummary();
}

std::string CHpglReader::AnomalySummary() const
{
    std::string summary = "Anomalies by command:";
    const char* separator = " ";
    for (const auto& [command, count] : m_anomaliesByCommand) {
        summary += fmt::format("{}{} {}", separator, command, count);
        separator = ", ";
    }
    return summary;
}

// --- numbers -------------------------------------------------------------------------------------------------

void CHpglReader::SkipSpaces()
{
    while (m_cursor < m_statementEnd && *m_cursor == ' ')
        ++m_cursor;
}

bool CHpglReader::Accepted(const HpglNumber::Reading& reading)
{
    if (reading.status == HpglNumber::Status::kNumber) {
        m_cursor = reading.next;
        return true;
    }
    if (reading.status != HpglNumber::Status::kNone) {
        // Refused whole rather than read as another value: the statement is an anomaly.
        m_badNumber = true;
        m_anomalyReason = reading.reason;
    }
    return false;
}

bool CHpglReader::ReadInt(int& value)
{
    return Accepted(HpglNumber::ReadInt(m_cursor, m_statementEnd, value));
}

bool CHpglReader::ReadDouble(double& value)
{
    HpglNumber::Reading reading = HpglNumber::Read(m_cursor, m_statementEnd);
    if (!Accepted(reading))
        return false;
    value = reading.value;
    return true;
}

// --- drawing -------------------------------------------------------------------------------------------------

void CHpglReader::EndContour()
{
    FlushLines();
    if (m_contour)
        m_contours->Add(std::move(m_contour));  // a speck is refused and destroyed
    m_contour.reset();
}

void CHpglReader::AddLineTo(const CPoint3D& point)
{
    if (m_contour)
        m_pendingLines.push_back({m_current, point});
}

void CHpglReader::FlushLines()
{
    if (!m_contour || m_pendingLines.empty())
        return;
    m_contour->ReserveLines(m_pendingLines.size());
    for (const auto& [start, end] : m_pendingLines)
        m_contour->AbsorbLine(start, end);
    m_pendingLines.clear();
}

bool CHpglReader::ReadCoordinateList()
{
    const int components = TwoDimensional() ? 2 : 3;
    CPoint3D point = m_current;
    int index = 0;
    double value = 0.0;
    while (ReadDouble(value)) {
        double resolution = index == 2 ? m_zResolution : m_xyResolution;
        double* axis = index == 0 ? &point.x : index == 1 ? &point.y : &point.z;
        *axis = m_relative ? *axis + value / resolution : value / resolution;
        if (++index < components)
            continue;
        AddLineTo(point);
        m_current = point;
        index = 0;
    }
    if (index == 0)
        return true;
    // A point left incomplete is dropped: its lone number is no point to go to.
    if (m_anomalyReason.empty())
        m_anomalyReason = fmt::format("{}: a point of {} of its {} numbers is not drawn", m_commandName, index,
                                      components);
    return false;
}

bool CHpglReader::DoPA()
{
    m_relative = 0;
    return ReadCoordinateList();
}

bool CHpglReader::DoPR()
{
    m_relative = 1;
    return ReadCoordinateList();
}

void CHpglReader::LowerPen()
{
    if (!m_contour) {
        m_contour = std::make_unique<CContour>();
        if (m_toolEntry)
            m_contour->tools.push_back(m_toolEntry);
    }
    if (m_penDown == 0)
        m_loweredHeight = m_penDownHeight;
    m_penDown = 1;
    if (TwoDimensional())
        m_current.z = m_loweredHeight;
}

bool CHpglReader::DoPD()
{
    LowerPen();
    return ReadCoordinateList();
}

bool CHpglReader::DoPU()
{
    EndContour();
    m_penDown = 0;
    if (TwoDimensional())
        m_current.z = m_penUpHeight;
    return ReadCoordinateList();
}

bool CHpglReader::ReadArcCentre(bool relative, CPoint3D& centre, double& sweep)
{
    double x = 0.0, y = 0.0;
    if (!ReadDouble(x) || !ReadDouble(y) || !ReadDouble(sweep))
        return false;
    double chord = 0.0;
    ReadDouble(chord);  // the chord angle only matters to a pen plotter
    centre = {x / m_xyResolution, y / m_xyResolution, m_current.z};
    if (relative) {
        centre.x += m_current.x;
        centre.y += m_current.y;
    }
    return true;
}

bool CHpglReader::DoAA()
{
    CPoint3D centre;
    double sweep = 0.0;
    return ReadArcCentre(false, centre, sweep) && DrawArc(centre, sweep);
}

bool CHpglReader::DoAR()
{
    CPoint3D centre;
    double sweep = 0.0;
    return ReadArcCentre(true, centre, sweep) && DrawArc(centre, sweep);
}

bool CHpglReader::DrawArc(const CPoint3D& centre, double sweepDegrees)
{
    double dx = m_current.x - centre.x;
    double dy = m_current.y - centre.y;
    double radius = std::hypot(dx, dy);
    // An arc about its own start point has no circle to cut: refused, not passed over.
    if (radius == 0.0) {
        m_anomalyReason = fmt::format("{}: an arc of radius 0 (its centre is its start point) is not cut",
                                      m_commandName);
        return false;
    }
    if (!IsJobNumber(sweepDegrees)) {
        m_anomalyReason = fmt::format("{}: a sweep of {:.0f} degrees, beyond the range of a job (at most {:.0f}),",
                                      m_commandName, sweepDegrees, kLargestJobNumber);
        return false;
    }
    // No sweep draws nothing: stored with equal angles, such an arc would count as a full circle.
    if (sweepDegrees == 0.0)
        return true;
    // A whole turn or more is one full circle, drawn as two halves so that it keeps its start point.
    double sweep = std::clamp(sweepDegrees, -kFullTurnDegrees, kFullTurnDegrees);
    int pieces = std::fabs(sweep) >= kFullTurnDegrees ? 2 : 1;
    std::uint8_t flags = static_cast<std::uint8_t>((sweep >= 0.0 ? GeomFlags::kCounterClockwise : 0) |
                                                   GeomFlags::kRapid);
    for (int piece = 0; piece < pieces; ++piece) {
        double start = DirectionAngle(m_current.x - centre.x, m_current.y - centre.y);
        double end = start + sweep / pieces * kRadiansPerDegree;
        if (!m_contour) {
            m_current = {centre.x + radius * std::cos(end), centre.y + radius * std::sin(end), centre.z};
            continue;
        }
        auto arc = std::make_unique<CArcSegment>();
        arc->SetArc(centre, radius, start, end, flags, 0);
        CPoint3D arcEnd = arc->EndPoint();
        FlushLines();
        m_contour->Absorb(std::move(arc));
        m_current = arcEnd;
    }
    return true;
}

bool CHpglReader::DoCI()
{
    double radius = 0.0;
    if (!ReadDouble(radius))
        return false;
    double chord = 0.0;
    ReadDouble(chord);
    if (!(radius > 0.0)) {
        m_anomalyReason = fmt::format("CI: a circle of radius {} is not cut (the radius must be above 0)", radius);
        return false;
    }
    // A circle is drawn whatever the pen's state: the plotter raises the pen, lowers it on the circle, and
    // raises it after; a stroke in progress ends there and goes on from the centre once the pen is down again.
    // It is cut where the pen cuts: at the pen-down height, also when the pen stood up.
    const bool strokeOpen = m_penDown != 0;
    EndContour();
    CPoint3D centre = m_current;
    if (TwoDimensional())
        centre.z = m_penDownHeight;
    auto circle = std::make_unique<CArcSegment>();
    circle->SetArc(centre, radius / m_xyResolution, 0.0, 2 * std::numbers::pi,
                   GeomFlags::kCounterClockwise | GeomFlags::kRapid, 0);
    auto contour = std::make_unique<CContour>();
    contour->Absorb(std::move(circle));
    auto entry = std::make_unique<CToolEntry>();
    // Before the first pen selection the circle takes pen 1's tool, as the strokes do.
    entry->toolNumber = m_toolEntry ? m_toolEntry->toolNumber : static_cast<short>(m_toolNumber);
    entry->toolKind = CToolDefinition::kReaderToolKind;
    contour->tools.push_back(m_tools->Add(std::move(entry)));
    m_contours->Add(std::move(contour));
    // The pen went up for the circle and comes down again: at the pen-down height now set.
    m_penDown = 0;
    if (strokeOpen)
        LowerPen();
    return true;
}

bool CHpglReader::DoSP()
{
    int pen = 0;
    if (!ReadInt(pen))
        return false;
    if (pen < 0) {
        m_anomalyReason = fmt::format("SP{}: no pen has a negative number", pen);
        return false;
    }
    // The same tool again goes on with the stroke; another ends it (the plotter raises the pen to change it).
    int tool = m_settings.ToolOfPen(pen);
    if (tool == m_toolNumber)
        return true;
    CToolEntry* entry = m_tools->Find(static_cast<short>(tool));
    if (!entry) {
        auto created = std::make_unique<CToolEntry>();
        created->toolNumber = static_cast<short>(tool);
        created->toolKind = CToolDefinition::kReaderToolKind;
        entry = m_tools->Add(std::move(created));
    }
    m_toolEntry = entry;
    m_toolNumber = tool;
    EndContour();
    m_penDown = 0;
    return true;
}

bool CHpglReader::DoZA()
{
    double value = 0.0;
    if (!ReadDouble(value))
        return false;
    EndContour();
    if (TwoDimensional())
        m_current.z = value / m_zResolution;
    return true;
}

bool CHpglReader::DoZR()
{
    double value = 0.0;
    if (!ReadDouble(value))
        return false;
    EndContour();
    if (TwoDimensional())
        m_current.z += value / m_zResolution;
    return true;
}

bool CHpglReader::DoZU()
{
    double value = 0.0;
    if (!ReadDouble(value))
        return false;
    m_penUpHeight = value / m_zResolution;
    return true;
}

bool CHpglReader::DoZD()
{
    double value = 0.0;
    if (!ReadDouble(value))
        return false;
    m_penDownHeight = value / m_zResolution;
    return true;
}

bool CHpglReader::DoZS()
{
    double xy = 0.0;
    if (!ReadDouble(xy))
        return false;
    // A resolution that cannot scale the plot is refused; the one before stays.
    bool usable = HpglPlotSettings::IsUsableResolution(xy);
    if (usable)
        m_xyResolution = xy;
    double z = 0.0;
    if (ReadDouble(z)) {
        if (HpglPlotSettings::IsUsableResolution(z))
            m_zResolution = z;
        else
            usable = false;
    }
    if (!usable)
        m_anomalyReason = "ZS: a resolution must be a number above 0; the one before stays";
    return usable;
}

bool CHpglReader::DoFeed(bool up)
{
    // The job file carries no feeds, so none is applied here; a value the controller could not use is still
    // reported, as the translator refuses it.
    const char* name = up ? "VS" : "SF";
    double speed = 0.0;
    if (!ReadDouble(speed))
        return true;
    if (!(speed > 0.0)) {
        m_anomalyReason = fmt::format("{}: a speed of {} is not one a machine can move at", name, speed);
        return false;
    }
    double second = 0.0;
    if (!ReadDouble(second))
        return true;
    if (up) {
        m_anomalyReason = fmt::format("VS: a speed for pen {} alone is not applied", second);
        return false;
    }
    if (!(second > 0.0)) {
        m_anomalyReason = fmt::format("SF: a speed of {} is not one a machine can move at", second);
        return false;
    }
    return true;
}

bool CHpglReader::NotCut()
{
    // Edge rectangles and wedges are outlines the job does not cut: named, so that nothing goes missing unsaid.
    m_anomalyReason = fmt::format("{}: the edge of a rectangle or wedge is not cut", m_commandName);
    return false;
}

bool CHpglReader::DoZZ()
{
    int mode = 0;
    if (!ReadInt(mode) || (mode != 0 && mode != 1))
        return false;
    m_lastCoordinateIndex = mode + 1;
    return true;
}

bool CHpglReader::DoSC()
{
    // Plotter units become output units through the resolutions alone: a scaled plot would come out at another
    // size without a word. SC alone, scaling off, changes nothing.
    if (std::all_of(m_cursor, m_statementEnd, IsWhiteSpace))
        return true;
    m_anomalyReason = "Scaling (SC) is not applied, the plot is read in plotter units,";
    return false;
}

bool CHpglReader::DoOT()
{
    EndContour();
    m_current.x = 0.0;
    m_current.y = 0.0;
    return true;
}
