/*
 * Opens a non-blocking Unix stream socket per call and either connects to one endpoint path for a
 * single request-reply exchange over a LocalFrameStream, or probes the endpoints LocalSocketFolder
 * lists and keeps those that accept a connection. A refused connection to one of this user's own
 * sockets is taken as a leftover, and that socket file is unlinked.
 */
#include "LocalSocketClient.h"

#include "LocalFrameStream.h"
#include "LocalMessageCodec.h"
#include "LocalSocketFolder.h"
#include "UniqueFd.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

enum class Connection { Made, Refused, Failed };

// A local connect completes at once or is refused; the socket is non-blocking for the frames after it.
Connection Connect(const UniqueFd& fd, const std::filesystem::path& endpoint)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating zero in sun_path; a longer path fails instead
    // of being cut.
    if (endpoint.native().size() >= sizeof address.sun_path)
        return Connection::Failed;
    std::memcpy(address.sun_path, endpoint.c_str(), endpoint.native().size() + 1);
    for (;;) {
        if (connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return Connection::Made;
        if (errno == EINTR)
            continue;
        // Refused is kept apart from other errors because FindEndpoints deletes a file only on
        // that result; any other error leaves the file alone.
        return errno == ECONNREFUSED ? Connection::Refused : Connection::Failed;
    }
}

}  // namespace

std::optional<LocalReply> LocalSocketClient::Send(const std::filesystem::path& endpoint, const LocalRequest& request,
                                                  std::chrono::milliseconds timeout)
{
    // The deadline starts before the socket is made and covers the write and the read; the connect
    // itself is not timed.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.Valid() || Connect(fd, endpoint) != Connection::Made)
        return std::nullopt;
    LocalFrameStream stream(fd.Get());
    // The peer's user is checked before the request is written, so the request's bytes never reach
    // a socket served by another user.
    if (!stream.PeerIsSameUser() || !stream.WriteFrame(LocalMessageCodec::EncodeRequest(request), deadline))
        return std::nullopt;
    const auto body = stream.ReadFrame(deadline);
    if (!body)
        return std::nullopt;
    // A malformed reply yields nothing, just like an unreachable instance.
    return LocalMessageCodec::DecodeReply(body->data(), body->size());
}

std::vector<std::filesystem::path> LocalSocketClient::FindEndpoints(const std::string& messageName)
{
    const auto folder = LocalSocketFolder::Open();
    if (!folder)
        return {};
    std::vector<std::filesystem::path> live;
    for (const auto& endpoint : LocalSocketFolder::ListEndpoints(*folder, messageName)) {
        UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        const Connection connection = fd.Valid() ? Connect(fd, endpoint) : Connection::Failed;
        if (connection == Connection::Made)
            live.push_back(endpoint);
        else if (connection == Connection::Refused && LocalSocketFolder::IsOwnEntry(endpoint, S_IFSOCK))
            unlink(endpoint.c_str());   // nobody listens there any more: the program ended without cleaning up
    }
    return live;
}

}  // namespace platform
