#include "CMainFrameCore.h"

#include "CAppProfile.h"
#include "CPathScopeDoc.h"
#include "CRenderScene.h"
#include "IPrompt.h"
#include "JobReadRequestBuilder.h"
#include "PathScopeProfile.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr const char* kCaption = "PathScope";
constexpr int kStatusPaneMain = 0, kStatusPaneInfo = 1;
constexpr int kLinesAboveStepPosition = 15;
constexpr int kShowBoxes[] = {IRenderViewFrame::kShowSlews, IRenderViewFrame::kShowCuts,
                              IRenderViewFrame::kShowBounds, IRenderViewFrame::kShowAxis,
                              IRenderViewFrame::kShowPoints, IRenderViewFrame::kShowSheet};

// The sheet field as a decimal number: its leading digits, 0 when there are none.
int ParseSheet(const std::string& text)
{
    int value = 0;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 1000000)
            return value;
    }
    return value;
}

class WaitCursor {
public:
    explicit WaitCursor(IFrameBars& bars) : m_bars(bars) { m_bars.SetWaitCursor(true); }
    ~WaitCursor() { m_bars.SetWaitCursor(false); }

private:
    IFrameBars& m_bars;
};

}  // namespace

CMainFrameCore::CMainFrameCore(const MainFrameParts& parts)
    : m_app(parts.app), m_profile(parts.profile), m_ui(parts.ui), m_source(parts.source), m_render(parts.render),
      m_bars(parts.bars), m_dialogs(parts.dialogs), m_prompt(parts.prompt),
      m_dispatcher(parts.render.Scene(), parts.motionData), m_step(*this),
      m_controller(parts.ui, *this, &parts.app.fiducialPass)
{
}

CMainFrameCore::~CMainFrameCore()
{
    // A read still running is stopped; its calls are refused so that the join cannot wait on this thread.
    m_controller.Abort();
    m_ui.BeginClosing();
    m_controller.Join();
}

std::optional<CommandUi> CMainFrameCore::Update(int command) const
{
    FrameFacts facts;
    facts.loaded = m_loaded;
    facts.fileType = m_app.fileType.load();
    facts.modified = m_source.IsModified();
    facts.savedView = m_render.HasPreviousView();
    return m_state.Update(command, facts);
}

// ---- display boxes

void CMainFrameCore::LoadShowBoxes()
{
    const pathscope_profile::Settings settings = pathscope_profile::ReadSettings(m_profile);
    m_bars.SetShowChecked(kShowSlews, settings.showSlews);
    m_bars.SetShowChecked(kShowCuts, settings.showCuts);
    m_bars.SetShowChecked(kShowAxis, settings.showAxis);
    m_bars.SetShowChecked(kShowBounds, settings.showBoundingRectangle);
    m_bars.SetShowChecked(kShowSheet, settings.showSheetRectangle);
    m_bars.SetShowChecked(kShowPoints, settings.showPoints);
}

void CMainFrameCore::OnShowBoxClicked(int boxId)
{
    if (std::find(std::begin(kShowBoxes), std::end(kShowBoxes), boxId) == std::end(kShowBoxes))
        return;
    WriteShowBox(m_profile, boxId, m_bars.IsShowChecked(boxId));
    m_render.Redraw();
}

void CMainFrameCore::OnToggleShowBox(int boxId)
{
    m_bars.SetShowChecked(boxId, !m_bars.IsShowChecked(boxId));
    OnShowBoxClicked(boxId);
}

bool CMainFrameCore::IsDisplayBoxChecked(int boxId) const
{
    return m_bars.IsShowChecked(boxId);
}

// ---- the sheet field

int CMainFrameCore::GetSheetNumber() const
{
    return ParseSheet(m_bars.SheetField());
}

void CMainFrameCore::SetSheetText(int sheet, bool guard)
{
    m_state.sheetTextGuard = guard;
    m_bars.SetSheetField(std::to_string(sheet));
    m_state.sheetTextGuard = false;
}

void CMainFrameCore::ResetSheetFieldForOpen()
{
    m_state.sheetResetRunning = true;
    m_bars.SetSheetField("1");
    m_state.sheetResetRunning = false;
}

void CMainFrameCore::OnSheetFieldChanged()
{
    const int number = GetSheetNumber();
    switch (m_state.SheetChanged(number, ReRendering(), m_loaded, m_app.sheetCount.load())) {
    case SheetDecision::ignore: return;
    case SheetDecision::invalid:
        m_prompt.MessageBox("Invalid sheet number!", kCaption, platform::MB_OK);
        SetSheetText(m_app.currentSheet, true);
        return;
    case SheetDecision::reload:
        // Edits that were to be saved first and were not keep the sheet shown, and the field says which.
        if (m_document && !m_document->Reload()) {
            SetSheetText(m_app.currentSheet, true);
            return;
        }
        m_app.currentSheet = number;
        return;
    }
}

