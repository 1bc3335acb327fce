#include "CRenderView.h"

#include "CProxRestartDlg.h"
#include "CWorkBeside.h"
#include "LineChunks.h"
#include "OriginNudge.h"
#include "PathScopeProfile.h"
#include "PreviewCursors.h"
#include "ScreenArcs.h"
#include "ScreenLines.h"

#include <GL/glu.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <utility>

namespace {

constexpr std::uint32_t kSlewColor = 0xC8C8C8;
constexpr std::uint32_t kLineColor = 0xFF0000;
constexpr std::uint32_t kArcColor = 0x0000FF;
constexpr std::uint32_t kHelixColor = 0x3C14DC;
constexpr std::uint32_t kSplineColor = 0x00FF00;
constexpr std::uint32_t kBezierColor = 0xC800FF;
constexpr std::uint32_t kOtherColor = 0x000000;
constexpr std::uint32_t kPointColor = 0x000000;
constexpr double kEyeAboveLowestZ = 0.05;
// A zoom in or out by more than this merges the straight cuts again.
constexpr double kZoomBeforeMerging = 1.5;
constexpr const char* kGlyphChars = "XYZ0123456789";

std::string Format(const char* format, double a, double b)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Lines drawn between one glBegin and glEnd: the same picture as a pair per segment at a fraction of a display
// list's memory and replay time. A list of one colour sets it once; a list whose colour changes sets it with every
// segment, since Mesa replays a list whose vertices all carry a colour about as fast as a vertex array, and one
// where only some do several times slower.
class LineBatch {
public:
    explicit LineBatch(bool colourEverySegment) : m_everySegment(colourEverySegment) { glBegin(GL_LINES); }
    ~LineBatch() { glEnd(); }
    LineBatch(const LineBatch&) = delete;
    LineBatch& operator=(const LineBatch&) = delete;

    void Add(std::uint32_t color, const double from[3], const double to[3])
    {
        if (m_everySegment || color != m_color) {
            SetPreviewColor(color);
            m_color = color;
        }
        // Always three coordinates: a vertex of two is the same point at z = 0, and one size keeps the list's
        // vertices in one format.
        glVertex3f(static_cast<float>(from[0]), static_cast<float>(from[1]), static_cast<float>(from[2]));
        glVertex3f(static_cast<float>(to[0]), static_cast<float>(to[1]), static_cast<float>(to[2]));
    }

private:
    bool m_everySegment;
    std::uint32_t m_color = 0xFFFFFFFF;  // no colour word: the first segment sets its own
};

std::uint32_t CutColor(int segmentKind)
{
    switch (segmentKind) {
    case CPreviewElement::kLine: return kLineColor;
    case CPreviewElement::kArc: return kArcColor;
    case CPreviewElement::kHelix: return kHelixColor;
    case CPreviewElement::kSpline: return kSplineColor;
    case CPreviewElement::kBezier: return kBezierColor;
    default: return kOtherColor;
    }
}

void BoxFaces(const double low[3], const double high[3])
{
    // Each face as a line loop: bottom, top, then the four sides.
    const double x[2] = {low[0], high[0]}, y[2] = {low[1], high[1]}, z[2] = {low[2], high[2]};
    for (int k = 0; k < 2; ++k) {
        glBegin(GL_LINE_LOOP);
        glVertex3d(x[0], y[0], z[k]);
        glVertex3d(x[1], y[0], z[k]);
        glVertex3d(x[1], y[1], z[k]);
        glVertex3d(x[0], y[1], z[k]);
        glEnd();
    }
    for (int i = 0; i < 2; ++i) {
        glBegin(GL_LINE_LOOP);
        glVertex3d(x[i], y[0], z[0]);
        glVertex3d(x[i], y[1], z[0]);
        glVertex3d(x[i], y[1], z[1]);
        glVertex3d(x[i], y[0], z[1]);
        glEnd();
        glBegin(GL_LINE_LOOP);
        glVertex3d(x[0], y[i], z[0]);
        glVertex3d(x[1], y[i], z[0]);
        glVertex3d(x[1], y[i], z[1]);
        glVertex3d(x[0], y[i], z[1]);
        glEnd();
    }
}

// A cone of DrawCone at a point, turned so that +Z points along the given axis direction.
void ConeAt(double x, double y, double z, double aboutX, double aboutY, double radius, double height)
{
    glPushMatrix();
    glTranslated(x, y, z);
    if (aboutX != 0)
        glRotated(aboutX, 1, 0, 0);
    if (aboutY != 0)
        glRotated(aboutY, 0, 1, 0);
    DrawCone(radius, height);
    glPopMatrix();
}

}  // namespace

CRenderView::CRenderView(wxWindow* parent, IRenderViewFrame& frame, CPathScopeAppState& app, CAppProfile& profile,
                         platform::IPrompt& prompt, const wxSize& size)
    : COpenGLHostView(parent, wxID_ANY, wxDefaultPosition, size),
      m_frame(frame),
      m_app(app),
      m_profile(profile),
      m_prompt(prompt),
      m_scene(RenderSettings{}, [this](const std::string& message) {
          m_prompt.MessageBox(message, "PathScope", platform::MB_OK | platform::MB_ICONEXCLAMATION);
      })
{
    const pathscope_profile::Settings settings = pathscope_profile::ReadSettings(profile);
    m_scene.SetSettings(RenderSettings{settings.maxXRastor, settings.maxYRastor, settings.verboseDrills});
    m_runProxRestart = [](CProxRestartDlg& dialog) { return dialog.ShowModal() == wxID_OK; };
    Bind(wxEVT_IDLE, &CRenderView::OnIdle, this);
}

CRenderView::~CRenderView()
{
    if (MakeCurrent()) {
        DeleteSceneLists();
        DeleteFiducialLists();
        if (m_glyphBase)
            glDeleteLists(m_glyphBase, kGlyphCount);
        if (m_fontBase)
            glDeleteLists(m_fontBase, platform::gl::OutlineFontLists::kCount);
    }
}

void CRenderView::OnInitialUpdate()
{
    OpenGL().SetOrthoProjection();
    SetInteractionMode(orbicam::COpenGL::kZoomMode);
    OpenGL().SetBackgroundColor(1.0f, 1.0f, 1.0f);
}

// ---- creation and drawing ----

