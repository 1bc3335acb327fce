/*
 * Creates a translation session for one job language and drives it, step by step, over text
 * supplied by the caller, stopping at armed breaks. Create picks the language from the file type.
 * Build then reads the project and sets up the statistics, the drill unit, the translator and the
 * record device it drives, and applies the initial output mask. Each Step runs translator commands
 * one at a time through Run, checks the device's events against the armed break kinds, flushes
 * queued records and reports how many caller characters were consumed. Break settings and info
 * queries share the session's recursive lock with Step.
 */
#include "CMorphelSession.h"

#include "CCNCTranslator.h"
#include "CMotionRecordDevice.h"
#include "CPlotConverter.h"
#include "CTarvoTranslator.h"
#include "COriginPorts.h"
#include "NumberText.h"
#include "CIniFile.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <map>

namespace {

// Casting a double outside int range is undefined behaviour in C++, so such values and NaN or
// infinity map to 0. Finite values in range are truncated toward zero, so 2.9 gives 2.
int IntOrZero(double value)
{
    if (!std::isfinite(value) || value > 2147483647.0 || value < -2147483648.0)
        return 0;
    return static_cast<int>(value);
}

// The index of a "ToolCompValNN" key, or -1.
long long ToolCompIndex(const std::string& name)
{
    // The prefix is matched case-insensitively: "ToolCompVal07" gives 7, while "ToolCompVal7x"
    // gives -1. A negative suffix parses, but ToolCompTable's index >= 0 test rejects it.
    constexpr std::string_view kPrefix = "toolcompval";
    // At least one character must follow the prefix, so the bare "ToolCompVal" is not an entry.
    if (name.size() <= kPrefix.size())
        return -1;
    for (std::size_t i = 0; i < kPrefix.size(); ++i) {
        const char c = name[i];
        if ((c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) != kPrefix[i])
            return -1;
    }
    long long index = -1;
    const char* end = name.data() + name.size();
    auto [stop, error] = std::from_chars(name.data() + kPrefix.size(), end, index);
    return error == std::errc() && stop == end ? index : -1;
}

// The project's tool compensation entries ("%02d%f": tool, then the offset) as the translator's table text.
std::string ToolCompTable(const CIniFile& project, int& entries)
{
    // Only indices below ToolCompValCount are kept. If one index is spelled twice (for example
    // "ToolCompVal3" and "toolcompval03"), the name that KeyNames lists first wins.
    const int count = project.GetInt("CNC", "ToolCompValCount", 0);
    std::map<long long, std::string> values;
    for (const std::string& name : project.KeyNames("CNC")) {
        const long long index = ToolCompIndex(name);
        if (index >= 0 && index < count && values.count(index) == 0)
            values[index] = project.GetString("CNC", name, "");
    }
    std::string table;
    entries = 0;
    for (const auto& [index, value] : values) {
        // A value needs two tool digits plus an offset. For example, "051.25" becomes the line
        // "#5,1.25". The std::map emits the lines in ascending index order.
        if (value.size() < 3)
            continue;
        table += fmt::format("#{},{}\n", ParseIntLikeAtoi(value.substr(0, 2)), value.substr(2));
        ++entries;
    }
    return table;
}

}  // namespace

std::unique_ptr<CMorphelSession> CMorphelSession::Create(int mode, MorphelCallback callback, void* context,
                                                         const char* projectPath, int fileType, int flags)
{
    JobTextScan::Language language;
    // File types 3 and 4 both select the Tarvo language; any other type gives no session.
    switch (fileType) {
    case 1: language = JobTextScan::kCnc; break;
    case 2: language = JobTextScan::kHpgl; break;
    case 3:
    case 4: language = JobTextScan::kTarvo; break;
    default: return nullptr;
    }
    std::unique_ptr<CMorphelSession> session(
        new CMorphelSession(callback, context, projectPath ? projectPath : "", language));
    // A project file that is named but refused gives no session: nothing is translated with settings the user
    // did not choose.
    if (!session->Build(mode, flags))
        return nullptr;
    return session;
}

CMorphelSession::CMorphelSession(MorphelCallback callback, void* context, std::string projectPath,
                                 JobTextScan::Language language)
    : m_projectPath(std::move(projectPath)), m_language(language), m_channel(callback, context)
{
}

CMorphelSession::~CMorphelSession()
{
    // Nothing reaches the caller once it has ended the session.
    m_channel.Close();
    m_translator.reset();
}

