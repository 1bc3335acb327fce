#pragma once
// The receiving side of a registered message: a listening socket of this program instance in the
// per-user folder, served by a thread of its own. Each connection is checked (the peer must be this
// user, by SO_PEERCRED), its request read under a time-out and a size cap, handed to the handler and
// answered. A request that cannot be decoded is answered Rejected without reaching the handler.
//
// The handler runs on the server thread unless a dispatcher is given: then the server hands the call to
// the dispatcher (the GUI posts it to its user-interface thread) and waits for it at most the handler
// time limit. A call that has not started by then is dropped and answered Busy, so the sender's failure
// means nothing happened; a call already running is waited for. A request whose sender has hung up by
// the time its call starts is not run either.

#include "LocalMessage.h"
#include "UniqueFd.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class LocalSocketServer {
public:
    using Handler = std::function<LocalReply(const LocalRequest&)>;
    using Dispatcher = std::function<void(std::function<void()>)>;

    struct Limits {
        std::chrono::milliseconds requestRead{2000};    // from accepting to the whole request
        std::chrono::milliseconds handler{10000};       // for a dispatched call to start
        std::chrono::milliseconds replyWrite{2000};
    };

    LocalSocketServer(std::string messageName, Handler handler, Dispatcher dispatcher = nullptr);
    LocalSocketServer(std::string messageName, Handler handler, Dispatcher dispatcher, Limits limits);
    // Stops the thread and removes the socket.
    ~LocalSocketServer();
    LocalSocketServer(const LocalSocketServer&) = delete;
    LocalSocketServer& operator=(const LocalSocketServer&) = delete;

    // Binds the socket and starts serving; false with LastError() when the folder or socket cannot be had.
    bool Start();
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    const std::filesystem::path& EndpointPath() const { return m_path; }
    const std::string& LastError() const { return m_lastError; }

    // Connections turned away because the peer was another user.
    unsigned RefusedPeerCount() const { return m_refusedPeers.load(); }

private:
    struct PendingCall;

    bool Fail(const std::string& what);
    void Serve();
    void ServeConnection(UniqueFd connection);
    LocalReply Run(const LocalRequest& request, int connection);
    LocalReply RunDispatched(const LocalRequest& request, int connection);
    void AbandonPendingCall();

    std::string m_messageName;
    Handler m_handler;
    Dispatcher m_dispatcher;
    Limits m_limits;
    std::filesystem::path m_path;
    UniqueFd m_listener;
    UniqueFd m_wakeRead;
    UniqueFd m_wakeWrite;
    std::atomic<bool> m_stopping{false};
    std::mutex m_pendingLock;
    std::shared_ptr<PendingCall> m_pending;   // the last dispatched call
    std::atomic<unsigned> m_refusedPeers{0};
    std::string m_lastError;
    std::thread m_thread;
};

}  // namespace platform
