// ModuleLoader's close box as the window manager sends it, against the program itself on a desktop with a
// window manager and the simulated RQ machine on loopback TCP: one close request ends the idle program, at
// several moments after the machine answered and after an update, with exit status 0; a second request right
// after the first is the same close; a close during an update waits for the update's end and then ends the
// program; a close while a message box or the completion window is up is carried out once it is answered,
// and waits for the update's end when the answer starts one.

#include "X11Desktop.h"

#include "RqMachineSimulator.h"
#include "SampleDbiFile.h"
#include "TempFolder.h"

#include <ChildProcess.h>
#include <ComtrellControl.h>
#include <MachineLoad.h>
#include <PollUntil.h>
#include <Registry.h>
#include <TestWindowManager.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using namespace std::chrono_literals;
using platform::ChildProcess;

constexpr const char* kMainTitleStart = "ModuleLoader - v";
constexpr const char* kQuestionTitle = "ModuleLoader";   // the confirmation before an update
constexpr const char* kCompleteTitle = "Update Complete";

class ModuleLoaderCloseBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(windowManager.Ready());
        ASSERT_TRUE(desktop.IsOpen());
        ASSERT_TRUE(simulator.Start());
        simulator.With([this](sim::RqMachine& m) {
            m.Firmware().SetRebootDelay(50ms);
            m.Firmware().SetFirmwareWriteTime(50ms);
            m.Firmware().EraseModule("IO");   // a module the file lacks would refuse the update
            m.SetObserver([this](const std::string& what) {
                std::lock_guard lock(m_mutex);
                m_seen.push_back(what);
            });
        });
        platform::RegSetDword(platform::HKEY_CURRENT_USER, ComtrellControl::kSettingsKey, "AddressPort",
                              simulator.Port());
        ASSERT_EQ(MakeSampleDbiFile(dbi, home.Path()), 0);
    }

    void TearDown() override {
        if (m_program > 0) ChildProcess::Stop(m_program, 5s);
        simulator.With([](sim::RqMachine& m) { m.SetObserver({}); });
        simulator.Stop();
    }

    std::size_t Seen(const std::string& what) {
        std::lock_guard lock(m_mutex);
        return static_cast<std::size_t>(std::count(m_seen.begin(), m_seen.end(), what));
    }

    bool HasWindow(const std::string& title) {
        const auto titles = desktop.WindowTitles(m_program);
        return std::find(titles.begin(), titles.end(), title) != titles.end();
    }

    // What the desktop and the machine show, for a failure's message.
    std::string Diagnosis() {
        std::string text = "windows:";
        for (const std::string& title : desktop.WindowTitles(m_program)) text += " [" + title + "]";
        text += ChildProcess::IsRunning(m_program) ? "; the program runs" : "; the program has ended";
        std::lock_guard lock(m_mutex);
        text += "; the machine saw:";
        for (const std::string& what : m_seen) text += " [" + what + "]";
        return text;
    }

    // The main window's title, with the program's version; empty while it does not show.
    std::string MainTitle() {
        for (const std::string& title : desktop.WindowTitles(m_program))
            if (title.rfind(kMainTitleStart, 0) == 0) return title;
        return {};
    }

    // The window manager's close request to the main window, as its close box sends it; once the window is
    // found (a window manager framing it unmaps it a moment).
    bool CloseMain() {
        return platform::PollUntil([&] { return desktop.RequestClose(m_program, MainTitle()); },
                                   platform::LoadScaled(5s), 10ms);
    }
    bool Close(const std::string& title) {
        return platform::PollUntil([&] { return desktop.RequestClose(m_program, title); }, platform::LoadScaled(5s), 10ms);
    }

    // Starts the program with no machine, its window shown.
    void StartUnconnected() {
        m_program = ChildProcess::Start({MODULELOADER_PROGRAM, "/DBI", dbi}).id;
        ASSERT_GT(m_program, 0);
        ASSERT_TRUE(platform::PollUntil([&] { return !MainTitle().empty(); }, platform::LoadScaled(20s), 20ms)) << Diagnosis();
    }

    // Types the key on the window until it is gone: a key may come before the window has the focus.
    void AnswerWith(const std::string& title, const char* key) {
        ASSERT_TRUE(platform::PollUntil(
            [&] {
                if (!HasWindow(title)) return true;
                if (!desktop.TypeInto(m_program, title, key)) desktop.Activate(m_program, title);
                return false;
            },
            platform::LoadScaled(20s), 400ms)) << Diagnosis();
    }

    // Starts the program connected to the machine by address and waits for the machine to have been asked
    // who it is: from then on the program is idle, its modules shown and Exit enabled.
    void StartConnected() {
        const std::size_t queries = Seen("identity query");
        m_program = ChildProcess::Start({MODULELOADER_PROGRAM, "/IP", "127.0.0.1", "/DBI", dbi}).id;
        ASSERT_GT(m_program, 0);
        ASSERT_TRUE(platform::PollUntil([&] { return !MainTitle().empty(); }, platform::LoadScaled(20s), 20ms)) << Diagnosis();
        ASSERT_TRUE(platform::PollUntil([&] { return Seen("identity query") > queries; }, platform::LoadScaled(20s), 20ms)) << Diagnosis();
    }

    // The program's exit status once it has ended by itself, or nothing when it still runs after a generous
    // wait; then a second close is sent, as a user would, and the program is ended for the next case.
    std::optional<int> EndAfterClose() {
        std::optional<int> status = ChildProcess::Wait(m_program, platform::LoadScaled(10s));
        if (!status) {
            CloseMain();
            const std::optional<int> second = ChildProcess::Wait(m_program, platform::LoadScaled(10s));
            ADD_FAILURE() << "one close left the program running; a second close ended it with "
                          << (second ? std::to_string(*second) : std::string("nothing"));
            ChildProcess::Stop(m_program, 5s);
        }
        m_program = -1;
        return status;
    }

    // Update (Alt+U) on the main window, until a box titled with the program's name shows.
    void AskForUpdate() {
        ASSERT_TRUE(platform::PollUntil(
            [&] {
                if (HasWindow(kQuestionTitle)) return true;
                if (!desktop.TypeInto(m_program, MainTitle(), "u", true)) desktop.Activate(m_program, MainTitle());
                return false;
            },
            platform::LoadScaled(20s), 400ms)) << Diagnosis();
    }

    // Update (Alt+U) and OK (Return) in the confirmation, each typed on its window once that has the focus,
    // and again until the machine is asked to reboot for the update: a key may come before the focus has
    // moved. Keys that come once the update runs find its buttons disabled.
    void StartUpdate() {
        const std::size_t reboots = Seen("reboot: NOINIT");
        m_acksBefore = Seen("ack");
        ASSERT_TRUE(platform::PollUntil(
            [&] {
                if (Seen("reboot: NOINIT") > reboots) return true;
                const bool asked = HasWindow(kQuestionTitle);
                const std::string window = asked ? std::string(kQuestionTitle) : MainTitle();
                if (!desktop.TypeInto(m_program, window, asked ? "Return" : "u", !asked))
                    desktop.Activate(m_program, window);
                return false;
            },
            platform::LoadScaled(60s), 400ms)) << Diagnosis();
    }

    bool UpdateFinishedOnTheMachine() { return Seen("ack") > m_acksBefore; }

    TempFolder home{true};
    platform::TestWindowManager windowManager;
    X11Desktop desktop;
    sim::RqMachineSimulator simulator{sim::RqSimulatorOptions{true, 0, 0}};
    std::string dbi = home / "rq32.dbi";
    pid_t m_program = -1;
    std::size_t m_acksBefore = 0;

