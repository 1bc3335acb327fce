/*
 * Reads Tarvo job text one line at a time and turns its words into calls on the output device.
 * Each line is first checked so that no word runs when any number on it is out of range. Tokens
 * are then read left to right: numbers go onto a stack, and each word takes the most recent
 * numbers it needs, after which the stack is emptied. Until start_plot opens the plot, only the
 * port words act. A spline is gathered across words: start_spline opens it, SP adds points, and
 * end_spline hands them all to the device.
 */
#include "CTarvoTranslator.h"

#include "CAbort.h"
#include "CCharStream.h"
#include "JobNumberRange.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace {

// The step angle handed to the device for every R arc and every ahelic helix; a job cannot give
// its own.
constexpr double kArcStep = 0.5;
// The one colour given to every drawing call.
constexpr int kColour = 0x00FFFF;

// Truncated as a C cast would, but never undefined.
int ClampedInt(double value)
{
    // NaN has no int value, so it maps to 0; values beyond the int range saturate, so 1e12 gives
    // the largest int.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    // This truncates toward zero: 3.9 gives 3 and -3.9 gives -3.
    return static_cast<int>(value);
}

enum class Token { Number, OutOfRange, Word };

// A number the job may hold, one written as a number that no job may hold (not finite, or beyond the range of a
// job), or a word.
Token ReadNumber(std::string_view token, double& value)
{
    const char* begin = token.data();
    const char* end = begin + token.size();
    // std::from_chars does not accept a leading plus, so it is stepped over here; "+5" reads as 5,
    // while "+" alone leaves nothing to read and counts as a word.
    if (begin != end && *begin == '+')
        ++begin;
    auto [stop, error] = std::from_chars(begin, end, value);
    // A token that is not wholly a number, such as "5x", is a word; a number too large for a
    // double, such as 1e999, still counts as written as a number.
    if (stop != end || begin == end || (error != std::errc() && error != std::errc::result_out_of_range))
        return Token::Word;
    // A value read exactly is a Number only if IsJobNumber accepts it; an overflow, or any value
    // IsJobNumber rejects, is OutOfRange.
    return error == std::errc() && IsJobNumber(value) ? Token::Number : Token::OutOfRange;
}

// '\r' counts as a blank, so with CRLF line ends it does not stick to a line's last token; '\n' is
// absent because lines are already split on it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

enum class Word {
    StartPlot, EndPlot, Lang, ToolChange, AC, U, R, Arc3, Helix, StartSpline, SP, EndSpline, Delay, F, FZ, FM,
    FMZ, TC, FindLimits, PD, PU, SetPort, SpindleSpeed, PeckDrill, Tarvo3D, Tarvo2D, SlewMode, MachineMode,
    DownFeed, UpFeed, PenDepth
};

const std::unordered_map<std::string_view, Word>& Vocabulary()
{
    // Built once, on the first call. Both cnc_set_port and set_port map to the same word.
    static const std::unordered_map<std::string_view, Word> words = {
        {"start_plot", Word::StartPlot}, {"end_plot", Word::EndPlot}, {"lang", Word::Lang},
        {"tool_change", Word::ToolChange}, {"AC", Word::AC}, {"U", Word::U}, {"R", Word::R},
        {"arc3", Word::Arc3}, {"ahelic", Word::Helix}, {"start_spline", Word::StartSpline}, {"SP", Word::SP},
        {"end_spline", Word::EndSpline}, {"delay", Word::Delay}, {"F", Word::F}, {"FZ", Word::FZ},
        {"FM", Word::FM}, {"FMZ", Word::FMZ}, {"TC", Word::TC}, {"cnc_find_limits", Word::FindLimits},
        {"PD", Word::PD}, {"PU", Word::PU}, {"cnc_set_port", Word::SetPort}, {"set_port", Word::SetPort},
        {"cnc_spindle_speed", Word::SpindleSpeed}, {"cnc_peck_drill", Word::PeckDrill},
        {"tarvo_3d", Word::Tarvo3D}, {"tarvo_2d", Word::Tarvo2D}, {"slew_mode", Word::SlewMode},
        {"machine_mode", Word::MachineMode}, {"set_down_feedrate", Word::DownFeed},
        {"set_up_feedrate", Word::UpFeed}, {"set_pen_depth", Word::PenDepth},
    };
    return words;
}

}  // namespace

