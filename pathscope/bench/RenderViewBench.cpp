// The preview of a large job, timed under Xvfb: the Morphel benchmark's generated CNC and Tarvo jobs (a quarter
// arc every 50 lines, and the arc-heavy job with one every 5), and jobs shaped as CAM output (arcs of radii from
// 0.2 to 300 mm among straight moves in every direction, no straight run to merge) read through the real pipeline
// into a frame that
// holds only the render view at 1024 × 768. Printed beside the figures, from the same run: reading the file, the
// bare Morphel pass of the same file, and every segment (straight runs not merged) drawn from one vertex array in
// the same context, and the least a first frame drawn after the read could take: the bare pass, then one frame.
// Each job runs in a process of its own, so that its peak memory is its own (without the vertex array's copy,
// which only the comparison makes). The jobs shaped as CAM output are then opened once more, in a process of
// their own, by PathScope itself as a user starts it with the job named (its main window, the source view filled
// with the job's text, a settings folder of its own): the same figures through the program's whole path. The
// aims are printed beside the figures; so are the renderer, the machine's load and the processor time of the
// frames (every thread's), which a busy machine moves far less than their time on the clock.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" RenderViewBench [lines]   (default 1000000)
//   RENDER_BENCH_ONLY=cnc, tarvo, cnc-arcs, tarvo-arcs, cnc-cam or tarvo-cam runs that job alone.
//   RENDER_BENCH_PATH=view or program times the jobs shaped as CAM output through that path alone.
//   RENDER_BENCH_LISTS=1 also times the frame with the slews, the cuts or the axes switched off.

#include "BenchJobs.h"
#include "CPathScopeApp.h"
#include "CRenderView.h"
#include "CSourceView.h"
#include "HugePageHeap.h"
#include "PathScopeProfile.h"
#include "PreviewTestFrame.h"
#include "ScriptedPrompt.h"
#include "WxTestLoop.h"

#include "ScreenArcs.h"

#include <GL/gl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/init.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double ReadFile(const std::string& path)
{
    const auto start = Clock::now();
    std::ifstream in(path, std::ios::binary);
    std::vector<char> buffer(1 << 20);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    }
    return Since(start);
}

// Pumps without pausing while the condition does not hold: each translator notification is one round trip to
// the user-interface thread, which a pause per round would dominate.
void PumpWhileNot(platform::WxTestLoop& loop, const std::function<bool()>& done)
{
    while (!done())
        loop.Pump();
}

// Notes when the view first shows a frame with the job drawn, and has OpenGL finish it first: the program may
// draw it within a step the bench's loop does not return from (a paint, or the frame drawn at once after the
// read), and a frame the bench asked for itself would count one frame too many.
class FirstJobFrame {
public:
    FirstJobFrame(CRenderView& view, const std::atomic<bool>& reading) : m_view(view)
    {
        view.SetFrameShownHandler([this, &reading] {
            if (m_shown || !m_view.ListsBuilt() || reading.load())
                return;
            glFinish();
            m_shown = Clock::now();
        });
    }
    ~FirstJobFrame() { m_view.SetFrameShownHandler(nullptr); }
    FirstJobFrame(const FirstJobFrame&) = delete;
    FirstJobFrame& operator=(const FirstJobFrame&) = delete;

    bool Shown() const { return m_shown.has_value(); }
    double Since(Clock::time_point start) const { return std::chrono::duration<double>(*m_shown - start).count(); }

private:
    CRenderView& m_view;
    std::optional<Clock::time_point> m_shown;
};

// Waits for one more frame painted and for OpenGL to finish it.
void PaintAndFinish(platform::WxTestLoop& loop, CRenderView& view)
{
    const int painted = view.FramesPainted();
    view.Refresh(false);
    PumpWhileNot(loop, [&] { return view.FramesPainted() > painted; });
    if (view.MakeCurrent())
        glFinish();
}