void CRenderView::CreateScene()
{
    COpenGLHostView::CreateScene();
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    m_softwareRenderer = renderer != nullptr &&
                         (std::strstr(renderer, "llvmpipe") != nullptr || std::strstr(renderer, "softpipe") != nullptr);
    // The axis letters and the drill numbers: 13 lists that call the outline font's glyphs.
    m_fontBase = glGenLists(platform::gl::OutlineFontLists::kCount);
    std::vector<platform::gl::GlyphMetrics> metrics;
    if (m_fontBase && platform::gl::OutlineFontLists::Build("Arial", m_fontBase, &metrics)) {
        m_glyphBase = glGenLists(kGlyphCount);
        for (int i = 0; i < kGlyphCount; ++i) {
            const int index = kGlyphChars[i] - platform::gl::OutlineFontLists::kFirstChar;
            m_glyphMetrics[i] = metrics[index];
            glNewList(m_glyphBase + i, GL_COMPILE);
            glCallList(m_fontBase + index);
            glEndList();
        }
    }
    if (m_buildPending)
        BuildNow(m_fitPending);
}

void CRenderView::DrawScene(int /*flags*/)
{
    if (m_buildPending && !m_app.rendering.load())
        BuildNow(m_fitPending);
    if (m_app.rendering.load() || !m_listsBuilt || m_frame.IsClosing()) {
        glClearColor(200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (m_fiducialList)
        glCallList(m_fiducialList);
    for (GLuint list : m_fiducialRasterLists)
        glCallList(list);
    for (GLuint list : m_rasterLists)
        glCallList(list);
    const auto shown = [this](int box) { return m_frame.IsDisplayBoxChecked(box); };
    if (shown(IRenderViewFrame::kShowBounds))
        glCallList(m_listBase + kBoundsList);
    if (shown(IRenderViewFrame::kShowSheet))
        glCallList(m_listBase + kSheetList);
    if (shown(IRenderViewFrame::kShowAxis))
        glCallList(m_listBase + kAxesList);
    m_frameCut = false;
    m_linesSent = 0;
    m_lastLookForClose = std::chrono::steady_clock::now();
    if (m_linesDrawing)
        m_linesDrawing();
    if (shown(IRenderViewFrame::kShowSlews)) {
        SetPreviewColor(kSlewColor);
        DrawLines(m_slews, m_slewChunks);
    }
    if (shown(IRenderViewFrame::kShowCuts) && !m_frameCut)
        DrawCuts();
    if (m_frameCut) {
        // Drawn whole once the window has heard the close (OnIdle), should it stay.
        m_redrawAfterCut = true;
        return;
    }
    if (shown(IRenderViewFrame::kShowPoints))
        glCallList(m_listBase + kPointList);
    glCallList(m_listBase + kDrillList);
}

// ---- display lists ----

void CRenderView::BuildDisplayLists(bool fit)
{
    if (!HasContext() || !MakeCurrent()) {
        // Before the first paint there is no context: the lists are built with it.
        m_buildPending = true;
        m_fitPending = m_fitPending || fit;
        return;
    }
    BuildNow(fit);
}

void CRenderView::SceneGrew()
{
    if (!m_softwareRenderer)
        return;  // a hardware driver keeps its bins in memory of its own
    const CPreviewElementList& cuts = m_scene.Cuts();
    if (cuts.size() < m_cutsCounted)
        m_cutsCounted = m_arcsCounted = 0;
    for (; m_cutsCounted < cuts.size(); ++m_cutsCounted)
        m_arcsCounted += cuts[m_cutsCounted].segmentKind == CPreviewElement::kArc;
    // Measured with Mesa's llvmpipe at full view: about 40 bytes of bins a slew or cut, and 380 more for an arc's
    // pieces. Touched when the thread is idle (OnIdle), so that no batch of records waits for it.
    constexpr std::size_t kBytesPerElement = 40;
    constexpr std::size_t kBytesPerArc = 380;
    m_firstFrameHeapGoal = (m_scene.Slews().size() + cuts.size()) * kBytesPerElement + m_arcsCounted * kBytesPerArc;
}

void CRenderView::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    // A frame cut short for a close that did not happen (the close was cancelled) is drawn whole.
    if (m_redrawAfterCut && !m_frame.IsClosing()) {
        m_redrawAfterCut = false;
        Refresh(false);
    }
    if (m_firstFrameHeap.Held() + platform::CHeapReserve::kBlockBytes > m_firstFrameHeapGoal)
        return;
    // Well under a millisecond of touching at a time, so that a batch coming meanwhile hardly waits.
    constexpr std::size_t kStep = std::size_t{256} << 10;
    m_firstFrameHeap.GrowTowards(m_firstFrameHeapGoal, kStep);
    event.RequestMore();
}

void CRenderView::BuildNow(bool fit)
{
    m_firstFrameHeap.Release();
    m_firstFrameHeapGoal = 0;
    m_buildPending = false;
    m_fitPending = false;
    const SceneExtents extents = m_scene.FittedExtents();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_NORMALIZE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (m_app.fiducialPass.load()) {
        DeleteFiducialLists();
        if (fit)
            FitToExtents(extents);  // the fiducial's arcs are cut for the scale they are first seen at
        m_fiducialList = glGenLists(1);
        glNewList(m_fiducialList, GL_COMPILE);
        CompileFiducialCuts(m_scene.Cuts());
        glEndList();
        CompileRasterImages(m_scene.FiducialRasterImages(), m_fiducialRasterLists, m_fiducialRasterTextures);
    } else {
        DeleteSceneLists();
        CompileSceneLists(extents);
        UploadLines(m_frame.IsStepMode());
        CompileRasterImages(m_scene.RasterImages(), m_rasterLists, m_rasterTextures);
        m_listsBuilt = m_listBase != 0;
        if (fit)
            FitToExtents(extents);
    }
    if (m_app.originShiftMode && m_app.reRenderCount.load() == 0 && !m_scene.JobHasOriginPreamble()) {
        m_scene.Origin().centreX = (double(extents.minimum[0]) + extents.maximum[0]) / 2;
        m_scene.Origin().centreY = (double(extents.minimum[1]) + extents.maximum[1]) / 2;
    }
}

void CRenderView::FitToExtents(const SceneExtents& extents)
{
    OpenGL().SetFitAllInfo(extents.minimum[0], extents.maximum[0], extents.minimum[1], extents.maximum[1],
                           extents.minimum[2], extents.maximum[2]);
    FitView();
}

void CRenderView::FitView()
{
    OpenGL().FitAll();
    // A build in the middle of a frame draws the rest of it with the new camera too.
    OpenGL().UpdateViewProjection();
}

void CRenderView::CompileSceneLists(const SceneExtents& extents)
{
    m_listBase = glGenLists(kListCount);
    if (!m_listBase)
        return;
    const bool step = m_frame.IsStepMode();
    // The slews and the cuts are drawn from vertex buffers (UploadLines); their two lists stay empty.
    const std::function<void()> compile[kListCount] = {
        [] {},
        [] {},
        [&] { CompilePoints(); },
        [&] { CompileBounds(extents); },
        [&] { CompileAxes(extents); },
        [&] { CompileDrills(step); },
        [&] { CompileSheetBox(); },
    };
    for (int list = 0; list < kListCount; ++list) {
        glNewList(m_listBase + list, GL_COMPILE);
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        compile[list]();
        glPopAttrib();
        glEndList();
    }
}

void CRenderView::CompileFiducialCuts(const CPreviewElementList& cuts) const
{
    if (cuts.empty())
        return;
    const int firstKind = cuts.front().segmentKind;
    const bool oneColour = std::all_of(cuts.begin(), cuts.end(), [&](const CPreviewElement& cut) {
        return CutColor(cut.segmentKind) == CutColor(firstKind);
    });
    const double pixelsPerUnit = 1.0 / OpenGL().WorldUnitsPerPixel();
    LineBatch lines(!oneColour);
    std::vector<float> arc;
    for (const CPreviewElement& cut : cuts) {
        if (cut.segmentKind != CPreviewElement::kArc) {
            lines.Add(CutColor(cut.segmentKind), cut.start, cut.end);
            continue;
        }
        arc.clear();
        const int pieces =
            screen_arcs::SegmentCount(cut.parameters[0], screen_arcs::DrawnSweep(cut), pixelsPerUnit);
        screen_arcs::AppendArcLines(cut, pieces, arc);
        for (std::size_t i = 0; i + 6 <= arc.size(); i += 6) {
            const double from[3] = {arc[i], arc[i + 1], arc[i + 2]}, to[3] = {arc[i + 3], arc[i + 4], arc[i + 5]};
            lines.Add(kArcColor, from, to);
        }
    }
}

namespace {

// Fills the buffer with the elements that `wanted` takes, written straight into its storage.
void FillLines(platform::gl::CLineBuffer& buffer, const CPreviewElementList& elements, std::size_t count,
               const std::function<bool(const CPreviewElement&)>& wanted)
{
    buffer.Fill(count, [&](float* out) {
        for (const CPreviewElement& element : elements)
            if (wanted(element))
                for (const double* point : {element.start, element.end})
                    for (int axis = 0; axis < 3; ++axis)
                        *out++ = static_cast<float>(point[axis]);
    });
}

// How far outside the window (in window widths and heights, each side) the arcs are cut and the straight cuts
// merged, so that a pan does not at once make them again. What lies wholly outside that area is left out until
// the view reaches it: off the window, it would cost the rasteriser its vertices all the same.
constexpr double kCutMargin = 0.25;
constexpr double kCutLimit = 1.0 + 2 * kCutMargin;  // the cut area's edge, in normalised window units
// A zoom in by more than this cuts the arcs again; a zoom out shows them finer than needed until the view
// leaves the cut area.
constexpr double kZoomInBeforeCutting = 1.5;
constexpr float kTurnBeforeCutting = 5.0f;  // degrees

enum class InCutArea { kNone, kPart, kAll };

// How much of the arc (its circle, and its start point, which a damaged record may hold off the circle) can lie
// inside the cut area. Its circle spans at most the radius's length in the window, whatever the turn.
InCutArea ArcInCutArea(const CPreviewElement& arc, const orbicam::ViewMatrix& toWindow, double unitsAcross,
                       double unitsUp)
{
    const double radius = std::fabs(arc.parameters[0]);
    const std::optional<orbicam::Vec3> centre = toWindow.TransformPoint({arc.end[0], arc.end[1], arc.start[2]});
    const std::optional<orbicam::Vec3> start = toWindow.TransformPoint({arc.start[0], arc.start[1], arc.start[2]});
    if (!centre || !start)
        return InCutArea::kAll;
    const double low[2] = {std::min(centre->x - radius * unitsAcross, start->x),
                           std::min(centre->y - radius * unitsUp, start->y)};
    const double high[2] = {std::max(centre->x + radius * unitsAcross, start->x),
                            std::max(centre->y + radius * unitsUp, start->y)};
    InCutArea within = InCutArea::kAll;
    for (int axis = 0; axis < 2; ++axis) {
        if (low[axis] > kCutLimit || high[axis] < -kCutLimit)
            return InCutArea::kNone;
        if (low[axis] < -kCutLimit || high[axis] > kCutLimit)
            within = InCutArea::kPart;
    }
    return within;
}

// Whether any of the straight line can lie inside the cut area: it lies between its ends.
bool LineMayBeInCutArea(const double from[3], const double to[3], const orbicam::ViewMatrix& toWindow)
{
    const std::optional<orbicam::Vec3> a = toWindow.TransformPoint({from[0], from[1], from[2]});
    const std::optional<orbicam::Vec3> b = toWindow.TransformPoint({to[0], to[1], to[2]});
    if (!a || !b)
        return true;
    return !((a->x > kCutLimit && b->x > kCutLimit) || (a->x < -kCutLimit && b->x < -kCutLimit) ||
             (a->y > kCutLimit && b->y > kCutLimit) || (a->y < -kCutLimit && b->y < -kCutLimit));
}

// Whether the window may now show what lies outside the area about the window the lines were made for. The
// corners of what the window shows, from its nearest to its farthest depth, where that window had them: all
// inside the area, so is everything the window shows, and nothing left out can be seen.
bool LeftCutArea(const orbicam::ViewMatrix& cutToWindow, const orbicam::ViewMatrix& nowToWindow)
{
    const std::optional<orbicam::ViewMatrix> fromWindow = nowToWindow.Inverse();
    if (!fromWindow)
        return true;
    const orbicam::ViewMatrix nowToCut = cutToWindow * *fromWindow;
    for (const double x : {-1.0, 1.0})
        for (const double y : {-1.0, 1.0})
            for (const double depth : {-1.0, 1.0}) {
                const std::optional<orbicam::Vec3> at = nowToCut.TransformPoint({x, y, depth});
                if (!at || std::fabs(at->x) > kCutLimit || std::fabs(at->y) > kCutLimit)
                    return true;
            }
    return false;
}

// The arcs are written in runs side by side on several threads once there are enough pieces to outweigh a
// thread's start; the rasteriser's own threads are idle while its next frame's lines are made.
constexpr std::size_t kLinesPerThread = 200000;
constexpr unsigned kMostCutThreads = 4;

// The chunks of the arcs' lines, each widened by the circles of the arcs it holds lines of (and their start
// points, which a damaged record may hold off the circle): every piece of an arc lies within them.
void MeasureArcChunks(const CPreviewElementList& cuts, const screen_arcs::ArcPlan& plan,
                      line_chunks::LineChunks& chunks)
{
    chunks.Reset(plan.lines);
    for (std::size_t i = 0; i < plan.arcs.size(); ++i) {
        const screen_arcs::PlannedArc& planned = plan.arcs[i];
        const std::size_t next = i + 1 < plan.arcs.size() ? plan.arcs[i + 1].firstLine : plan.lines;
        const CPreviewElement& arc = cuts[planned.element];
        // A little wider than the circle, for the rounding of the pieces' points.
        const double radius = std::fabs(arc.parameters[0]) * (1 + 1e-6);
        const double z = arc.start[2];
        line_chunks::LineBox box;
        const float start[3] = {static_cast<float>(arc.start[0]), static_cast<float>(arc.start[1]),
                                static_cast<float>(z)};
        const float low[3] = {static_cast<float>(arc.end[0] - radius), static_cast<float>(arc.end[1] - radius),
                              static_cast<float>(z)};
        const float high[3] = {static_cast<float>(arc.end[0] + radius), static_cast<float>(arc.end[1] + radius),
                               static_cast<float>(z)};
        box.Widen(start);
        box.Widen(low);
        box.Widen(high);
        chunks.Widen(planned.firstLine, next - planned.firstLine, box);
    }
}

unsigned CutThreads(std::size_t lines)
{
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t worth = std::max<std::size_t>(1, lines / kLinesPerThread);
    return static_cast<unsigned>(std::min({cores, std::size_t{kMostCutThreads}, worth}));
}

}  // namespace

void CRenderView::UploadLines(bool step)
{
    const CPreviewElementList& slews = m_scene.Slews(step);
    FillLines(m_slews, slews, slews.size(), [](const CPreviewElement&) { return true; });
    m_slewChunks.Reset(slews.size());
    for (std::size_t slew = 0; slew < slews.size(); ++slew) {
        line_chunks::LineBox box;
        for (const double* point : {slews[slew].start, slews[slew].end}) {
            const float at[3] = {static_cast<float>(point[0]), static_cast<float>(point[1]),
                                 static_cast<float>(point[2])};
            box.Widen(at);
        }
        m_slewChunks.Widen(slew, 1, box);
    }

    // The straight cuts are merged for the scale of the first frame that draws them (DrawCuts): here
    // only counted, a buffer per colour that has any.
    std::map<std::uint32_t, std::size_t> counts;
    for (const CPreviewElement& cut : m_scene.Cuts(step))
        if (cut.segmentKind != CPreviewElement::kArc)
            ++counts[CutColor(cut.segmentKind)];
    for (const std::uint32_t colour : {kLineColor, kHelixColor, kSplineColor, kBezierColor, kOtherColor})
        if (counts[colour] > 0)
            m_straightCuts.push_back({colour, counts[colour], std::make_unique<platform::gl::CLineBuffer>(), {}});
    m_arcsStep = step;
    m_arcsCutFor.reset();
    m_straightMergedFor.reset();
}

bool CRenderView::StraightCutsNeedMerging(const CutView& now) const
{
    if (!m_straightMergedFor)
        return true;
    // A zoom out by the same step merges them again too: drawn finer than needed, they would cost the
    // rasteriser what merging saved.
    const double mergedFor = m_straightMergedFor->pixelsPerUnit;
    return now.pixelsPerUnit > mergedFor * kZoomBeforeMerging || now.pixelsPerUnit * kZoomBeforeMerging < mergedFor ||
           LeftCutArea(m_straightMergedFor->toWindow, now.toWindow);
}

void CRenderView::WriteMergedStraightCuts(const CutView& now)
{
    const CPreviewElementList& cuts = m_scene.Cuts(m_arcsStep);
    const auto inCutArea = [&](const double from[3], const double to[3]) {
        return LineMayBeInCutArea(from, to, now.toWindow);
    };
    for (ColouredLines& lines : m_straightCuts) {
        const std::uint32_t colour = lines.colour;
        const auto wanted = [colour](const CPreviewElement& cut) {
            return cut.segmentKind != CPreviewElement::kArc && CutColor(cut.segmentKind) == colour;
        };
        lines.lines->WriteUpTo(lines.pieces, [&](float* out) {
            const float* end = screen_lines::WriteMergedLines(cuts, wanted, now.pixelsPerUnit, out, inCutArea);
            const std::size_t written = static_cast<std::size_t>(end - out) / 6;
            lines.chunks.Measure(out, written);
            return written;
        });
    }
}

void CRenderView::UploadMergedStraightCuts(const CutView& now)
{
    for (ColouredLines& lines : m_straightCuts)
        lines.lines->UploadWritten();
    m_straightMergedFor = now;
}

std::size_t CRenderView::StraightLines() const
{
    std::size_t lines = 0;
    for (const ColouredLines& cut : m_straightCuts)
        lines += cut.lines->LineCount();
    return lines;
}

void CRenderView::DrawCuts()
{
    // Merging the cuts for the view takes a while of its own.
    if (CloseAskedMeanwhile()) {
        m_frameCut = true;
        return;
    }
    const CutView now = CurrentCutView();
    const bool merge = StraightCutsNeedMerging(now);
    const bool cut = ArcsNeedCutting(now);
    // When both are needed, the straight cuts are merged on a thread of their own while this thread plans the
    // arcs: each reads only the scene and writes only its own lines.
    std::optional<platform::CWorkBeside> merging;
    if (merge)
        merging.emplace([this, &now] { WriteMergedStraightCuts(now); }, cut);
    const auto drawStraightCuts = [&] {
        if (merge) {
            merging->Wait();
            UploadMergedStraightCuts(now);
        }
        DrawStraightCuts();
    };
    if (cut)
        CutArcs(now, PlanArcCuts(now), drawStraightCuts);
    else
        drawStraightCuts();
    if (m_frameCut)
        return;
    SetPreviewColor(kArcColor);
    DrawLines(m_arcs, m_arcChunks);
}

void CRenderView::DrawStraightCuts()
{
    // The straight cuts first, as ever: where an arc meets one, the arc's colour shows.
    for (const ColouredLines& lines : m_straightCuts) {
        SetPreviewColor(lines.colour);
        DrawLines(*lines.lines, lines.chunks);
    }
}

void CRenderView::DrawLines(const platform::gl::CLineBuffer& lines, const line_chunks::LineChunks& chunks)
{
    // Only the chunks about the window; all the lines where the chunks are not those of the buffer's lines.
    std::vector<line_chunks::Range> ranges{{0, lines.LineCount()}};
    if (chunks.LineCount() == lines.LineCount()) {
        // A line is a pixel wide: two pixels about the window keep every line that can touch its edge.
        const double marginX = 4.0 / std::max(OpenGL().WindowWidth(), 1);
        const double marginY = 4.0 / std::max(OpenGL().WindowHeight(), 1);
        const orbicam::ViewMatrix toClip = OpenGL().ProjectionMatrix() * OpenGL().ModelViewMatrix();
        ranges = chunks.Visible(toClip.Data(), marginX, marginY);
    }
    // Sending a piece takes this thread a few milliseconds; the look for a close comes between pieces once a
    // while has passed since the last one.
    constexpr std::size_t kPieceLines = 50'000;
    for (std::size_t range = 0; range < ranges.size(); ++range) {
        const std::size_t end = ranges[range].first + ranges[range].count;
        for (std::size_t first = ranges[range].first; first < end && !m_frameCut; first += kPieceLines) {
            const std::size_t count = std::min(kPieceLines, end - first);
            lines.DrawRange(first, count);
            m_linesSent += count;
            const bool more = first + count < end || range + 1 < ranges.size();
            if (more && LookForCloseDue() && CloseAskedMeanwhile())
                m_frameCut = true;
        }
    }
}

bool CRenderView::LookForCloseDue() const
{
    // Each look hands the rasteriser what was sent so far and makes it begin a new batch: a look after every piece
    // of 50,000 lines cost a zoomed frame of two million a fifth of its time. A tenth of a second between looks
    // still lets a close be heard at once.
    constexpr std::chrono::milliseconds kBetweenLooks{100};
    return std::chrono::steady_clock::now() - m_lastLookForClose >= kBetweenLooks;
}

bool CRenderView::CloseAskedMeanwhile()
{
    // What was sent is handed to the rasteriser before the window's events are looked at; waiting for it to be
    // drawn (glFinish) would keep the rasteriser's threads from working on it while this thread sends the next
    // piece, a third of every frame. The events are only looked at here, and put back as they came for the event
    // loop: a close (the window manager's delete) is taken there, once this frame has stopped.
    m_lastLookForClose = std::chrono::steady_clock::now();
    glFlush();
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr)
        return false;
    std::vector<GdkEvent*> pending;
    while (GdkEvent* event = gdk_display_get_event(display))
        pending.push_back(event);
    bool close = false;
    for (GdkEvent* event : pending) {
        close = close || event->type == GDK_DELETE;
        gdk_display_put_event(display, event);
        gdk_event_free(event);
    }
    return close;
}