int CMainFrameCore::SheetAfterStep(int step) const
{
    // Once the sheets are counted the arrows stop at the last one: a step past it would only be refused.
    const int sheets = m_app.sheetCount.load();
    const int last = sheets > 0 ? std::min(sheets, kLastSheetField) : kLastSheetField;
    return std::clamp(GetSheetNumber() + step, 1, last);
}

// ---- the render view's requests

void CMainFrameCore::SetInfoText(const std::string& text)
{
    m_bars.SetPaneText(kStatusPaneInfo, text);
}

void CMainFrameCore::PostBreakpointSearch(double x, double y, double tolerance)
{
    m_ui.Post([this, alive = std::weak_ptr<int>(m_alive), x, y, tolerance] {
        if (alive.lock())
            OnBreakpointSearch(x, y, tolerance);
    });
}

void CMainFrameCore::StartRender()
{
    CRenderScene& scene = m_render.Scene();
    // A sheet field that holds no sheet number reads the first sheet.
    scene.CurrentSheet() = std::max(1, GetSheetNumber());
    scene.ResetExtents();
    // The fiducial job is read once per choice.
    std::string fiducial;
    if (!m_app.fiducialPath.empty()) {
        m_render.ClearFiducial();
        fiducial = m_app.fiducialPath;
        m_app.fiducialPath.clear();
    }
    // What the job file is as it is read: a save over it asks first when another program changes it meanwhile.
    if (!ReRendering())
        m_jobStamp = StampOfFile(m_app.jobPath);
    const std::optional<JobReadRequest> replaced =
        m_controller.Start(MakeJobReadRequest(m_app, pathscope_profile::ReadSettings(m_profile), scene), fiducial);
    // A nudge's redraw that never began will not count itself done.
    if (replaced && replaced->reRender && ReRendering())
        --m_app.reRenderCount;
    ++m_readsAsked;
}

void CMainFrameCore::StartReRender()
{
    // A read of the job is asked for and not over: it shows the job anew, and the nudge's redraw is not wanted.
    if (m_controller.Busy()) {
        if (ReRendering())
            --m_app.reRenderCount;
        return;
    }
    StartRender();
}

// ---- the reader's operations

void CMainFrameCore::RenderStart()
{
    m_app.rendering.store(true);
    ++m_readGeneration;
    m_showing = false;
    // A nudge's redraw keeps the job's text: a text still on its way goes in whole first. A new job's text comes
    // with its read.
    if (ReRendering())
        FillWaitingSource();
    else
        m_sourceWaiting.reset();
    m_source.FinishText();
    m_bars.SetReading(true);
    m_dispatcher.ClearMarks();
    if (m_step.IsOn())
        m_step.TurnOff();
    // Validate Job's rerun: its toggle hides the list, as the text is replaced only after the read.
    if (m_validation.IsShown())
        OnValidateJob();
    if (!ReRendering())
        m_bars.ShowErrorList(false);
    CRenderScene& scene = m_render.Scene();
    const bool fiducialPass = m_app.fiducialPass.load();
    scene.SetFiducialPass(fiducialPass);
    if (fiducialPass)
        m_render.ClearFiducial();
    m_render.ClearScene();
    m_loaded = false;
    if (!ReRendering())
        scene.Origin() = OriginValues{};
}

void CMainFrameCore::RenderProgress(int kind, int percent)
{
    if (ReRendering())
        return;
    if (kind == 0) {
        m_bars.SetProgress(0);
        m_bars.ShowProgress(true);
    } else {
        m_bars.SetProgress(percent);
    }
}

void CMainFrameCore::SheetCount(int sheets)
{
    m_app.sheetCount.store(sheets);
    if (!ReRendering()) {
        m_bars.SetSheetCountText("of " + std::to_string(sheets));
        m_bars.SetLastSheet(std::clamp(sheets, 1, kLastSheetField));
    }
}

void CMainFrameCore::SourceWrap(bool wrap)
{
    if (!ReRendering())
        m_source.SetWrap(wrap);
}

void CMainFrameCore::SourceText(std::string text)
{
    if (m_app.fiducialPass.load() || ReRendering())
        return;
    // Filling the control with a large job's text takes a good part of a second, which the job's first frame
    // need not wait for: the text goes in right after that frame (BuildLists).
    m_sourceWaiting = std::move(text);
}

