/*
 * Runs a step-mode translation session over the host's source text. Start opens the session with
 * this object as its notify context, resets the position and the step scene, and feeds any origin
 * preamble. StepSource then hands the text to the session from m_position in pieces, re-arming the
 * break mask for each piece, until a break is reported or the text runs out. A found point is put
 * to the host, whose answer ends the session, stops at the point or searches on.
 */
#include "CStepMode.h"

#include "JobReading.h"

#include <algorithm>

namespace {

// The most source bytes offered to the session in one step call.
constexpr int kPieceSize = 15000;
// Info indices for MorphelGetSetInfo: 14 read with 0 and 1 gives the found point's X and Y, and 15
// is written with 1 once the host has answered.
constexpr int kFoundPointInfo = 14;
constexpr int kReleasePointInfo = 15;

}  // namespace

CStepMode::~CStepMode()
{
    if (m_session)
        MorphelEnd(m_session);
}

// The context is the this pointer that Start gave to MorphelStart.
long CStepMode::Notify(void* context, const MorphelNotify& notify)
{
    return static_cast<CStepMode*>(context)->m_host.OnMorphelNotify(notify);
}

void CStepMode::Start(const StepSessionSettings& settings)
{
    m_host.BeginProgress();
    m_session = MorphelStart(2, &CStepMode::Notify, this, settings.projectFile.c_str(), settings.fileType, 0,
                             MorphelBreak::kOutputStepMode);
    m_position = 0;
    m_host.ResetStepScene();
    std::string preamble;
    if (m_session && settings.originShiftMode && BuildOriginPreamble(settings.fileType, settings.origin, preamble)) {
        int offset = 0;
        // The preamble may take several calls. The count goes in as the bytes left and comes back
        // as the bytes taken, and a call that takes none ends the feed so the loop cannot spin.
        while (offset < static_cast<int>(preamble.size())) {
            int count = static_cast<int>(preamble.size()) - offset;
            MorphelStep(m_session, preamble.c_str() + offset, &count);
            if (count < 1)
                break;
            offset += count;
        }
    }
}

void CStepMode::TurnOn(const StepSessionSettings& settings)
{
    if (m_session)
        return;
    Start(settings);
    StepSource(kSingleStep);
}

void CStepMode::TurnOff()
{
    if (!m_session)
        return;
    MorphelEnd(m_session);
    m_session = 0;
    m_host.StepModeEnded();
}

void CStepMode::SearchBreakpoint(const StepSessionSettings& settings, double x, double y, double tolerance)
{
    if (!m_session)
        Start(settings);
    const double point[3] = {x, y, 0.0};
    MorphelBreakXYZ(m_session, 3, point, tolerance);
    StepSource(kBreakpoint);
}

void CStepMode::StepSource(int mask)
{
    if (!m_session)
        return;
    m_host.SetSourceRedraw(false);
    const std::string text = m_host.SourceText();
    const int length = static_cast<int>(text.size());
    // When the text is already used up, the session is ended instead of being sent an empty piece.
    if (m_position >= length) {
        TurnOff();
        return;
    }
    m_breakpointFound = false;
    // A No to a found point goes on searching from there: a loop rather than a call per answer, so that a job with
    // thousands of matching points cannot exhaust the stack.
    while (m_position < length) {
        // The piece with the byte after it, as the translator may look one character ahead.
        const std::string piece = text.substr(static_cast<std::size_t>(m_position), kPieceSize);
        // Armed again for each piece, because a No answer below narrows the mask to the point
        // break.
        MorphelBreakSet(m_session, mask, MorphelBreak::kOutputStepMode);
        int consumed = static_cast<int>(piece.size());
        const int result = MorphelStep(m_session, piece.c_str(), &consumed);
        if (consumed < 1)
            break;
        // A piece that ends between CR and LF takes its LF along.
        const std::size_t next = static_cast<std::size_t>(m_position + consumed);
        // Example: with "G1\r\nG2", a call that takes 3 bytes stops after the CR at index 2. The
        // LF at index 3 is counted too, so the position becomes 4.
        if (text[next - 1] == '\r' && next < text.size() && text[next] == '\n')
            ++consumed;
        m_position += consumed;
        m_host.ShowStepPosition(m_position);
        // The high byte of the result is the break that stopped the session. A 0 means the piece
        // was used without a break, so the loop goes on to the next piece.
        const int breakCode = result >> 8;
        if (breakCode == MorphelBreak::kPoint) {
            m_host.ShowStepPosition(m_position);
            const double x = MorphelGetSetInfo(m_session, kFoundPointInfo, 0.0);
            const double y = MorphelGetSetInfo(m_session, kFoundPointInfo, 1.0);
            switch (m_host.AskFoundBreakpoint(x, y)) {
            case IStepModeHost::Answer::cancel: TurnOff(); return;
            case IStepModeHost::Answer::yes:
                MorphelGetSetInfo(m_session, kReleasePointInfo, 1.0);
                m_host.ShowStepPosition(m_position);
                // Yes returns with the session still open at the found point.
                m_breakpointFound = true;
                return;
            case IStepModeHost::Answer::no:
                MorphelGetSetInfo(m_session, kReleasePointInfo, 1.0);
                mask = kBreakpoint;
                m_breakpointFound = false;
                continue;
            }
        }
        if (breakCode != 0)
            break;
    }
    // Reached only when a point search ran off the end of the text without a Yes.
    if (m_position >= length && mask == kBreakpoint && !m_breakpointFound) {
        m_host.PointNotFound();
        m_breakpointFound = true;
        TurnOff();
    }
}
