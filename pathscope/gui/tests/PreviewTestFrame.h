/*
 * A test builds the frame, calls Open and pumps events until Idle reports a finished pass. The
 * controller then calls RenderStart, Notify for each translator notification, and RenderDone or
 * RenderEnded on the user-interface thread. Those calls clear, feed and finish the view's scene
 * while counting and recording what happened. The CPathScopeAppState member carries the rendering,
 * fiducial-pass and re-render flags between these callbacks and Idle. A read still running must be
 * stopped with Close before the frame goes, and the destructor does this too.
 */
#pragma once
// A frame that holds only the render view at a fixed size and plays the main window's part in a read: the real
// reading thread and translator feed the view's scene through the dispatcher, the lists are built when a pass is
// done, and what the view asks of the frame is recorded.

#include "CMotionDispatcher.h"
#include "CRenderController.h"
#include "CRenderView.h"
#include "IJobReadFrame.h"
#include "IRenderViewFrame.h"
#include "WxUiThreadDouble.h"

#include "PathScopeProfile.h"

#include <wx/frame.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// Stands in for message boxes: keeps each text and answers IDOK at once, so a prompt never waits
// for a click; the caption and flags are ignored.
class RecordingPrompt : public platform::IPrompt {
public:
    int MessageBox(const std::string& text, const std::string&, unsigned) override
    {
        texts.push_back(text);
        return platform::IDOK;
    }
    std::vector<std::string> texts;
};

// One breakpoint search the view asked the frame for, as PostBreakpointSearch records it.
struct PostedSearch {
    double x, y, tolerance;
};

class PreviewTestFrame : public wxFrame, public IJobReadFrame, public IRenderViewFrame {
public:
    static constexpr int kWidth = 400;
    static constexpr int kHeight = 300;

    explicit PreviewTestFrame(int width = kWidth, int height = kHeight)
        : wxFrame(nullptr, wxID_ANY, "PathScope preview", wxPoint(0, 0), wxDefaultSize)
    {
        // The view is created before the client size is set and is then given the same width and
        // height, so its drawing area is width by height (400 by 300 by default); KeepFrames lets
        // a test read painted pixels back.
        view = new CRenderView(this, *this, app, profile, prompt, wxSize(width, height));
        SetClientSize(width, height);
        view->SetSize(0, 0, width, height);
        view->KeepFrames(true);
        view->OnInitialUpdate();
        // The dispatcher is built over the view's scene, so it can only come after the view.
        dispatcher = std::make_unique<CMotionDispatcher>(view->Scene(), nullptr);
        boxes = {{kShowSlews, true}, {kShowCuts, true}, {kShowAxis, true},
                 {kShowBounds, false}, {kShowPoints, false}, {kShowSheet, false}};
    }
    ~PreviewTestFrame() override { Close(); }

    // Stops a read that still runs; the frame may then be destroyed.
    void Close()
    {
        ui.BeginClosing();
        // The order is closing, abort, join: Join waits for the reading thread, so the frame is
        // not destroyed while a read still calls into it.
        controller.Abort();
        controller.Join();
    }

    // Reads the job (after the fiducial job, when named) as an open does.
    void Open(const std::string& path, const std::string& fiducial = {})
    {
        // jobPath is stored first because Request reads it; fiducialPass is set before Start so
        // the first RenderStart sees it, and RenderDone clears it again.
        jobPath = path;
        app.fiducialPass = !fiducial.empty();
        controller.Start(Request(false), fiducial);
    }
    JobReadRequest Request(bool reRender)
    {
        JobReadRequest request;
        request.path = jobPath;
        const auto dot = jobPath.rfind('.');
        // The extension is the text after the last dot, so "jobs/a.nc" gives "nc" and a path with
        // no dot gives an empty one.
        request.jobExtension = dot == std::string::npos ? "" : jobPath.substr(dot + 1);
        request.cncExtensions = "nc";
        request.tarvoExtensions = "trj tr";
        request.reRender = reRender;
        request.originShiftMode = app.originShiftMode;
        request.origin = view->Scene().Origin();
        request.jobHasOriginPreamble = view->Scene().JobHasOriginPreamble();
        // A re-render keeps the scene's current origin and preamble flag, and it does not count
        // sheets again.
        request.countSheets = !reRender;
        return request;
    }
    // True once at least one pass has ended in RenderDone, no render is flagged as running and the
    // view's lists exist; RenderEnded clears the flag without counting a pass, so an ended first
    // read never makes the frame idle.
    bool Idle() const { return passesDone > 0 && !app.rendering.load() && view->ListsBuilt(); }

