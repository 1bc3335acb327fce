#pragma once
// A controller object with its job in transit on the real master station, against the simulated
// controller on a pseudo-terminal. The calling thread plays the user-interface thread: Pump hands the
// posted notices to the controller and the job, as the main window does. A console started again is a
// second line object on the simulator of the first.

#include "KelvaneMessageSimulator.h"
#include "PJobInTransit.h"

#include "FifoPoster.h"
#include "IControllerLink.h"
#include "ITransferNotes.h"
#include "NoPanelEvents.h"
#include "NRealKelvane.h"
#include "PCCPMasterStation.h"
#include "RefusingPassthroughSink.h"
#include "ScriptedPrompt.h"

#include <atomic>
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
    std::unique_ptr<sim::KelvaneMessageSimulator> m_ownSimulator;   // none for a console started again

public:
    // Without pacing the master waits this many times as long for a reply as on a real line: the link is
    // then lost only after the simulator has gone unheard for seconds, not for the fraction of a second a
    // busy machine can keep a thread waiting.
    static constexpr int kReplyPatience = 10;

    // baud 0: the simulator answers at once; otherwise it keeps that line's byte time. replyPatience 1: the
    // master keeps the console's own reply time-outs. notes (may be none): the job side's transfer notes.
    explicit SimulatedJobLine(int baud = 0, int replyPatience = kReplyPatience, ITransferNotes* notes = nullptr);
    // A console started on the line of an earlier one, against its simulator (which it does not own).
    SimulatedJobLine(sim::KelvaneMessageSimulator& running, int replyPatience, ITransferNotes* notes);
    ~SimulatedJobLine();
    SimulatedJobLine(const SimulatedJobLine&) = delete;
    SimulatedJobLine& operator=(const SimulatedJobLine&) = delete;

    // Starts the simulator and connects the controller; false with the reason in error.
    bool Connect(std::string& error);
    // As Connect, with COM1 mapped in the port map (the test's own store), which the station resolves afresh
    // each time it opens its port: to the simulator's device, or to linkPath made a symbolic link to it.
    bool ConnectThroughPortMap(std::string& error, const std::string& linkPath = {});
    // The console's program is killed: from now on nothing more goes out on its line or is heard from it, and
    // the station goes without a word to the controller object (nothing of a console's closing runs).
    void Kill();

    // Hands posted notices on until done() holds or the limit passes; false on the limit. also: told of each
    // notice after it was handed on (a test's own main window).
    bool Pump(const std::function<bool()>& done, std::chrono::milliseconds limit,
              const std::function<void(const platform::PostedMessage&)>& also = {});
    // Connection-lost and connected notices that Pump met.
    int ConnectionLostCount() const { return m_connectionLost; }
    int ConnectedCount() const { return m_connected; }
    // The link's error counts at the controller's address, for a failure message.
    std::string LinkReport() const;
    // Status notices (WM_STATUS_CHANGED) that Pump met.
    std::size_t StatusNoticeCount() const { return m_statusNotices; }

    sim::KelvaneMessageSimulator& simulator;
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
    int m_replyPatience;
    std::shared_ptr<std::atomic<bool>> m_cut = std::make_shared<std::atomic<bool>>(false);
    bool Connect(std::string& error, bool throughPortMap, const std::string& linkPath);

    int m_connectionLost = 0;
    int m_connected = 0;
    std::size_t m_statusNotices = 0;
};

}  // namespace ZEL::test