// The drawn segments' vertices: slews and cuts, arcs cut as the view cuts them at the fitted scale, three floats
// a vertex.
std::vector<float> SegmentVertices(const CRenderScene& scene, double pixelsPerUnit)
{
    std::vector<float> vertices;
    const auto add = [&](const double* from, const double* to) {
        for (const double* p : {from, to})
            for (int i = 0; i < 3; ++i)
                vertices.push_back(static_cast<float>(p[i]));
    };
    for (const CPreviewElement& slew : scene.Slews())
        add(slew.start, slew.end);
    for (const CPreviewElement& cut : scene.Cuts()) {
        if (cut.segmentKind != CPreviewElement::kArc) {
            add(cut.start, cut.end);
            continue;
        }
        screen_arcs::AppendArcLines(
            cut, screen_arcs::SegmentCount(cut.parameters[0], screen_arcs::DrawnSweep(cut), pixelsPerUnit), vertices);
    }
    return vertices;
}

double VertexArrayFrame(CRenderView& view, const std::vector<float>& vertices, int frames)
{
    if (!view.MakeCurrent())
        return 0;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    const auto start = Clock::now();
    for (int i = 0; i < frames; ++i) {
        view.OpenGL().DrawBegin(1);
        glColor3f(0, 0, 1);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices.size() / 3));
        glFinish();
        view.OpenGL().DrawEnd(1);
    }
    const double seconds = Since(start) / frames;
    glDisableClientState(GL_VERTEX_ARRAY);
    return seconds;
}

// Starts the peak (VmHWM) afresh from what is resident now. False where the kernel does not offer it; the peak
// then still holds what came before.
bool RestartPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

// The rasteriser the figures come from and how busy the machine was: a software rasteriser's frame is the
// time its threads get, and on a shared machine the load moves every figure.
std::string RendererAndLoad(CRenderView& view)
{
    const char* renderer = nullptr;
    if (view.MakeCurrent())
        renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* threads = std::getenv("LP_NUM_THREADS");
    double load[3] = {0, 0, 0};
    const bool loadKnown = ::getloadavg(load, 3) == 3;
    char line[512];
    std::snprintf(line, sizeof line, "  renderer %s, LP_NUM_THREADS %s (%u cores); load average %s%.1f %.1f %.1f\n",
                  renderer != nullptr ? renderer : "unknown", threads != nullptr ? threads : "unset",
                  std::thread::hardware_concurrency(), loadKnown ? "" : "unknown ", load[0], load[1], load[2]);
    return line;
}

void Verdict(const char* aim, double value, double limit)
{
    std::printf("  %-52s %8.2f (aim %.2f) %s\n", aim, value, limit, value <= limit ? "met" : "MISSED");
}

// The processor time of this process so far, every thread's: the software rasteriser's threads are counted.
// Less moved by the machine's load than the time on the clock, so that builds timed at different loads compare.
double ProcessorSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// A kind of repaint: the slowest of a few on the clock, and their mean processor time.
struct Repaint {
    double slowest = 0;
    double processor = 0;
};

// A few repaints, each after the change made to the camera.
Repaint TimeRepaint(platform::WxTestLoop& loop, CRenderView& view, const std::function<void(int)>& change)
{
    constexpr int kRepaints = 4;
    Repaint repaint;
    for (int i = 0; i < kRepaints; ++i) {
        change(i);
        const auto start = Clock::now();
        const double processorBefore = ProcessorSeconds();
        PaintAndFinish(loop, view);
        repaint.processor += (ProcessorSeconds() - processorBefore) / kRepaints;
        repaint.slowest = std::max(repaint.slowest, Since(start));
    }
    return repaint;
}

struct Repaints {
    Repaint zoom, pan, rotate;
};

// Zooms in by 2 four times, pans by a window's width four times at that scale, then turns the view by 20° about
// X four times; each frame timed with the arcs cut again where the view asks for it.
Repaints TimeRepaints(platform::WxTestLoop& loop, CRenderView& view)
{
    orbicam::COpenGL& camera = view.OpenGL();
    Repaints repaints;
    repaints.zoom = TimeRepaint(loop, view, [&](int) { camera.ZoomIn(2.0); });
    repaints.pan = TimeRepaint(loop, view, [&](int) {
        float reference[3];
        camera.GetReferencePoint(reference);
        const double width = camera.WorldUnitsPerPixel() * camera.WindowWidth();
        camera.SetReferencePoint(reference[0] + static_cast<float>(width), reference[1], reference[2]);
    });
    repaints.rotate = TimeRepaint(loop, view, [&](int i) { camera.SetLookRotations(20.0f * (i + 1), 0, 0); });
    return repaints;
}

