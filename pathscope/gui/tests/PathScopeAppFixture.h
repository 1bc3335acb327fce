#pragma once
// PathScope's application started in the test process under Xvfb, on a registry of its own with a project file:
// message boxes, file dialogs, the project editor and the Found Breakpoint question answered by the test. The
// render view keeps what it draws, so that a test can read pixels back at points its camera projects.

#include "CPathScopeApp.h"
#include "CRenderView.h"
#include "CSourceView.h"
#include "FileBytes.h"
#include "FrameCommandIds.h"
#include "PathScopeProfile.h"
#include "RendererForTests.h"
#include "ScriptedPrompt.h"
#include "TempFolder.h"
#include "WxTestLoop.h"

#include <gtest/gtest.h>

#include <wx/clipbrd.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A small job: cuts up the Y axis, along y = 10 and back along y = 50 with a half circle; slews between them.
inline constexpr const char* kJob =
    "M90\r\nG01 X0 Y5\r\nG00 X10 Y10\r\nG01 X90 Y10\r\nG00 X90 Y50\r\nG01 X50 Y50\r\nG03 X10 Y50 I-20 J0\r\nM02\r\n";

// File dialogs answered in order; an exhausted script cancels. Each request is kept.
class ScriptedFileDialogs : public IFileDialogs {
public:
    std::optional<std::string> Choose(wxWindow*, const FileDialogRequest& request) override
    {
        requests.push_back(request);
        if (answers.empty())
            return std::nullopt;
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<std::optional<std::string>> answers;
    std::vector<FileDialogRequest> requests;
};

class PathScopeAppFixture : public ::testing::Test {
protected:
    struct Rgb {
        int r, g, b;
    };
    static constexpr Rgb kCutSeen{0, 0, 255};  // the default cut colour, red in the low byte