void CMainFrameCore::FillWaitingSource()
{
    if (!m_sourceWaiting)
        return;
    m_source.SetText(*m_sourceWaiting);
    m_sourceWaiting.reset();
}

void CMainFrameCore::RenderDone(const JobReadResults& results)
{
    m_app.fileType.store(results.fileType);
    if (!m_app.fiducialPass.load() && !ReRendering()) {
        CRenderScene& scene = m_render.Scene();
        if (results.statisticsRead)
            scene.Statistics() = results.statistics;
        if (results.originRead) {
            scene.Origin() = results.origin;
            scene.JobHasOriginPreamble() = results.jobHasOriginPreamble;
        }
        m_captureIsWholeFile = results.captureIsWholeFile;
    }
    if (!m_app.translationMode && !m_state.stepMode)
        WarnAtEndOfJob();
    BuildLists();
}

void CMainFrameCore::WarnAtEndOfJob()
{
    if (!m_dispatcher.StartSeen())
        ShowMessage("WARNING: This job file does not appear to have a start of job code.");
    else if (!m_dispatcher.MotionSeen())
        ShowMessage("WARNING: This job file did not appear to generate any motion.");
    else if (!m_dispatcher.EndSeen())
        ShowMessage("WARNING: This job file did not appear to have an end of job code.");
}

void CMainFrameCore::BuildLists()
{
    const bool reRendering = ReRendering();
    if (!reRendering) {
        m_bars.ShowProgress(false);
        m_bars.SetPaneText(kStatusPaneMain, "Generating display lists...");
    }
    m_render.BuildDisplayLists(!m_state.stepMode && !reRendering);
    if (!reRendering) {
        m_bars.SetPaneText(kStatusPaneMain, m_readNote);
        m_readNote.clear();
        m_bars.ShowProgress(false);
    }
    m_app.rendering.store(false);
    // A nudged origin is an edit: Save then writes the new preamble.
    m_source.SetModified(reRendering && m_app.editAllowed);
    if (reRendering)
        --m_app.reRenderCount;
    if (m_sourceWaiting && !m_app.fiducialPass.load()) {
        ShowJobInSteps();
        return;
    }
    if (!m_app.fiducialPass.load())
        m_render.Redraw();
    FillWaitingSource();
    m_loaded = true;
    m_bars.SetReading(false);
}

void CMainFrameCore::ShowJobInSteps()
{
    // A large job's first frame and then its text each take seconds: they come as steps of the event loop of
    // their own, the frame first, so that the read's thread is let go at once and a close asked for meanwhile is
    // served between them rather than after them all. The job counts as loaded once its text is in, so that
    // nothing sees it loaded without it.
    m_showing = true;
    const int generation = m_readGeneration;
    PostShowingStep(generation, [this, generation] {
        if (!m_render.DrawNow())
            m_render.Redraw();
        // A close asked for during the frame is served before the text begins.
        PostShowingStep(generation, [this, generation] {
            m_source.BeginText(*m_sourceWaiting);
            m_sourceWaiting.reset();
            PostTextStep(generation);
        });
    });
}

void CMainFrameCore::PostTextStep(int generation)
{
    PostShowingStep(generation, [this, generation] {
        if (!m_source.AddTextStep()) {
            PostTextStep(generation);
            return;
        }
        m_showing = false;
        m_loaded = true;
        m_bars.SetReading(false);
    });
}

void CMainFrameCore::PostShowingStep(int generation, std::function<void()> step)
{
    // A step is dropped once the window closes or another read begins; a close that waits is served first.
    m_ui.PostAfterEvents([this, alive = std::weak_ptr<int>(m_alive), generation, step = std::move(step)] {
        if (alive.lock() && !m_closed && generation == m_readGeneration && m_showing)
            step();
    });
}

void CMainFrameCore::RenderEnded()
{
    FillWaitingSource();
    // An aborted or failed read: nothing to draw, but the next open must not be refused.
    if (!ReRendering()) {
        m_bars.ShowProgress(false);
        m_bars.SetPaneText(kStatusPaneMain, "");
    }
    m_app.rendering.store(false);
    if (ReRendering())
        --m_app.reRenderCount;
    m_bars.SetReading(false);
}