void MemoryAndRepaintVerdicts(long peakKilobytes, const Repaints& repaints)
{
    Verdict("peak memory, MB", peakKilobytes / 1024.0, 600.0);
    Verdict("slowest repaint after a zoom, s", repaints.zoom.slowest, 0.5);
    Verdict("slowest repaint after a pan, s", repaints.pan.slowest, 0.5);
    Verdict("slowest repaint after a rotation, s", repaints.rotate.slowest, 0.5);
    std::printf("  processor time of a repaint, every thread's (mean of 4): zoom %.3f s, pan %.3f s, "
                "rotation %.3f s\n",
                repaints.zoom.processor, repaints.pan.processor, repaints.rotate.processor);
}

// One of the jobs: its language and shape.
struct JobShape {
    std::string name;
    bool tarvo;
    long arcEvery;  // 0: shaped as CAM output
};

std::string Describe(const JobShape& shape)
{
    return shape.arcEvery == 0 ? "shaped as CAM output" : "an arc every " + std::to_string(shape.arcEvery);
}

void Run(platform::WxTestLoop& loop, long lines, const JobShape& shape)
{
    const bool tarvo = shape.tarvo;
    const std::string path = shape.arcEvery == 0 ? morphel_bench::WriteCamJob(lines, tarvo)
                                                 : morphel_bench::WriteJob(lines, tarvo, shape.arcEvery);
    const char* language = tarvo ? "Tarvo" : "CNC";
    const double read = ReadFile(path);
    const double morphel = morphel_bench::MorphelPass(path, tarvo ? 3 : 1);

    auto* frame = new PreviewTestFrame(1024, 768);
    frame->view->KeepFrames(false);  // no read-back in the timings
    frame->Show();
    loop.PumpUntil([&] { return frame->view->FramesPainted() > 0; });
    double firstFrame = 0, listsBuilt = 0;
    {
        const FirstJobFrame jobFrame(*frame->view, frame->app.rendering);
        const auto start = Clock::now();
        frame->Open(path);
        PumpWhileNot(loop, [&] { return frame->Idle(); });
        listsBuilt = Since(start);
        PumpWhileNot(loop, [&] { return jobFrame.Shown(); });
        firstFrame = jobFrame.Since(start);
    }
    const std::size_t viewLines =
        frame->view->Scene().Slews().size() + frame->view->StraightLines() + frame->view->ArcPieces();

    constexpr int kFrames = 10;
    const auto redraws = Clock::now();
    const double processorBefore = ProcessorSeconds();
    for (int i = 0; i < kFrames; ++i)
        PaintAndFinish(loop, *frame->view);
    const double frameTime = Since(redraws) / kFrames;
    const double frameProcessor = (ProcessorSeconds() - processorBefore) / kFrames;

    if (std::getenv("RENDER_BENCH_LISTS")) {
        // Diagnostics: the frame with one display box off at a time.
        for (int box : {IRenderViewFrame::kShowSlews, IRenderViewFrame::kShowCuts, IRenderViewFrame::kShowAxis}) {
            frame->boxes[box] = false;
            const auto t = Clock::now();
            for (int i = 0; i < kFrames; ++i)
                PaintAndFinish(loop, *frame->view);
            std::printf("  without box %d: %.3f s\n", box, Since(t) / kFrames);
            frame->boxes[box] = true;
        }
    }
    // The comparison's own copy of the segments is no part of the preview: the peak is read before it is made,
    // and read again over the repaints once it is gone.
    const long peakBeforeArray = morphel_bench::PeakKilobytes();
    long segments = 0;
    double arrayFrame = 0;
    {
        const std::vector<float> vertices =
            SegmentVertices(frame->view->Scene(), 1.0 / frame->view->OpenGL().WorldUnitsPerPixel());
        segments = static_cast<long>(vertices.size() / 6);
        arrayFrame = VertexArrayFrame(*frame->view, vertices, kFrames);
    }
    const bool peakRestarted = RestartPeak();
    const Repaints repaints = TimeRepaints(loop, *frame->view);
    const long peak = std::max(peakBeforeArray, morphel_bench::PeakKilobytes());

    std::printf("%s job, %ld lines, %s, %ld drawn segments (%zu lines as the view draws them), "
                "%ld notifications\n",
                language, lines, Describe(shape).c_str(), segments, viewLines, frame->notifications);
    std::fputs(RendererAndLoad(*frame->view).c_str(), stdout);
    std::printf("  reading the file                 %8.3f s\n", read);
    std::printf("  bare Morphel pass                %8.3f s\n", morphel);
    std::printf("  time to first frame              %8.3f s (read and lists built %.3f s)\n", firstFrame,
                listsBuilt);
    std::printf("  frame at full view (mean of %d)  %8.3f s (processor time %.3f s)\n", kFrames, frameTime,
                frameProcessor);
    // A first frame drawn after the read can be no faster than the bare pass followed by a frame.
    std::printf("  bare pass, then one such frame   %8.3f s (%.2f times the bare pass)\n", morphel + frameTime,
                (morphel + frameTime) / morphel);
    std::printf("  one vertex array, same context   %8.3f s\n", arrayFrame);
    std::printf("  peak resident memory (VmHWM)     %8ld kB%s\n", peak,
                peakRestarted ? "" : " (with the vertex array's copy: the peak could not be restarted)");
    // No preview that draws after the read can beat the bare pass and one frame: the aim is within half as much
    // again. The render view alone: the program's window also fills its source view (measured apart).
    Verdict("first frame / (bare pass, then one frame)", firstFrame / (morphel + frameTime), 1.5);
    Verdict("frame / vertex array frame", frameTime / arrayFrame, 1.5);
    MemoryAndRepaintVerdicts(peak, repaints);
    std::printf("\n");
    std::fflush(stdout);

    frame->Close();
    frame->Destroy();
    loop.Pump();
    std::filesystem::remove(path);
}

