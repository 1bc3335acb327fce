#include "CPathScopeApp.h"

#include "CSourceView.h"
#include "FrameCommandIds.h"
#include "ModulePaths.h"
#include "PathScopeProfile.h"

#include <filesystem>

wxIMPLEMENT_APP_NO_MAIN(CPathScopeApp);

CPathScopeApp::CPathScopeApp()
{
    SetAppName("PathScope");
}

CPathScopeApp::~CPathScopeApp() = default;

CMainFrameServices CPathScopeApp::FrameServices()
{
    CMainFrameServices services{m_state, *m_profile, Prompt(), nullptr, {}, {}, {}, {}, {}};
    if (m_adjustServices)
        m_adjustServices(services);
    return services;
}

bool CPathScopeApp::OnInit()
{
    m_profile = std::make_unique<CAppProfile>(pathscope_profile::MakeProfile());
    // Before the first job, Open Job File starts in the project's job folder.
    const std::string projectFile = pathscope_profile::ReadSettings(*m_profile).projectFile;
    m_state.jobPath = pathscope_profile::StartJobPath(projectFile);

    m_frame = new CMainFrame(FrameServices());
    m_prompt.SetParent(m_frame);
    SetTopWindow(m_frame);
    m_frame->Show();
    if (projectFile.empty())
        m_frame->RunCommand(pathscope_ids::kOpenProject);

    m_state.programFolder = std::filesystem::path(HostProgramFilePath()).parent_path().string() + "/";
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i].utf8_string());
    CPathScopeCommandLineInfo commandLine;
    commandLine.Parse(arguments);
    m_state.editAllowed = commandLine.switches.editAllowed ||
                          m_profile->GetProfileInt(pathscope_profile::kSettings, "AllowEdit", 0) != 0;
    m_state.fiducialMode = commandLine.switches.fiducialMode;
    m_state.translationMode = commandLine.switches.translationMode;
    m_state.originShiftMode = commandLine.switches.originShiftMode;
    m_frame->SourceView().ApplyFormatting();
    if (commandLine.shellCommand == CPathScopeCommandLineInfo::ShellCommand::fileOpen)
        return OpenDocumentFile(commandLine.fileName);
    return true;
}

int CPathScopeApp::OnExit()
{
    m_prompt.SetParent(nullptr);
    return wxApp::OnExit();
}

bool CPathScopeApp::OpenDocumentFile(const std::string& path)
{
    return m_frame != nullptr && m_frame->OpenDocumentFile(path);
}
