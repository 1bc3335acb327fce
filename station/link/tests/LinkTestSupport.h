#pragma once
// Fakes for the controller link's tests: a serial port that plays scripted reads and records what it is asked,
// clocks that make the link's pauses and time-outs short, and a message pump that runs a handler.

#include <IClock.h>
#include <IMessagePump.h>
#include <ISerialPort.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace station::test {

// Each Read hands out (part of) the next scripted read; an empty one reads nothing. Everything the link asks
// of the port is counted and what it writes is kept.
class ScriptedSerialPort final : public platform::ISerialPort {
public:
    struct Record {
        std::deque<std::string> reads;
        std::string written;
        std::vector<std::string> calls;   // "Open", "Configure", "Write", "Read", "Flow on", "Flow off", ...
        bool refuseOpen = false;
        std::uint32_t openError = 2;
        std::size_t writeLimit = static_cast<std::size_t>(-1);   // a write takes at most this many bytes
        std::size_t outputWaiting = 0;   // bytes written and not sent yet (the line holds them back)
        platform::LineSettings settings;
    };

    explicit ScriptedSerialPort(std::shared_ptr<Record> record) : m_record(std::move(record)) {}

    bool Open(const std::string& device) override;
    bool IsOpen() const override { return m_open; }
    void Close() override;
    bool Configure(const platform::LineSettings& settings) override;
    platform::LineSettings CurrentSettings() const override { return m_record->settings; }
    std::size_t Write(const std::uint8_t* data, std::size_t length, int timeoutMs) override;
    platform::ReadResult Read(std::uint8_t* buffer, std::size_t maxCount, const platform::ReadTimeouts& timeouts) override;
    void Purge(bool input, bool output) override;
    void Wake() override {}
    void ClearWake() override {}
    std::uint32_t LastError() const override { return m_lastError; }
    bool SetHardwareFlowControl(bool on) override;
    std::size_t OutputWaiting() const override { return m_record->outputWaiting; }

private:
    std::shared_ptr<Record> m_record;
    bool m_open = false;
    std::uint32_t m_lastError = 0;
};

// Time that passes only when asked: each look at the clock moves it on by `step`, each pause by its length.
class TickingClock final : public platform::IClock {
public:
    explicit TickingClock(Duration step = std::chrono::milliseconds(100)) : m_step(step) {}
    TimePoint Now() const override;
    void SleepFor(Duration d) override;
    Duration Slept() const { return m_slept; }

private:
    Duration m_step;
    mutable TimePoint m_now{std::chrono::seconds(1000)};
    Duration m_slept{0};
};

// Real time, read faster: pauses really pass (a simulator on another thread answers meanwhile), but the
// link's time-outs run out `factor` times sooner on a quiet machine. On a busy one, or in a build that runs
// slower (the sanitizers), the simulator answers late, so the hurry shrinks with the load down to real time.
class HurriedClock final : public platform::IClock {
public:
    explicit HurriedClock(int factor = 5);
    TimePoint Now() const override;
    void SleepFor(Duration d) override;

private:
    int m_factor;
    TimePoint m_start = std::chrono::steady_clock::now();
};

// A pump that runs a handler, as the program's message loop would run the program's handlers.
class HandlerPump final : public platform::IMessagePump {
public:
    std::function<void()> handler;
    int pumped = 0;
    void PumpFor(std::chrono::milliseconds) override
    {
        ++pumped;
        if (handler)
            handler();
    }
};

}  // namespace station::test
