#pragma once
// The preview's 3-D view: compiles the scene into display lists and vertex buffers once a pass ends, draws what
// the display boxes choose (arcs cut into pieces for the scale they are seen at, cut again when a zoom or a pan
// needs it), and handles the mouse and the keys (coordinates and sizes in the status bar, the distance measure,
// the pick of a breakpoint point, the origin nudges of the origin-shift mode, the standard and previous views).

#include "CAppProfile.h"
#include "CHeapReserve.h"
#include "CLineBuffer.h"
#include "COpenGLHostView.h"
#include "CPathScopeAppState.h"
#include "CRenderScene.h"
#include "IPrompt.h"
#include "IRenderView.h"
#include "IRenderViewFrame.h"
#include "LineChunks.h"
#include "OutlineFontLists.h"
#include "ScreenArcs.h"

#include <GL/gl.h>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CProxRestartDlg;

class CRenderView : public COpenGLHostView, public IRenderView {
public:
    // The display lists, from the list base.
    enum List { kSlewList, kCutList, kPointList, kBoundsList, kAxesList, kDrillList, kSheetList, kListCount };
    // The glyph lists, from the glyph base: X, Y, Z, then the digits 0 to 9.
    static constexpr int kGlyphCount = 13;

    // Runs the Prox Restart dialog; true on OK. The default shows it modally.
    using ProxRestartRunner = std::function<bool(CProxRestartDlg& dialog)>;

    CRenderView(wxWindow* parent, IRenderViewFrame& frame, CPathScopeAppState& app, CAppProfile& profile,
                platform::IPrompt& prompt, const wxSize& size = wxDefaultSize);
    ~CRenderView() override;

    // Orthographic projection, zoom mode and a white background.
    void OnInitialUpdate();

    // IRenderView
    CRenderScene& Scene() override { return m_scene; }
    void BuildDisplayLists(bool fit) override;
    void ClearScene() override;
    void ClearFiducial() override;
    void SceneGrew() override;
    void SetView(int view) override;
    void RestorePreviousView() override;
    bool HasPreviousView() const override { return m_scene.HasPreviousView(); }
    void SetInteractionMode(int mode) override;
    int GetInteractionMode() const override { return COpenGLHostView::GetInteractionMode(); }
    void Redraw() override { Refresh(false); }
    bool DrawNow() override { return PaintNow(); }

    bool ListsBuilt() const { return m_listsBuilt; }
    // The line pieces the arcs are drawn with now (0 before the first frame with lists).
    std::size_t ArcPieces() const { return m_arcs.LineCount(); }
    // The lines the straight cuts are drawn with now, runs merged for the scale (0 before the first frame).
    std::size_t StraightLines() const;
    // The lines of slews, straight cuts and arcs the last frame sent to the rasteriser: those about the window.
    std::size_t LinesSent() const { return m_linesSent; }
    bool HasFiducialList() const { return m_fiducialList != 0; }
    bool SoftwareRenderer() const { return m_softwareRenderer; }
    // The heap memory touched for the first frame of the pass being read (0 once its lists are built).
    std::size_t FirstFrameReserve() const { return m_firstFrameHeap.Held(); }
    // The black box of a glyph list (0 X, 1 Y, 2 Z, 3.. the digits), in em units; zero before the first paint.
    const platform::gl::GlyphMetrics& GlyphMetrics(int glyph) const { return m_glyphMetrics.at(glyph); }
    void SetProxRestartRunner(ProxRestartRunner runner) { m_runProxRestart = std::move(runner); }
    // Tests: called as a frame with the job's lines begins to draw them.
    void SetLinesDrawingHandler(std::function<void()> handler) { m_linesDrawing = std::move(handler); }
    // The last frame stopped short of its end for a close.
    bool LastFrameCut() const { return m_frameCut; }

