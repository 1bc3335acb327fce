#pragma once
// A controller object with its job in transit on the real master station, against the simulated
// controller on a pseudo-terminal. The calling thread plays the user-interface thread: Pump hands the
// posted notices to the controller and the job, as the main window does.

#include "KelvaneMessageSimulator.h"
#include "PJobInTransit.h"

#include "FifoPoster.h"
#include "IControllerLink.h"
#include "NoPanelEvents.h"
#include "NRealKelvane.h"
#include "PCCPMasterStation.h"
#include "RefusingPassthroughSink.h"
#include "ScriptedPrompt.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace ZEL::test {

// What the controller directory would answer: the station's view of the controller's address.
class StationLink final : public IControllerLink {
public:
    bool IsConnected(const NController& controller) const override;
    std::uint32_t GetLinkStatistic(const NController& controller, int id) const override;
    PCCPMasterStation* station = nullptr;
};

class SimulatedJobLine {
public:
    // baud 0: the simulator answers at once; otherwise it keeps that line's byte time.
    explicit SimulatedJobLine(int baud = 0);
    ~SimulatedJobLine();
    SimulatedJobLine(const SimulatedJobLine&) = delete;
    SimulatedJobLine& operator=(const SimulatedJobLine&) = delete;

    // Starts the simulator and connects the controller; false with the reason in error.
    bool Connect(std::string& error);

    // Hands posted notices on until done() holds or the limit passes; false on the limit.
    bool Pump(const std::function<bool()>& done, std::chrono::milliseconds limit);
    // Connection-lost notices that Pump met.
    int ConnectionLostCount() const { return m_connectionLost; }
    // The link's error counts at the controller's address, for a failure message.
    std::string LinkReport() const;
    // Status notices (WM_STATUS_CHANGED) that Pump met.
    std::size_t StatusNoticeCount() const { return m_statusNotices; }

    sim::KelvaneMessageSimulator simulator;
    platform::PostTargets targets;
    platform::FifoPoster poster{targets};
    platform::PostTargetId mainWindow = targets.Register();
    platform::ScriptedPrompt prompt;
    StationLink link;
    NoPanelEvents panels;
    RefusingPassthroughSink passthrough;
    NControllerServices services;
    NRealKelvane controller;
    std::shared_ptr<PJobInTransit> job;
    std::unique_ptr<PCCPMasterStation> station;

private:
    int m_baud;
    int m_connectionLost = 0;
    std::size_t m_statusNotices = 0;
};

}  // namespace ZEL::test