// A settings folder of the program's own for one run, removed after it: a project file, the job extensions,
// no association question, and a runtime folder of its own so that no running PathScope takes the job over.
class ProgramHome {
public:
    ProgramHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "render-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        m_path = pattern;
        setenv("CNCSUITE_HOME", m_path.c_str(), 1);
        std::filesystem::create_directory(m_path / "run");
        std::filesystem::permissions(m_path / "run", std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (m_path / "run").c_str(), 1);
        const std::filesystem::path project = m_path / "project.qva";
        std::ofstream(project, std::ios::binary) << "[PATHS]\r\n";
        CAppProfile profile = pathscope_profile::MakeProfile();
        profile.WriteProfileString("", "ProjectFile", project.string());
        profile.WriteProfileString(pathscope_profile::kSettings, "CNCExtension", "nc");
        profile.WriteProfileString(pathscope_profile::kSettings, "TarvoExtension", "tr");
        profile.WriteProfileInt("", "CheckAssociations", 0);
    }
    ~ProgramHome()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    ProgramHome(const ProgramHome&) = delete;
    ProgramHome& operator=(const ProgramHome&) = delete;

    bool Made() const { return !m_path.empty(); }

private:
    std::filesystem::path m_path;
};

// PathScope started with the job named, as a user starts it: from the start to the first frame drawn with the
// job, the source view filled on the way; then the frame, the repaints and the peak, all in its main window.
int RunProgram(char** argv, long lines, const JobShape& shape)
{
    setenv("GDK_BACKEND", "x11", 0);
    ProgramHome home;
    if (!home.Made()) {
        std::fprintf(stderr, "no settings folder could be made\n");
        return 1;
    }
    const std::string path = morphel_bench::WriteCamJob(lines, shape.tarvo);
    const double morphel = morphel_bench::MorphelPass(path, shape.tarvo ? 3 : 1);

    platform::ScriptedPrompt prompt;  // a message box is answered at once and printed below
    auto* app = new CPathScopeApp;
    app->SetPromptForTests(&prompt);
    app->SetArguments({path});
    wxApp::SetInstance(app);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv)) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 1;
    }
    double firstFrame = 0, sourceFilled = 0, frameTime = 0, frameProcessor = 0;
    Repaints repaints;
    long peak = 0;
    int sourceLines = 0;
    std::string rendererAndLoad;
    {
        platform::WxTestLoop loop;
        const auto start = Clock::now();
        if (!wxTheApp->CallOnInit() || app->Frame() == nullptr) {
            std::fprintf(stderr, "PathScope did not start\n");
            wxEntryCleanup();
            return 1;
        }
        CMainFrame& frame = *app->Frame();
        CRenderView& view = frame.RenderView();
        {
            const FirstJobFrame jobFrame(view, app->State().rendering);
            PumpWhileNot(loop, [&] {
                return frame.Core().Loaded() && !app->State().rendering.load() && !frame.Core().ReadBusy() &&
                       view.ListsBuilt() && jobFrame.Shown();
            });
            sourceFilled = Since(start);
            firstFrame = jobFrame.Since(start);
        }
        sourceLines = frame.SourceView().GetLineCount();

        constexpr int kFrames = 5;
        const auto redraws = Clock::now();
        const double processorBefore = ProcessorSeconds();
        for (int i = 0; i < kFrames; ++i)
            PaintAndFinish(loop, view);
        frameTime = Since(redraws) / kFrames;
        frameProcessor = (ProcessorSeconds() - processorBefore) / kFrames;
        repaints = TimeRepaints(loop, view);
        peak = morphel_bench::PeakKilobytes();
        rendererAndLoad = RendererAndLoad(view);

        frame.Core().JoinRead();
        frame.Destroy();
        loop.Pump();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    std::filesystem::remove(path);

    std::printf("%s job, %ld lines, %s, opened by PathScope (its window, %d lines in the source view)\n",
                shape.tarvo ? "Tarvo" : "CNC", lines, Describe(shape).c_str(), sourceLines);
    std::fputs(rendererAndLoad.c_str(), stdout);
    std::printf("  bare Morphel pass                %8.3f s\n", morphel);
    std::printf("  start to first frame             %8.3f s (source view filled at %.3f s)\n", firstFrame,
                sourceFilled);
    std::printf("  frame at full view (mean of 5)   %8.3f s (processor time %.3f s)\n", frameTime, frameProcessor);
    std::printf("  bare pass, then one such frame   %8.3f s\n", morphel + frameTime);
    std::printf("  peak resident memory (VmHWM)     %8ld kB\n", peak);
    for (const platform::ShownMessageBox& box : prompt.Shown())
        std::printf("  message box: %s\n", box.text.c_str());
    Verdict("first frame / (bare pass, then one frame)", firstFrame / (morphel + frameTime), 1.5);
    MemoryAndRepaintVerdicts(peak, repaints);
    std::printf("\n");
    std::fflush(stdout);
    return 0;
}

