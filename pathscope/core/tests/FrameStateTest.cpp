// The main window's rules without windows: enabling and checks per state, modes, the sheet selector, the boxes.

#include "CFrameState.h"
#include "CAppProfile.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace frame_command;

TEST(FrameStateTest, EnablingAndChecksPerState)
{
    // The fields are the command, the state flags, the file type and the expected UI. Only loaded,
    // fileType, modified and savedView go to Update. Step mode and error-list visibility are set
    // on the state, and breakpoint mode is entered by toggling.
    struct Case {
        const char* name;
        int command;
        bool loaded, stepMode, breakpoint, modified, savedView, listShown;
        int fileType;
        bool enabled, checked;
    };
    // Save follows only the modified flag, so it is enabled even with nothing loaded. Zoom reads
    // as checked while disabled because it is the starting mode. Step mode and breakpoint mode
    // each disable the other. Validate works only for a loaded file of type 1, and its check mark
    // follows the error list.
    const std::vector<Case> cases = {
        {"ReloadAlways", kReload, false, false, false, false, false, false, 0, true, false},
        {"SaveNeedsModified", kSave, true, false, false, false, false, false, 1, false, false},
        {"SaveModified", kSave, false, false, false, true, false, false, 0, true, false},
        {"SaveAsNeedsModified", kSaveAs, true, false, false, false, false, false, 1, false, false},
        {"PreviewNeedsJob", kPrintPreview, false, false, false, false, false, false, 0, false, false},
        {"PropertiesLoaded", kProperties, true, false, false, false, false, false, 2, true, false},
        {"ZoomCheckedAtStart", kZoom, true, false, false, false, false, false, 1, true, true},
        {"ZoomNotLoaded", kZoom, false, false, false, false, false, false, 1, false, true},
        {"PanUnchecked", kPan, true, false, false, false, false, false, 1, true, false},
        {"PreviousNeedsSavedView", kPrevious, true, false, false, false, false, false, 1, false, false},
        {"PreviousWithSavedView", kPrevious, false, false, false, false, true, false, 1, true, false},
        {"XViewAlways", kXView, false, false, false, false, false, false, 0, true, false},
        {"StepModeLoaded", kStepMode, true, false, false, false, false, false, 2, true, false},
        {"StepModeChecked", kStepMode, true, true, false, false, false, false, 2, true, true},
        {"StepModeNotInBreakpoint", kStepMode, true, false, true, false, false, false, 1, false, false},
        {"SingleStepOnlyInStepMode", kSingleStep, true, false, false, false, false, false, 1, false, false},
        {"NextContourInStepMode", kNextContour, true, true, false, false, false, false, 1, true, false},
        {"ToolChangeInStepMode", kNextToolChange, false, true, false, false, false, false, 1, true, false},
        {"BreakpointNotInStepMode", kBreakpoint, true, true, false, false, false, false, 1, false, false},
        {"BreakpointChecked", kBreakpoint, true, false, true, false, false, false, 1, true, true},
        {"ValidateCnc", kValidate, true, false, false, false, false, true, 1, true, true},
        {"ValidateHpgl", kValidate, true, false, false, false, false, false, 2, false, false},
        {"ValidateNotLoaded", kValidate, false, false, false, false, false, false, 1, false, false},
    };
    for (const Case& c : cases) {
        CFrameState state;
        state.stepMode = c.stepMode;
        state.errorListShown = c.listShown;
        if (c.breakpoint)
            state.ToggleBreakpoint();
        const auto ui = state.Update(c.command, {c.loaded, c.fileType, c.modified, c.savedView});
        ASSERT_TRUE(ui) << c.name;
        EXPECT_EQ(ui->enabled, c.enabled) << c.name;
        EXPECT_EQ(ui->checked, c.checked) << c.name;
    }
    // Commands the state does not handle give an empty result, so the framework keeps its own
    // handling.
    EXPECT_FALSE(CFrameState().Update(57601, {}));  // File Open: the framework's
}

