#pragma once
// One preview per user: a second start hands its job file to the running instance and ends. The file travels in
// the profile's root value IPCOpen, written as an absolute path since the running instance has its own working
// folder; the message "WM_PATHSCOPE2_OPEN" tells every running instance to read it.

#include "CAppProfile.h"
#include "LocalSocketServer.h"

#include <chrono>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

inline constexpr const char* kSingleInstanceName = "PathScope2";
inline constexpr const char* kOpenMessageName = "WM_PATHSCOPE2_OPEN";

// The path made absolute against the working folder; empty stays empty.
std::string AbsoluteJobPath(const std::string& fileName);

// The second instance's part: writes IPCOpen and sends the message to every live instance, waiting for each
// reply (or its time limit). The number of instances that handled it; the reasons of those that refused the job
// are added to `refusals`.
int HandOverToRunningInstances(CAppProfile& profile, const std::string& fileName,
                               std::chrono::milliseconds replyTimeout = std::chrono::seconds(15),
                               std::vector<std::string>* refusals = nullptr);

// The whole run of a second start: the job file its command line names (or none) handed over. The exit code: 0,
// or 1 when a running instance refused the job, whose reason goes to `errors`.
int HandOverCommandLine(const std::vector<std::string>& arguments, std::ostream& errors);

// The running instance's part: answers the message by opening IPCOpen when it is not empty. The value is not
// cleared, as other readers of the profile expect it to stay.
class COpenRequestServer {
public:
    // Opens the job; why it was refused, empty when it was not.
    using OpenFile = std::function<std::string(const std::string& path)>;

    // `dispatch` runs the open on the user-interface thread.
    COpenRequestServer(const CAppProfile& profile, OpenFile openFile,
                       platform::LocalSocketServer::Dispatcher dispatch);
    bool Start() { return m_server.Start(); }
    const std::string& LastError() const { return m_server.LastError(); }

private:
    platform::LocalReply Handle(const platform::LocalRequest& request);

    const CAppProfile& m_profile;
    OpenFile m_openFile;
    platform::LocalSocketServer m_server;
};