// One job in this process: wx started, the job timed, wx ended.
int RunOne(char** argv, long lines, const JobShape& shape)
{
    setenv("GDK_BACKEND", "x11", 0);
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;  // the line count is ours, not wx's
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 1;
    }
    if (!platform::COpenGLWnd::IsOpenGLAvailable()) {
        std::fprintf(stderr, "the display offers no OpenGL\n");
        wxEntryCleanup();
        return 1;
    }
    {
        platform::WxTestLoop loop;
        Run(loop, lines, shape);
    }
    wxEntryCleanup();
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    platform::RestartWithHugePageHeap(argv);  // as PathScope starts
    const long lines = argc > 1 ? std::atol(argv[1]) : 1000000;
    const char* only = std::getenv("RENDER_BENCH_ONLY");  // one job by its name below
    const char* pathOnly = std::getenv("RENDER_BENCH_PATH");
    const bool viewPath = pathOnly == nullptr || std::string(pathOnly) != "program";
    const bool programPath = pathOnly == nullptr || std::string(pathOnly) != "view";
    const JobShape shapes[] = {
        {"cnc", false, morphel_bench::kArcEvery},
        {"tarvo", true, morphel_bench::kArcEvery},
        {"cnc-arcs", false, morphel_bench::kArcHeavyArcEvery},
        {"tarvo-arcs", true, morphel_bench::kArcHeavyArcEvery},
        {"cnc-cam", false, 0},
        {"tarvo-cam", true, 0},
    };
    int failed = 0;
    const auto inChild = [&](const std::function<int()>& run) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0)
            _exit(run());
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ++failed;
    };
    for (const JobShape& shape : shapes) {
        if (only != nullptr && shape.name != only)
            continue;
        if (viewPath || shape.arcEvery != 0)
            inChild([&] { return RunOne(argv, lines, shape); });
        if (programPath && shape.arcEvery == 0)
            inChild([&] { return RunProgram(argv, lines, shape); });
    }
    return failed == 0 ? 0 : 1;
}
