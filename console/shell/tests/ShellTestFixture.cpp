#include "ShellTestFixture.h"

#include "CMainFrame.h"
#include "PortMap.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/apptrait.h>
#include <wx/init.h>
#include <wx/wx.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace ZEL {

void ShellTestFixture::SetUp()
{
    char pattern[] = "/tmp/shell-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_home = pattern;
    setenv("CNCSUITE_HOME", m_home.c_str(), 1);
    const std::string runtime = m_home + "/runtime";
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("GDK_BACKEND", "x11", 0);
    ASSERT_TRUE(simulator.Start()) << simulator.LastError();
    ASSERT_TRUE(platform::PortMap().SetDevicePath(1, simulator.DevicePath()));
}

void ShellTestFixture::TearDown()
{
    if (m_started) {
        if (CMainFrame* frame = App().GetMainFrame())
            frame->Close(true);
        PumpUntil([this] { return App().GetMainFrame() == nullptr; }, std::chrono::seconds(5));
        App().OnExit();
        m_activator.reset();
        m_loop.reset();
        wxEntryCleanup();
    }
    simulator.Stop();
    std::filesystem::remove_all(m_home);
}

bool ShellTestFixture::StartApp(const std::vector<std::string>& args, CPanelDeckApp* app)
{
    if (app)
        wxApp::SetInstance(app);
    m_args = {"PanelDeck"};
    m_args.insert(m_args.end(), args.begin(), args.end());
    m_argv.clear();
    for (std::string& arg : m_args)
        m_argv.push_back(arg.data());
    m_argv.push_back(nullptr);
    int argc = static_cast<int>(m_args.size());
    if (!wxEntryStart(argc, m_argv.data()))
        return false;
    m_started = true;
    m_loop.reset(wxTheApp->GetTraits()->CreateEventLoop());
    m_activator = std::make_unique<wxEventLoopActivator>(m_loop.get());
    return wxTheApp->CallOnInit();
}

void ShellTestFixture::Pump()
{
    while (m_loop->Pending())
        m_loop->Dispatch();
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

bool ShellTestFixture::PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        Pump();
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void ShellTestFixture::PumpFor(std::chrono::milliseconds time)
{
    PumpUntil([] { return false; }, time);
}

std::string ShellTestFixture::SaveScreenshot(wxWindow& window, const std::string& name)
{
    wxInitAllImageHandlers();
    const wxRect rect = window.GetScreenRect();
    wxBitmap bitmap(rect.GetWidth(), rect.GetHeight());
    wxMemoryDC memory(bitmap);
    wxScreenDC screen;
    memory.Blit(0, 0, rect.GetWidth(), rect.GetHeight(), &screen, rect.GetX(), rect.GetY());
    memory.SelectObject(wxNullBitmap);
    std::filesystem::path path(SHELL_TEST_OUTPUT_DIR);
    path /= name;
    return bitmap.SaveFile(path.string(), wxBITMAP_TYPE_PNG) ? path.string() : std::string();
}

}  // namespace ZEL
