/*
 * OnInit builds the frame, the Comtrell control (which serves as both the core's IComtrell and its
 * IComtrellFirmware), the Datavell control and the core, and OnExit tears them down. The control
 * posts its events to this application, which hands them back to the control on the wx loop. The
 * frame's close reports the core's exit status, and OnRun returns it once the loop ends.
 */
#include "CModuleLoaderApp.h"

#include "ConnectionChooser.h"
#include "ModuleLoaderCommandLine.h"
#include "frmMain.h"

#include <CVersionInfo.h>
#include <MotionpanelConnections.h>
#include <UnhandledFailure.h>

#include <exception>

wxIMPLEMENT_APP_NO_MAIN(CModuleLoaderApp);

bool CModuleLoaderApp::OnInit() {
    CVersionInfo version(CVersionInfo::ThisModule());
    m_frame = new frmMain(ModuleLoaderCore::Caption(version.fileMajor, version.fileMinor, version.fileRevision));
    m_prompt.SetParent(m_frame);
    m_closeAfterDialogs = std::make_unique<platform::WxCloseAfterDialogs>(*m_frame);

    // The control posts to this registered target; OnPostedMessage then has it deliver its events,
    // so the core's handlers run on the wx loop.
    m_target = m_poster.Register(*this);
    m_control = std::make_unique<ComtrellControl>();
    m_control->SetPoster(&m_poster, m_target);
    m_control->SetMessagePump(&m_pump);
    m_control->SetConnectionChooser([this] {
        return ConnectionChooser(m_frame).Choose(MotionpanelConnections().DefaultConnectionName());
    });
    m_datavell = std::make_unique<DatavellControl>();
    m_core = std::make_unique<ModuleLoaderCore>(*m_control, *m_control, *m_datavell,
                                                m_promptOverride ? *m_promptOverride : m_prompt, m_pump, *m_frame);
    if (m_timingsOverride) m_core->SetTimings(*m_timingsOverride);
    m_control->SetEventSink(m_core.get());
    m_frame->SetCore(m_core.get());
    m_frame->onClosed = [this](int status) {
        m_closed = true;
        m_exitStatus = status;
    };

    std::vector<std::string> arguments;
    // These are wx's arguments, each taken as UTF-8 text; the program's name at index 0 is left
    // out.
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i].utf8_str());
    auto tokens = moduleloader::TokenizeCommandLine(moduleloader::JoinArguments(arguments));
    m_frame->Show();
    m_core->ResetModuleDisplay();
    // Once the window shows: an update that /Silent starts runs inside the loop.
    CallAfter([this, tokens] {
        try {
            // A /Silent update runs in here: a close meanwhile waits for its end.
            m_frame->RunCore([this, &tokens] { m_core->Form_Load(tokens); });
        } catch (const std::exception&) {
            platform::ReportUnhandledFailure(ModuleLoaderCore::kProgramName);
        }
        // This is set also after a failure, so Loaded tells that the command line was handled
        // either way.
        m_loaded = true;
    });
    return true;
}

int CModuleLoaderApp::OnRun() {
    wxApp::OnRun();
    return m_exitStatus;
}

int CModuleLoaderApp::OnExit() {
    // The connection ends and the core is unhooked as the sink before it is destroyed, so no event
    // reaches a deleted core. The core goes before the controls it holds references to.
    m_closeAfterDialogs.reset();
    if (m_control) {
        m_control->Disconnect();
        m_control->SetEventSink(nullptr);
    }
    if (m_target != platform::kNoPostTarget) m_poster.Unregister(m_target);
    m_target = platform::kNoPostTarget;
    m_core.reset();
    m_control.reset();
    m_datavell.reset();
    return 0;
}

void CModuleLoaderApp::OnPostedMessage(const platform::PostedMessage& message) {
    if (message.message == ComtrellControl::kEventMessage && m_control) m_control->DeliverEvents();
}

bool CModuleLoaderApp::OnExceptionInMainLoop() {
    platform::ReportUnhandledFailure(ModuleLoaderCore::kProgramName);
    // Returning true keeps the main loop running after the failure is reported.
    return true;
}

void CModuleLoaderApp::OnUnhandledException() { platform::ReportUnhandledFailure(ModuleLoaderCore::kProgramName); }
