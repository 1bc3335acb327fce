#pragma once
// A simulated Kelvane controller line ready to use: a pseudo-terminal whose slave device a COM port
// is pointed at, the CCP slave at the given addresses, and the thread that answers on the line.

#include "PseudoTerminal.h"
#include "SimKelvaneController.h"
#include "SimLineDriver.h"

#include <memory>
#include <string>
#include <vector>

namespace sim {

class KelvaneSimulator {
public:
    // baud 0: the line moves bytes at once; otherwise the answers keep that line's byte time.
    explicit KelvaneSimulator(const std::vector<int>& addresses, int baud = 0);
    ~KelvaneSimulator();
    KelvaneSimulator(const KelvaneSimulator&) = delete;
    KelvaneSimulator& operator=(const KelvaneSimulator&) = delete;

    // Opens the pseudo-terminal and starts answering; false with errno in LastError().
    bool Start();
    void Stop();

    // The device to open as the controller's serial port, e.g. "/dev/pts/4".
    const std::string& DevicePath() const { return m_line.SlavePath(); }
    SimKelvaneController& Controller() { return m_controller; }
    int LastError() const { return m_lastError; }

private:
    platform::PseudoTerminal m_line;
    SimKelvaneController m_controller;
    int m_baud;
    std::unique_ptr<SimLineDriver> m_driver;
    int m_lastError = 0;
};

}  // namespace sim
