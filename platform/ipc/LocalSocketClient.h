#pragma once
// The sending side of a registered message, shaped like SendMessageTimeout: connect to one program
// instance's socket, send the request and wait for the reply, all within one time limit. The server
// must be this user too (SO_PEERCRED), so a socket planted by someone else is never believed.

#include "LocalMessage.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class LocalSocketClient {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{5000};

    // The reply, or nothing when the instance could not be reached or did not answer in time.
    static std::optional<LocalReply> Send(const std::filesystem::path& endpoint, const LocalRequest& request,
                                          std::chrono::milliseconds timeout = kDefaultTimeout);

    // The live instances of a message name (each answers a connection), in a stable order; stale
    // sockets of this user that refuse connections are removed on the way.
    static std::vector<std::filesystem::path> FindEndpoints(const std::string& messageName);
};

}  // namespace platform
