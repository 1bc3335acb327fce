// A second start of the PanelDeck program while a console runs: it hands its arguments over to the
// running console and ends with status 0; a path with blanks arrives whole. The running console is
// the program itself, or the application object in this process where the test must see what arrived.

#include "ShellTestFixture.h"

#include "CMainFrame.h"
#include "WxLostControllerBoxes.h"
#include "NController.h"
#include "CommonMessage.h"
#include "ConsoleInstance.h"
#include "AtomTable.h"
#include "LocalSocketClient.h"
#include "LocalSocketFolder.h"
#include "MachineLoad.h"
#include "NControllerDirectory.h"
#include "NRegistryKey.h"
#include "PollUntil.h"
#include "PortMap.h"
#include "ScriptedPrompt.h"
#include "WxModalDialogs.h"
#include "WxPrompt.h"

#include <wx/modalhook.h>
#include <wx/timer.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <optional>

extern char** environ;

namespace ZEL {
namespace {

using namespace std::chrono_literals;

// A console that notes the files it is asked to open (it has no job templates to open them with).
class RecordingApp final : public CPanelDeckApp {
public:
    bool OpenDocumentFile(const std::string& path) override
    {
        opened.push_back(path);
        return false;
    }
    std::vector<std::string> opened;
};

class Program {
public:
    explicit Program(const std::vector<std::string>& args)
    {
        std::vector<std::string> all = {PANELDECK_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& arg : all)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        m_started = posix_spawn(&m_pid, PANELDECK_BINARY, nullptr, nullptr, argv.data(), environ) == 0;
    }
    ~Program()
    {
        if (m_started && !m_status) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    bool Started() const { return m_started; }
    void Signal(int signal) { kill(m_pid, signal); }
    // The exit status once the program has ended; nothing while it runs.
    std::optional<int> Status()
    {
        int status = 0;
        if (!m_status && m_started && waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return m_status;
    }

private:
    pid_t m_pid = 0;
    bool m_started = false;
    std::optional<int> m_status;
};

class HandOverTest : public ShellTestFixture {
protected:
    void SetUp() override
    {
        ShellTestFixture::SetUp();
        m_folder = std::filesystem::path(std::getenv("CNCSUITE_HOME")) / "jobs with blanks";
        std::filesystem::create_directories(m_folder);
        jobPath = (m_folder / "front panel 1.plt").string();
        std::ofstream(jobPath) << "IN;PU0,0;PD100,100;\n";
    }

    // Both waits are for other programs: their limits grow with the machine's load.
    static std::optional<int> WaitForExit(Program& program, std::chrono::milliseconds limit)
    {
        platform::PollUntil([&] { return program.Status().has_value(); }, platform::LoadScaled(limit), 20ms);
        return program.Status();
    }

    static std::optional<std::filesystem::path> WaitForConsole(std::chrono::milliseconds limit)
    {
        std::optional<std::filesystem::path> found;
        platform::PollUntil(
            [&] {
                found = ConsoleInstance::FindRunningInstance(1s);
                return found.has_value();
            },
            platform::LoadScaled(limit), 100ms);
        return found;
    }

    static std::optional<platform::LocalReply> Send(const std::filesystem::path& console, std::uint32_t command)
    {
        return platform::LocalSocketClient::Send(console, platform::LocalRequest{kCommonMessageName, command, 0, {}},
                                                 5s);
    }

    std::string jobPath;

private:
    std::filesystem::path m_folder;
};

TEST_F(HandOverTest, SecondStartHandsAPathWithBlanksToTheRunningConsoleAndEnds)
{
    auto* app = new RecordingApp;
    ASSERT_TRUE(StartApp({}, app));
    ASSERT_TRUE(PumpUntil([this] { return App().GetMainFrame() && App().GetMainFrame()->IsShown(); }));

    Program second({jobPath});
    ASSERT_TRUE(second.Started());
    ASSERT_TRUE(PumpUntil([&] { return second.Status().has_value() && !app->opened.empty(); }));
    EXPECT_EQ(*second.Status(), 0);
    EXPECT_EQ(app->opened, std::vector<std::string>{jobPath});
}

// The simulated controller dies with its pseudo-terminal and comes back on another one, which the port
// map names for COM 1: the file a second start hands over makes the console connect it again.
TEST_F(HandOverTest, HandOverReconnectsAControllerThatCameBackOnAnotherDevice)
{
    auto* app = new RecordingApp;
    ASSERT_TRUE(StartApp({}, app));
    NControllerDirectory& directory = App().GetDirectory();
    auto connected = [&directory] {
        NController* controller = directory.Find("");
        return controller && directory.IsConnected(*controller);
    };
    ASSERT_TRUE(PumpUntil([&] { return App().GetMainFrame()->IsShown() && connected(); }));
    platform::ScriptedPrompt prompt;
    directory.SetPrompt(&prompt);  // in place of the visible window's message boxes

    // The loss is told in one box that names the controller, whatever the number of losses; it closes once the
    // controller is back.
    WxLostControllerBoxes& boxes = App().GetMainFrame()->GetLostBoxes();
    const std::intptr_t kelvane = directory.Find("")->GetId();
    simulator.Stop();
    ASSERT_TRUE(PumpUntil([&] { return !connected() && boxes.BoxOf(kelvane); }));
    EXPECT_EQ(boxes.OpenCount(), 1u);
    EXPECT_EQ(directory.LostBoxText(*directory.Find("")),
              "Controller disconnected\n\nKelvane00 on Com 1 does not answer. PanelDeck connects it again as soon as "
              "it answers; this box then closes.");

    sim::KelvaneMessageSimulator restarted{{0}};
    ASSERT_TRUE(restarted.Start()) << restarted.LastError();
    ASSERT_TRUE(platform::PortMap().SetDevicePath(1, restarted.DevicePath()));
    Program second({jobPath});
    ASSERT_TRUE(second.Started());
    EXPECT_TRUE(PumpUntil([&] { return second.Status().has_value() && !app->opened.empty() && connected(); }));
    EXPECT_EQ(second.Status(), std::optional<int>(0));
    EXPECT_TRUE(prompt.Shown().empty()) << "the port opened again without complaint";
    EXPECT_TRUE(PumpUntil([&] { return boxes.OpenCount() == 0; })) << "the box went with the loss";
    directory.SetPrompt(nullptr);
}

TEST_F(HandOverTest, SecondProgramStartEndsAndShowsTheHiddenConsole)
{
    Program first({"-silent"});
    ASSERT_TRUE(first.Started());
    const auto console = WaitForConsole(60s);
    ASSERT_TRUE(console.has_value()) << "the first start never answered";

    // The version query names the program file that runs.
    const auto version = Send(*console, kCommandVersion);
    ASSERT_TRUE(version.has_value());
    const auto atoms = platform::AtomTable::Deserialize(version->payload.data(), version->payload.size());
    ASSERT_TRUE(atoms.has_value());
    const auto text = atoms->Find(static_cast<std::uint16_t>(version->result));
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->starts_with("PanelDeck\n0.0002\n")) << *text;
    EXPECT_TRUE(text->ends_with("\n" + std::filesystem::canonical(PANELDECK_BINARY).string())) << *text;

    // Without a file a second console would keep running: this start must end at once.
    Program second({});
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(WaitForExit(second, 60s), 0);

    // The hand-over showed the console, so it no longer closes at another program's request.
    ASSERT_TRUE(Send(*console, kCommandCloseWhenHidden).has_value());
    EXPECT_FALSE(WaitForExit(first, 1500ms).has_value()) << "a visible console closed";
}

TEST_F(HandOverTest, TwoProgramsStartedAtOnceMakeOneConsole)
{
    Program first({"-silent"});
    Program second({"-silent"});
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(second.Started());
    const auto console = WaitForConsole(60s);
    ASSERT_TRUE(console.has_value()) << "neither start answered";

    // One hands over and ends; the other stays the console.
    platform::PollUntil([&] { return first.Status() || second.Status(); }, platform::LoadScaled(60s), 20ms);
    Program& ended = first.Status() ? first : second;
    Program& running = first.Status() ? second : first;
    ASSERT_TRUE(ended.Status().has_value()) << "both starts kept running";
    EXPECT_EQ(*ended.Status(), 0);
    EXPECT_FALSE(WaitForExit(running, 1500ms).has_value()) << "the console ended too";
}

// Ctrl+C and a plain kill close the console as File Exit does: the window placement is saved and the
// console's socket goes with it.
TEST_F(HandOverTest, StopSignalClosesTheConsoleAsExitDoes)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        NRegistryKey(platform::HKEY_CURRENT_USER, NRegistryKey::kDefaultProfileKeyPath).DeleteTree(CMainFrame::kSection);
        Program console({});
        ASSERT_TRUE(console.Started());
        ASSERT_TRUE(WaitForConsole(60s).has_value()) << "the console never answered";

