/*
 * Keeps the interaction modes as flags that each setter makes exclusive, returning the render
 * view's interaction number. ToggleBreakpoint records the active mode in m_savedMode before
 * switching to picking, and restores that mode when toggled off. Update turns a command id and the
 * caller's FrameFacts into enabling and check marks, and SheetChanged classifies a sheet field
 * edit; neither changes any state. The free functions map display boxes to root profile entries.
 */
#include "CFrameState.h"

#include "CAppProfile.h"

namespace {

constexpr int kPanInteraction = 2, kRotateInteraction = 3, kZoomInteraction = 1, kDistanceInteraction = 70,
              kPickInteraction = 69;
// These are indices of the mode to come back to, apart from the interaction numbers: kSavedZoom is
// 2, the same number as pan's interaction, so the two must not be mixed.
enum SavedMode { kSavedPan = 0, kSavedRotate = 1, kSavedZoom = 2, kSavedDistance = 3 };

}  // namespace

// This clears breakpoint mode too, so choosing any mode leaves breakpoint mode without restoring
// the saved one.
void CFrameState::ClearModes() { m_pan = m_rotate = m_zoom = m_distance = m_breakpoint = false; }

int CFrameState::Pan()
{
    ClearModes();
    m_pan = true;
    return kPanInteraction;
}

int CFrameState::Rotate()
{
    ClearModes();
    m_rotate = true;
    return kRotateInteraction;
}

int CFrameState::Zoom()
{
    ClearModes();
    m_zoom = true;
    return kZoomInteraction;
}

int CFrameState::Distance()
{
    ClearModes();
    m_distance = true;
    return kDistanceInteraction;
}

int CFrameState::ToggleBreakpoint()
{
    // Leaving breakpoint mode, the saved index picks the setter, and that setter clears the
    // breakpoint flag; any other index falls to zoom. For example, with pan active a toggle saves
    // 0 and returns 69, and the next toggle returns Pan's 2.
    if (m_breakpoint) {
        switch (m_savedMode) {
        case kSavedPan: return Pan();
        case kSavedRotate: return Rotate();
        case kSavedDistance: return Distance();
        default: return Zoom();
        }
    }
    // Tested in this order; the last true test wins.
    if (m_pan)
        m_savedMode = kSavedPan;
    if (m_rotate)
        m_savedMode = kSavedRotate;
    if (m_zoom)
        m_savedMode = kSavedZoom;
    if (m_distance)
        m_savedMode = kSavedDistance;
    ClearModes();
    m_breakpoint = true;
    return kPickInteraction;
}

std::optional<CommandUi> CFrameState::Update(int command, const FrameFacts& facts) const
{
    using namespace frame_command;
    const bool loaded = facts.loaded;
    switch (command) {
    case kReload:
    case kPrint:
    case kOpenProject:
    case kProjectSettings:
    case kXView:
    case kYView:
    case kProgramSettings: return CommandUi{true, false};
    case kSave:
    case kSaveAs: return CommandUi{facts.modified, false};
    case kPrintPreview:
    case kPrintView:
    case kZView:
    case kProperties: return CommandUi{loaded, false};
    case kZoom: return CommandUi{loaded, m_zoom};
    case kPan: return CommandUi{loaded, m_pan};
    case kRotate: return CommandUi{loaded, m_rotate};
    case kDistance: return CommandUi{loaded, m_distance};
    case kPrevious: return CommandUi{facts.savedView, false};
    // Step mode and breakpoint are each enabled only while the other is off, so these commands
    // cannot turn both on.
    case kStepMode: return CommandUi{loaded && !m_breakpoint, stepMode};
    case kSingleStep:
    case kNextContour:
    case kNextToolChange: return CommandUi{stepMode, false};
    case kBreakpoint: return CommandUi{loaded && !stepMode, m_breakpoint};
    case kValidate: return CommandUi{loaded && facts.fileType == 1, errorListShown};
    default: return std::nullopt;
    }
}

SheetDecision CFrameState::SheetChanged(int fieldNumber, bool reRendering, bool jobShown, int sheetCount) const
{
    if (sheetTextGuard || sheetResetRunning || reRendering)
        return SheetDecision::ignore;
    // Once the job's sheets are counted, a number past the last is refused when it is set, also while a read is
    // under way: a read of a sheet the job lacks would only end in a message. Only the first read of a job has no
    // count yet; it checks the sheet itself.
    const bool counted = sheetCount > 0;
    // For example, with three sheets counted a field of 5 is invalid, while with no count and no
    // job shown even 0 is read.
    if ((jobShown || counted) && (fieldNumber < 1 || fieldNumber > sheetCount))
        return SheetDecision::invalid;
    return SheetDecision::reload;
}

std::string ShowBoxEntry(int boxId)
{
    switch (boxId) {
    case 1108: return "ShowSlews";
    case 1109: return "ShowCuts";
    case 1110: return "ShowBoundingRectangle";
    case 1111: return "ShowAxis";
    case 1112: return "ShowPoints";
    case 1113: return "ShowSheetRectangle";
    default: return {};
    }
}

bool WriteShowBox(CAppProfile& profile, int boxId, bool checked)
{
    const std::string entry = ShowBoxEntry(boxId);
    // The empty entry ends the test first, so an unknown box never reaches the profile.
    return !entry.empty() && profile.WriteProfileInt("", entry, checked ? 1 : 0);
}