// Each mode call returns its interaction code: Zoom 1, Pan 2, Rotate 3, Distance 70. Entering
// breakpoint mode returns 69 and clears those modes. Leaving it returns the saved code and sets
// that mode again.
TEST(FrameStateTest, ModesAndBreakpointModeReturnToTheSavedMode)
{
    struct Case {
        const char* name;
        int (CFrameState::*enter)();
        bool (CFrameState::*mode)() const;
        int interaction;
    };
    const std::vector<Case> cases = {
        {"Pan", &CFrameState::Pan, &CFrameState::PanMode, 2},
        {"Rotate", &CFrameState::Rotate, &CFrameState::RotateMode, 3},
        {"Zoom", &CFrameState::Zoom, &CFrameState::ZoomMode, 1},
        {"Distance", &CFrameState::Distance, &CFrameState::DistanceMode, 70},
    };
    for (const Case& c : cases) {
        CFrameState state;
        EXPECT_EQ((state.*c.enter)(), c.interaction) << c.name;
        EXPECT_EQ(state.ToggleBreakpoint(), 69) << c.name;
        EXPECT_TRUE(state.BreakpointMode()) << c.name;
        EXPECT_FALSE(state.PanMode() || state.RotateMode() || state.ZoomMode() || state.DistanceMode()) << c.name;
        EXPECT_EQ(state.ToggleBreakpoint(), c.interaction) << c.name;
        EXPECT_TRUE((state.*c.mode)()) << c.name;
        EXPECT_FALSE(state.BreakpointMode()) << c.name;
    }
    // Choosing a mode leaves breakpoint mode too.
    CFrameState state;
    state.ToggleBreakpoint();
    state.Pan();
    EXPECT_FALSE(state.BreakpointMode());
    EXPECT_FALSE(state.ZoomMode());
}

// The guard, a running reset, or a redraw give ignore before anything else. After that, in every
// case here, only sheetCount decides. A count of 0 cannot be checked, so the sheet reloads.
// Otherwise 1 to sheetCount reloads, and anything else is invalid, including the 0 that NotANumber
// passes. For example, 4 of 3 is invalid whether or not a job is shown.
TEST(FrameStateTest, SheetSelectorTable)
{
    struct Case {
        const char* name;
        bool guard, reset, reRendering, jobShown;
        int number, sheetCount;
        SheetDecision decision;
    };
    const std::vector<Case> cases = {
        {"Valid", false, false, false, true, 2, 3, SheetDecision::reload},
        {"Zero", false, false, false, true, 0, 3, SheetDecision::invalid},
        {"AboveCount", false, false, false, true, 4, 3, SheetDecision::invalid},
        {"NotANumber", false, false, false, true, 0, 1, SheetDecision::invalid},
        {"BeforeAnyJob", false, false, false, false, 7, 0, SheetDecision::reload},
        {"Guarded", true, false, false, true, 9, 1, SheetDecision::ignore},
        {"ResetAfterOpen", false, true, false, true, 1, 0, SheetDecision::ignore},
        {"WhileANudgeRedraws", false, false, true, true, 9, 1, SheetDecision::ignore},
        // A read under way holds no job shown; once the sheets are counted the number is checked as it is set.
        {"WhileReadingPastTheLast", false, false, false, false, 4, 3, SheetDecision::invalid},
        {"WhileReadingWithinTheCount", false, false, false, false, 3, 3, SheetDecision::reload},
        {"WhileReadingZero", false, false, false, false, 0, 3, SheetDecision::invalid},
        // The first read of a job has not counted them yet: that read checks the sheet.
        {"WhileTheFirstReadCounts", false, false, false, false, 9, 0, SheetDecision::reload},
    };
    for (const Case& c : cases) {
        CFrameState state;
        state.sheetTextGuard = c.guard;
        state.sheetResetRunning = c.reset;
        EXPECT_EQ(state.SheetChanged(c.number, c.reRendering, c.jobShown, c.sheetCount), c.decision) << c.name;
    }
}

// Boxes 1108 to 1113 each map to one profile entry. Reading back with default 7 shows that a value
// was really written. An id outside the table writes nothing and returns false.
TEST(FrameStateTest, DisplayBoxesWriteTheirProfileValues)
{
    TempFolder home(true);
    CAppProfile profile("Quorvanta", "PathScope");
    const std::vector<std::pair<int, const char*>> boxes = {{1108, "ShowSlews"}, {1109, "ShowCuts"},
                                                            {1110, "ShowBoundingRectangle"}, {1111, "ShowAxis"},
                                                            {1112, "ShowPoints"}, {1113, "ShowSheetRectangle"}};
    for (const auto& [id, entry] : boxes) {
        // The id's parity picks the value: 1108 is checked and stored as 1, 1109 is unchecked and
        // stored as 0, and so on.
        ASSERT_TRUE(WriteShowBox(profile, id, id % 2 == 0)) << id;
        EXPECT_EQ(profile.GetProfileInt("", entry, 7), id % 2 == 0 ? 1u : 0u) << entry;
    }
    EXPECT_FALSE(WriteShowBox(profile, 1042, true));
}

}  // namespace
