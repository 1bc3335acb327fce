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
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kSingleInstanceName = "PathScope2";
inline constexpr const char* kOpenMessageName = "WM_PATHSCOPE2_OPEN";

// The path made absolute against the working folder; empty stays empty.
std::string AbsoluteJobPath(const std::string& fileName);

// Why the job file cannot be opened for reading (the system's words), nothing when it can.
std::optional<std::string> JobOpenError(const std::string& path);

// Said when the running instance's window is closing as the job is handed over.
inline constexpr const char* kClosingMessage = "the running PathScope is closing; the job was not opened";

// What came of a hand-over.
struct HandOverOutcome {
    int handled = 0;  // instances that ran the message
    int opened = 0;   // of those, the ones that took the job
    // Why each instance that did not take the job did not: its own reason when it refused, else what became of
    // the message (not run in time, not understood, no answer).
    std::vector<std::string> reasons;
};

// The second instance's part: writes IPCOpen and sends the message to every live instance, waiting for each
// reply (or its time limit).
HandOverOutcome HandOverJob(CAppProfile& profile, const std::string& fileName,
                            std::chrono::milliseconds replyTimeout = std::chrono::seconds(15));
// The same; the number of instances that handled it, and the reasons of those that did not take the job added to
// `refusals`.
int HandOverToRunningInstances(CAppProfile& profile, const std::string& fileName,
                               std::chrono::milliseconds replyTimeout = std::chrono::seconds(15),
                               std::vector<std::string>* refusals = nullptr);

// The whole run of a second start: the job file its command line names (or none) handed over. The exit code: 0
// when a running instance took it, else 1, with the reason in `errors` (refused, not taken in time, no answer,
// no running instance reached).
int HandOverCommandLine(const std::vector<std::string>& arguments, std::ostream& errors,
                        std::chrono::milliseconds replyTimeout = std::chrono::seconds(15));

// The running instance's part: answers the message by opening IPCOpen when it is not empty. The value is not
// cleared, as other readers of the profile expect it to stay.
class COpenRequestServer {
public:
    // Opens the job; why it was refused, empty when it was not.
    using OpenFile = std::function<std::string(const std::string& path)>;

    // `dispatch` runs the open on the user-interface thread; `limits` bound the socket's waits.
    COpenRequestServer(const CAppProfile& profile, OpenFile openFile,
                       platform::LocalSocketServer::Dispatcher dispatch,
                       platform::LocalSocketServer::Limits limits = {});
    bool Start() { return m_server.Start(); }
    const std::string& LastError() const { return m_server.LastError(); }

private:
    platform::LocalReply Handle(const platform::LocalRequest& request);

    const CAppProfile& m_profile;
    OpenFile m_openFile;
    platform::LocalSocketServer m_server;
};