    void SetUp() override
    {
        setenv("GDK_BACKEND", "x11", 0);
        // A runtime folder of the test's own: a hand-over reaches this test's window, not those of tests running
        // beside it.
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
            m_oldRuntime = runtime;
        std::filesystem::create_directory(folder / "run");
        std::filesystem::permissions(folder / "run", std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
        projectFile = folder / "project.qva";
        WriteBytes(projectFile, "[PATHS]\r\n");
        CAppProfile profile = pathscope_profile::MakeProfile();
        profile.WriteProfileString("", "ProjectFile", projectFile);
        profile.WriteProfileString(pathscope_profile::kSettings, "CNCExtension", "nc");
        profile.WriteProfileString(pathscope_profile::kSettings, "HPGLExtension", "plt");
        // The association question is asked only where a test asks for it.
        profile.WriteProfileInt("", "CheckAssociations", 0);
    }

    void TearDown() override
    {
        struct RestoreRuntime {
            const std::optional<std::string>& old;
            ~RestoreRuntime() { old ? setenv("XDG_RUNTIME_DIR", old->c_str(), 1) : unsetenv("XDG_RUNTIME_DIR"); }
        } restoreRuntime{m_oldRuntime};
        if (m_started) {
            if (CMainFrame* frame = App().Frame(); frame && !frame->IsBeingDeleted()) {
                frame->Core().JoinRead();
                frame->Destroy();
            }
            loop->Pump();
            ReleasePrimarySelection();
            wxTheApp->OnExit();
            loop.reset();
            wxEntryCleanup();
        }
    }

    bool StartApp(std::vector<std::string> args)
    {
        auto* app = new CPathScopeApp;
        app->SetPromptForTests(&prompt);
        app->SetFrameServicesForTests([this](CMainFrameServices& services) {
            services.fileDialogs = &files;
            services.editProjectFile = [this](const std::string& path) {
                editedProjects.push_back(path);
                if (editProject)
                    editProject(path);
            };
            services.programSettings = [this](wxWindow&) { return programSettings ? programSettings() : false; };
            services.askFoundBreakpoint = [this](wxWindow*, double x, double y) {
                foundPoints.push_back({x, y});
                return foundAnswer;
            };
            if (adjustServices)
                adjustServices(services);
        });
        if (beforeInit)
            beforeInit(*app);
        wxApp::SetInstance(app);
        m_args = {"PathScope"};
        m_args.insert(m_args.end(), args.begin(), args.end());
        for (std::string& arg : m_args)
            m_argv.push_back(arg.data());
        m_argv.push_back(nullptr);
        int argc = static_cast<int>(m_args.size());
        if (!wxEntryStart(argc, m_argv.data()))
            return false;
        m_started = true;
        // Not the GTK renderer alone: from the second application of this process on, it would draw with the
        // first one's freed generic renderer (a header's label, in Job Properties).
        delete wxRendererNative::Set(new RendererForTests);
        // Logged errors go to the test's output, not to message boxes that would wait for a click.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        loop = std::make_unique<platform::WxTestLoop>();
        if (!wxTheApp->CallOnInit())
            return false;
        Frame().RenderView().KeepFrames(true);
        return true;
    }

    CPathScopeApp& App() { return wxGetApp(); }
    CMainFrame& Frame() { return *App().Frame(); }
    CSourceView& Source() { return Frame().SourceView(); }
    CRenderView& Render() { return Frame().RenderView(); }

    std::string WriteJob(const std::string& name, const std::string& text)
    {
        const std::string path = folder / name;
        WriteBytes(path, text);
        return path;
    }

    // The job's read is over, its lists are built and a frame drawn with them.
    bool WaitForJob()
    {
        return loop->PumpUntil([this] {
            return Frame().Core().Loaded() && !App().State().rendering.load() && !Frame().Core().ReadBusy() &&
                   Render().ListsBuilt();
        });
    }

    const platform::COpenGLWnd::Frame& Paint()
    {
        const int painted = Render().FramesPainted();
        Render().Refresh(false);
        EXPECT_TRUE(loop->PumpUntil([&] { return Render().FramesPainted() > painted; }));
        return Render().LastFrame();
    }

    // Whether a pixel within 2 pixels of the world point has the colour.
    bool ColourNear(const platform::COpenGLWnd::Frame& shown, double x, double y, Rgb colour, int tolerance = 12)
    {
        const auto at = Render().OpenGL().GetWorldPointWindowCoordinates(x, y, 0);
        if (!at)
            return false;
        auto& pixels = const_cast<platform::COpenGLWnd::Frame&>(shown);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int px = int(at->x) + dx, py = int(at->y) + dy;
                if (px < 0 || py < 0 || px >= shown.width || py >= shown.height)
                    continue;
                const std::uint8_t* p = pixels.Pixel(px, py);
                if (std::abs(p[0] - colour.r) <= tolerance && std::abs(p[1] - colour.g) <= tolerance &&
                    std::abs(p[2] - colour.b) <= tolerance)
                    return true;
            }
        return false;
    }

    std::string Screenshot(wxWindow& window, const std::string& name)
    {
        window.Refresh();
        loop->PumpFor(std::chrono::milliseconds(300));
        std::filesystem::create_directories(PATHSCOPE_SCREENSHOTS);
        return platform::WxTestLoop::SaveScreenshot(window, PATHSCOPE_SCREENSHOTS, name);
    }

    TempFolder folder{true};
    std::string projectFile;
    platform::ScriptedPrompt prompt;
    ScriptedFileDialogs files;
    std::vector<std::string> editedProjects;
    std::function<void(const std::string&)> editProject;
    std::function<bool()> programSettings;
    std::vector<std::pair<double, double>> foundPoints;
    IStepModeHost::Answer foundAnswer = IStepModeHost::Answer::yes;
    // Before start-up: the application's other test settings, and changes to the window's services.
    std::function<void(CPathScopeApp&)> beforeInit;
    std::function<void(CMainFrameServices&)> adjustServices;
    std::unique_ptr<platform::WxTestLoop> loop;

private:
    // A selection in the source view makes it the owner of the X primary selection, whose text wx's
    // clipboard keeps; at clean-up wx frees only the data of the selection it last used, so the primary
    // selection's text would be left behind. Giving it up here frees it while the clipboard is whole.
    static void ReleasePrimarySelection()
    {
        wxTheClipboard->UsePrimarySelection(true);
        wxTheClipboard->Clear();
        wxTheClipboard->UsePrimarySelection(false);
    }

    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
    bool m_started = false;
    std::optional<std::string> m_oldRuntime;
};
