#pragma once
// A serial port that joins a link to a StationController in the same process, with no device between: what
// the link writes reaches the controller, what the controller says comes back to the link's reads, one of its
// writes per read. Bytes pass only while the port's baud rate and parity equal the controller's, as on a real
// line where a controller at other settings hears only noise; that is how parity is tested, which a
// pseudo-terminal cannot carry. The line holds `capacity` bytes the controller has not taken: while the
// controller pauses its reads, writes fill it and then come back partial at their time-out.
//
// Used from one thread (the link's); the controller is reached only through the line's calls.

#include "StationController.h"

#include <ISerialPort.h>

#include <cstddef>
#include <deque>
#include <string>

namespace sim {

struct StationLineSettings {
    int baud = 9600;
    platform::Parity parity = platform::Parity::None;
};

class SimulatedStationLine final : public platform::ISerialPort {
public:
    SimulatedStationLine(StationController& controller, StationLineSettings controllerLine, std::size_t capacity = 4096);

    bool Open(const std::string& device) override;
    bool IsOpen() const override { return m_open; }
    void Close() override;
    bool Configure(const platform::LineSettings& settings) override;
    platform::LineSettings CurrentSettings() const override { return m_settings; }
    std::size_t Write(const std::uint8_t* data, std::size_t length, int timeoutMs) override;
    platform::ReadResult Read(std::uint8_t* buffer, std::size_t maxCount, const platform::ReadTimeouts& timeouts) override;
    void Purge(bool input, bool output) override;
    void Wake() override {}
    void ClearWake() override {}
    std::uint32_t LastError() const override { return m_lastError; }
    std::size_t InputWaiting() const override;
    std::size_t OutputWaiting() const override { return m_toController.size(); }

    const std::string& Device() const { return m_device; }

private:
    using Clock = StationController::Clock;

    bool Matches() const;
    // Hands what waits to the controller (unless it pauses) and takes what it says.
    void Service();

    StationController& m_controller;
    StationLineSettings m_controllerLine;
    std::size_t m_capacity;
    bool m_open = false;
    std::string m_device;
    platform::LineSettings m_settings;
    std::string m_toController;
    std::deque<std::string> m_fromController;
    std::uint32_t m_lastError = 0;
};

}  // namespace sim