CRenderView::CutView CRenderView::CurrentCutView() const
{
    CutView view;
    view.pixelsPerUnit = 1.0 / OpenGL().WorldUnitsPerPixel();
    // Normalised window units per world unit, across and up (half the window is one unit).
    view.unitsAcross = 2.0 * view.pixelsPerUnit / std::max(OpenGL().WindowWidth(), 1);
    view.unitsUp = 2.0 * view.pixelsPerUnit / std::max(OpenGL().WindowHeight(), 1);
    view.toWindow = OpenGL().ProjectionMatrix() * OpenGL().ModelViewMatrix();
    OpenGL().GetLookRotations(view.rotations);
    return view;
}

bool CRenderView::ArcsNeedCutting(const CutView& now) const
{
    if (!m_arcsCutFor)
        return true;
    const CutView& cut = *m_arcsCutFor;
    if (now.pixelsPerUnit > cut.pixelsPerUnit * kZoomInBeforeCutting)
        return true;
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(now.rotations[axis] - cut.rotations[axis]) > kTurnBeforeCutting)
            return true;
    return LeftCutArea(cut.toWindow, now.toWindow);
}

CRenderView::ArcPlan CRenderView::PlanArcCuts(const CutView& now) const
{
    const CPreviewElementList& cuts = m_scene.Cuts(m_arcsStep);
    const screen_lines::LineFilter inCutArea = [&](const double from[3], const double to[3]) {
        return LineMayBeInCutArea(from, to, now.toWindow);
    };
    // An arc left out gets no place; of one that reaches out of the cut area (a large one, seen close), only the
    // pieces that may lie inside it count, written once here to count them.
    ArcPlan plan;
    std::vector<float> scratch(static_cast<std::size_t>(screen_arcs::kMostSegments + 1) * 6);
    for (std::size_t element = 0; element < cuts.size(); ++element) {
        const CPreviewElement& arc = cuts[element];
        if (arc.segmentKind != CPreviewElement::kArc)
            continue;
        const InCutArea within = ArcInCutArea(arc, now.toWindow, now.unitsAcross, now.unitsUp);
        if (within == InCutArea::kNone)
            continue;
        screen_arcs::PlannedArc& cut = plan.arcs.emplace_back();
        cut.element = element;
        cut.firstLine = plan.lines;
        cut.pieces = screen_arcs::SegmentCount(arc.parameters[0], screen_arcs::DrawnSweep(arc), now.pixelsPerUnit);
        cut.part = within == InCutArea::kPart;
        const std::ptrdiff_t lines =
            cut.part ? (screen_arcs::WriteArcLines(arc, cut.pieces, scratch.data(), inCutArea) - scratch.data()) / 6
                     : screen_arcs::LineCount(arc, cut.pieces);
        plan.lines += static_cast<std::size_t>(lines);
    }
    return plan;
}