private:
    std::mutex m_mutex;
    std::vector<std::string> m_seen;

public:
    // The cases of the one test below: each starts the program anew and leaves it ended.
    void OneCloseEndsTheIdleProgramAtEveryMoment() {
        // After the machine was asked who it is: at once, while its answer arrives, and well after.
        for (std::chrono::milliseconds moment : {0ms, 150ms, 600ms, 1500ms}) {
            for (int round = 0; round < 2; ++round) {
                SCOPED_TRACE(std::to_string(moment.count()) + " ms after the identity query, round " + std::to_string(round));
                StartConnected();
                std::this_thread::sleep_for(moment);   // the moment of the close, not a wait for a condition
                ASSERT_TRUE(CloseMain()) << Diagnosis();
                EXPECT_EQ(EndAfterClose(), std::optional<int>(0));
            }
        }
    }

    void ASecondCloseRightAfterTheFirstIsTheSameClose() {
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(round);
            StartConnected();
            ASSERT_TRUE(CloseMain()) << Diagnosis();
            desktop.RequestClose(m_program, MainTitle());   // the window may already be gone
            EXPECT_EQ(EndAfterClose(), std::optional<int>(0));
        }
    }

    void OneCloseEndsTheProgramAfterAnUpdate() {
        for (std::chrono::milliseconds moment : {0ms, 800ms}) {
            SCOPED_TRACE(std::to_string(moment.count()) + " ms after Update Complete was answered");
            StartConnected();
            StartUpdate();
            ASSERT_TRUE(platform::PollUntil([&] { return HasWindow(kCompleteTitle); }, platform::LoadScaled(60s), 20ms)) << Diagnosis();
            EXPECT_TRUE(UpdateFinishedOnTheMachine());
            ASSERT_TRUE(Close(kCompleteTitle)) << Diagnosis();
            ASSERT_TRUE(platform::PollUntil([&] { return !HasWindow(kCompleteTitle); }, platform::LoadScaled(10s), 20ms)) << Diagnosis();
            std::this_thread::sleep_for(moment);   // the moment of the close
            ASSERT_TRUE(CloseMain()) << Diagnosis();
            EXPECT_EQ(EndAfterClose(), std::optional<int>(0));
        }
    }

    // A close while the modules go to the machine would cut the update off: it is kept until the update has
    // ended, which it does whole, and then it ends the program.
    void ACloseDuringAnUpdateWaitsForItsEnd() {
        // The machine writes its firmware slowly: the close surely comes while the update runs.
        simulator.With([](sim::RqMachine& m) { m.Firmware().SetFirmwareWriteTime(1500ms); });
        StartConnected();
        StartUpdate();
        ASSERT_TRUE(platform::PollUntil([&] { return Seen("module begins: FIRMWARE") > 0; }, platform::LoadScaled(60s), 5ms)) << Diagnosis();
        ASSERT_TRUE(CloseMain()) << Diagnosis();
        desktop.RequestClose(m_program, MainTitle());
        ASSERT_TRUE(platform::PollUntil([&] { return HasWindow(kCompleteTitle); }, platform::LoadScaled(60s), 20ms)) << Diagnosis();
        EXPECT_TRUE(UpdateFinishedOnTheMachine());
        EXPECT_TRUE(ChildProcess::IsRunning(m_program));
        ASSERT_TRUE(Close(kCompleteTitle)) << Diagnosis();
        EXPECT_EQ(EndAfterClose(), std::optional<int>(0));
    }

    // While a box is up GTK holds the close request back from the program. The request is sent both ways:
    // through the window manager, as its close box does, and straight to the window, which surely comes
    // before the answer typed next.
    void ACloseDuringABoxIsCarriedOutOnceTheBoxIsAnswered() {
        enum class Box { NoConnection, QuestionCancelled, QuestionConfirmed, UpdateComplete };
        struct Case {
            const char* name;
            Box box;
            int status;   // an update asked for without a machine ends the program as a failed one
        };
        for (const Case& c : {Case{"no connection selected, OK", Box::NoConnection, 1},
                              Case{"the update's question, Cancel", Box::QuestionCancelled, 0},
                              Case{"the update's question, OK", Box::QuestionConfirmed, 0},
                              Case{"Update Complete, Ok", Box::UpdateComplete, 0}}) {
            for (bool throughWindowManager : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + (throughWindowManager ? ", close through the window manager" : ", close sent straight"));
                const std::size_t reboots = Seen("reboot: NOINIT");
                if (c.box == Box::NoConnection)
                    StartUnconnected();
                else
                    StartConnected();
                if (HasFatalFailure()) return;
                std::string box = kQuestionTitle;
                if (c.box == Box::UpdateComplete) {
                    StartUpdate();
                    box = kCompleteTitle;
                } else {
                    AskForUpdate();
                }
                if (HasFatalFailure()) return;
                ASSERT_TRUE(platform::PollUntil([&] { return HasWindow(box); }, platform::LoadScaled(60s), 20ms)) << Diagnosis();
                if (c.box == Box::QuestionConfirmed) m_acksBefore = Seen("ack");

                const std::string main = MainTitle();
                ASSERT_TRUE(throughWindowManager ? desktop.RequestClose(m_program, main)
                                                 : desktop.SendCloseRequest(m_program, main)) << Diagnosis();
                AnswerWith(box, c.box == Box::QuestionCancelled ? "Escape" : "Return");
                if (HasFatalFailure()) return;

                if (c.box == Box::QuestionConfirmed) {
                    // The answer started the update: the close waits for its end, which comes whole.
                    ASSERT_TRUE(platform::PollUntil([&] { return HasWindow(kCompleteTitle); }, platform::LoadScaled(60s), 20ms)) << Diagnosis();
                    EXPECT_TRUE(UpdateFinishedOnTheMachine()) << Diagnosis();
                    EXPECT_TRUE(ChildProcess::IsRunning(m_program));
                    AnswerWith(kCompleteTitle, "Return");
                    if (HasFatalFailure()) return;
                }
                if (c.box == Box::QuestionCancelled || c.box == Box::NoConnection) {
                    EXPECT_EQ(Seen("reboot: NOINIT"), reboots) << Diagnosis();
                }
                EXPECT_EQ(EndAfterClose(), std::optional<int>(c.status));
            }
        }
    }
};

// The cases share one window manager on the screen: each test of its own would start one, and managers of
// tests running side by side would take the screen from each other.
TEST_F(ModuleLoaderCloseBoxTest, TheCloseBoxEndsTheProgramOnceAndWaitsForARunningUpdate) {
    for (void (ModuleLoaderCloseBoxTest::*part)() :
         {&ModuleLoaderCloseBoxTest::OneCloseEndsTheIdleProgramAtEveryMoment,
          &ModuleLoaderCloseBoxTest::ASecondCloseRightAfterTheFirstIsTheSameClose,
          &ModuleLoaderCloseBoxTest::OneCloseEndsTheProgramAfterAnUpdate,
          &ModuleLoaderCloseBoxTest::ACloseDuringAnUpdateWaitsForItsEnd,
          &ModuleLoaderCloseBoxTest::ACloseDuringABoxIsCarriedOutOnceTheBoxIsAnswered}) {
        (this->*part)();
        if (HasFatalFailure()) return;
    }
}

}  // namespace
