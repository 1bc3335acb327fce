#pragma once
// The wx ids of PathScope's commands. The framework's own commands (open, print, print preview, print set-up,
// exit, about, help, copy, cut) take wx's standard ids; wx takes menu ids below 0x7FFF only, so the program's
// own numbers above that are moved down by 0x4000, into a range that wx's ids and the controls leave free.

#include "CFrameState.h"

#include <wx/defs.h>

namespace pathscope_ids {

constexpr int MenuId(int number)
{
    return number < 0x7FFF ? number : number - 0x4000;
}

// The framework's command numbers as the command table names them.
inline constexpr int kFrameworkOpen = 57601, kFrameworkPrintSetup = 57606, kFrameworkCopy = 57634,
                     kFrameworkCut = 57635, kFrameworkAbout = 57664, kFrameworkExit = 57665;

// The command number of a wx id (the inverse of MenuId, with the standard ids mapped back); 0 for none.
int CommandNumber(int wxId);
// The wx id of a command number.
int WxId(int number);

inline constexpr int kReload = MenuId(frame_command::kReload);
inline constexpr int kSave = MenuId(frame_command::kSave);
inline constexpr int kSaveAs = MenuId(frame_command::kSaveAs);
inline constexpr int kPrint = MenuId(frame_command::kPrint);
inline constexpr int kOpenProject = MenuId(frame_command::kOpenProject);
inline constexpr int kProjectSettings = MenuId(frame_command::kProjectSettings);
inline constexpr int kZoom = MenuId(frame_command::kZoom);
inline constexpr int kPan = MenuId(frame_command::kPan);
inline constexpr int kRotate = MenuId(frame_command::kRotate);
inline constexpr int kDistance = MenuId(frame_command::kDistance);
inline constexpr int kZView = MenuId(frame_command::kZView);
inline constexpr int kXView = MenuId(frame_command::kXView);
inline constexpr int kYView = MenuId(frame_command::kYView);
inline constexpr int kPrevious = MenuId(frame_command::kPrevious);
inline constexpr int kProperties = MenuId(frame_command::kProperties);
inline constexpr int kProgramSettings = MenuId(frame_command::kProgramSettings);
inline constexpr int kStepMode = MenuId(frame_command::kStepMode);
inline constexpr int kSingleStep = MenuId(frame_command::kSingleStep);
inline constexpr int kNextContour = MenuId(frame_command::kNextContour);
inline constexpr int kNextToolChange = MenuId(frame_command::kNextToolChange);
inline constexpr int kBreakpoint = MenuId(frame_command::kBreakpoint);
inline constexpr int kValidate = MenuId(frame_command::kValidate);
// Print Preview and the render view's print are the framework's.
inline constexpr int kPrintPreview = wxID_PREVIEW;
inline constexpr int kPrintView = wxID_PRINT;

// The display boxes' Alt accelerators: Alt+S, C, B, A, P, M.
inline constexpr int kToggleSlews = MenuId(32787), kToggleCuts = MenuId(32786), kToggleBounds = MenuId(32788),
                     kToggleAxis = MenuId(32796), kTogglePoints = MenuId(32823), kToggleSheet = MenuId(32840);

// The top bar's and the error-list bar's controls.
inline constexpr int kSheetField = 1042, kSheetSpin = 1043, kSheetCount = 1050, kErrorList = 1030,
                     kErrorBitmap = 170;

// The source view's own commands.
inline constexpr int kGoToBookmark = MenuId(32802), kSetBookmark = MenuId(32803), kFind = MenuId(32799),
                     kGoToLine = MenuId(32801), kPrintJobFile = MenuId(32804), kPrinterSetup = MenuId(32805);

}  // namespace pathscope_ids