void CRenderView::CutArcs(const CutView& now, const ArcPlan& plan, const std::function<void()>& meanwhile)
{
    const CPreviewElementList& cuts = m_scene.Cuts(m_arcsStep);
    const screen_lines::LineFilter inCutArea = [&](const double from[3], const double to[3]) {
        return LineMayBeInCutArea(from, to, now.toWindow);
    };
    // Counted first, so that the pieces go straight into the buffer's storage, which the next cut reuses: a zoom
    // makes no copy of a million pieces and asks for no new memory. Each arc has its place in the storage from
    // the count, so runs of them are written side by side, on threads of their own while this thread sends the
    // lines drawn before the arcs to the rasteriser.
    bool done = false;
    m_arcs.Fill(plan.lines, [&](float* out) {
        platform::CWorkBeside writing(
            [&] {
                screen_arcs::WritePlannedArcs(cuts, plan, out, CutThreads(plan.lines), inCutArea);
                MeasureArcChunks(cuts, plan, m_arcChunks);
            },
            true);
        meanwhile();
        done = true;
        writing.Wait();
    });
    // No arcs to write, or no storage for them: the buffer asked for no lines.
    if (!done)
        meanwhile();
    m_arcsCutFor = now;
}

void CRenderView::CompilePoints() const
{
    const auto& points = m_scene.Points();
    if (points.empty())
        return;
    glPointSize(4.0f);
    glBegin(GL_POINTS);
    SetPreviewColor(kPointColor);
    for (const CPreviewPoint& point : points) {
        const double at[3] = {point.x, point.y, point.z};
        SegmentVertices(at, at);  // the 2-D rule of a marker point; a point twice is one pixel
    }
    glEnd();
    glPointSize(1.0f);
}

