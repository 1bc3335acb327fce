/*
 * Runs LocalSocketServer against LocalSocketClient and raw sockets inside a temporary runtime
 * directory. TaskQueue plays the user-interface thread: the server's dispatcher only queues calls,
 * and a test decides whether and when one runs. That lets the tests drive the handler time-out,
 * and Stop while a call waits. ConnectRaw opens a bare connection for frames the client would
 * never send. The tests cover the round trip, dispatch, Busy answers, stopping, bad and unfinished
 * frames, endpoint discovery with stale-socket removal, and refusal of a peer of another user.
 */
#include "LocalFrameStream.h"
#include "LocalMessageCodec.h"
#include "LocalSocketClient.h"
#include "LocalSocketServer.h"
#include "MachineLoad.h"
#include "TempRuntimeDir.h"
#include "UniqueFd.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace platform {
namespace {

using namespace std::chrono_literals;

constexpr const char* kName = "Test Message";

// The result is wParam plus lParam and the payload comes back unchanged, so a request of 40 and 2
// expects 42.
LocalReply Echo(const LocalRequest& request)
{
    return LocalReply::Answer(static_cast<std::int64_t>(request.wParam) + request.lParam, request.payload);
}

// Stands in for the GUI's user-interface thread: dispatched calls queue up and run when the test lets them.
class TaskQueue {
public:
    LocalSocketServer::Dispatcher Dispatcher()
    {
        // The dispatcher captures this queue, so a queue must outlive every server using it; each
        // test declares the queue before the server, so it is destroyed after the server's
        // destructor has stopped that server.
        return [this](std::function<void()> task) {
            std::lock_guard lock(m_lock);
            m_tasks.push_back(std::move(task));
            m_added.notify_all();
        };
    }
    // Runs the next task that comes within the limit.
    bool RunOne(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_lock);
        if (!m_added.wait_for(lock, limit, [&] { return !m_tasks.empty(); }))
            return false;
        auto task = std::move(m_tasks.front());
        m_tasks.pop_front();
        // The task runs unlocked, so the server thread can keep queuing while it runs.
        lock.unlock();
        task();
        return true;
    }
    // Whether a task was handed over within the limit; it stays queued, never run.
    bool WaitForQueued(std::chrono::milliseconds limit)
    {
        std::unique_lock lock(m_lock);
        return m_added.wait_for(lock, limit, [&] { return !m_tasks.empty(); });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_added;
    std::deque<std::function<void()>> m_tasks;
};

UniqueFd ConnectRaw(const std::filesystem::path& path)
{
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The zero-filled address keeps its last byte as the terminator.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // A failed connect fails the test but still returns the descriptor.
    EXPECT_EQ(connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return fd;
}

class LocalSocketServerTest : public TempRuntimeDir {};

TEST_F(LocalSocketServerTest, RequestReachesTheHandlerAndTheReplyComesBack)
{
    LocalSocketServer server(kName, Echo);
    ASSERT_TRUE(server.Start()) << server.LastError();
    struct stat status {};
    ASSERT_EQ(lstat(server.EndpointPath().c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));

    // A large payload checks that a body of many thousand bytes survives the frame stream whole.
    const LocalBytes payload(200000, 0xA5);
    const auto reply = LocalSocketClient::Send(server.EndpointPath(), LocalRequest{kName, 40, 2, payload});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, LocalReplyStatus::Handled);
    EXPECT_EQ(reply->result, 42);
    EXPECT_EQ(reply->payload, payload);

    server.Stop();
    // Stop unlinks the socket file.
    EXPECT_FALSE(std::filesystem::exists(server.EndpointPath()));
}

TEST_F(LocalSocketServerTest, DispatchedHandlerRunsOnTheDispatchersThread)
{
    TaskQueue ui;
    std::thread::id handlerThread;
    LocalSocketServer server(kName, [&](const LocalRequest& request) {
        handlerThread = std::this_thread::get_id();
        return Echo(request);
    }, ui.Dispatcher());
    ASSERT_TRUE(server.Start());
    std::thread uiThread([&] { EXPECT_TRUE(ui.RunOne(LoadScaled(5s))); });
    const auto reply = LocalSocketClient::Send(server.EndpointPath(), LocalRequest{kName, 1, 1, {}});
    // The id is taken before join, because a joined thread object no longer has one.
    const auto uiThreadId = uiThread.get_id();
    uiThread.join();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->result, 2);
    EXPECT_EQ(handlerThread, uiThreadId);
}

