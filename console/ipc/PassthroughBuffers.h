#pragma once
// The passthrough receive buffers: bytes that borrowed controllers sent to the borrowing program
// (messages 0x24 whose first integer is 1) wait here, one buffer per controller, until that program
// collects them. Filled on the user-interface thread by the controllers' finished transactions; a
// lock keeps a buffer whole should anything else reach in.

#include "IPassthroughSink.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace ZEL {

class NController;

class PassthroughBuffers final : public IPassthroughSink {
public:
    // The first field of a passthrough message that carries a port's data.
    static constexpr int kPassthroughData = 1;

    bool AppendPassthroughData(NRealKelvane& controller, NCCPMessage& message) override;

    // The first n bytes (all when fewer) of the controller's buffer, removed from it.
    std::vector<std::uint8_t> TakePassthroughData(const NController& controller, std::size_t n);
    // The same bytes, left in the buffer.
    std::vector<std::uint8_t> PeekPassthroughData(const NController& controller, std::size_t n) const;
    bool HasPassthroughData(const NController& controller) const;
    // A controller that goes away takes its buffer with it.
    void Forget(const NController& controller);

private:
    mutable std::mutex m_lock;
    std::map<std::intptr_t, std::vector<std::uint8_t>> m_buffers;   // by controller id
};

}  // namespace ZEL
