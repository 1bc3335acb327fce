#pragma once
// ModuleLoader's application: the controls, the main window and the core wired together; the command line
// handed to the core once the window shows; the control's events delivered on the wx loop. The program's
// exit status is the core's: 1 after a failed update.

#include "ModuleLoaderCore.h"

#include <ComtrellControl.h>
#include <DatavellControl.h>
#include <WxCloseAfterDialogs.h>
#include <WxMessagePoster.h>
#include <WxMessagePump.h>
#include <WxPrompt.h>

#include <wx/app.h>

#include <memory>
#include <optional>

class frmMain;

class CModuleLoaderApp final : public wxApp, public platform::IPostedMessageHandler {
public:
    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;
    // A failure that no handler caught is reported and the program goes on.
    bool OnExceptionInMainLoop() override;
    void OnUnhandledException() override;

    void OnPostedMessage(const platform::PostedMessage& message) override;

    // Before OnInit, for tests: a prompt that answers from a script, and shorter waits.
    void SetPromptForTests(platform::IPrompt* prompt) { m_promptOverride = prompt; }
    void SetTimingsForTests(const ModuleLoaderCore::Timings& timings) { m_timingsOverride = timings; }

    frmMain* MainWindow() const { return m_frame; }
    ModuleLoaderCore* Core() const { return m_core.get(); }
    ComtrellControl* Control() const { return m_control.get(); }
    // The command line has been handled (start-up's connection and update included).
    bool Loaded() const { return m_loaded; }
    bool Closed() const { return m_closed; }
    int ExitStatus() const { return m_exitStatus; }

private:
    platform::WxMessagePoster m_poster;
    platform::WxMessagePump m_pump;
    platform::WxPrompt m_prompt;
    platform::IPrompt* m_promptOverride = nullptr;
    std::optional<ModuleLoaderCore::Timings> m_timingsOverride;
    platform::PostTargetId m_target = platform::kNoPostTarget;
    std::unique_ptr<ComtrellControl> m_control;
    std::unique_ptr<DatavellControl> m_datavell;
    std::unique_ptr<ModuleLoaderCore> m_core;
    frmMain* m_frame = nullptr;
    // A close asked for while a box is up reaches the window once the box is answered.
    std::unique_ptr<platform::WxCloseAfterDialogs> m_closeAfterDialogs;
    bool m_loaded = false;
    bool m_closed = false;
    int m_exitStatus = 0;
};

wxDECLARE_APP(CModuleLoaderApp);