void CRenderView::CompileBounds(const SceneExtents& extents) const
{
    if (!(extents.minimum[0] <= extents.maximum[0]))
        return;
    glColor3f(0.25f, 1.0f, 0.75f);
    const double low[3] = {extents.minimum[0], extents.minimum[1], extents.minimum[2]};
    const double high[3] = {extents.maximum[0], extents.maximum[1], extents.maximum[2]};
    BoxFaces(low, high);
}

void CRenderView::CompileSheetBox() const
{
    const double* job = m_scene.JobExtents();
    if (!(job[0] >= 0.001))
        return;
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x0001);
    glColor3f(0.75f, 0.25f, 0.25f);
    const double low[3] = {0, 0, 0};
    const double high[3] = {job[0], std::max(job[1], 0.0), std::max(job[2], 0.0)};
    BoxFaces(low, high);
}

void CRenderView::CompileAxes(const SceneExtents& extents) const
{
    if (!(extents.minimum[0] <= extents.maximum[0]))
        return;
    const double minX = extents.minimum[0], maxX = extents.maximum[0];
    const double minY = extents.minimum[1], maxY = extents.maximum[1];
    const double minZ = extents.minimum[2], maxZ = extents.maximum[2];
    const double sX = std::fabs(minX) + maxX, sY = std::fabs(minY) + maxY, sZ = std::fabs(minZ) + maxZ;
    const double r = 0.002 * std::max(sX, sY), e = 0.01 * std::max(sX, sY);

    GLUquadric* quadric = gluNewQuadric();
    if (!quadric)
        return;
    gluQuadricDrawStyle(quadric, GLU_FILL);
    gluQuadricNormals(quadric, GLU_SMOOTH);
    glColor3f(0.25f, 1.0f, 0.75f);
    glPushMatrix();  // X: along +X, ending at largest X + e
    glTranslated(maxX + e - (sX + 2 * e), 0, 0);
    glRotated(90, 0, 1, 0);
    gluCylinder(quadric, r, r, sX + 2 * e, 15, 10);
    glPopMatrix();
    glPushMatrix();  // Y: along +Y, ending at largest Y + e
    glTranslated(0, maxY + e - (sY + 2 * e), 0);
    glRotated(-90, 1, 0, 0);
    gluCylinder(quadric, r, r, sY + 2 * e, 15, 10);
    glPopMatrix();
    if (sZ != 0) {
        glPushMatrix();
        glTranslated(0, 0, minZ);
        gluCylinder(quadric, r, r, sZ, 15, 10);
        glPopMatrix();
    }
    gluDeleteQuadric(quadric);

    glColor3f(0.25f, 0.75f, 0.75f);
    const double cone = 1.75 * r;
    ConeAt(maxX + e, 0, 0, 0, 90, cone, e);
    ConeAt(minX - e, 0, 0, 0, -90, cone, e);
    ConeAt(0, maxY + e, 0, -90, 0, cone, e);
    ConeAt(0, minY - e, 0, 90, 0, cone, e);
    ConeAt(0, 0, maxZ, 0, 0, cone, e);
    ConeAt(0, 0, minZ, 180, 0, cone, e);
    if (maxX < 120 && maxY < 120)
        CompileAxisTicks(extents, r);
    CompileAxisLetters(extents, e);
}

