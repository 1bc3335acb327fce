/*
 * Implements the translator base: choosing the device, checking the project file, loading text
 * with carry-over, and the stepping loops that every language drives through TranslateCommandLine.
 * LoadBuffer wraps the caller's text, or the carry-over joined to it, in a stream. StepThrough,
 * StepCommand and ReadAheadForExtents read that stream one command at a time, and failures pass
 * through Refuse, ReportFailure and ResumeAfterFailure. Positions handed back are stream
 * positions, while failure reports and percentages add LoadBuffer's offset and take off the
 * carried characters. Static helpers guess a job's language and do the plane and space geometry
 * that the languages share.
 */
#include "CTranslator.h"

#include "AsciiDigit.h"
#include "CCharStream.h"
#include "CMotionDevice.h"
#include "CVideoDevice.h"
#include "PrivateProfile.h"
#include "ProjectFileCheck.h"

#include <cmath>
#include <limits>
#include <numbers>

CTranslator::CTranslator() = default;

CTranslator::~CTranslator()
{
    // The device first: its end may still send the end of an open plot.
    m_device.reset();
    m_stream.reset();
}

CIniFile CTranslator::ReadProjectFile(const std::string& path, std::string* refusal)
{
    CIniFile project;
    // No path means no project: the empty file gives every key its default, and no refusal is
    // written.
    if (path.empty())
        return project;
    const std::string file = PrivateProfile::ProfilePath(path);
    // A missing file loads defaults instead of failing; any other reason refuses it, and a fresh
    // empty file is answered in place of whatever was read.
    if (auto reason = ProjectFileCheck::Load(project, file, ProjectFileCheck::Missing::kDefaults)) {
        if (refusal)
            *refusal = ProjectFileCheck::Message(file, *reason);
        return CIniFile();
    }
    return project;
}

void CTranslator::SetProjectPath(const char* path)
{
    // A null path counts as no project.
    m_projectPath = path ? path : "";
    m_projectRefusal.clear();
    const CIniFile project = ReadProjectFile(m_projectPath, &m_projectRefusal);
    // This is true only for a named file that was read without refusal and holds no text; an
    // unnamed or refused project is never reported as empty.
    m_projectEmpty = !m_projectPath.empty() && m_projectRefusal.empty() && project.LoadedEmpty();
}

bool CTranslator::DoMotion(ITranslatorSink*, ITranslatorSink* second, platform::IClock* clock)
{
    if (second == nullptr || !m_projectRefusal.empty())
        return false;
    // The old device goes before the new one is built, so its end of an open plot is sent before
    // anything the new device sends.
    m_device.reset();
    auto device = std::make_unique<CMotionDevice>(second, clock);
    // SendAllPenDown is read from the project's Hpgl section, and is 0 when absent.
    device->SetSendAllPenDown(ReadProject().GetInt("Hpgl", "SendAllPenDown", 0));
    m_device = std::move(device);
    return true;
}

bool CTranslator::DoVideo(ITranslatorSink* geometry, ITranslatorSink* owner)
{
    if (geometry == nullptr || owner == nullptr || !m_projectRefusal.empty())
        return false;
    // The same order applies here: the old device's end comes before the new preview device
    // reports its start in its constructor.
    m_device.reset();
    m_device = std::make_unique<CVideoDevice>(geometry, owner);
    return true;
}

bool CTranslator::DoDevice(std::unique_ptr<COutputDevice> device)
{
    if (!device || !m_projectRefusal.empty())
        return false;
    // Here the previous device is destroyed by the assignment itself, after the new one already
    // exists.
    m_device = std::move(device);
    return true;
}

bool CTranslator::LoadBuffer(const char* text, int length, int offset, int total)
{
    // Every load drops the old stream and counters first, so a refused load leaves nothing to step
    // through.
    m_stream.reset();
    m_streamLength = 0;
    m_carriedLength = 0;
    m_jobLength = total;
    m_bufferOffset = offset;
    if (length <= 0 || text == nullptr)
        return false;
    // Without carry-over the stream reads the caller's memory directly, which is why that text
    // must stay alive and unchanged.
    if (m_carryOver.empty()) {
        m_stream = std::make_unique<CCharStream>(text, length);
        m_streamLength = length;
        return true;
    }
    // With carry-over, both parts are copied into m_joined and the stream reads that copy. E.g. a
    // carried "G1X" and a 10-character piece give a 13-character stream with 3 carried characters.
    m_joined = m_carryOver;
    m_carriedLength = static_cast<long>(m_carryOver.size());
    m_joined.append(text, static_cast<std::size_t>(length));
    // The carry-over is used only once.
    m_carryOver.clear();
    m_stream = std::make_unique<CCharStream>(m_joined.data(), static_cast<long>(m_joined.size()));
    m_streamLength = static_cast<long>(m_joined.size());
    return true;
}