void CMainFrameCore::SheetGone(int gone, int shown)
{
    // The field follows the sheet read instead, without asking for another read of it.
    SetSheetText(shown, true);
    m_app.currentSheet = shown;
    m_render.Scene().CurrentSheet() = shown;
    m_readNote = "Sheet " + std::to_string(gone) + " is no longer in the job, which has " + std::to_string(shown) +
                 (shown == 1 ? " sheet" : " sheets") + " now: sheet " + std::to_string(shown) + " is shown.";
    m_bars.SetPaneText(kStatusPaneMain, m_readNote);
}

void CMainFrameCore::PostSheetNumber(int sheet)
{
    // Not guarded: the job is read again on the sheet written here.
    if (!ReRendering())
        m_bars.SetSheetField(std::to_string(sheet));
}

void CMainFrameCore::Message(const std::string& text)
{
    ShowMessage(text);
}

void CMainFrameCore::ShowMessage(const std::string& text)
{
    m_prompt.MessageBox(text, kCaption, platform::MB_OK);
}

long CMainFrameCore::Notify(const MorphelNotify& notify)
{
    long result = 0;
    m_dispatcher.OnMorphelNotify(notify, result);
    if (notify.code == MorphelCode::kMotion && notify.subcode == MorphelSubcode::kMotion)
        m_render.SceneGrew();
    return result;
}

// ---- step mode

StepSessionSettings CMainFrameCore::StepSettings()
{
    StepSessionSettings settings;
    settings.projectFile = pathscope_profile::ReadSettings(m_profile).projectFile;
    settings.fileType = m_app.fileType.load();
    settings.originShiftMode = m_app.originShiftMode;
    settings.origin = m_render.Scene().Origin();
    return settings;
}

void CMainFrameCore::OnStepMode()
{
    if (m_step.IsOn()) {
        m_step.TurnOff();
        return;
    }
    WaitCursor wait(m_bars);
    m_state.stepMode = true;
    m_render.Scene().SetStepMode(true);
    m_step.TurnOn(StepSettings());
}

void CMainFrameCore::StepWithWaitCursor(int mask)
{
    WaitCursor wait(m_bars);
    m_step.StepSource(mask);
}

void CMainFrameCore::OnBreakpointSearch(double x, double y, double tolerance)
{
    if (m_state.BreakpointMode())
        m_render.SetInteractionMode(m_state.ToggleBreakpoint());
    WaitCursor wait(m_bars);
    m_state.stepMode = true;
    m_render.Scene().SetStepMode(true);
    m_step.SearchBreakpoint(StepSettings(), x, y, tolerance);
}

std::string CMainFrameCore::SourceText()
{
    return m_source.Text();
}

void CMainFrameCore::ResetStepScene()
{
    m_render.Scene().ResetStepScene();
}

void CMainFrameCore::SetSourceRedraw(bool on)
{
    m_source.SetRedraw(on);
}

void CMainFrameCore::ShowStepPosition(int position)
{
    m_source.SelectRange(0, position);
    m_source.SetFirstVisibleLine(std::max(0, m_source.LineFromPosition(position) - kLinesAboveStepPosition));
    m_source.SetRedraw(true);
    m_render.BuildDisplayLists(false);
    m_render.Redraw();
}

void CMainFrameCore::StepModeEnded()
{
    m_state.stepMode = false;
    m_render.Scene().SetStepMode(false);
    m_source.ApplyFormatting();
    m_source.SelectRange(0, 0);
    m_source.SetRedraw(true);
    m_render.BuildDisplayLists(false);
    m_render.Redraw();
}

IStepModeHost::Answer CMainFrameCore::AskFoundBreakpoint(double x, double y)
{
    return m_dialogs.AskFoundBreakpoint(x, y);
}

void CMainFrameCore::PointNotFound()
{
    ShowMessage("Point not found!");
}

long CMainFrameCore::OnMorphelNotify(const MorphelNotify& notify)
{
    return Notify(notify);
}

// ---- Validate Job and the error list

void CMainFrameCore::OnValidateJob()
{
    if (m_validation.IsShown()) {
        m_validation.Toggle({});
        m_state.errorListShown = false;
        m_bars.ShowErrorList(false);
        return;
    }
    WaitCursor wait(m_bars);
    const ValidationReport* report = m_validation.Toggle(m_source.Text());
    m_state.errorListShown = true;
    m_bars.SetErrorListText(report ? report->listText : std::string());
    m_bars.ShowErrorList(true);
}

bool CMainFrameCore::OnErrorListDoubleClick(int lineIndex)
{
    const auto& entries = m_validation.Report().entries;
    if (!m_validation.IsShown() || lineIndex < 0 || lineIndex >= static_cast<int>(entries.size()))
        return false;
    const SyntaxErrorEntry& entry = entries[static_cast<std::size_t>(lineIndex)];
    m_source.SelectRange(entry.start, entry.start + entry.length);
    return true;
}

