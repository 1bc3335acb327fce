#pragma once
// A simulated Kelvane controller line that speaks the message level: the link-level simulator on a
// pseudo-terminal with a message-level controller, its job memory and its machine behind each of its
// addresses.

#include "KelvaneSimulator.h"
#include "SimJobRunner.h"
#include "SimMachine.h"
#include "SimMachineTicker.h"
#include "SimPathReader.h"
#include "SimMessageController.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// Who moves the machines' jogging axes: real time, or the test calling SimMachine::Advance itself.
enum class SimMachineClock { RealTime, Manual };

class KelvaneMessageSimulator {
public:
    // baud 0: the line moves bytes at once; otherwise the answers keep that line's byte time.
    explicit KelvaneMessageSimulator(const std::vector<int>& addresses, int baud = 0,
                                     SimMachineClock clock = SimMachineClock::RealTime);
    ~KelvaneMessageSimulator();
    KelvaneMessageSimulator(const KelvaneMessageSimulator&) = delete;
    KelvaneMessageSimulator& operator=(const KelvaneMessageSimulator&) = delete;

    bool Start();
    void Stop();
    const std::string& DevicePath() const { return m_line.DevicePath(); }
    int LastError() const { return m_line.LastError(); }

    // The message level at an address the simulator answers at.
    SimMessageController& Messages(int address) { return *m_messages.at(static_cast<std::size_t>(address)); }
    // The job memory at an address the simulator answers at.
    SimJobRunner& Jobs(int address) { return *m_jobs.at(static_cast<std::size_t>(address)); }
    // The machine at an address the simulator answers at.
    SimMachine& Machine(int address) { return *m_machines.at(static_cast<std::size_t>(address)); }
    // The link level, for faults such as a silent address.
    SimKelvaneController& Link() { return m_line.Controller(); }

    // Lets a job memory and a machine follow each other: a run starts and ends the machine's run, and the
    // machine's run time ends the run. With a reader, a run's path is read beside the caller (the line
    // thread: it goes on answering polls meanwhile); without one, at once.
    static void Couple(SimJobRunner& jobs, SimMachine& machine, SimPathReader* reader = nullptr);

private:
    std::array<std::unique_ptr<SimMessageController>, SimKelvaneController::kAddressCount> m_messages;
    std::array<std::unique_ptr<SimJobRunner>, SimKelvaneController::kAddressCount> m_jobs;
    std::array<std::unique_ptr<SimMachine>, SimKelvaneController::kAddressCount> m_machines;
    SimPathReader m_pathReader;   // after the machines: it goes first, while they are still there
    std::unique_ptr<SimMachineTicker> m_ticker;   // none when the test keeps the time
    KelvaneSimulator m_line;
};

}  // namespace sim
