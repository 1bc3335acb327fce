/*
 * SetUp gives each test a new home folder and points the environment at it. It also starts the
 * simulator and maps COM 1 to its device, all before any application exists. StartApp then starts
 * wx and runs the application's OnInit; StopApp undoes this in reverse: it closes the frame, pumps
 * until the frame is gone, and cleans up wx. TearDown stops the application before the simulator
 * and removes the folder last. The modal hook and the event loop exist only between StartApp and
 * StopApp, which m_started tracks.
 */
#include "ShellTestFixture.h"

#include "CMainFrame.h"
#include "NControllerDirectory.h"
#include "NRealKelvane.h"
#include "PJobInTransit.h"
#include "PortMap.h"

#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/wx.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace ZEL {

// Answers the console's "Controller disconnected" box with OK instead of showing it; every other dialog is
// shown as usual. The console polls on and connects again once the simulator answers, so the test goes on
// and its own waits decide.
class ShellTestFixture::LostLinkBoxes final : public wxModalDialogHook {
public:
    // Registered for the object's lifetime and unregistered by the destructor; copying is deleted
    // so both happen once.
    LostLinkBoxes() { Register(); }
    ~LostLinkBoxes() override { Unregister(); }
    LostLinkBoxes(const LostLinkBoxes&) = delete;
    LostLinkBoxes& operator=(const LostLinkBoxes&) = delete;

protected:
    // wxID_NONE lets wx show the dialog as usual; any other value becomes the dialog's result
    // without showing it.
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        if (!box || !box->GetMessage().StartsWith("Controller disconnected"))
            return wxID_NONE;
        std::printf("The console lost the simulated controller for a while (a busy machine); answered its box.\n");
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
};

ShellTestFixture::ShellTestFixture() = default;
ShellTestFixture::~ShellTestFixture() = default;

void ShellTestFixture::SetUp()
{
    // mkdtemp fills in the XXXXXX in place, so the writable array holds the created folder's path
    // afterwards.
    char pattern[] = "/tmp/shell-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_home = pattern;
    // Overwritten, so each test's profile lands in its own folder.
    setenv("CNCSUITE_HOME", m_home.c_str(), 1);
    const std::string runtime = m_home + "/runtime";
    ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    // The 0 keeps a backend the environment already set; x11 is only a default.
    setenv("GDK_BACKEND", "x11", 0);
    ASSERT_TRUE(simulator.Start()) << simulator.LastError();
    // The simulator's device path is read only after Start succeeded.
    ASSERT_TRUE(platform::PortMap().SetDevicePath(1, simulator.DevicePath()));
}

void ShellTestFixture::TearDown()
{
    // The application ends before the simulator stops, and both before the home folder is removed.
    StopApp();
    simulator.Stop();
    std::filesystem::remove_all(m_home);
}

void ShellTestFixture::StopApp()
{
    // Does nothing unless a start got as far as wx, so TearDown may call it after a test already
    // did.
    if (!m_started)
        return;
    if (CMainFrame* frame = App().GetMainFrame())
        frame->Close(true);
    // Close takes effect through events, so the loop is pumped until the frame is gone, for at
    // most 5 s.
    PumpUntil([this] { return App().GetMainFrame() == nullptr; }, std::chrono::seconds(5));
    App().OnExit();
    // The loop and the hook are dropped while wx still exists, before wxEntryCleanup.
    m_loop.reset();
    m_lostLinkBoxes.reset();
    wxEntryCleanup();
    m_started = false;
}

bool ShellTestFixture::StartApp(const std::vector<std::string>& args, CPanelDeckApp* app)
{
    if (app)
        wxApp::SetInstance(app);
    // argv[0] is the program name; the test's arguments follow it.
    m_args = {"PanelDeck"};
    m_args.insert(m_args.end(), args.begin(), args.end());
    m_argv.clear();
    // m_argv points into the strings of m_args, so both are members and outlive this call.
    for (std::string& arg : m_args)
        m_argv.push_back(arg.data());
    // A null entry ends argv, as C requires.
    m_argv.push_back(nullptr);
    int argc = static_cast<int>(m_args.size());
    if (!wxEntryStart(argc, m_argv.data()))
        return false;
    // Marked started once wx is up, even if OnInit fails below, so StopApp still cleans up.
    m_started = true;
    m_lostLinkBoxes = std::make_unique<LostLinkBoxes>();
    m_loop = std::make_unique<platform::WxTestLoop>();
    return wxTheApp->CallOnInit();
}

NRealKelvane* ShellTestFixture::StartAppConnected()
{
    if (!StartApp({}))
        return nullptr;
    NRealKelvane* controller = App().GetDirectory().FindReal("");
    // Connected, and its first connection handled: the console's questions of it at the start are answered.
    const auto met = [&] {
        const std::shared_ptr<PJobInTransit> job = PJobInTransit::Of(*controller);
        return App().GetDirectory().IsConnected(*controller) && job && job->StartQuestionsAnswered();
    };
    // The || stops on a null controller, so met, which dereferences it, runs only for a found one.
    if (!controller || !PumpUntil(met))
        return nullptr;
    return controller;
}

bool ShellTestFixture::PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    return m_loop->PumpUntil(condition, limit);
}

void ShellTestFixture::PumpFor(std::chrono::milliseconds time)
{
    m_loop->PumpFor(time);
}

std::string ShellTestFixture::SaveScreenshot(wxWindow& window, const std::string& name)
{
    return platform::WxTestLoop::SaveScreenshot(window, SHELL_TEST_OUTPUT_DIR, name);
}

}  // namespace ZEL