void CTranslator::UpdatePercentage(int percent)
{
    if (m_device)
        m_device->ReportPercentage(percent);
}

double CTranslator::GetToolComp(int) { return 0.0; }

void CTranslator::SetupToolCompTable(const std::string&) {}

void CTranslator::ReportProgress()
{
    if (!m_stream)
        return;
    // A job length of 0 gives no number, and so no report.
    double percent = (static_cast<double>(m_bufferOffset) + static_cast<double>(m_stream->Tell())) /
                     static_cast<double>(m_jobLength) * 100.0;
    // E.g. offset 500, stream position 250 and job 1000 give 75. The range test keeps the cast to
    // int defined for huge results.
    if (std::isfinite(percent) && percent > std::numeric_limits<int>::min() &&
        percent < std::numeric_limits<int>::max())
        UpdatePercentage(static_cast<int>(percent));
}

void CTranslator::ResumeAfterFailure(long) {}

bool CTranslator::OpeningCommandFollows() { return false; }

void CTranslator::ReadAheadForExtents()
{
    CCharStream& in = *m_stream;
    const long resume = in.Tell();
    const std::unique_ptr<LanguageModes> language = SaveModes();
    const COutputDevice::Modes device = m_device->SaveModes();
    // The plot flag and carry-over are saved as well, since the commands read ahead may open or
    // close the plot or set a carry-over.
    const int plotOpen = m_plotOpen;
    const std::string carryOver = m_carryOver;
    // While this flag is set, ReportFailure stays silent; SetFlags(true, false) widens the extents
    // without drawing.
    m_readingAhead = true;
    m_device->SetReadingAhead(true);
    m_device->SetFlags(true, false);
    // A failing command ahead stops nothing: the commands behind it still widen the extents.
    while (!in.AtEnd()) {
        const long start = in.Tell();
        if (!TranslateCommandLine() && !in.AtEnd())
            ResumeAfterFailure(start);
    }
    m_device->SetReadingAhead(false);
    m_readingAhead = false;
    m_carryOver = carryOver;
    m_plotOpen = plotOpen;
    m_device->RestoreModes(device);
    if (language)
        RestoreModes(*language);
    // Everything is put back in reverse order of saving, and the stream returns to the command
    // after the step.
    in.Seek(resume);
}

bool CTranslator::Refuse(const std::string& reason)
{
    // The first reason stands until ClearFailure; returning false lets a command write return
    // Refuse(...).
    if (m_failure.empty())
        m_failure = reason;
    return false;
}

bool CTranslator::AtEndOfJob() const
{
    // E.g. offset 990, a stream of 13 with 3 carried, and total 1000 give 990 + 13 - 3 = 1000, so
    // the job ends here.
    return static_cast<long>(m_bufferOffset) + m_streamLength - m_carriedLength >= static_cast<long>(m_jobLength);
}

void CTranslator::ReportFailure(long commandStart)
{
    if (m_failure.empty() || !m_failureHandler || m_readingAhead)
        return;
    // Taking off the carried characters maps a failure inside the carried text to before the
    // offset, where that text stood in the job.
    m_failureHandler(static_cast<long>(m_bufferOffset) + commandStart - m_carriedLength, m_failure);
}

long CTranslator::StepCommand()
{
    if (!m_stream || !m_device)
        return -1;
    CCharStream& in = *m_stream;
    if (!in.AtEnd()) {
        const long start = in.Tell();
        if (!TranslateCommandLine() && !in.AtEnd())
            ResumeAfterFailure(start);
    }
    m_carryOver.clear();
    return in.Tell();
}

const char* CTranslator::LastMark(const char* begin, const char* end, char mark)
{
    if (begin == nullptr || end == nullptr || end <= begin)
        return nullptr;
    // The scan runs backward from the character before end, so the last mark is met first and end
    // itself is never read.
    for (const char* at = end; at-- > begin;) {
        if (*at == mark)
            return at;
    }
    return nullptr;
}

bool CTranslator::StepThrough(long& position, bool extents, bool draw)
{
    if (!m_stream || m_streamLength < 1 || !m_device)
        return false;
    CCharStream& in = *m_stream;
    // With -1 the step runs to the end: a command that fails before the end goes on through
    // ResumeAfterFailure, and the end position is answered.
    if (position == -1) {
        m_device->SetFlags(extents, draw);
        while (!in.AtEnd()) {
            ReportProgress();
            long start = in.Tell();
            if (!TranslateCommandLine() && !in.AtEnd())
                ResumeAfterFailure(start);
        }
        position = in.Tell();
        return true;
    }
    // A target at or behind the stream cannot be reached by reading forward.
    if (position <= in.Tell())
        return false;
    m_device->SetFlags(extents, draw);
    // A failing command stops the step: at the end the answer is -1; otherwise the stream is put
    // back to where that command began, and that position is answered.
    auto failedAt = [&](long start) {
        if (in.AtEnd()) {
            position = -1;
        } else {
            in.Seek(start);
            position = start;
        }
        return false;
    };
    // Reading goes by whole commands, so the stream may stop past position.
    while (in.Tell() < position) {
        ReportProgress();
        long start = in.Tell();
        if (!TranslateCommandLine())
            return failedAt(start);
    }
    // Only a device that keeps extents gets the rest of the job for them: a text device would send it.
    if (extents && m_device->KeepsExtents()) {
        ReadAheadForExtents();
        // The flags are set again because the read-ahead left them extents-only.
        m_device->SetFlags(extents, draw);
    }
    position = in.Tell();
    return true;
}

