/*
 * Carries a job from a second start to the running instance. The starter writes the absolute path
 * into the profile's IPCOpen value, then sends the open message to each endpoint found, under one
 * deadline shared by all of them. The running instance's server reads IPCOpen when the message
 * arrives and opens it through a callback, so the write must come before any send. Each reply adds
 * to the handled or opened counts or gives a reason, which HandOverCommandLine turns into an exit
 * code and error lines.
 */
#include "OpenHandOver.h"

#include "CPathScopeCommandLineInfo.h"
#include "LocalSocketClient.h"
#include "PathScopeProfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>

std::string AbsoluteJobPath(const std::string& fileName)
{
    if (fileName.empty())
        return {};
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(fileName, error);
    // When the path cannot be made absolute, the name is kept as given.
    return error ? fileName : absolute.lexically_normal().string();
}

std::optional<std::string> JobOpenError(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    // errno is read right after the failed fopen, before any other call can change it.
    if (file == nullptr)
        return std::string(std::strerror(errno));
    std::fclose(file);
    return std::nullopt;
}

namespace {

constexpr std::int64_t kOpened = 0;
constexpr std::int64_t kRefused = 1;  // the reply's payload says why

}  // namespace

// Why an instance that did not run the message, or did not answer, has not taken the job.
std::string UnhandledReason(const std::optional<platform::LocalReply>& reply, std::chrono::milliseconds timeout)
{
    // Whole seconds are shown as seconds (15000 gives "15 seconds"), anything else in ms (1500
    // gives "1500 ms").
    const std::string wait = timeout.count() % 1000 == 0 ? std::to_string(timeout.count() / 1000) + " seconds"
                                                         : std::to_string(timeout.count()) + " ms";
    if (!reply)
        return "the running PathScope did not answer within " + wait + "; the job may not have been opened";
    if (reply->status == platform::LocalReplyStatus::Busy)
        return "the running PathScope did not take the job in time (a box of its own may be waiting for an "
               "answer); the job was not opened";
    return "the running PathScope could not read the request; the job was not opened";
}

HandOverOutcome HandOverJob(CAppProfile& profile, const std::string& fileName, std::chrono::milliseconds replyTimeout)
{
    // One limit for the whole hand-over, however many instances answer and however slowly.
    const auto deadline = std::chrono::steady_clock::now() + replyTimeout;
    profile.WriteProfileString("", "IPCOpen", AbsoluteJobPath(fileName));
    HandOverOutcome outcome;
    for (const std::filesystem::path& endpoint : platform::LocalSocketClient::FindEndpoints(kOpenMessageName)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Once the deadline has passed, a later endpoint is not sent to and is reported as not
        // having answered.
        const auto reply = left.count() > 0
                               ? platform::LocalSocketClient::Send(endpoint, {kOpenMessageName, 0, 0, {}}, left)
                               : std::nullopt;
        if (!reply || reply->status != platform::LocalReplyStatus::Handled) {
            // The reason quotes the whole limit, not the time that was left for this endpoint.
            outcome.reasons.push_back(UnhandledReason(reply, replyTimeout));
            continue;
        }
        ++outcome.handled;
        // Of the handled replies, kOpened counts as opened; any other result is a refusal whose
        // payload bytes are the instance's own reason text.
        if (reply->result == kOpened)
            ++outcome.opened;
        else
            outcome.reasons.emplace_back(reply->payload.begin(), reply->payload.end());
    }
    return outcome;
}

int HandOverToRunningInstances(CAppProfile& profile, const std::string& fileName,
                               std::chrono::milliseconds replyTimeout, std::vector<std::string>* refusals)
{
    HandOverOutcome outcome = HandOverJob(profile, fileName, replyTimeout);
    if (refusals)
        refusals->insert(refusals->end(), outcome.reasons.begin(), outcome.reasons.end());
    // Counts instances that ran the message, whether or not they opened the job.
    return outcome.handled;
}

int HandOverCommandLine(const std::vector<std::string>& arguments, std::ostream& errors,
                        std::chrono::milliseconds replyTimeout)
{
    CPathScopeCommandLineInfo commandLine;
    commandLine.Parse(arguments);
    CAppProfile profile = pathscope_profile::MakeProfile();
    HandOverOutcome outcome = HandOverJob(profile, commandLine.fileName, replyTimeout);
    // One instance runs per user: the job is taken by it or by none.
    if (outcome.opened > 0)
        return 0;
    // Every endpoint reached adds either an opening or a reason, so no reasons here means no
    // endpoint was found.
    if (outcome.reasons.empty())
        outcome.reasons.push_back("PathScope is running, but no window of it could be reached; the job was not "
                                  "opened");
    const std::string job = commandLine.fileName.empty() ? std::string() : commandLine.fileName + ": ";
    for (const std::string& reason : outcome.reasons)
        errors << "PathScope: " << job << reason << '\n';
    return 1;
}

// m_server is declared after m_profile and m_openFile, so both exist by the time it is built and
// Handle can run.
COpenRequestServer::COpenRequestServer(const CAppProfile& profile, OpenFile openFile,
                                       platform::LocalSocketServer::Dispatcher dispatch,
                                       platform::LocalSocketServer::Limits limits)
    : m_profile(profile),
      m_openFile(std::move(openFile)),
      m_server(kOpenMessageName, [this](const platform::LocalRequest& request) { return Handle(request); },
               std::move(dispatch), limits)
{
}

platform::LocalReply COpenRequestServer::Handle(const platform::LocalRequest&)
{
    const std::string path = m_profile.GetProfileString("", "IPCOpen");
    // With IPCOpen empty, nothing is opened and the reply still reports kOpened, so a start
    // without a job counts as taken.
    const std::string refusal = path.empty() ? std::string() : m_openFile(path);
    if (refusal.empty())
        return platform::LocalReply::Answer(kOpened);
    return platform::LocalReply::Answer(kRefused, platform::LocalBytes(refusal.begin(), refusal.end()));
}
