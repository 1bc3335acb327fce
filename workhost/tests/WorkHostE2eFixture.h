#pragma once
// WorkHost's core wired as the program wires it, for tests that run it end to end against the simulated machine:
// the control and its simulator, the settings, the state, the job file types, the session log, the tray, job
// preparation, the host window's services, its timers and prompt, the Comtrell wrapper, the host window, and the
// sink that hands the control's events to the window and to a test's host stream parser. A test adds the
// services it runs (DNC, Folderloop, JobQueue, digitizing) and their parser, built on these members.

#include "CHostWindowServices.h"
#include "CJobPreparer.h"
#include "CWorkHostDlg.h"
#include "ComtrellTestRig.h"
#include "HostWindowDoubles.h"
#include "ScriptedPrompt.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <utility>

// A timer the test's message loop ticks while it is armed.
struct ArmedTimer : IHostTimer {
    void Start(unsigned id, unsigned) override { armed[id] = true; }
    void Stop(unsigned id) override { armed[id] = false; }
    std::map<unsigned, bool> armed;
};

struct WorkHostE2eOptions {
    // The simulator's line: a pseudo-terminal unless it says TCP; a baud rate paces it.
    sim::RqSimulatorOptions simulator{};
    // The converters job preparation calls (none: nothing is converted).
    ConverterFunctions converters{};
    // How long a JobHistory write waits for another program's lock.
    std::chrono::milliseconds jobHistoryBusyWait = CJobHistoryDatabase::kBusyWait;
};

// `Base` is the test's gtest base: ::testing::Test or a ::testing::TestWithParam.
template <typename Base>
class WorkHostE2eFixture : public Base {
protected:
    explicit WorkHostE2eFixture(WorkHostE2eOptions options = WorkHostE2eOptions())
        : rig(options.simulator),
          converters(std::move(options.converters)),
          dlg{{control, profile, fileTypes, log, tray, icons, state, preparer, services, hostTimer, prompt, noPause,
               [] {}, home, [] { return std::time(nullptr); }, options.jobHistoryBusyWait}}
    {
    }

    ComtrellTestRig rig;
    const std::string home = rig.home.Path();
    CAppProfile profile{"Quorvanta", "WorkHost"};
    WorkHostState state;
    CJobFileTypes fileTypes;
    CErrorLog errorLog;
    CSessionLog log{errorLog, home};
    ConverterFunctions converters;
    NullShell shell;
    Icons icons;
    CTrayIcon tray{145, shell, icons};
    std::function<void(std::chrono::milliseconds)> noPause = [](std::chrono::milliseconds) {};
    CJobPreparer preparer{{profile, fileTypes, log, state, converters, noPause}};
    CHostWindowServices services;
    ArmedTimer timer;
    ArmedTimer hostTimer;
    platform::ScriptedPrompt prompt{platform::IDNO};
    CComtrell control{&rig.control};
    CWorkHostDlg dlg;
    HostSink sink;
};