CTarvoTranslator::CTarvoTranslator(const char* projectPath) { SetProjectPath(projectPath); }

CTarvoTranslator::~CTarvoTranslator() = default;

// No project file is read; success is reported so that callers carry on.
bool CTarvoTranslator::LoadProjectFileParams() { return true; }

// A command ends at a line end, so the last complete command in the range ends at the last '\n'
// found.
const char* CTarvoTranslator::LastCmdEnd(const char* begin, const char* end) { return LastMark(begin, end, '\n'); }

bool CTarvoTranslator::StepTo(long& position, bool extents, bool draw) { return StepThrough(position, extents, draw); }

bool CTarvoTranslator::Step(long& position, bool extents, bool draw)
{
    if (!m_stream || m_streamLength < 1 || !m_device)
        return false;
    CCharStream& in = *m_stream;
    // The stream only moves forward, so a position behind the read point, outside the stream, or
    // reached after the end cannot be stepped to; the caller gets -1.
    if (position < 0 || position >= m_streamLength || position < in.Tell() || in.AtEnd()) {
        position = -1;
        return false;
    }
    // The flags are set before the catch-up loop, so lines skipped on the way to `position` are
    // also run under them.
    m_device->SetFlags(extents, draw);
    // Every line before `position` is run, so the device state is as it would be at that point;
    // only the line at `position` gives the result.
    while (in.Tell() < position)
        TranslateCommandLine();
    const bool result = TranslateCommandLine();
    // This is where the next step starts, or -1 once the stream is used up.
    position = in.AtEnd() ? -1 : in.Tell();
    return result;
}

bool CTarvoTranslator::PreStep(long& start, long& end)
{
    end = -1;
    if (!m_stream || start < 0 || start >= m_streamLength)
        return false;
    CCharStream& in = *m_stream;
    // The read point is restored afterwards, so a pre-step does not disturb Step. `end` is just
    // past the '\n', or the stream length on a last line with no '\n'.
    const long saved = in.Tell();
    in.Seek(start);
    for (int c = in.Get(); c != -1 && c != '\n';)
        c = in.Get();
    end = in.Tell();
    in.Seek(saved);
    return true;
}

bool CTarvoTranslator::TranslateCommandLine()
{
    if (!m_stream || !m_device || m_stream->AtEnd())
        return false;
    // Each line starts with no failure, so any failure reported belongs to this line.
    ClearFailure();
    const long lineStart = m_stream->Tell();
    m_line.clear();
    // The '\n' is consumed but not stored; a '\r' is kept and later treated as a blank.
    for (int c = m_stream->Get(); c != -1 && c != '\n'; c = m_stream->Get())
        m_line += static_cast<char>(c);
    if (!AllNumbersInRange(m_line)) {
        // Refused whole, as the G&M reader refuses a move: no word of it runs with a number cut or made up.
        if (m_plotOpen)
            ReportFailure(lineStart);
        return false;
    }
    try {
        RunLine(m_line);
    } catch (const CAbort&) {
        // An abort leaves the line unfinished; the stack is emptied so that nothing carries into
        // the next line.
        m_numbers.clear();
        return false;
    }
    return true;
}

bool CTarvoTranslator::OpeningCommandFollows()
{
    if (!m_stream || m_stream->AtEnd())
        return false;
    // The line as TranslateCommandLine reads it: refused whole for a number out of range, and the words after
    // TC are the controller's text.
    const char* text = m_stream->Text() + m_stream->Tell();
    const char* end = m_stream->Text() + m_stream->Length();
    const std::string_view line(text, static_cast<std::size_t>(std::find(text, end, '\n') - text));
    // AllNumbersInRange records a failure as it checks. The earlier failure is saved here and put
    // back at the end, so looking ahead leaves the last failure as it was.
    const std::string failure = LastFailure();
    bool opens = false;
    if (AllNumbersInRange(line)) {
        for (std::size_t at = 0; at < line.size();) {
            while (at < line.size() && IsBlank(line[at]))
                ++at;
            std::size_t stop = at;
            while (stop < line.size() && !IsBlank(line[stop]))
                ++stop;
            const std::string_view token = line.substr(at, stop - at);
            // Whatever follows TC is controller text, so a start_plot there does not open a plot.
            if (token == "TC")
                break;
            if (token == "start_plot") {
                opens = true;
                break;
            }
            at = stop;
        }
    }
    ClearFailure();
    if (!failure.empty())
        Refuse(failure);
    return opens;
}

