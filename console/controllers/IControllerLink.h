#pragma once
// Where a controller object learns about its place on the link: whether its station reports its
// address connected, and the station's counters for that address. The controller directory answers.

#include <cstdint>

namespace ZEL {

class NController;

class IControllerLink {
public:
    virtual ~IControllerLink() = default;
    // False for a controller that sits on no station. Safe to call from any thread.
    virtual bool IsConnected(const NController& controller) const = 0;
    // 0 for a controller that sits on no station.
    virtual std::uint32_t GetLinkStatistic(const NController& controller, int statisticId) const = 0;
};

}  // namespace ZEL
