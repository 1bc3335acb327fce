/*
 * Starts the real CWorkHostApp inside the test process and connects it to a simulated RQ machine.
 * SetUp gives WorkHost a private runtime folder, starts the simulator and writes registry
 * connection 0000, named "RQ1", with its port set to the simulator's device path. A test then
 * calls StartApp once, before it uses App() or loop. StartApp installs the scripted prompt,
 * choices and editor hook, then runs wxWidgets' entry and the app's OnInit. TearDown shuts wx down
 * only if StartApp got past wxEntryStart, and it always stops the simulator.
 */
#pragma once
// WorkHost's application started in the test process under Xvfb, connected to a simulated RQ machine on a
// pty as connection "RQ1"; message boxes, file and folder choices and the project editor answered by the test.

#include "CWorkHostApp.h"
#include "ScriptedChoices.h"

#include "RqMachineSimulator.h"
#include "ScriptedPrompt.h"
#include "TempFolder.h"
#include "WxTestLoop.h"

#include <Registry.h>

#include <gtest/gtest.h>

#include <wx/init.h>

#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class WorkHostAppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last argument 0 keeps any GDK_BACKEND already set.
        setenv("GDK_BACKEND", "x11", 0);
        // WorkHost's broadcast sockets go to a folder of the test's own.
        const std::string runtime = home.Path() + "/runtime";
        // mkdir must succeed, so the folder must be new; mode 0700 keeps it private to the user.
        ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ASSERT_TRUE(simulator.Start());
        // Connection 0000 is described as "RQ1". Tests select it with -c=RQ1 or /C=rq1.
        const std::string key = "Control Panel\\Motionpanel\\Connections\\0000";
        using namespace platform;
        RegSetString(HKEY_CURRENT_USER, key, "Description", "RQ1");
        RegSetDword(HKEY_CURRENT_USER, key, "Type", 1);
        RegSetString(HKEY_CURRENT_USER, key, "Port", simulator.DevicePath());
        RegSetDword(HKEY_CURRENT_USER, key, "Baud", 115200);
        RegSetDword(HKEY_CURRENT_USER, key, "Parity", 0);
    }

    void TearDown() override
    {
        if (m_started) {
            // The app's OnExit runs first. The test loop is released before wxEntryCleanup ends
            // wx.
            wxTheApp->OnExit();
            loop.reset();
            wxEntryCleanup();
        }
        // Runs even when StartApp was never called or failed.
        simulator.Stop();
    }

    bool StartApp(std::vector<std::string> args)
    {
        auto* app = new CWorkHostApp;
        // The test hooks are set before SetInstance and wxEntryStart, so they are in place when
        // OnInit runs.
        app->SetTimerPeriodForTests(300);
        app->SetPromptForTests(&prompt);
        app->SetChoicesForTests(&files, &folders, [this](const std::string& path) { editedProjects.push_back(path); });
        wxApp::SetInstance(app);
        m_args = {"WorkHost"};
        m_args.insert(m_args.end(), args.begin(), args.end());
        // m_argv points into the strings of m_args, so m_args must not change afterwards. Both are
        // members so they outlive the entry call.
        for (std::string& arg : m_args)
            m_argv.push_back(arg.data());
        m_argv.push_back(nullptr);
        int argc = static_cast<int>(m_args.size());
        if (!wxEntryStart(argc, m_argv.data()))
            return false;
        // Set before OnInit, so TearDown still cleans up if OnInit fails.
        m_started = true;
        loop = std::make_unique<platform::WxTestLoop>();
        return wxTheApp->CallOnInit();
    }

    CWorkHostApp& App() { return wxGetApp(); }

    std::string Screenshot(wxWindow& window, const std::string& name)
    {
        loop->PumpFor(std::chrono::milliseconds(300));
        return platform::WxTestLoop::SaveScreenshot(window, WORKHOST_TEST_OUTPUT_DIR, name);
    }

    TempFolder home{true};
    sim::RqMachineSimulator simulator;
    platform::ScriptedPrompt prompt;
    ScriptedFiles files;
    ScriptedFolders folders;
    std::vector<std::string> editedProjects;
    std::unique_ptr<platform::WxTestLoop> loop;

private:
    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
    bool m_started = false;
};
