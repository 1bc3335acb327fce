#include "OpenHandOver.h"

#include "CPathScopeCommandLineInfo.h"
#include "LocalSocketClient.h"
#include "PathScopeProfile.h"

#include <filesystem>
#include <ostream>

std::string AbsoluteJobPath(const std::string& fileName)
{
    if (fileName.empty())
        return {};
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(fileName, error);
    return error ? fileName : absolute.lexically_normal().string();
}

namespace {

constexpr std::int64_t kOpened = 0;
constexpr std::int64_t kRefused = 1;  // the reply's payload says why

}  // namespace

int HandOverToRunningInstances(CAppProfile& profile, const std::string& fileName,
                               std::chrono::milliseconds replyTimeout, std::vector<std::string>* refusals)
{
    profile.WriteProfileString("", "IPCOpen", AbsoluteJobPath(fileName));
    int handled = 0;
    for (const std::filesystem::path& endpoint : platform::LocalSocketClient::FindEndpoints(kOpenMessageName)) {
        const auto reply = platform::LocalSocketClient::Send(endpoint, {kOpenMessageName, 0, 0, {}}, replyTimeout);
        if (!reply || reply->status != platform::LocalReplyStatus::Handled)
            continue;
        ++handled;
        if (reply->result == kRefused && refusals)
            refusals->emplace_back(reply->payload.begin(), reply->payload.end());
    }
    return handled;
}

int HandOverCommandLine(const std::vector<std::string>& arguments, std::ostream& errors)
{
    CPathScopeCommandLineInfo commandLine;
    commandLine.Parse(arguments);
    CAppProfile profile = pathscope_profile::MakeProfile();
    std::vector<std::string> refusals;
    HandOverToRunningInstances(profile, commandLine.fileName, std::chrono::seconds(15), &refusals);
    for (const std::string& reason : refusals)
        errors << "PathScope: " << commandLine.fileName << ": " << reason << '\n';
    return refusals.empty() ? 0 : 1;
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
    const std::string refusal = path.empty() ? std::string() : m_openFile(path);
    if (refusal.empty())
        return platform::LocalReply::Answer(kOpened);
    return platform::LocalReply::Answer(kRefused, platform::LocalBytes(refusal.begin(), refusal.end()));
}