TEST_F(LocalSocketServerTest, CallNotStartedInTimeIsAnsweredBusyAndNeverRuns)
{
    TaskQueue ui;
    std::atomic<int> calls{0};
    LocalSocketServer::Limits limits;
    // With 200 ms for the call to start, the server marks the still-queued call Abandoned and
    // answers Busy.
    limits.handler = 200ms;
    LocalSocketServer server(kName, [&](const LocalRequest& request) {
        ++calls;
        return Echo(request);
    }, ui.Dispatcher(), limits);
    ASSERT_TRUE(server.Start());

    const auto reply = LocalSocketClient::Send(server.EndpointPath(), LocalRequest{kName, 1, 1, {}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, LocalReplyStatus::Busy);
    // The task now runs, finds its call Abandoned and returns before CallHandler, so the handler
    // count stays 0.
    ASSERT_TRUE(ui.RunOne(LoadScaled(1s)));   // the user-interface thread gets to it late
    EXPECT_EQ(calls, 0);
}

TEST_F(LocalSocketServerTest, StoppingDoesNotWaitForACallTheDispatcherNeverRuns)
{
    TaskQueue ui;
    LocalSocketServer::Limits limits;
    limits.handler = 120s;   // far past the bound below: a stop that waited for the call would show
    LocalSocketServer server(kName, Echo, ui.Dispatcher(), limits);
    ASSERT_TRUE(server.Start());
    // Send blocks until the server answers, so it runs on its own thread while this one stops the
    // server.
    std::thread client([&] { LocalSocketClient::Send(server.EndpointPath(), LocalRequest{kName, 1, 1, {}}); });
    const bool dispatched = ui.WaitForQueued(LoadScaled(10s));
    const auto start = std::chrono::steady_clock::now();
    // Stop marks the waiting call Abandoned and wakes RunDispatched, which answers Busy; the stop
    // flag then ends the serve loop, so Stop returns long before the handler limit.
    server.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, LoadScaled(2s));
    client.join();
    // The call was seen queued, so the stop really met a waiting call; that call never runs and is
    // dropped with the queue.
    EXPECT_TRUE(dispatched);
}

TEST_F(LocalSocketServerTest, UndecodableRequestsAreRejectedWithoutReachingTheHandler)
{
    std::atomic<int> calls{0};
    LocalSocketServer server(kName, [&](const LocalRequest& request) {
        ++calls;
        return Echo(request);
    });
    ASSERT_TRUE(server.Start());

    // Another message name on this socket.
    auto reply = LocalSocketClient::Send(server.EndpointPath(), LocalRequest{"Other Message", 1, 1, {}});
    ASSERT_TRUE(reply);
    // A well-formed request under another message name is answered Rejected.
    EXPECT_EQ(reply->status, LocalReplyStatus::Rejected);

    // A frame that is no request.
    UniqueFd fd = ConnectRaw(server.EndpointPath());
    LocalFrameStream stream(fd.Get());
    // Three bytes that decode as no request still get a framed Rejected reply.
    ASSERT_TRUE(stream.WriteFrame({1, 2, 3}, std::chrono::steady_clock::now() + LoadScaled(1s)));
    const auto body = stream.ReadFrame(std::chrono::steady_clock::now() + LoadScaled(2s));
    ASSERT_TRUE(body);
    reply = LocalMessageCodec::DecodeReply(body->data(), body->size());
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, LocalReplyStatus::Rejected);
    EXPECT_EQ(calls, 0);
}

