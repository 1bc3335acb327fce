#pragma once
// The host's timer interface over wx timers: one timer per id, each tick handed to a callback with its id.

#include "IHostTimer.h"

#include <wx/timer.h>

#include <functional>
#include <map>
#include <memory>

class WxHostTimer final : public IHostTimer {
public:
    explicit WxHostTimer(std::function<void(unsigned id)> onTick) : m_onTick(std::move(onTick)) {}
    ~WxHostTimer() override;

    void Start(unsigned id, unsigned periodMs) override;
    void Stop(unsigned id) override;
    bool IsRunning(unsigned id) const;

private:
    std::function<void(unsigned)> m_onTick;
    std::map<unsigned, std::unique_ptr<wxTimer>> m_timers;
};
