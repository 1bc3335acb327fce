#include "CPathScopeApp.h"

#include "CFileAssociationNoticeDlg.h"
#include "CMotionDataWindow.h"
#include "CPathScopeAboutDlg.h"
#include "CSourceView.h"
#include "ExtensionLists.h"
#include "FrameCommandIds.h"
#include "ModulePaths.h"
#include "OpenJobFilter.h"
#include "PathScopeProfile.h"

#include <WxOpeningSize.h>

#include <filesystem>

wxIMPLEMENT_APP_NO_MAIN(CPathScopeApp);

CPathScopeApp::CPathScopeApp()
{
    SetAppName("PathScope");
}

CPathScopeApp::~CPathScopeApp() = default;

CMainFrameServices CPathScopeApp::FrameServices()
{
    CMainFrameServices services{m_state, *m_profile, Prompt(), nullptr, {}, {}, {}, {}, {}, {}, {}};
    services.addRecentFile = [this](const std::string& path) {
        if (m_recentFiles)
            m_recentFiles->Add(path);
    };
    services.programSettings = [this](wxWindow& parent) { return RunProgramSettings(parent); };
    services.closeDecided = [this] { ReleaseHeldOpenRequests(); };
    services.createMotionData = [this](wxWindow& renderView) -> std::unique_ptr<IMotionDataWindow> {
        return std::make_unique<CMotionDataWindow>(renderView, Prompt());
    };
    if (m_adjustServices)
        m_adjustServices(services);
    if (services.fileDialogs)
        m_fileDialogs = services.fileDialogs;
    return services;
}

bool CPathScopeApp::OnInit()
{
    // The one-instance lock and the hand-over of a second start come before this (main).
    m_profile = std::make_unique<CAppProfile>(pathscope_profile::MakeProfile());
    CheckFileAssociations();

    // Before the first job, Open Job File starts in the project's job folder.
    const std::string projectFile = pathscope_profile::ReadSettings(*m_profile).projectFile;
    m_state.jobPath = pathscope_profile::StartJobPath(projectFile);

    m_frame = new CMainFrame(FrameServices());
    m_prompt.SetParent(m_frame);
    SetTopWindow(m_frame);
    m_closeAfterDialogs = std::make_unique<platform::WxCloseAfterDialogs>(*m_frame);
    m_recentFiles = std::make_unique<CRecentFileMenu>(*m_profile, *this, *m_frame->FileMenu(),
                                                      [this](const std::string& path) { return OpenDocumentFile(path); });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OpenJobFile(); }, wxID_OPEN);
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { ShowAbout(); }, wxID_ABOUT);
    // Laid out at its own size from the first show: under a window manager wx would first lay it out at a
    // stand-in size of a few pixels, below the menu bar's and the status bar's panes' minimum.
    platform::GiveOpeningSize(*m_frame);
    m_frame->Show();
    StartOpenRequests();
    if (projectFile.empty())
        m_frame->RunCommand(pathscope_ids::kOpenProject);

    m_state.programFolder = std::filesystem::path(HostProgramFilePath()).parent_path().string() + "/";
    std::vector<std::string> arguments;
    if (m_arguments) {
        arguments = *m_arguments;
    } else {
        for (int i = 1; i < argc; ++i)
            arguments.push_back(argv[i].utf8_string());
    }
    CPathScopeCommandLineInfo commandLine;
    commandLine.Parse(arguments);
    m_state.editAllowed = commandLine.switches.editAllowed;
    m_state.fiducialMode = commandLine.switches.fiducialMode;
    m_state.translationMode = commandLine.switches.translationMode;
    m_state.originShiftMode = commandLine.switches.originShiftMode;
    m_state.editAllowed =
        m_state.editAllowed || m_profile->GetProfileInt(pathscope_profile::kSettings, "AllowEdit", 0) != 0;
    m_frame->SourceView().ApplyFormatting();
    if (commandLine.shellCommand == CPathScopeCommandLineInfo::ShellCommand::fileOpen)
        return OpenDocumentFile(commandLine.fileName);
    return true;
}

void CPathScopeApp::CheckFileAssociations()
{
    const std::string program = m_associatedProgram.empty() ? HostProgramFilePath() : m_associatedProgram;
    CFileAssociations associations(program, CFileAssociations::Folders::FromEnvironment());
    CheckAssociations(*m_profile, associations, [this] {
        return m_askNotice ? m_askNotice() : CFileAssociationNoticeDlg::Ask(nullptr);
    });
}