bool CMorphelSession::Build(int mode, int flags)
{
    std::string refusal;
    const CIniFile project = CTranslator::ReadProjectFile(m_projectPath, &refusal);
    if (!refusal.empty())
        return false;
    // An empty project path reaches the translators as null rather than as an empty string.
    const char* path = m_projectPath.empty() ? nullptr : m_projectPath.c_str();
    // The statistics are rebuilt with the project's estimating settings before the device takes a
    // reference to m_statistics below.
    m_statistics = CJobStatistics(JobEstimating::Read(project));
    m_drillUnit.Load(project.GetString("Machine_Settings", "GangDrillFile", ""));
    CMotionRecordDevice::SlewRule rule = CMotionRecordDevice::SlewRule::PenUp;
    if (m_language == JobTextScan::kCnc) {
        int entries = 0;
        const std::string table = ToolCompTable(project, entries);
        auto translator = std::make_unique<CCNCTranslator>(path, entries);
        if (entries > 0)
            translator->SetupToolCompTable(table);
        m_translator = std::move(translator);
        // CNC decides slews by rapid mode, Tarvo by its own rule, and HPGL by pen-up.
        rule = CMotionRecordDevice::SlewRule::RapidMode;
    } else if (m_language == JobTextScan::kHpgl) {
        m_translator = std::make_unique<CPlotConverter>(path);
    } else {
        m_translator = std::make_unique<CTarvoTranslator>(path);
        rule = CMotionRecordDevice::SlewRule::Tarvo;
    }
    CTranslator* translator = m_translator.get();
    // The device keeps references to m_channel and m_statistics, and a lambda holding the raw
    // translator pointer. It is then moved into the translator, so m_device is a non-owning
    // pointer that is valid only while m_translator holds the device.
    auto device = std::make_unique<CMotionRecordDevice>(
        m_channel, m_statistics, rule, [translator](int tool) { return translator->GetToolComp(tool); },
        &m_drillUnit);
    // Controller texts are produced only in mode 1.
    if (mode == 1)
        device->SendTexts(project.GetInt("Hpgl", "SendAllPenDown", 0));
    m_device = device.get();
    if (!m_translator->DoDevice(std::move(device)))
        return false;
    // Kinds 0 arms no breaks; the call only applies the output mask from flags.
    BreakSet(0, flags);
    return true;
}

int CMorphelSession::Step(const char* text, int& count)
{
    std::lock_guard lock(m_lock);
    // Each step starts unaborted, so a refusal in an earlier step does not block this one.
    m_channel.ClearAbort();
    m_sheetOpenedAt = -1;
    // A negative count is treated as zero, which consumes nothing and returns break code 0.
    const long available = count > 0 ? count : 0;
    const long length = JobTextScan::ConsumableEnd(m_language, text, available);
    int code = 0;
    long consumed = 0;
    if (length > 0) {
        // When Widen changes CNC text, the widened copy is run. Positions are mapped back through
        // m_widening, so `count` is always in the caller's characters.
        if (m_language == JobTextScan::kCnc && m_widening.Widen(text, length))
            consumed = Run(m_widening.Text().data(), static_cast<long>(m_widening.Text().size()), &m_widening, code);
        else
            consumed = Run(text, length, nullptr, code);
    }
    m_channel.Flush();
    count = static_cast<int>(consumed);
    // Status in the low 8 bits is always 0; a break code c returns as c << 8.
    return code << 8;
}

long CMorphelSession::Run(const char* text, long length, const JobTextScan::CncWidening* widening, int& code)
{
    // Without widening, positions are already the caller's.
    auto original = [widening](long position) { return widening ? widening->Original(position) : position; };
    m_translator->LoadBuffer(text, static_cast<int>(length), 0, static_cast<int>(length));
    // Events left from before this step are discarded, so only this step's commands decide a
    // break.
    m_device->TakeEvents();
    long position = 0;
    // Baseline used to detect a command that opened a new sheet.
    int plots = m_device->PlotsStarted();
    while (position < length) {
        // The sheet begins where the translator's reading of its opening command begins (the blank lines,
        // comments and line numbers before it with it): the break comes just before, so that the command opens
        // the next step. Only at the text's start, where a step cannot end before it, does it come right after.
        bool sheetAfter = false;
        if (SheetBreakDue() && m_translator->OpeningCommandFollows()) {
            // A break at the caller's position 0 would consume nothing, and the caller could never
            // advance. There, the opening command runs first and the break follows it.
            if (original(position) > 0) {
                code = MorphelBreak::kSheet;
                return original(position);
            }
            sheetAfter = true;
        }
        // Origin ports before the opening command, which the translators do not read.
        int port = 0, value = 0;
        long portEnd = 0;
        // Port lines are recognised only before the plot opens, and only origin ports reach the
        // device.
        if (!m_device->PlotOpen() &&
            JobTextScan::ReadPortLine(m_language, text, position, length, port, value, portEnd) &&
            COriginPorts::IsOriginPort(port))
            m_device->SetPort(port, value);
        long next = position;
        for (;;) {
            // StepCommand returns the translator's new position. Stepping continues until a line
            // ends (or, for HPGL, a ';'), the plot opens, the text ends, progress stops or the
            // channel aborts.
            next = m_translator->StepCommand();
            // Before the plot opens the translators read a line in several bites; it counts as one command.
            if (m_device->PlotOpen() || next <= position || next >= length || text[next - 1] == '\n' ||
                (m_language == JobTextScan::kHpgl && text[next - 1] == ';') || m_channel.Aborted())
                break;
            // A bite may read the opening command itself ("O M90"): the sheet begins with that bite.
            if (SheetBreakDue() && m_translator->OpeningCommandFollows()) {
                code = MorphelBreak::kSheet;
                return original(next);
            }
        }
        if (m_channel.Aborted())
            return original(position);
        const int plotsBefore = plots;
        plots = m_device->PlotsStarted();
        // A translator that made no progress moves the position to the end, so the loop stops
        // instead of spinning.
        position = next > position ? next : length;
        // A sheet opened by this command is recorded at the caller's position after it, for the
        // kSheetOpenedAt query.
        if (plots != plotsBefore)
            m_sheetOpenedAt = original(position);
        const unsigned events = m_device->TakeEvents();
        // A sheet opened at the text's start breaks right after its command whatever else
        // happened; otherwise the armed events decide.
        code = sheetAfter ? MorphelBreak::kSheet : BreakCode(events);
        if (code != 0)
            break;
    }
    return original(position);
}