void CRenderView::CompileAxisTicks(const SceneExtents& extents, double r) const
{
    const double tick = 2.5 * r, height = 0.05;
    // Turns that point +Z along +X, -X, +Y, -Y, +Z, -Z.
    struct Axis {
        int index;
        double positive[2], negative[2];
    };
    const Axis axes[3] = {{0, {0, 90}, {0, -90}}, {1, {-90, 0}, {90, 0}}, {2, {0, 0}, {180, 0}}};
    for (const Axis& axis : axes) {
        const double low = std::max<double>(extents.minimum[axis.index], -1000);
        const double high = extents.maximum[axis.index];
        const auto at = [&](double unit, const double turn[2]) {
            double p[3] = {0, 0, 0};
            p[axis.index] = unit;
            ConeAt(p[0], p[1], p[2], turn[0], turn[1], tick, height);
        };
        for (double unit = std::trunc(low); unit <= -1; ++unit)
            at(unit, axis.negative);
        for (double unit = 1; unit < high && unit < 1000; ++unit)
            at(unit, axis.positive);
    }
}

void CRenderView::CompileAxisLetters(const SceneExtents& extents, double e) const
{
    if (!m_glyphBase)
        return;
    const double minX = extents.minimum[0], maxX = extents.maximum[0];
    const double minY = extents.minimum[1], maxY = extents.maximum[1];
    const double minZ = extents.minimum[2], maxZ = extents.maximum[2];
    const double s = 0.035 * std::max(maxX - minX, maxY - minY);
    const platform::gl::GlyphMetrics& x = m_glyphMetrics[0];
    glPushMatrix();
    glTranslated(maxX + 3 * e, -x.blackBoxX / 2, 0);
    glScaled(s, s, 0);
    glCallList(m_glyphBase + 0);
    glPopMatrix();
    glPushMatrix();
    glTranslated(0, maxY + 3 * e, 0);
    glScaled(s, s, 0);
    glCallList(m_glyphBase + 1);
    glPopMatrix();
    if (minZ != 0 || maxZ != 0) {
        glPushMatrix();
        glTranslated(-x.blackBoxX / 2, 0, minZ - x.blackBoxY - 3 * e);
        glRotated(90, 1, 0, 0);
        glScaled(s, s, 0);
        glCallList(m_glyphBase + 2);
        glPopMatrix();
    }
}

void CRenderView::DrawGlyphText(const char* text) const
{
    // The digits' lists follow X, Y and Z: character c is glyph list c - 45.
    for (const char* c = text; *c; ++c)
        if (*c >= '0' && *c <= '9')
            glCallList(m_glyphBase + static_cast<GLuint>(*c - 45));
}

