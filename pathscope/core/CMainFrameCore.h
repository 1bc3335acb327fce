#pragma once
// The main window without its windows: it answers the job reader's operations on the user-interface thread (the
// rendering flag, progress, sheet texts, source text, the end-of-job warnings, the display lists), runs step mode,
// the breakpoint search and Validate Job over the source view, drives the sheet selector and the display boxes,
// chooses between Save and Save As, and closes with the reading thread joined. Everything here runs on the
// user-interface thread; the reading thread reaches it only through IUiThread.

#include "CFrameState.h"
#include "CMotionDispatcher.h"
#include "CPathScopeAppState.h"
#include "CRenderController.h"
#include "CStepMode.h"
#include "IFrameBars.h"
#include "IFrameDialogs.h"
#include "IJobReadFrame.h"
#include "IRenderView.h"
#include "IRenderViewFrame.h"
#include "ISourceView.h"
#include "IStepModeHost.h"
#include "IUiThread.h"
#include "JobFileStamp.h"
#include "JobValidation.h"
#include "SourceSave.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CAppProfile;
class CPathScopeDoc;
class IMotionDataWindow;
namespace platform {
class IPrompt;
}

struct MainFrameParts {
    CPathScopeAppState& app;
    CAppProfile& profile;
    IUiThread& ui;
    ISourceView& source;
    IRenderView& render;
    IFrameBars& bars;
    IFrameDialogs& dialogs;
    platform::IPrompt& prompt;
    IMotionDataWindow* motionData = nullptr;  // /M's window; none without it
};

class CMainFrameCore : public IJobReadFrame, public IStepModeHost, public IRenderViewFrame {
public:
    explicit CMainFrameCore(const MainFrameParts& parts);
    ~CMainFrameCore() override;

    // Reload and the sheet selector go through the document.
    void SetDocument(CPathScopeDoc* document) { m_document = document; }

    CFrameState& State() { return m_state; }
    const CMotionDispatcher& Dispatcher() const { return m_dispatcher; }
    const CStepMode& Step() const { return m_step; }
    const CJobValidation& Validation() const { return m_validation; }
    bool CaptureIsWholeFile() const { return m_captureIsWholeFile; }

    // The command's enabling and check mark from the frame's state and the views; none for the framework's own.
    std::optional<CommandUi> Update(int command) const;

    // The display boxes: checked from their profile values at creation; a click writes the value and repaints.
    void LoadShowBoxes();
    void OnShowBoxClicked(int boxId);
    void OnToggleShowBox(int boxId);  // Alt+S and the like

    // The sheet field: its change, the program's own guarded write, and File Open's reset to "1".
    void OnSheetFieldChanged();
    // The sheet a step of the field's arrows goes to from the field's number (`step` +1 or -1): never below 1,
    // nor past the last sheet once the job's sheets are counted.
    int SheetAfterStep(int step) const;
    static constexpr int kLastSheetField = 999;
    void SetSheetText(int sheet, bool guard);
    void ResetSheetFieldForOpen();

    // Step mode and its commands, the breakpoint search and Validate Job.
    void OnStepMode();
    void OnSingleStep() { StepWithWaitCursor(CStepMode::kSingleStep); }
    void OnNextContour() { StepWithWaitCursor(CStepMode::kNextContour); }
    void OnNextToolChange() { StepWithWaitCursor(CStepMode::kNextToolChange); }
    void OnBreakpointSearch(double x, double y, double tolerance);
    void OnValidateJob();
    // A double click on the error list's line; true when it selected an entry's source line.
    bool OnErrorListDoubleClick(int lineIndex);

    // Save over the job, or Save As when the text is not the whole file; false when nothing was written.
    bool Save();
    bool SaveAs();