    // IRenderViewFrame
    bool IsDisplayBoxChecked(int boxId) const override { return boxes.at(boxId); }
    void SetInfoText(const std::string& text) override { statusTexts.push_back(text); }
    bool IsStepMode() const override { return false; }
    void PostBreakpointSearch(double x, double y, double tolerance) override
    {
        // Recorded through CallAfter, so the search appears in searches only after the event loop
        // has run, not during the call that posted it.
        CallAfter([this, x, y, tolerance] { searches.push_back({x, y, tolerance}); });
    }
    bool IsClosing() const override { return false; }
    // Starts a new read of the same job with reRender set, so sheets are not counted again.
    void StartReRender() override { controller.Start(Request(true)); }

    // IJobReadFrame, on the user-interface thread
    void RenderStart() override
    {
        app.rendering = true;
        dispatcher->ClearMarks();
        CRenderScene& scene = view->Scene();
        scene.SetFiducialPass(app.fiducialPass.load());
        if (app.fiducialPass.load())
            view->ClearFiducial();
        // The origin is saved before ClearScene and ResetExtents and put back only while a
        // re-render is counted, so a re-render keeps its origin and a fresh read starts from the
        // cleared one.
        const OriginValues origin = scene.Origin();
        view->ClearScene();
        scene.ResetExtents();
        if (app.reRenderCount.load() > 0)
            scene.Origin() = origin;
        view->Redraw();
    }
    void RenderProgress(int, int) override {}
    void SheetCount(int) override {}
    void SourceWrap(bool) override {}
    void SourceText(std::string text) override
    {
        sourceText = std::move(text);
        ++sourceTexts;
    }
    void RenderDone(const JobReadResults& results) override
    {
        CRenderScene& scene = view->Scene();
        if (results.statisticsRead)
            scene.Statistics() = results.statistics;
        if (results.originRead) {
            scene.Origin() = results.origin;
            scene.JobHasOriginPreamble() = results.jobHasOriginPreamble;
        }
        // The flag is read here, before it is cleared below, so a fiducial pass builds its lists
        // without a redraw.
        const bool fiducial = app.fiducialPass.load();
        // The argument is true only when no re-render is counted.
        view->BuildDisplayLists(app.reRenderCount.load() == 0);
        if (!fiducial)
            view->Redraw();
        app.rendering = false;
        // A count of 2 drops to 1 after this pass, and the next RenderStart keeps the origin while
        // the count stays above 0.
        if (app.reRenderCount.load() > 0)
            --app.reRenderCount;
        app.fiducialPass = false;
        scene.SetFiducialPass(false);
        // Raised last, after the flags are cleared, so Idle cannot see a finished pass whose flags
        // are still set.
        ++passesDone;
    }
    void RenderEnded() override { app.rendering = false; }
    void PostSheetNumber(int) override {}
    void SheetGone(int, int) override {}
    void Message(const std::string& text) override { messages.push_back(text); }
    long Notify(const MorphelNotify& notify) override
    {
        long result = 0;
        ++notifications;
        // The dispatcher fills result, which goes back unchanged; a motion notification also tells
        // the view that the scene grew.
        dispatcher->OnMorphelNotify(notify, result);
        if (notify.code == MorphelCode::kMotion && notify.subcode == MorphelSubcode::kMotion)
            view->SceneGrew();
        return result;
    }

    CPathScopeAppState app;
    CAppProfile profile{pathscope_profile::kRegistryKey, pathscope_profile::kApplication};
    RecordingPrompt prompt;
    // Owned by the frame as its child window; set in the constructor.
    CRenderView* view = nullptr;
    std::unique_ptr<CMotionDispatcher> dispatcher;
    WxUiThreadDouble ui;
    // ui is declared before controller, which holds a reference to it, so ui is built first and
    // destroyed after the controller.
    CRenderController controller{ui, *this};
    std::map<int, bool> boxes;
    std::string jobPath;
    std::vector<std::string> statusTexts;
    std::vector<PostedSearch> searches;
    std::vector<std::string> messages;
    std::string sourceText;
    // Counts the SourceText calls; sourceText keeps only the last text.
    int sourceTexts = 0;
    int passesDone = 0;
    long notifications = 0;  // the translator's, each a round trip to the user-interface thread
};
