#pragma once
// The host window's one timer (after a connect, hides the session log once).

class IHostTimer {
public:
    virtual ~IHostTimer() = default;
    virtual void Start(unsigned id, unsigned periodMs) = 0;
    virtual void Stop(unsigned id) = 0;
};
