#pragma once
// A PanelDeck application in the test process: a private profile and runtime folder, COM 1 mapped to a
// message-level simulated controller on a pseudo-terminal, the real application object started with
// a given command line, and an event loop that the test pumps until what it waits for shows. The console's
// "Controller disconnected" box is answered at once: on a busy machine the simulator's thread can miss the
// link's reply time a few polls in a row, and a box nobody answers would hold the test until it is killed.

#include "CPanelDeckApp.h"

#include "KelvaneMessageSimulator.h"
#include "WxTestLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZEL {

class NRealKelvane;

class ShellTestFixture : public testing::Test {
protected:
    ShellTestFixture();
    ~ShellTestFixture() override;
    void SetUp() override;
    void TearDown() override;

    // Starts the application (wx, then InitInstance) with these arguments after the program name;
    // app: an application object of the test's own (owned by wx from here on), none for the console's.
    bool StartApp(const std::vector<std::string>& args, CPanelDeckApp* app = nullptr);
    CPanelDeckApp& App() { return wxGetApp(); }
    // Closes the main window as the user does and ends the application; StartApp may start it again on the
    // same profile.
    void StopApp();
    // Starts the console's application without arguments and waits until its controller on the simulated
    // machine is connected; that controller, or none when the application did not start or connect.
    NRealKelvane* StartAppConnected();

    // Dispatches events, posted messages and idle work until the condition holds or the limit passes.
    bool PumpUntil(const std::function<bool()>& condition,
                   std::chrono::milliseconds limit = std::chrono::seconds(20));
    void PumpFor(std::chrono::milliseconds time);

    // Saves what the screen shows of a window as a PNG; returns the path.
    static std::string SaveScreenshot(wxWindow& window, const std::string& name);

    sim::KelvaneMessageSimulator simulator{{0}};

private:
    class LostLinkBoxes;

    std::string m_home;
    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
    std::unique_ptr<platform::WxTestLoop> m_loop;
    std::unique_ptr<LostLinkBoxes> m_lostLinkBoxes;
    bool m_started = false;
};

}  // namespace ZEL
