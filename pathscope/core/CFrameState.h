#pragma once
// The main window's state without its windows: the interaction modes with breakpoint mode's saved mode, step mode,
// the error list, the command table's enabling and check rules, the sheet selector's rule and the display boxes'
// profile values.

#include <optional>
#include <string>

class CAppProfile;

namespace frame_command {
inline constexpr int kReload = 32776, kSave = 32841, kSaveAs = 32839, kPrint = 32795, kPrintPreview = 57609,
                     kPrintView = 57607, kOpenProject = 32778, kProjectSettings = 32777, kZoom = 32773,
                     kPan = 32771, kRotate = 32772, kDistance = 32842, kZView = 32791, kXView = 32824,
                     kYView = 32825, kPrevious = 32790, kProperties = 32798, kProgramSettings = 32779,
                     kStepMode = 32813, kSingleStep = 32828, kNextContour = 32831, kNextToolChange = 32830,
                     kBreakpoint = 32818, kValidate = 32837;
}  // namespace frame_command

// What the frame learns from the document and the render view when a command's state is asked.
struct FrameFacts {
    bool loaded = false;  // the render view holds a translated job
    int fileType = 0;
    bool modified = false;
    bool savedView = false;
};

struct CommandUi {
    bool enabled = true;
    bool checked = false;
};

enum class SheetDecision { ignore, invalid, reload };

class CFrameState {
public:
    // The interaction mode each returns is the render view's: 2 pan, 3 rotate, 1 zoom, 70 distance, 69 pick.
    int Pan();
    int Rotate();
    int Zoom();
    int Distance();
    int ToggleBreakpoint();

    bool PanMode() const { return m_pan; }
    bool RotateMode() const { return m_rotate; }
    bool ZoomMode() const { return m_zoom; }
    bool DistanceMode() const { return m_distance; }
    bool BreakpointMode() const { return m_breakpoint; }

    bool stepMode = false;
    bool errorListShown = false;
    bool sheetTextGuard = false;
    bool sheetResetRunning = false;  // the frame's own "1" after File Open

    // The command's enabling and check mark; none for the commands the framework updates itself.
    std::optional<CommandUi> Update(int command, const FrameFacts& facts) const;

    // A changed sheet field: ignored while guarded or while an origin nudge's redraw runs; out of 1..sheet count
    // while a job is shown is invalid (the caller says "Invalid sheet number!" and writes the current sheet back,
    // guarded); otherwise the job is read again, replacing a read under way, and the field's number becomes the
    // current sheet.
    SheetDecision SheetChanged(int fieldNumber, bool reRendering, bool jobShown, int sheetCount) const;

private:
    void ClearModes();

    bool m_pan = false, m_distance = false, m_rotate = false, m_zoom = true, m_breakpoint = false;
    int m_savedMode = 2;
};

// The root profile value of a display check box (1108 to 1113); empty for another id.
std::string ShowBoxEntry(int boxId);
// Writes the box's state (1 checked, else 0); false for an unknown box or a refused write.
bool WriteShowBox(CAppProfile& profile, int boxId, bool checked);