TEST_F(LocalSocketServerTest, OversizedOrUnfinishedFramesAreDroppedAndTheServerGoesOn)
{
    LocalSocketServer::Limits limits;
    limits.requestRead = 200ms;
    LocalSocketServer server(kName, Echo, nullptr, limits);
    ASSERT_TRUE(server.Start());
    {
        UniqueFd fd = ConnectRaw(server.EndpointPath());
        // This prefix announces a body over the size cap, so the server drops the connection
        // without reading on or answering.
        const std::uint8_t huge[4] = {0xFF, 0xFF, 0xFF, 0x7F};
        ASSERT_EQ(send(fd.Get(), huge, 4, MSG_NOSIGNAL), 4);
        std::uint8_t byte;
        EXPECT_EQ(recv(fd.Get(), &byte, 1, 0), 0);   // closed without an answer
    }
    {
        UniqueFd fd = ConnectRaw(server.EndpointPath());
        // This frame announces more bytes than it sends, so the read runs into the 200 ms
        // time-out.
        const std::uint8_t half[6] = {100, 0, 0, 0, 'C', 'S'};
        ASSERT_EQ(send(fd.Get(), half, 6, MSG_NOSIGNAL), 6);
        std::uint8_t byte;
        EXPECT_EQ(recv(fd.Get(), &byte, 1, 0), 0);   // given up after the read time-out
    }
    // A normal request afterwards shows the serve loop went on after both dropped connections.
    const auto reply = LocalSocketClient::Send(server.EndpointPath(), LocalRequest{kName, 1, 1, {}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->result, 2);
}

TEST_F(LocalSocketServerTest, FindEndpointsListsLiveServersAndClearsStaleSockets)
{
    LocalSocketServer first(kName, Echo);
    LocalSocketServer second(kName, Echo);
    LocalSocketServer other("Another Message", Echo);
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(second.Start());
    ASSERT_TRUE(other.Start());

    // A socket whose program ended without removing it.
    const auto stale = first.EndpointPath().parent_path() / "Test-Message.999999-1.sock";
    {
        UniqueFd fd(socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, stale.c_str(), sizeof address.sun_path - 1);
        // The descriptor closes at the end of this block, leaving a socket file that nothing
        // listens on.
        ASSERT_EQ(bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }

    // Only live sockets for kName are listed, not the other message's server; their order is not
    // relied on, hence the sorting.
    auto endpoints = LocalSocketClient::FindEndpoints(kName);
    std::sort(endpoints.begin(), endpoints.end());
    std::vector<std::filesystem::path> expected{first.EndpointPath(), second.EndpointPath()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(endpoints, expected);
    // FindEndpoints removed the dead socket while looking.
    EXPECT_FALSE(std::filesystem::exists(stale));
}

TEST_F(LocalSocketServerTest, NothingAnswersWhenNoServerRuns)
{
    EXPECT_TRUE(LocalSocketClient::FindEndpoints(kName).empty());
    // A path with no socket gives no reply at all rather than an error reply.
    EXPECT_FALSE(LocalSocketClient::Send(runtimeDir / "cncsuite" / "none.sock", LocalRequest{kName, 1, 1, {}}));
}

// A process of another user that reaches the socket (here: the test opens the folder and the socket
// file to it) is turned away by its credentials, and the handler never hears of it.
TEST_F(LocalSocketServerTest, PeerOfAnotherUserIsTurnedAway)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a peer as another user";
    std::atomic<int> calls{0};
    LocalSocketServer server(kName, [&](const LocalRequest& request) {
        ++calls;
        return Echo(request);
    });
    ASSERT_TRUE(server.Start());
    // The socket, its folder and the runtime directory are opened so that another user can reach
    // the socket; 0711 lets that user pass through the folders without listing them.
    ASSERT_EQ(chmod(server.EndpointPath().c_str(), 0666), 0);
    ASSERT_EQ(chmod(server.EndpointPath().parent_path().c_str(), 0711), 0);
    ASSERT_EQ(chmod(runtimeDir.c_str(), 0711), 0);
    // The frame is encoded before fork, because the child of a threaded process makes only system
    // calls.
    const LocalBytes body = LocalMessageCodec::EncodeRequest(LocalRequest{kName, 1, 1, {}});
    std::uint8_t frame[4];
    LocalMessageCodec::PutLength(frame, static_cast<std::uint32_t>(body.size()));
    const std::string folder = server.EndpointPath().parent_path().string();
    const std::string file = server.EndpointPath().filename().string();

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only system calls from here on: the parent has threads.
        if (chdir(folder.c_str()) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, file.c_str(), file.size() + 1);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            _exit(3);
        send(fd, frame, 4, MSG_NOSIGNAL);
        send(fd, body.data(), body.size(), MSG_NOSIGNAL);
        std::uint8_t answer;
        _exit(recv(fd, &answer, 1, 0) <= 0 ? 0 : 4);   // closed (or reset) without a word
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Exit 0 means the server closed without answering; 2, 3 and 4 tell which step failed instead.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The server counted the refused peer once, and the handler never ran.
    EXPECT_EQ(server.RefusedPeerCount(), 1u);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace platform
