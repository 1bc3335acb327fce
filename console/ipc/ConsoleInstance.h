#pragma once
// The running console's side of the common message, and the second start's side. The running console
// owns one ConsoleInstance: it listens on the console's local socket and answers identification,
// close, command-line hand-over, version query and the lending commands. A second start calls
// FindRunningInstance and TransferToRunningInstance before it builds anything.
//
// Wiring in the application: one PassthroughBuffers goes into every controller's NControllerServices
// as its passthrough sink; a RawPortLender and a LendingInterface over the directory, the buffers and
// the raw port; then a ConsoleInstance with the application, a dispatcher that posts to the event loop,
// and the lending interface, started once the main window exists. The prompt of a second start must
// offer Abort, Retry and Ignore (style 0x2; answers 3, 4, 5).

#include "CommonMessage.h"
#include "IConsoleInstance.h"
#include "LocalMessage.h"
#include "LocalSocketServer.h"

#include "IPrompt.h"
#include "SingleInstanceLock.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ZEL {

class LendingInterface;

class ConsoleInstance {
public:
    using Dispatcher = platform::LocalSocketServer::Dispatcher;

    static constexpr std::chrono::milliseconds kSendTimeout{5000};
    static constexpr std::size_t kMaxVersionText = 256;

    // dispatcher: how a request reaches the user-interface thread (the GUI posts it to its event loop);
    // none runs it on the socket's own thread. lending may be null (lending commands then answer 0).
    ConsoleInstance(IConsoleInstance& application, Dispatcher dispatcher, LendingInterface* lending);
    ~ConsoleInstance();

    // Starts answering; false when the local socket cannot be had (LastError tells why).
    bool Start();
    void Stop();
    std::string LastError() const;

    // The answer to one common message: exposed for the fuzz run and for tests that need no socket.
    platform::LocalReply OnCommonMessage(const platform::LocalRequest& request);

    // Second start: the first instance of this user that answers the identification request.
    static std::optional<std::filesystem::path> FindRunningInstance(std::chrono::milliseconds timeout = kSendTimeout);
    // Hands the arguments over; true when the running console took them.
    static bool SendCommandLine(const std::filesystem::path& instance, const std::vector<std::string>& arguments,
                                int showCommand, std::chrono::milliseconds timeout = kSendTimeout);
    // How long a start waits for another one that holds the instance lock to answer, on an idle machine; a
    // busy one starts programs more slowly, so the wait grows with the load per core.
    static constexpr std::chrono::milliseconds kStartWait{20000};

    // The whole hand-over of a second start: true when this instance must end. Of several starts at the
    // same moment, the one that takes the instance lock becomes the console (false, the lock kept); the
    // others wait for it to answer and hand over. Asks the user (Abort, Retry, Ignore) through the prompt
    // when the running console does not take the command line or never answers.
    static bool TransferToRunningInstance(const std::vector<std::string>& arguments, int showCommand,
                                          platform::IPrompt& prompt, platform::SingleInstanceLock& lock,
                                          std::chrono::milliseconds startWait = kStartWait);

private:
    enum class Finding { BecomeConsole, Found, NoAnswer };
    static Finding FindOrClaim(platform::SingleInstanceLock& lock, std::chrono::milliseconds startWait,
                               std::filesystem::path& instance);

    platform::LocalReply Identify() const;
    platform::LocalReply HandOver(const platform::LocalRequest& request);
    platform::LocalReply Version();
    platform::LocalReply Lend(const platform::LocalRequest& request);

    IConsoleInstance& m_application;
    Dispatcher m_dispatcher;
    LendingInterface* m_lending;
    std::unique_ptr<platform::LocalSocketServer> m_server;
    // Posted work checks this before it runs: the instance may be gone by then.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace ZEL