const CTarvoTranslator::Number* CTarvoTranslator::Take(std::size_t count) const
{
    // The numbers come in the order they were pushed: with the stack 1 2 3, Take(2) gives n[0] = 2
    // and n[1] = 3.
    return m_numbers.size() < count ? nullptr : m_numbers.data() + (m_numbers.size() - count);
}

bool CTarvoTranslator::AllNumbersInRange(std::string_view line)
{
    for (std::size_t at = 0; at < line.size();) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        std::size_t end = at;
        while (end < line.size() && !IsBlank(line[end]))
            ++end;
        const std::string_view token = line.substr(at, end - at);
        if (token == "TC")
            break;  // the rest is the controller's text
        double value = 0.0;
        // An empty token appears only after trailing blanks and is skipped.
        if (!token.empty() && ReadNumber(token, value) == Token::OutOfRange)
            return Refuse(fmt::format("the number {} is not finite or beyond the range of a job (at most {:.0f})",
                                      token, kLargestJobNumber));
        at = end;
    }
    return true;
}

void CTarvoTranslator::RunLine(std::string_view line)
{
    // Numbers never carry from one line into the next.
    m_numbers.clear();
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        std::size_t end = at;
        while (end < line.size() && !IsBlank(line[end]))
            ++end;
        // The only blanks left are trailing ones, so the line is done.
        if (end == at)
            break;
        const std::string_view token = line.substr(at, end - at);
        double value = 0.0;
        if (ReadNumber(token, value) == Token::Number) {
            m_numbers.push_back({value, token});
        } else {
            // After any word, known or not, the stack is emptied. So "1 2 AC 3 AC" moves once; the
            // second AC finds only one number and does nothing.
            RunWord(token, line.substr(end));
            m_numbers.clear();
            // TC took the rest of the line as its text, so no further tokens are read.
            if (token == "TC")
                break;
        }
        at = end;
    }
    m_numbers.clear();
}

