/*
 * Runs the whole program as one straight sequence inside OnRun. LoginStart settles the settings, a
 * modal log-on dialog names the user, and then the main dialog is built from those values and
 * shown modally until it ends. Cancelling either of the first two steps ends the program with 0.
 */
#include "CSerialmarkApp.h"

#include "CLoginDlg.h"
#include "CSerialmarkDlg.h"
#include "LoginStart.h"
#include "ProgramSettings.h"
#include "WxLoginChoices.h"

#include <CVersionInfo.h>
#include <UnhandledFailure.h>
#include <WxCloseAfterDialogs.h>
#include <WxMessagePump.h>
#include <WxPrompt.h>

wxIMPLEMENT_APP_NO_MAIN(serialmark::CSerialmarkApp);

namespace serialmark {

namespace {

std::string ProgramVersion()
{
    const CVersionInfo version(CVersionInfo::ThisModule());
    return version.fileVersion.empty() ? "1.0" : version.fileVersion;
}

}  // namespace

int CSerialmarkApp::OnRun()
{
    platform::WxPrompt prompt;
    const PasswordHasher hasher;
    WxLoginChoices choices(nullptr);
    const auto settings = LoginStart(prompt, choices, hasher);
    if (!settings) {
        return 0;
    }
    LoginFields user;
    {
        // The login dialog lives in its own scope, so it is destroyed before the main dialog is
        // built; only its fields outlive it.
        CLoginDlg login(nullptr, CLoginDlg::Mode::LogOn, settings->dataDir, prompt, hasher);
        if (login.ShowModal() != wxID_OK) {
            return 0;
        }
        user = login.Fields();
    }
    const auto stored = LoadProgramSettings(prompt);
    // A failed settings load does not stop the start; it leaves the local log file empty.
    StationSetup setup{settings->dataDir, settings->stationId, user.userId, settings->captureFile,
                       settings->logPreviews, stored ? stored->localLogFile : std::string()};
    platform::WxMessagePump pump;
    CSerialmarkDlg::Services services;
    services.prompt = &prompt;
    services.hasher = &hasher;
    services.link.pump = &pump;
    services.version = ProgramVersion();
    CSerialmarkDlg dialog(nullptr, setup, user.super, services);
    // From here on, prompts are parented on the main dialog.
    prompt.SetParent(&dialog);
    if (!dialog.Start()) {
        return 1;
    }
    // A close asked for while one of the main dialog's boxes is up reaches the dialog once the box is answered.
    platform::WxCloseAfterDialogs closeAfterDialogs(dialog);
    dialog.ShowModal();
    return 0;
}

bool CSerialmarkApp::OnExceptionInMainLoop()
{
    platform::ReportUnhandledFailure("Serialmark");
    return true;
}

void CSerialmarkApp::OnUnhandledException()
{
    platform::ReportUnhandledFailure("Serialmark");
}

}  // namespace serialmark