// ---- Save

bool CMainFrameCore::Write(const std::string& path, bool asNewFile)
{
    // A line in Windows-1252 is written in it: a letter that code page lacks would leave the line in two
    // encodings, garbled when it is read again.
    if (const std::optional<ISourceView::UnwritableCharacter> unwritable = m_source.FindUnwritableCharacter()) {
        ShowMessage("Cannot save " + path + ": line " + std::to_string(unwritable->line + 1) +
                    " is written in Windows-1252, which has no \"" + unwritable->character +
                    "\". Remove it or write it another way, then save again.");
        return false;
    }
    if (!MayReplace(path))
        return false;
    const std::string text = m_source.Text();
    SaveRequest request;
    request.path = path;
    request.text = text;
    request.captureIsWholeFile = m_captureIsWholeFile;
    request.originShiftMode = m_app.originShiftMode;
    request.fileType = m_app.fileType.load();
    request.asNewFile = asNewFile;
    std::string error;
    switch (SaveSource(request, m_render.Scene().Origin(), error)) {
    case SaveResult::saved:
        m_source.SetModified(false);
        // The file now holds what is shown (Save As makes it the job's): a later save over it needs no question.
        m_jobStamp = StampOfFile(path);
        return true;
    case SaveResult::saveAsNeeded: return SaveAs();
    case SaveResult::failed:
        ShowMessage("Cannot save " + path + ": " + error);
        return false;
    }
    return false;
}

bool CMainFrameCore::MayReplace(const std::string& path)
{
    // Another program changed or replaced the job since it was read: its version would be lost without a word.
    if (!m_jobStamp || !IsSameFile(path, m_app.jobPath))
        return true;
    const std::optional<JobFileStamp> now = StampOfFile(path);
    if (!now || *now == *m_jobStamp)
        return true;
    return m_prompt.MessageBox(path + " has been changed on disk since it was read.\n\nReplace it with the text shown "
                                      "here?",
                               kCaption, platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2) ==
           platform::IDYES;
}

bool CMainFrameCore::Save()
{
    return Write(m_app.jobPath, false);
}

bool CMainFrameCore::SaveAs()
{
    // A text that is not the whole job (one sheet of several, a part the reader left out) is offered a name of its
    // own: the job's, with Enter, would lose the rest of the job.
    const bool partial = !m_captureIsWholeFile;
    const int sheet = std::max(1, m_app.currentSheet);
    const int sheets = m_app.sheetCount.load();
    const std::string proposed = partial ? PartialCaptureName(m_app.jobPath, sheet, sheets) : m_app.jobPath;
    const std::optional<std::string> path = m_dialogs.ChooseSaveAsPath(proposed);
    if (!path)
        return false;
    if (partial && IsSameFile(*path, m_app.jobPath)) {
        const std::string part = sheets > 1 ? "sheet " + std::to_string(sheet) + " alone" : "the part shown here";
        if (m_prompt.MessageBox(*path + " holds the whole job.\n\nReplace it with " + part + "?", kCaption,
                                platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2) !=
            platform::IDYES)
            return false;
    }
    if (!Write(*path, true))
        return false;
    // The new file holds exactly the text: later saves may go over it.
    m_captureIsWholeFile = true;
    m_app.jobPath = *path;
    if (partial) {
        // One sheet's text, or the part of one that was read, is a job of one sheet: it is read again from its
        // first sheet, whichever sheet of the old job it was.
        m_app.sheetCount.store(1);
        m_app.currentSheet = 1;
        m_render.Scene().LastValidSheet() = 1;
        ResetSheetFieldForOpen();
        m_bars.SetSheetCountText("of 1");
        m_bars.SetLastSheet(1);
    }
    m_dialogs.SavedAs(*path);
    return true;
}

// ---- closing

bool CMainFrameCore::Close()
{
    if (m_app.editAllowed && m_source.IsModified()) {
        switch (m_prompt.MessageBox("Save Changes?", kCaption, platform::MB_YESNOCANCEL)) {
        case platform::IDCANCEL: return false;
        case platform::IDYES:
            // A save that failed keeps the window, so the edits are not lost.
            if (!Save())
                return false;
            break;
        default: break;
        }
    }
    WaitCursor wait(m_bars);
    m_closed = true;
    m_controller.Abort();
    m_ui.BeginClosing();
    while (m_closeWait && m_controller.Busy())
        m_closeWait();
    m_controller.Join();
    if (m_step.IsOn())
        m_step.TurnOff();
    return true;
}
