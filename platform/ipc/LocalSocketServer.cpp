#include "LocalSocketServer.h"

#include "LocalFrameStream.h"
#include "LocalMessageCodec.h"
#include "LocalSocketFolder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace platform {

// A call handed to the dispatcher. Whoever moves it out of Waiting decides: the dispatched task runs
// the handler, or the server gives up on it; so a request answered Busy is never run late.
struct LocalSocketServer::PendingCall {
    enum class State { Waiting, Running, Done, Abandoned };

    std::mutex lock;
    std::condition_variable changed;
    State state = State::Waiting;
    LocalReply reply;
};

LocalSocketServer::LocalSocketServer(std::string messageName, Handler handler, Dispatcher dispatcher)
    : LocalSocketServer(std::move(messageName), std::move(handler), std::move(dispatcher), Limits())
{
}

LocalSocketServer::LocalSocketServer(std::string messageName, Handler handler, Dispatcher dispatcher, Limits limits)
    : m_messageName(std::move(messageName)),
      m_handler(std::move(handler)),
      m_dispatcher(std::move(dispatcher)),
      m_limits(limits)
{
}

LocalSocketServer::~LocalSocketServer()
{
    Stop();
}

bool LocalSocketServer::Fail(const std::string& what)
{
    m_lastError = what + ": " + std::strerror(errno);
    m_listener.Reset();
    return false;
}

bool LocalSocketServer::Start()
{
    if (IsRunning())
        return true;
    auto folder = LocalSocketFolder::Open(&m_lastError);
    if (!folder)
        return false;
    static std::atomic<unsigned> serverCount{0};
    m_path = LocalSocketFolder::EndpointPath(*folder, m_messageName, static_cast<long>(getpid()), ++serverCount);

    // The socket is bound and listening under a name no client looks for, then renamed into place: a client
    // that met it between bind and listen would take it for a stale socket and remove it.
    std::filesystem::path staging = m_path;
    staging.replace_extension(".binding");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (staging.native().size() >= sizeof address.sun_path || m_path.native().size() >= sizeof address.sun_path) {
        m_lastError = m_path.string() + ": path too long for a socket";
        return false;
    }
    std::memcpy(address.sun_path, staging.c_str(), staging.native().size() + 1);

    // A socket of an earlier process that had this process id is stale; anything else there is left alone.
    for (const auto& path : {staging, m_path}) {
        if (LocalSocketFolder::IsOwnEntry(path, S_IFSOCK))
            unlink(path.c_str());
    }
    m_listener.Reset(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!m_listener.Valid())
        return Fail("socket");
    if (bind(m_listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return Fail(staging.string());
    chmod(staging.c_str(), 0600);
    int wake[2];
    if (listen(m_listener.Get(), 8) != 0 || rename(staging.c_str(), m_path.c_str()) != 0 ||
        pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        Fail(m_path.string());
        unlink(staging.c_str());
        unlink(m_path.c_str());
        m_listener.Reset();
        return false;
    }
    m_wakeRead.Reset(wake[0]);
    m_wakeWrite.Reset(wake[1]);
    m_stopping = false;
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void LocalSocketServer::Stop()
{
    if (!m_thread.joinable())
        return;
    m_stopping = true;
    AbandonPendingCall();
    const std::uint8_t byte = 1;
    [[maybe_unused]] ssize_t ignored = write(m_wakeWrite.Get(), &byte, 1);
    m_thread.join();
    m_listener.Reset();
    m_wakeRead.Reset();
    m_wakeWrite.Reset();
    unlink(m_path.c_str());
}

// A stopping server does not wait for a call that its dispatcher may never run (the user-interface
// thread itself may be the one stopping it).
void LocalSocketServer::AbandonPendingCall()
{
    std::lock_guard pendingLock(m_pendingLock);
    if (!m_pending)
        return;
    std::lock_guard lock(m_pending->lock);
    if (m_pending->state == PendingCall::State::Waiting)
        m_pending->state = PendingCall::State::Abandoned;
    m_pending->changed.notify_all();
}

void LocalSocketServer::Serve()
{
    while (!m_stopping) {
        pollfd entries[2] = {{m_listener.Get(), POLLIN, 0}, {m_wakeRead.Get(), POLLIN, 0}};
        if (poll(entries, 2, -1) < 0 && errno != EINTR)
            return;
        if (m_stopping || (entries[1].revents & POLLIN))
            return;
        if (!(entries[0].revents & POLLIN))
            continue;
        UniqueFd connection(accept4(m_listener.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (connection.Valid())
            ServeConnection(std::move(connection));
    }
}

void LocalSocketServer::ServeConnection(UniqueFd connection)
{
    LocalFrameStream stream(connection.Get());
    if (!stream.PeerIsSameUser()) {
        ++m_refusedPeers;
        return;   // another user learns nothing, not even an error answer
    }
    const auto body = stream.ReadFrame(std::chrono::steady_clock::now() + m_limits.requestRead);
    if (!body)
        return;
    const auto request = LocalMessageCodec::DecodeRequest(body->data(), body->size());
    const LocalReply reply =
        request && request->messageName == m_messageName ? Run(*request, connection.Get()) : LocalReply::Reject();
    stream.WriteFrame(LocalMessageCodec::EncodeReply(reply), std::chrono::steady_clock::now() + m_limits.replyWrite);
}

namespace {

// A sender that gave up waiting (and closed its end) must not have its request run after all.
bool PeerStillWaiting(int connection)
{
    pollfd entry{connection, POLLRDHUP, 0};
    return poll(&entry, 1, 0) == 0;
}

LocalReply CallHandler(const LocalSocketServer::Handler& handler, const LocalRequest& request, int connection)
{
    if (!PeerStillWaiting(connection))
        return LocalReply{LocalReplyStatus::Busy, 0, {}};
    try {
        return handler(request);
    } catch (...) {
        return LocalReply::Reject();
    }
}

}  // namespace

LocalReply LocalSocketServer::Run(const LocalRequest& request, int connection)
{
    if (!m_dispatcher)
        return CallHandler(m_handler, request, connection);
    return RunDispatched(request, connection);
}

// The connection stays open (and its descriptor valid) until the dispatched call is done or abandoned.
LocalReply LocalSocketServer::RunDispatched(const LocalRequest& request, int connection)
{
    auto call = std::make_shared<PendingCall>();
    m_dispatcher([call, request, connection, handler = m_handler] {
        {
            std::lock_guard lock(call->lock);
            if (call->state != PendingCall::State::Waiting)
                return;
            call->state = PendingCall::State::Running;
            call->changed.notify_all();
        }
        LocalReply reply = CallHandler(handler, request, connection);
        std::lock_guard lock(call->lock);
        call->reply = std::move(reply);
        call->state = PendingCall::State::Done;
        call->changed.notify_all();
    });

    {
        std::lock_guard pendingLock(m_pendingLock);
        m_pending = call;
    }
    if (m_stopping)
        AbandonPendingCall();
    std::unique_lock lock(call->lock);
    call->changed.wait_for(lock, m_limits.handler, [&] { return call->state != PendingCall::State::Waiting; });
    if (call->state == PendingCall::State::Waiting)
        call->state = PendingCall::State::Abandoned;
    // A running handler is bounded by its own waits; the server stays with it.
    call->changed.wait(lock, [&] {
        return call->state == PendingCall::State::Done || call->state == PendingCall::State::Abandoned;
    });
    if (call->state == PendingCall::State::Abandoned)
        return LocalReply{LocalReplyStatus::Busy, 0, {}};
    return std::move(call->reply);
}

}  // namespace platform