void CRenderView::CompileDrills(bool step) const
{
    const bool verbose = m_profile.GetProfileInt(pathscope_profile::kSettings, "VerboseDrills", 0) != 0;
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    GLUquadric* quadric = gluNewQuadric();
    if (!quadric)
        return;
    gluQuadricDrawStyle(quadric, GLU_LINE);
    gluQuadricNormals(quadric, GLU_SMOOTH);
    for (const CPreviewElement& drill : m_scene.Drills(step)) {
        const double radius = drill.parameters[0];
        const double top = -drill.start[2], bottom = -drill.end[2];
        if (drill.counted)
            glColor4f(1, 0, 0, 1);
        else
            glColor4f(0.5f, 0.5f, 0.5f, 0.02f);
        glPushMatrix();
        glTranslated(drill.start[0], drill.start[1], bottom);
        gluCylinder(quadric, radius, radius, top - bottom, 30, 1);
        glTranslated(0, 0, top - bottom);
        gluDisk(quadric, 0, radius, 60, 10);
        glPopMatrix();
        if (verbose && m_glyphBase) {
            if (drill.counted)
                glColor4f(0, 0, 1, 1);
            else
                glColor4f(0.8f, 0.8f, 0.8f, 0.2f);
            glPushMatrix();
            glTranslated(drill.start[0] + radius, drill.start[1], top + 0.01);
            glScaled(5 * radius, 5 * radius, 0);
            DrawGlyphText(std::to_string(drill.number).c_str());
            glPopMatrix();
        }
    }
    gluDeleteQuadric(quadric);

    glColor4f(0.9f, 0.9f, 0.9f, 0.2f);
    for (const CPreviewElement& gang : m_scene.GangDrills(step)) {
        const double w = 1.1 * gang.parameters[0];
        const double top = -gang.start[2], bottom = -gang.end[2];
        const double x0 = std::min(gang.start[0], gang.end[0]) - w, x1 = std::max(gang.start[0], gang.end[0]) + w;
        const double y0 = std::min(gang.start[1], gang.end[1]) - w, y1 = std::max(gang.start[1], gang.end[1]) + w;
        const double low[3] = {x0, y0, std::min(top, bottom)}, high[3] = {x1, y1, std::max(top, bottom)};
        glBegin(GL_QUADS);
        for (int k = 0; k < 2; ++k) {  // bottom and top
            const double z = k ? high[2] : low[2];
            glVertex3d(low[0], low[1], z);
            glVertex3d(high[0], low[1], z);
            glVertex3d(high[0], high[1], z);
            glVertex3d(low[0], high[1], z);
        }
        for (int k = 0; k < 2; ++k) {  // the sides
            const double x = k ? high[0] : low[0], y = k ? high[1] : low[1];
            glVertex3d(x, low[1], low[2]);
            glVertex3d(x, high[1], low[2]);
            glVertex3d(x, high[1], high[2]);
            glVertex3d(x, low[1], high[2]);
            glVertex3d(low[0], y, low[2]);
            glVertex3d(high[0], y, low[2]);
            glVertex3d(high[0], y, high[2]);
            glVertex3d(low[0], y, high[2]);
        }
        glEnd();
    }
}

void CRenderView::CompileRasterImages(const std::vector<RasterImage>& images, std::vector<GLuint>& lists,
                                      std::vector<GLuint>& textures) const
{
    DeleteLists(lists, textures);
    const RenderSettings& settings = m_scene.Settings();
    const std::size_t bufferSize = std::size_t(settings.maxXRastor) * settings.maxYRastor * 4;
    for (const RasterImage& image : images) {
        // An image whose buffer could not be had has no pixels to upload.
        if (image.rgba.size() < bufferSize || bufferSize == 0)
            continue;
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, settings.maxXRastor, settings.maxYRastor, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image.rgba.data());
        glBindTexture(GL_TEXTURE_2D, 0);

        const GLuint list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT);
        glEnable(GL_BLEND);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        const double s = double(image.pixelsPerRow) / settings.maxXRastor;
        const double t = double(image.rows) / settings.maxYRastor;
        const double w = image.pixelsPerRow / image.resolutionX, h = image.rows / image.resolutionY;
        const double x0 = image.originX, y0 = image.originY;
        struct Corner {
            double s, t, x, y;
        };
        // By turned and bottom-up, as the reader reported the image's row order.
        const Corner table[4][4] = {
            {{0, 0, x0, y0}, {0, t, x0, y0 - h}, {s, t, x0 + w, y0 - h}, {s, 0, x0 + w, y0}},
            {{0, 0, x0, y0 - h}, {0, t, x0, y0}, {s, t, x0 + w, y0}, {s, 0, x0 + w, y0 - h}},
            {{0, t, x0 + h, y0}, {s, t, x0 + h, y0 + w}, {s, 0, x0, y0 + w}, {0, 0, x0, y0}},
            {{0, t, x0, y0}, {s, t, x0, y0 + w}, {s, 0, x0 + h, y0 + w}, {0, 0, x0 + h, y0}},
        };
        const Corner* corners = table[(image.turned ? 2 : 0) + (image.bottomUp ? 1 : 0)];
        glColor4f(1, 1, 1, 1);
        glBegin(GL_QUADS);
        for (int i = 0; i < 4; ++i) {
            const Corner& c = corners[i];
            glTexCoord2d(c.s, c.t);
            glVertex3d(c.x, c.y, 0);
        }
        glEnd();
        glBindTexture(GL_TEXTURE_2D, 0);
        glPopAttrib();
        glEndList();
        lists.push_back(list);
        textures.push_back(texture);
    }
}

void CRenderView::DeleteLists(std::vector<GLuint>& lists, std::vector<GLuint>& textures)
{
    for (GLuint list : lists)
        glDeleteLists(list, 1);
    if (!textures.empty())
        glDeleteTextures(GLsizei(textures.size()), textures.data());
    lists.clear();
    textures.clear();
}

void CRenderView::DeleteSceneLists()
{
    if (m_listBase)
        glDeleteLists(m_listBase, kListCount);
    m_listBase = 0;
    m_listsBuilt = false;
    DeleteLists(m_rasterLists, m_rasterTextures);
    m_slews.Release();
    for (ColouredLines& lines : m_straightCuts)
        lines.lines->Release();
    m_straightCuts.clear();
    m_arcs.Release();
    m_slewChunks.Reset(0);
    m_arcChunks.Reset(0);
    m_arcsCutFor.reset();
    m_straightMergedFor.reset();
}

void CRenderView::DeleteFiducialLists()
{
    if (m_fiducialList)
        glDeleteLists(m_fiducialList, 1);
    m_fiducialList = 0;
    DeleteLists(m_fiducialRasterLists, m_fiducialRasterTextures);
}

// ---- scene management ----

void CRenderView::ClearScene()
{
    // A re-render after a nudge reads no statistics: the job's stay in place.
    JobStatisticsTable statistics;
    const bool reRendering = m_app.reRenderCount.load() > 0;
    if (reRendering)
        statistics = std::move(m_scene.Statistics());
    m_scene.ClearScene();
    m_cutsCounted = m_arcsCounted = 0;
    m_firstFrameHeapGoal = 0;
    if (reRendering)
        m_scene.Statistics() = std::move(statistics);
    m_buildPending = false;
    if (HasContext() && MakeCurrent())
        DeleteSceneLists();
    m_listBase = 0;
    m_listsBuilt = false;
    m_rasterLists.clear();
    m_rasterTextures.clear();
    // Without a context the buffers went with it.
    m_slews.Abandon();
    m_straightCuts.clear();
    m_arcs.Abandon();
    m_slewChunks.Reset(0);
    m_arcChunks.Reset(0);
    m_arcsCutFor.reset();
    m_straightMergedFor.reset();
}

