#pragma once
// One SendMessage between programs as it travels over a local socket: the request names the registered
// message it is meant for and carries wParam, lParam and the bytes that stand in for whatever the
// parameters pointed at (atoms, strings); the reply carries the message result and its own bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using LocalBytes = std::vector<std::uint8_t>;

struct LocalRequest {
    std::string messageName;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    LocalBytes payload;
};

enum class LocalReplyStatus : std::uint8_t {
    Handled = 0,    // the receiver ran the message; result and payload are its answer
    Rejected = 1,   // the receiver could not decode the request; nothing was done
    Busy = 2,       // the receiver did not get to the request in time; nothing was done
};

struct LocalReply {
    LocalReplyStatus status = LocalReplyStatus::Handled;
    std::int64_t result = 0;
    LocalBytes payload;

    static LocalReply Answer(std::int64_t result, LocalBytes payload = {})
    {
        return LocalReply{LocalReplyStatus::Handled, result, std::move(payload)};
    }
    static LocalReply Reject() { return LocalReply{LocalReplyStatus::Rejected, 0, {}}; }
};

}  // namespace platform