    // "Save Changes?" when edited, then the read aborted and joined with every later call refused. False: the
    // window stays (Cancel, or a save that failed).
    bool Close();
    // Whether a Close has gone past its question: the window is going.
    bool Closed() const { return m_closed; }
    // Run repeatedly while Close waits for the reading thread, so that the window stays responsive.
    void SetCloseWait(std::function<void()> wait) { m_closeWait = std::move(wait); }
    // For tests and the close: waits until the reading thread is over. Not on the user-interface thread while
    // a read may still call it.
    void JoinRead() { m_controller.Join(); }
    // A read asked for is not over, or the job it read is not shown whole yet.
    bool ReadBusy() const { return m_controller.Busy() || m_showing; }

    // A job opened or reloaded (the document's hint 2): read it on the sheet of the sheet field.
    void StartRender();
    // How many reads were asked for (opens, reloads, sheet changes, redraws), whether or not another replaced them.
    int ReadsAsked() const { return m_readsAsked; }
    // The sheet field as a decimal number; 0 when it is not one.
    int GetSheetNumber() const;
    // The render view holds a translated job: display lists were built since the last new scene.
    bool Loaded() const { return m_loaded; }

    // IRenderViewFrame: what the render view asks.
    bool IsDisplayBoxChecked(int boxId) const override;
    void SetInfoText(const std::string& text) override;
    bool IsStepMode() const override { return m_state.stepMode; }
    void PostBreakpointSearch(double x, double y, double tolerance) override;
    void StartReRender() override;
    bool IsClosing() const override { return m_closed; }

    // IJobReadFrame: the reader's operations, here on the user-interface thread.
    void RenderStart() override;
    void RenderProgress(int kind, int percent) override;
    void SheetCount(int sheets) override;
    void SourceWrap(bool wrap) override;
    void SourceText(std::string text) override;
    void RenderDone(const JobReadResults& results) override;
    void RenderEnded() override;
    void PostSheetNumber(int sheet) override;
    void SheetGone(int gone, int shown) override;
    void Message(const std::string& text) override;
    long Notify(const MorphelNotify& notify) override;
    void BuildLists();

    // IStepModeHost.
    std::string SourceText() override;
    void BeginProgress() override { RenderProgress(0, 0); }
    void ResetStepScene() override;
    void SetSourceRedraw(bool on) override;
    void ShowStepPosition(int position) override;
    void StepModeEnded() override;
    Answer AskFoundBreakpoint(double x, double y) override;
    void PointNotFound() override;
    long OnMorphelNotify(const MorphelNotify& notify) override;

private:
    bool ReRendering() const { return m_app.reRenderCount.load() > 0; }
    void FillWaitingSource();
    void ShowJobInSteps();
    void PostTextStep(int generation);
    void PostShowingStep(int generation, std::function<void()> step);
    void ShowMessage(const std::string& text);
    void WarnAtEndOfJob();
    void StepWithWaitCursor(int mask);
    StepSessionSettings StepSettings();
    bool Write(const std::string& path, bool asNewFile);
    // False when the path is the job's file, another program changed it since it was read, and the user says No.
    bool MayReplace(const std::string& path);

    CPathScopeAppState& m_app;
    CAppProfile& m_profile;
    IUiThread& m_ui;
    ISourceView& m_source;
    IRenderView& m_render;
    IFrameBars& m_bars;
    IFrameDialogs& m_dialogs;
    platform::IPrompt& m_prompt;
    CPathScopeDoc* m_document = nullptr;

    CFrameState m_state;
    CMotionDispatcher m_dispatcher;
    CStepMode m_step;
    CJobValidation m_validation;
    bool m_captureIsWholeFile = false;
    bool m_loaded = false;
    int m_readsAsked = 0;
    int m_readGeneration = 0;  // counts the reads begun: a step of an earlier read's showing is dropped
    bool m_showing = false;    // the read is over; its first frame and text are on their way
    bool m_closed = false;
    std::optional<JobFileStamp> m_jobStamp;  // the job file as it was read or last saved
    std::string m_readNote;  // said in the status bar once the read's lists are built
    std::optional<std::string> m_sourceWaiting;  // the job's text, put into the source view after its first frame
    std::function<void()> m_closeWait;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);  // posted work checks that the frame is still here
    CRenderController m_controller;  // last: its destructor joins a read that may still call the members above
};