bool CMorphelSession::SheetBreakDue() const
{
    // m_sheet is 1-based. With sheet 2 armed and one plot started, the sheet whose opening command
    // comes next is the one due.
    return (m_armed & MorphelBreak::kSheet) && m_device->PlotsStarted() + 1 == m_sheet;
}

int CMorphelSession::BreakCode(unsigned events) const
{
    // Checks run in a fixed priority: point hit, tool change, contour start, then single command.
    if ((m_armed & MorphelBreak::kPoint) && (events & CMotionRecordDevice::kPointHit))
        return MorphelBreak::kPoint;
    if ((m_armed & MorphelBreak::kToolChange) && (events & CMotionRecordDevice::kToolChange))
        return MorphelBreak::kToolChange;
    if ((m_armed & MorphelBreak::kNextContour) && (events & CMotionRecordDevice::kContourStart))
        return MorphelBreak::kNextContour;
    // Single-command mode breaks after every command even when no event occurred.
    if (m_armed & MorphelBreak::kSingleCommand)
        return MorphelBreak::kSingleCommand;
    return 0;
}

void CMorphelSession::BreakSet(int kinds, int outputMask)
{
    std::lock_guard lock(m_lock);
    m_armed = kinds;
    m_outputMask = outputMask;
    // The device's output stays on unless the suppressed bit is set in the mask.
    m_device->SetOutput((outputMask & MorphelBreak::kOutputSuppressed) == 0);
}

void CMorphelSession::BreakSheet(int sheet)
{
    std::lock_guard lock(m_lock);
    m_sheet = sheet;
}

void CMorphelSession::BreakXYZ(int axes, const double* point, double tolerance)
{
    std::lock_guard lock(m_lock);
    // A null point leaves any earlier arming unchanged.
    if (point != nullptr)
        m_device->ArmPoint(axes, point[0], point[1], tolerance);
}

double CMorphelSession::GetSetInfo(int id, double argument)
{
    std::lock_guard lock(m_lock);
    const int tool = IntOrZero(argument);
    switch (id) {
    // Ids 11 to 13 store the argument and echo it back.
    case 11: return m_maxXRastor = argument;
    case 12: return m_maxYRastor = argument;
    case 13: return m_scaling = argument;
    case 0x29: return m_outputMask;
    case MorphelInfo::kSheetOpenedAt: return static_cast<double>(m_sheetOpenedAt);
    case MorphelInfo::kSheetsOpened: return m_device->PlotsStarted();
    // With argument 0 this answers the number of tools; otherwise it answers the tool at that
    // 1-based position in first-use order.
    case 24: return tool == 0 ? m_statistics.ToolCount() : m_statistics.ToolAt(tool);
    case 1: return m_statistics.Distance(tool);
    // Seconds are rounded half up to whole seconds, so 2.5 becomes 3.
    case 2: return std::floor(m_statistics.Seconds(tool) + 0.5);
    // Slews never count pen-downs, so tool 0 answers 0 here.
    case 3: return tool == 0 ? 0.0 : m_statistics.PenDowns(tool);
    case 0x24: return m_statistics.DwellSeconds();
    case 0x34: return m_device->Origin().Value(COriginPorts::kOffsetX);
    case 0x35: return m_device->Origin().Value(COriginPorts::kOffsetY);
    case 0x37: return m_device->Origin().Value(COriginPorts::kRotation);
    case 0x38: return m_device->Origin().Value(COriginPorts::kCentreX);
    case 0x39: return m_device->Origin().Value(COriginPorts::kCentreY);
    // Argument 0 selects the held hit's X; any other tool value selects Y.
    case 14: return tool == 0 ? m_device->HitX() : m_device->HitY();
    case 15: m_device->ReleasePoint(); return 0.0;
    default: return 0.0;
    }
}