namespace {

bool IsBlankOnLine(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// Whether "M90" stands at the start of the line beginning at `at`, after blanks and an N word.
bool LineStartsWithM90(const char* text, long length, long at)
{
    // E.g. "  N120 M90" matches: blanks, then N and its digits, then blanks, then M90.
    while (at < length && IsBlankOnLine(text[at]))
        ++at;
    if (at < length && text[at] == 'N') {
        ++at;
        while (at < length && IsDigit(text[at]))
            ++at;
        while (at < length && IsBlankOnLine(text[at]))
            ++at;
    }
    return at + 3 <= length && text[at] == 'M' && text[at + 1] == '9' && text[at + 2] == '0';
}

bool InCommandAt(const char* text, long length, long at)
{
    // IN must stand alone, ended by ';', a line end or the end of the text, so "INIT" does not
    // count.
    if (at + 2 > length || text[at] != 'I' || text[at + 1] != 'N')
        return false;
    return at + 2 == length || text[at + 2] == ';' || IsLineEnd(text[at + 2]);
}

}  // namespace

int CTranslator::GetTranFileType(const char* text, long length)
{
    if (text == nullptr || length <= 0)
        return 0;
    // The G&M test runs over the whole text first, so a text with both an M90 line and an IN
    // command answers 1.
    for (long at = 0; at < length; ++at) {
        if ((at == 0 || IsLineEnd(text[at - 1])) && LineStartsWithM90(text, length, at))
            return 1;
    }
    for (long at = 0; at < length; ++at) {
        if ((at == 0 || text[at - 1] == ';' || IsLineEnd(text[at - 1])) && InCommandAt(text, length, at))
            return 2;
    }
    return 0;
}

double CTranslator::xatan2(double y, double x)
{
    // Axis cases are answered directly: y of 0 gives 0 or pi, and x of 0 gives plus or minus pi/2.
    if (y == 0.0)
        return x >= 0.0 ? 0.0 : std::numbers::pi;
    if (x == 0.0)
        return y >= 0.0 ? std::numbers::pi / 2.0 : -std::numbers::pi / 2.0;
    return std::atan2(y, x);
}

double CTranslator::distance(double x1, double y1, double x2, double y2)
{
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

double CTranslator::distance(const double* p, const double* q) { return distance(p[0], p[1], q[0], q[1]); }

double CTranslator::distance3D(double x1, double y1, double z1, double x2, double y2, double z2)
{
    return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1) + (z2 - z1) * (z2 - z1));
}

void CTranslator::FindAngles(const double* p0, const double* p1, const double* p2, double& theta, double& phi)
{
    // u and w run from p1 to p0 and to p2; n, their cross product, is the normal of the plane
    // through the three points.
    const double u[3] = {p0[0] - p1[0], p0[1] - p1[1], p0[2] - p1[2]};
    const double w[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    const double nx = u[1] * w[2] - u[2] * w[1];
    const double ny = u[2] * w[0] - u[0] * w[2];
    const double nz = u[0] * w[1] - u[1] * w[0];
    // theta is the direction of (-ny, nx), where the plane crosses XY; phi is the normal's angle
    // from Z. Collinear points give a zero normal, and both angles are then 0.
    theta = (nx == 0.0 && ny == 0.0) ? 0.0 : std::atan2(nx, -ny);
    phi = (nx == 0.0 && ny == 0.0 && nz == 0.0) ? 0.0 : std::atan2(std::sqrt(nx * nx + ny * ny), nz);
}

void CTranslator::rotate(double x, double y, double angle, double* ox, double* oy)
{
    *ox = x * std::cos(angle) - y * std::sin(angle);
    *oy = x * std::sin(angle) + y * std::cos(angle);
}

void CTranslator::rotate3D(const double* p, double a, double b, double* out)
{
    // The point turns by -a about Z, then its new y turns with z by -b about X. rotate takes x and
    // y by value, so out[1] may be read and written in one call.
    rotate(p[0], p[1], -a, &out[0], &out[1]);
    rotate(out[1], p[2], -b, &out[1], &out[2]);
}