        console.Signal(signal);
        EXPECT_EQ(WaitForExit(console, 60s), 0);
        EXPECT_NE(NRegistryKey(CMainFrame::kSection).GetDword("Show", 0xFFFF), 0xFFFFu) << "placement not saved";
        EXPECT_TRUE(platform::LocalSocketFolder::ListEndpoints(platform::LocalSocketFolder::Location(),
                                                               kCommonMessageName)
                        .empty())
            << "the socket file stayed";
    }
}

TEST_F(HandOverTest, HiddenConsoleClosesWhenAnotherProgramAsks)
{
    Program first({"-silent"});
    ASSERT_TRUE(first.Started());
    const auto console = WaitForConsole(60s);
    ASSERT_TRUE(console.has_value()) << "the first start never answered";

    const auto closed = Send(*console, kCommandCloseWhenHidden);
    ASSERT_TRUE(closed.has_value());
    EXPECT_EQ(closed->result, 0);
    EXPECT_EQ(WaitForExit(first, 60s), 0);
}

// A hand-over that arrives while a box waits for the operator is carried out once the box is answered, not
// behind it.
TEST_F(HandOverTest, AHandOverWaitsForAnOpenDialog)
{
    auto* app = new RecordingApp;
    ASSERT_TRUE(StartApp({}, app));
    ASSERT_NE(App().GetMainFrame(), nullptr);
    platform::WxModalDialogs dialogs;
    bool handedOver = false;
    bool openedBehindTheBox = false;
    int ticksWithTheBoxUp = 0;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!dialogs.AnyRunning())
            return;
        if (!handedOver) {
            handedOver = true;
            app->OnCommandLineFromInstance({jobPath}, 1);
            return;
        }
        openedBehindTheBox = openedBehindTheBox || !app->opened.empty();
        // The box stays up for a while after the hand-over, long enough for a file opened behind it to show.
        if (openedBehindTheBox || ++ticksWithTheBoxUp >= 10)
            dialogs.CancelAll();
    });
    timer.Start(50);
    platform::WxPrompt prompt;
    prompt.SetParent(App().GetMainFrame());
    prompt.MessageBox("Waiting for the operator", "PanelDeck", platform::MB_OK);
    timer.Stop();
    EXPECT_TRUE(handedOver);
    EXPECT_FALSE(openedBehindTheBox);
    EXPECT_TRUE(PumpUntil([&] { return !app->opened.empty(); }));
    EXPECT_EQ(app->opened, std::vector<std::string>{jobPath});
}

