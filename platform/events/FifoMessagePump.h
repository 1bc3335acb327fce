#pragma once
// The nested loop of headless tests: takes messages from a FifoPoster and hands each to a dispatcher, as the
// GUI's loop hands them to their windows.

#include "FifoPoster.h"
#include "IMessagePump.h"

#include <functional>

namespace platform {

class FifoMessagePump final : public IMessagePump {
public:
    using Dispatcher = std::function<void(const PostedMessage&)>;

    FifoMessagePump(FifoPoster& poster, Dispatcher dispatcher)
        : m_poster(poster), m_dispatcher(std::move(dispatcher)) {}

    void PumpFor(std::chrono::milliseconds limit) override;

private:
    FifoPoster& m_poster;
    Dispatcher m_dispatcher;
};

}  // namespace platform
