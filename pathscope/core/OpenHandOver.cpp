#include "OpenHandOver.h"

#include "CPathScopeCommandLineInfo.h"
#include "LocalSocketClient.h"
#include "PathScopeProfile.h"

#include <filesystem>

std::string AbsoluteJobPath(const std::string& fileName)
{
    if (fileName.empty())
        return {};
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(fileName, error);
    return error ? fileName : absolute.lexically_normal().string();
}

int HandOverToRunningInstances(CAppProfile& profile, const std::string& fileName,
                               std::chrono::milliseconds replyTimeout)
{
    profile.WriteProfileString("", "IPCOpen", AbsoluteJobPath(fileName));
    int handled = 0;
    for (const std::filesystem::path& endpoint : platform::LocalSocketClient::FindEndpoints(kOpenMessageName)) {
        const auto reply = platform::LocalSocketClient::Send(endpoint, {kOpenMessageName, 0, 0, {}}, replyTimeout);
        if (reply && reply->status == platform::LocalReplyStatus::Handled)
            ++handled;
    }
    return handled;
}

int HandOverCommandLine(const std::vector<std::string>& arguments)
{
    CPathScopeCommandLineInfo commandLine;
    commandLine.Parse(arguments);
    CAppProfile profile = pathscope_profile::MakeProfile();
    HandOverToRunningInstances(profile, commandLine.fileName);
    return 0;
}

COpenRequestServer::COpenRequestServer(const CAppProfile& profile, OpenFile openFile,
                                       platform::LocalSocketServer::Dispatcher dispatch)
    : m_profile(profile),
      m_openFile(std::move(openFile)),
      m_server(kOpenMessageName, [this](const platform::LocalRequest& request) { return Handle(request); },
               std::move(dispatch))
{
}

platform::LocalReply COpenRequestServer::Handle(const platform::LocalRequest&)
{
    const std::string path = m_profile.GetProfileString("", "IPCOpen");
    if (!path.empty())
        m_openFile(path);
    return platform::LocalReply::Answer(0);
}