// Ctrl+C while a message box is open: the box is answered with Cancel, then the console closes as File Exit
// does.
TEST_F(HandOverTest, StopSignalWithAMessageBoxOpenClosesTheBoxThenTheConsole)
{
    ASSERT_TRUE(StartApp({}));
    ASSERT_NE(App().GetMainFrame(), nullptr);
    struct BoxWatch final : wxModalDialogHook {
        int Enter(wxDialog*) override
        {
            up = true;
            return wxID_NONE;
        }
        void Exit(wxDialog*) override {}
        bool up = false;
    } watch;
    watch.Register();
    platform::WxModalDialogs fallback;  // answers a box the console leaves open, so that the test ends
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    bool signalled = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (watch.up && !signalled) {
            signalled = true;
            std::raise(SIGINT);
        } else if (std::chrono::steady_clock::now() > deadline && fallback.CancelAll()) {
            ADD_FAILURE() << "the message box stayed open after the stop signal";
        }
    });
    timer.Start(20);

    platform::WxPrompt prompt;
    prompt.SetParent(App().GetMainFrame());
    const int answer = prompt.MessageBox("Waiting for the operator", "PanelDeck", platform::MB_OK);
    timer.Stop();
    watch.Unregister();
    EXPECT_TRUE(signalled);
    EXPECT_EQ(answer, platform::IDCANCEL);
    EXPECT_TRUE(PumpUntil([&] { return App().GetMainFrame() == nullptr; }, 30s)) << "the console stayed open";
    EXPECT_NE(NRegistryKey(CMainFrame::kSection).GetDword("Show", 0xFFFF), 0xFFFFu) << "placement not saved";
}

}  // namespace
}  // namespace ZEL
