#pragma once
// A message as the simulated controller sees it: assembled from the master's chunks, or about to be
// sent in chunks of its own, and the answer a test or the default behaviour gives to a request.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

struct SimMessage {
    using Bytes = std::vector<std::uint8_t>;

    int type = 0;
    int id = 0;                         // as it travels, without the controller-issued mark
    bool controllerIssued = false;      // the id is one the simulated controller issued
    bool wantsReply = false;
    Bytes body;                         // the coded fields
    std::vector<std::size_t> chunkSizes;   // body bytes of each chunk it came in
};

enum class SimAnswerKind {
    Reply,    // a reply message (type -1) with the body
    Refuse,   // a refusal chunk
    Abort,    // an abort chunk
    Silent,   // nothing at all: the master's wait runs out
};

struct SimAnswer {
    SimAnswerKind kind = SimAnswerKind::Reply;
    SimMessage::Bytes body;
};

}  // namespace sim