    void KeyDown(unsigned key, unsigned repeat, unsigned flags) override;
    void KeyUp(unsigned key, unsigned repeat, unsigned flags) override;

protected:
    void CreateScene() override;
    void DrawScene(int flags) override;
    void OnLeftDown(wxMouseEvent& event) override;
    void OnLeftUp(wxMouseEvent& event) override;
    void OnMotion(wxMouseEvent& event) override;
    void OnSize(wxSizeEvent& event) override;
    void OnIdle(wxIdleEvent& event);

private:
    bool Idle() const;  // lists exist and no pass is read
    bool WorldPointUnder(const wxPoint& client, float world[3]) const;
    void Pick(const float world[3]);
    void ReportDistance(const float world[3]);
    void Nudged();
    void BuildNow(bool fit);
    // Frames the extents (or the fit box already set) and loads the new projection at once, so that the next
    // frame, or the rest of this one, shows them.
    void FitToExtents(const SceneExtents& extents);
    void FitView();
    void CompileSceneLists(const SceneExtents& extents);
    void CompileFiducialCuts(const CPreviewElementList& cuts) const;
    void UploadLines(bool step);
    void DrawCuts();
    void DrawStraightCuts();
    // A large job's frame takes the rasteriser seconds, in which the window hears nothing: its lines are drawn in
    // pieces, and a close asked for meanwhile cuts the frame short, so that the window goes at once.
    // Only the chunks of lines that may show in the window are sent.
    void DrawLines(const platform::gl::CLineBuffer& lines, const line_chunks::LineChunks& chunks);
    bool LookForCloseDue() const;
    bool CloseAskedMeanwhile();
    // The scale and placement the arcs were cut, or the straight cuts merged, for; what lies wholly outside the
    // area about the window then was left out. Cut or merged again when the view has left that area.
    struct CutView {
        double pixelsPerUnit = 0;
        double unitsAcross = 0, unitsUp = 0;  // normalised window units per world unit
        orbicam::ViewMatrix toWindow;  // world to normalised window coordinates
        float rotations[3] = {0, 0, 0};
    };
    CutView CurrentCutView() const;
    bool ArcsNeedCutting(const CutView& now) const;
    using ArcPlan = screen_arcs::ArcPlan;
    // The arcs that may be seen from the view: of one that reaches out of the cut area, only the pieces that may
    // lie inside it.
    ArcPlan PlanArcCuts(const CutView& now) const;
    // Cuts the arcs into their buffer on other threads while `meanwhile` makes this thread's OpenGL calls.
    void CutArcs(const CutView& now, const ArcPlan& plan, const std::function<void()>& meanwhile);
    bool StraightCutsNeedMerging(const CutView& now) const;
    // The merged lines written outside the buffers (no OpenGL: on any thread), then put into them.
    void WriteMergedStraightCuts(const CutView& now);
    void UploadMergedStraightCuts(const CutView& now);
    void CompilePoints() const;
    void CompileBounds(const SceneExtents& extents) const;
    void CompileSheetBox() const;
    void CompileAxes(const SceneExtents& extents) const;
    void CompileAxisTicks(const SceneExtents& extents, double radius) const;
    void CompileAxisLetters(const SceneExtents& extents, double overhang) const;
    void CompileDrills(bool step) const;
    void DrawGlyphText(const char* text) const;
    void CompileRasterImages(const std::vector<RasterImage>& images, std::vector<GLuint>& lists,
                             std::vector<GLuint>& textures) const;
    void DeleteSceneLists();
    void DeleteFiducialLists();
    static void DeleteLists(std::vector<GLuint>& lists, std::vector<GLuint>& textures);
    void ApplyCursor(int mode);

    IRenderViewFrame& m_frame;
    CPathScopeAppState& m_app;
    CAppProfile& m_profile;
    platform::IPrompt& m_prompt;
    CRenderScene m_scene;

    GLuint m_listBase = 0;
    bool m_listsBuilt = false;
    GLuint m_fiducialList = 0;
    std::vector<GLuint> m_rasterLists, m_rasterTextures;
    std::vector<GLuint> m_fiducialRasterLists, m_fiducialRasterTextures;
    bool m_buildPending = false;
    bool m_fitPending = false;

    // The slews do not change with the view: one buffer. The straight cuts, one buffer per colour, are merged
    // for the scale they are seen at (ScreenLines.h).
    struct ColouredLines {
        std::uint32_t colour = 0;
        std::size_t pieces = 0;  // the scene's, before they are merged
        std::unique_ptr<platform::gl::CLineBuffer> lines;
        line_chunks::LineChunks chunks;
    };
    platform::gl::CLineBuffer m_slews;
    line_chunks::LineChunks m_slewChunks;
    std::vector<ColouredLines> m_straightCuts;
    platform::gl::CLineBuffer m_arcs;
    line_chunks::LineChunks m_arcChunks;
    std::size_t m_linesSent = 0;  // to the rasteriser in the last frame
    bool m_frameCut = false;  // the frame being drawn stopped for a close
    std::chrono::steady_clock::time_point m_lastLookForClose;  // in the frame being drawn
    bool m_redrawAfterCut = false;
    std::function<void()> m_linesDrawing;
    bool m_arcsStep = false;               // the set the arcs come from
    std::optional<CutView> m_arcsCutFor;         // none: cut them at the next frame
    std::optional<CutView> m_straightMergedFor;  // none: merge them at the next frame

    // A software rasteriser takes the first frame's bins from this thread's heap, whose fresh pages the kernel
    // zeroes at their first touch: touched while the job is read instead, when the thread is idle.
    bool m_softwareRenderer = false;
    platform::CHeapReserve m_firstFrameHeap;
    std::size_t m_firstFrameHeapGoal = 0;  // bytes, for the scene read so far
    std::size_t m_cutsCounted = 0, m_arcsCounted = 0;  // the scene's cuts looked at, and the arcs among them

    GLuint m_glyphBase = 0;
    GLuint m_fontBase = 0;
    std::array<platform::gl::GlyphMetrics, kGlyphCount> m_glyphMetrics{};

    bool m_shiftHeld = false;
    float m_distanceReference[3] = {0, 0, 0};
    bool m_buttonDown = false;
    ProxRestartRunner m_runProxRestart;
};