void CTarvoTranslator::RunWord(std::string_view name, std::string_view rest)
{
    const auto found = Vocabulary().find(name);
    if (found == Vocabulary().end())
        return;
    const Word word = found->second;
    COutputDevice& device = *m_device;
    // Before the plot opens, every other word is dropped along with the numbers it would have
    // taken.
    if (!m_plotOpen && word != Word::StartPlot && word != Word::SetPort)
        return;
    const Number* n = nullptr;
    switch (word) {
    case Word::StartPlot:
        device.StartPlot();
        m_plotOpen = 1;
        break;
    case Word::EndPlot:
        device.EndPlot();
        m_plotOpen = 0;
        break;
    case Word::Lang: break;
    case Word::ToolChange:
        if ((n = Take(1)))
            device.ToolChange(ClampedInt(n[0].value));
        break;
    case Word::AC:
        if ((n = Take(2)))
            device.MoveTo(n[0].value, n[1].value, kColour);
        break;
    case Word::U:
        if ((n = Take(3)))
            device.Move3D(n[0].value, n[1].value, n[2].value, kColour);
        break;
    case Word::R:
        if ((n = Take(5)))
            device.Arc(n[0].value, n[1].value, n[2].value, n[3].value, n[4].value, kArcStep, kColour);
        break;
    case Word::Arc3:
        if ((n = Take(8))) {
            double centre[3] = {n[0].value, n[1].value, n[2].value};
            device.Arc3D(centre, n[3].value, n[4].value, n[5].value, n[6].value, n[7].value, kColour);
        }
        break;
    case Word::Helix:
        if ((n = Take(8))) {
            double centre[3] = {n[0].value, n[1].value, n[2].value};
            device.Helix(centre, n[3].value, n[4].value, n[5].value, ClampedInt(n[6].value), n[7].value, kArcStep,
                         kColour);
        }
        break;
    case Word::StartSpline:
        m_splinePoints.clear();
        m_splineEnds.fill(0.0);
        // With five or more numbers, the last four before the kind are the end conditions. With
        // fewer than five, the last number is the kind alone and the ends stay zero. With no
        // numbers, no spline opens.
        if ((n = Take(5))) {
            for (std::size_t i = 0; i < 4; ++i)
                m_splineEnds[i] = n[i].value;
            m_splineKind = n[4].value;
        } else if ((n = Take(1))) {
            m_splineKind = n[0].value;
        } else {
            break;
        }
        m_splineOpen = true;
        break;
    case Word::SP:
        // Points beyond what a spline holds are passed over.
        if (m_splineOpen && (n = Take(2)) && m_splinePoints.size() < 2 * kMaxSplinePoints) {
            m_splinePoints.push_back(n[0].value);
            m_splinePoints.push_back(n[1].value);
        }
        break;
    case Word::EndSpline:
        if (m_splineOpen) {
            m_splineOpen = false;
            // The device is given its own array of ends, leaving the stored ends as they were; the
            // point count is half the stored values.
            std::array<double, 4> ends = m_splineEnds;
            device.Spline(static_cast<int>(m_splinePoints.size() / 2), m_splinePoints.data(), m_splineKind,
                          ends.data(), kColour);
        }
        break;
    case Word::Delay:
        if ((n = Take(1)))
            device.Delay(static_cast<float>(n[0].value / 1000.0));
        break;
    case Word::F:
    case Word::FZ:
    case Word::FM:
    case Word::FMZ:
        if ((n = Take(1)))
            device.Feedrate(static_cast<float>(n[0].value), word == Word::F || word == Word::FZ,
                            word == Word::FZ || word == Word::FMZ);
        break;
    case Word::TC: {
        std::size_t start = 0;
        // Only spaces are stripped from the front and only '\r' from the back; tabs and all inner
        // text pass through as written.
        while (start < rest.size() && rest[start] == ' ')
            ++start;
        std::string text(rest.substr(start));
        while (!text.empty() && text.back() == '\r')
            text.pop_back();
        device.SendTC(text.c_str());
        break;
    }
    case Word::FindLimits: device.FindLimits(); break;
    case Word::PD:
    case Word::PU:
        if ((n = Take(1)))
            device.Pen(ClampedInt(n[0].value), word == Word::PD ? 1 : 0, true);
        break;
    case Word::SetPort:
        if ((n = Take(2)))
            device.SetPort(ClampedInt(n[1].value), ClampedInt(n[0].value));
        break;
    case Word::SpindleSpeed:
        if ((n = Take(1)))
            device.SpindleSpeed(ClampedInt(n[0].value));
        break;
    case Word::PeckDrill:
        if ((n = Take(4)))
            device.PeckDrill(static_cast<float>(n[0].value), static_cast<float>(n[1].value),
                             static_cast<float>(n[2].value), static_cast<float>(n[3].value));
        break;
    case Word::Tarvo3D: device.Set3DMode(true); break;
    case Word::Tarvo2D: device.Set3DMode(false); break;
    // The mode words go to the device as text lines ending in '\r'.
    case Word::SlewMode: device.SendText("slew_mode\r"); break;
    case Word::MachineMode: device.SendText("machine_mode\r"); break;
    case Word::DownFeed:
    case Word::UpFeed:
    case Word::PenDepth: {
        // Passed on as they stand, with the numbers they take.
        const std::size_t count = word == Word::PenDepth ? 1 : 2;
        if ((n = Take(count))) {
            std::string text;
            for (std::size_t i = 0; i < count; ++i)
                text += fmt::format("{} ", n[i].text);
            text += fmt::format("{}\r", name);
            device.SendText(text.c_str());
        }
        break;
    }
    }
}