void CPathScopeApp::StartOpenRequests()
{
    m_openRequests = std::make_unique<COpenRequestServer>(
        *m_profile, [this](const std::string& path) { return OpenHandedOver(path); },
        [this](std::function<void()> call) {
            CallAfter([this, call = std::move(call)] {
                // A second start that comes while the window asks whether to close waits for the answer: its job
                // opens if the window stays, and is refused if it goes. It waits unanswered meanwhile, as long
                // as the server lets a call wait to start.
                if (m_frame && m_frame->AskingToClose())
                    m_heldOpenRequests.push_back(call);
                else
                    call();
            });
        });
    // Without its socket this instance still works; it only cannot take over a second start's job.
    if (!m_openRequests->Start())
        wxLogDebug("Second starts are not handed over: %s", m_openRequests->LastError());
}

int CPathScopeApp::OnExit()
{
    m_closeAfterDialogs.reset();
    m_heldOpenRequests.clear();
    m_openRequests.reset();
    m_recentFiles.reset();
    m_prompt.SetParent(nullptr);
    return wxApp::OnExit();
}

bool CPathScopeApp::OpenDocumentFile(const std::string& path)
{
    return m_frame != nullptr && m_frame->OpenDocumentFile(path);
}

void CPathScopeApp::ReleaseHeldOpenRequests()
{
    std::vector<std::function<void()>> held;
    held.swap(m_heldOpenRequests);
    for (std::function<void()>& call : held)
        CallAfter(std::move(call));
}

std::string CPathScopeApp::OpenHandedOver(const std::string& path)
{
    // The window is going: no job opens in it, and no box is shown without it.
    if (!m_frame || m_frame->Closing() || m_frame->IsBeingDeleted())
        return kClosingMessage;
    if (m_state.rendering.load()) {
        // The second start hears it at once and ends with it; the window says it too, once the answer has gone.
        CallAfter([this] { Prompt().MessageBox(kStillReadingMessage, "PathScope", platform::MB_OK); });
        return kStillReadingMessage;
    }
    // The second start waits for this answer, and nothing here may wait for the user: what the open would say
    // or ask comes after the answer, in the window.
    if (const std::optional<std::string> error = JobOpenError(path)) {
        CallAfter([this, shown = "Cannot open " + path + ": " + *error] {
            Prompt().MessageBox(shown, "PathScope", platform::MB_OK | platform::MB_ICONWARNING);
        });
        return "the running PathScope cannot open the job (" + *error + ")";
    }
    // A box waits for the user's answer ("Save Changes?", a file dialog), and what follows it may open, save or
    // read over a job opened now: the handed-over job opens once the box is closed.
    if (m_modalDialogs.AnyRunning()) {
        m_modalDialogs.WhenNoneRun([this, path] { OpenDocumentFile(path); });
        return {};
    }
    // The job is taken; the user is asked after ("Save Changes?", the fiducial file), and decides in the window.
    if (m_frame->OpenAsksFirst()) {
        CallAfter([this, path] { OpenDocumentFile(path); });
        return {};
    }
    return OpenDocumentFile(path) ? std::string() : "the running PathScope did not open the job";
}

void CPathScopeApp::OpenJobFile()
{
    const JobExtensionLists lists = JobExtensionLists::Read(*m_profile);
    FileDialogRequest request;
    request.title = "Open Job File";
    request.filter = BuildOpenFilter(lists);
    request.filterIndex = OpenFilterEntry(lists, m_state.jobExtension);
    request.defaultExtension = m_state.jobExtension;
    request.initialPath = m_state.jobPath;
    if (const std::optional<std::string> path = m_fileDialogs->Choose(m_frame, request))
        OpenDocumentFile(*path);
}

void CPathScopeApp::ShowAbout()
{
    CPathScopeAboutDlg dialog(m_frame, PathScopeAboutInfo::Read(*m_profile));
    dialog.ShowModal();
}

bool CPathScopeApp::RunProgramSettings(wxWindow& parent)
{
    ProgramSettingsServices services{Prompt(), m_folderDialog};
    if (m_adjustProgramSettings)
        m_adjustProgramSettings(services);
    bool editAllowed = m_state.editAllowed;
    const bool ok = ::RunProgramSettings(&parent, *m_profile, editAllowed, services);
    m_state.editAllowed = editAllowed;
    return ok;
}