void CRenderView::ClearFiducial()
{
    m_scene.ClearFiducial();
    if (HasContext() && MakeCurrent())
        DeleteFiducialLists();
    m_fiducialList = 0;
    m_fiducialRasterLists.clear();
    m_fiducialRasterTextures.clear();
}

// ---- views ----

void CRenderView::SetView(int view)
{
    switch (view) {
    case kXView: OpenGL().SetLookRotations(90, 270, 0); break;
    case kYView: OpenGL().SetLookRotations(90, 0, 0); break;
    case kZView: OpenGL().SetLookRotations(0, 0, 0); break;
    default: break;
    }
    FitView();
    Refresh(false);
}

void CRenderView::RestorePreviousView()
{
    const auto saved = m_scene.PopView();
    if (!saved)
        return;
    // The reference first: the eye is then placed about it, and the rotations agree with both.
    OpenGL().SetReferencePoint(saved->reference[0], saved->reference[1], saved->reference[2]);
    OpenGL().SetEyePoint(saved->eye[0], saved->eye[1], saved->eye[2], 1);
    OpenGL().SetLookRotations(saved->rotation[0], saved->rotation[1], saved->rotation[2]);
    Refresh(false);
}

void CRenderView::SetInteractionMode(int mode)
{
    COpenGLHostView::SetInteractionMode(mode);
    ApplyCursor(GetInteractionMode());
}

void CRenderView::ApplyCursor(int mode)
{
    SetCursor(PreviewCursor(mode));
}

// ---- mouse ----

bool CRenderView::Idle() const
{
    return m_listsBuilt && !m_app.rendering.load();
}

bool CRenderView::WorldPointUnder(const wxPoint& client, float world[3]) const
{
    const int height = OpenGL().WindowHeight();
    return OpenGL().GetWindowPointWorldCoordinates(client.x, height - client.y, world);
}

void CRenderView::OnLeftDown(wxMouseEvent& event)
{
    // Before any lists, or while a pass is read, the camera is not fitted to anything: its world points mean
    // nothing, in any mode.
    if (!Idle())
        return;
    SetFocus();
    float world[3] = {0, 0, 0};
    const int mode = GetInteractionMode();
    if (mode == kPickMode) {
        if (WorldPointUnder(event.GetPosition(), world))
            Pick(world);
        return;
    }
    if (mode == kDistanceMode) {
        if (WorldPointUnder(event.GetPosition(), world))
            std::copy(world, world + 3, m_distanceReference);
        m_buttonDown = true;
        return;
    }
    m_buttonDown = true;
    CViewState state;
    OpenGL().GetEyePoint(state.eye);
    OpenGL().GetReferencePoint(state.reference);
    OpenGL().GetLookRotations(state.rotation);
    m_scene.PushView(state);
    COpenGLHostView::OnLeftDown(event);
}

void CRenderView::Pick(const float world[3])
{
    CProxRestartDlg dialog(this, m_prompt);
    dialog.x = world[0];
    dialog.y = world[1];
    dialog.tolerance = static_cast<float>(pathscope_profile::GetProfileDouble(
        m_profile, pathscope_profile::kDefaults, "Tolerance", pathscope_profile::Defaults::tolerance));
    if (!m_runProxRestart(dialog))
        return;
    pathscope_profile::WriteProfileDouble(m_profile, pathscope_profile::kDefaults, "Tolerance", dialog.tolerance);
    m_frame.PostBreakpointSearch(dialog.x, dialog.y, dialog.tolerance);
}

void CRenderView::OnLeftUp(wxMouseEvent& event)
{
    if (!m_buttonDown)
        return;
    m_buttonDown = false;
    COpenGLHostView::OnLeftUp(event);
    const int mode = GetInteractionMode();
    if (mode == orbicam::COpenGL::kZoomMode) {
        const float lowest = m_scene.FittedExtents().minimum[2] + static_cast<float>(kEyeAboveLowestZ);
        float eye[3];
        OpenGL().GetEyePoint(eye);
        if (eye[2] < lowest)
            OpenGL().SetEyePoint(eye[0], eye[1], lowest, 1);
    } else if (mode == kDistanceMode) {
        float world[3] = {0, 0, 0};
        if (!WorldPointUnder(event.GetPosition(), world))
            return;
        ReportDistance(world);
    }
}

void CRenderView::ReportDistance(const float world[3])
{
    const double dx = double(world[0]) - m_distanceReference[0], dy = double(world[1]) - m_distanceReference[1];
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", std::sqrt(dx * dx + dy * dy));
    m_frame.SetInfoText(text);
    if (m_app.originShiftMode && m_shiftHeld && !m_app.rendering.load() && m_app.reRenderCount.load() == 0) {
        m_scene.Origin().offsetX += dx;
        m_scene.Origin().offsetY += dy;
        Nudged();
    }
}

void CRenderView::OnMotion(wxMouseEvent& event)
{
    COpenGLHostView::OnMotion(event);
    if (!m_listsBuilt)
        return;
    float world[3] = {0, 0, 0};
    if (WorldPointUnder(event.GetPosition(), world))
        m_frame.SetInfoText(Format("%3.3f, %3.3f", world[0], world[1]));
}

void CRenderView::OnSize(wxSizeEvent& event)
{
    COpenGLHostView::OnSize(event);
    if (m_listsBuilt) {
        char text[64];
        std::snprintf(text, sizeof text, "%d, %d", event.GetSize().x, event.GetSize().y);
        m_frame.SetInfoText(text);
    }
    Refresh(true);
}

// ---- keys ----

void CRenderView::KeyDown(unsigned key, unsigned repeat, unsigned flags)
{
    if (m_app.originShiftMode && !m_app.rendering.load() && m_app.reRenderCount.load() == 0 &&
        !m_frame.IsStepMode()) {
        if (key == origin_nudge::kShift) {
            m_shiftHeld = true;
        } else {
            float at0[3] = {0, 0, 0}, at100[3] = {0, 0, 0};
            OpenGL().GetWindowPointWorldCoordinates(0, 0, at0);
            OpenGL().GetWindowPointWorldCoordinates(100, 100, at100);
            const origin_nudge::PixelSize pixel = origin_nudge::PixelSizeFrom(at0, at100);
            if (origin_nudge::ApplyKey(m_scene.Origin(), key, repeat, m_shiftHeld, pixel,
                                       m_scene.FittedExtents())) {
                Nudged();
                return;  // the job moves, not the view
            }
        }
    }
    COpenGLHostView::KeyDown(key, repeat, flags);
}

void CRenderView::KeyUp(unsigned key, unsigned repeat, unsigned flags)
{
    if (m_app.originShiftMode && key == origin_nudge::kShift)
        m_shiftHeld = false;
    COpenGLHostView::KeyUp(key, repeat, flags);
}

void CRenderView::Nudged()
{
    ++m_app.reRenderCount;
    m_frame.StartReRender();
}
