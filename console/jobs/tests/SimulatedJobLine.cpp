/*
 * Builds a test rig of one controller object and its job against a simulated controller. The
 * constructors wire the poster, prompt, link and stub sinks into the controller's services.
 * Connect starts the simulator and builds a master station whose port factory opens patient ports
 * on the simulator's device, directly or through the port map, then pumps until the station shows
 * the controller connected. Pump then stands in for the user-interface thread. Kill and the
 * destructor take the controller off address 0 before the station goes.
 */
#include "SimulatedJobLine.h"

#include "NTransactionException.h"
#include "PatientSerialPort.h"
#include "PortMap.h"
#include "PCCPStatistics.h"
#include "PStatusCache.h"
#include "TermiosSerialPort.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace ZEL::test {

using namespace std::chrono_literals;

namespace {

// Without pacing the line's speed only sets the master's timing: the fastest rate gives the largest
// payloads and the shortest waits.
constexpr int kUnpacedBaud = 921600;

// The station can only look up an NRealKelvane. Any other controller, or no station yet, gives
// false and leaves address untouched.
bool FindAddress(const PCCPMasterStation* station, const NController& controller, int& address)
{
    const auto* real = dynamic_cast<const NRealKelvane*>(&controller);
    return station && real && station->FindAddress(real, address);
}

}  // namespace

bool StationLink::IsConnected(const NController& controller) const
{
    int address = 0;
    return FindAddress(station, controller, address) && station->Port().IsSlotConnected(address);
}

std::uint32_t StationLink::GetLinkStatistic(const NController& controller, int id) const
{
    int address = 0;
    // Every statistic reads 0 while the controller has no address on a station, so LinkReport also
    // works before Connect or after Kill.
    return FindAddress(station, controller, address) ? station->GetStatistic(address, id) : 0;
}

// The simulator reference is bound to the owned simulator, which it can only be because
// m_ownSimulator is declared before simulator. The simulator serves the single address 0.
SimulatedJobLine::SimulatedJobLine(int baud, int replyPatience, ITransferNotes* notes)
    : m_ownSimulator(std::make_unique<sim::KelvaneMessageSimulator>(std::vector<int>{0}, baud)),
      simulator(*m_ownSimulator),
      services{poster, platform::SteadyClock::Instance(), link, panels, passthrough, &prompt},
      controller("Kelvane00", services),
      job(std::make_shared<PJobInTransit>(controller, poster, platform::SteadyClock::Instance(), &prompt, notes)),
      m_baud(baud), m_replyPatience(replyPatience)
{
    // The job was built on the controller just above, so it can only be attached once both exist.
    controller.SetJob(job);
    controller.SetMainWindow(mainWindow);
}

SimulatedJobLine::SimulatedJobLine(sim::KelvaneMessageSimulator& running, int replyPatience, ITransferNotes* notes)
    : simulator(running),
      services{poster, platform::SteadyClock::Instance(), link, panels, passthrough, &prompt},
      controller("Kelvane00", services),
      job(std::make_shared<PJobInTransit>(controller, poster, platform::SteadyClock::Instance(), &prompt, notes)),
      m_baud(0), m_replyPatience(replyPatience)
{
    controller.SetJob(job);
    controller.SetMainWindow(mainWindow);
}

void SimulatedJobLine::Kill()
{
    *m_cut = true;
    if (station)
        station->SetController(0, nullptr);
    station.reset();
}

SimulatedJobLine::~SimulatedJobLine()
{
    // Off the station's address before anything of the controller goes, then the comms thread ends.
    if (station)
        station->SetController(0, nullptr);
    station.reset();
}

bool SimulatedJobLine::Connect(std::string& error)
{
    return Connect(error, false, {});
}

bool SimulatedJobLine::ConnectThroughPortMap(std::string& error, const std::string& linkPath)
{
    return Connect(error, true, linkPath);
}

bool SimulatedJobLine::Connect(std::string& error, bool throughPortMap, const std::string& linkPath)
{
    if (!simulator.Start()) {
        error = "simulator: errno " + std::to_string(simulator.LastError());
        return false;
    }
    // symlink fails if linkPath already exists, and Connect then reports its errno.
    if (!linkPath.empty() && ::symlink(simulator.DevicePath().c_str(), linkPath.c_str()) != 0) {
        error = "no link " + linkPath + ": errno " + std::to_string(errno);
        return false;
    }
    const std::string mapped = linkPath.empty() ? simulator.DevicePath() : linkPath;
    if (throughPortMap && !platform::PortMap().SetDevicePath(1, mapped)) {
        error = "COM1 could not be mapped";
        return false;
    }
    PCCPPortServices ports;
    // The captures are copies, so each time the comms thread reopens, it builds a fresh patient
    // port. Through the port map, the COM number is resolved anew on every open.
    ports.openPort = [fixed = simulator.DevicePath(), throughPortMap, patience = m_replyPatience, cut = m_cut](
                         int comNumber, std::uint32_t& openError) {
        const std::string device = throughPortMap ? platform::PortMap().DevicePath(comNumber) : fixed;
        auto port = std::make_unique<PatientSerialPort>(std::make_unique<platform::TermiosSerialPort>(),
                                                        patience, cut);
        if (!port->Open(device)) {
            openError = port->LastError();
            return std::unique_ptr<platform::ISerialPort>();
        }
        return std::unique_ptr<platform::ISerialPort>(std::move(port));
    };
    station = std::make_unique<PCCPMasterStation>(nullptr, ports);
    link.station = station.get();
    // With no pacing the station runs at 921600, the fastest rate, giving the largest payloads and
    // the shortest waits.
    station->Port().Configure(1, m_baud ? m_baud : kUnpacedBaud);
    station->SetController(0, &controller);
    if (!station->Connect(PCCPMasterStation::kAllAddresses, true)) {
        error = "the station did not open its port";
        return false;
    }
    // The station's slot state is checked directly, while Pump keeps handing on the notices that
    // bring the link up; 10 s bounds the wait.
    if (!Pump([&] { return link.IsConnected(controller); }, 10s)) {
        error = "the controller did not connect";
        return false;
    }
    return true;
}

bool SimulatedJobLine::Pump(const std::function<bool()>& done, std::chrono::milliseconds limit,
                            const std::function<void(const platform::PostedMessage&)>& also)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // done() is tested before the deadline, so a condition that already holds returns true even
    // with a zero limit. Otherwise the deadline is checked at least every 5 ms.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        const auto posted = poster.WaitForMessage(5ms);
        if (!posted)
            continue;
        if (posted->message == WM_CCP_TRANSACTION) {
            try {
                controller.OnTransactionDone(static_cast<int>(posted->wParam));
            } catch (const NTransactionException&) {
                // A failed transaction of the main window's: nobody waits for it.
            }
        } else if (posted->message == WM_JOB_ABORTED) {
            job->OnAbortNotice(posted->wParam);
        } else if (posted->message == WM_CCP_CONNECTION && posted->wParam == 1) {
            ++m_connectionLost;
        } else if (posted->message == WM_CCP_CONNECTION && posted->wParam == 0) {
            ++m_connected;
            controller.OnLinkBack();   // as the controller directory does
        } else if (posted->message == WM_STATUS_CHANGED) {
            ++m_statusNotices;
        }
        if (also)
            also(*posted);
    }
    return true;
}

std::string SimulatedJobLine::LinkReport() const
{
    using Stat = PCCPStatistics;
    const std::pair<const char*, int> counts[] = {
        {"poll time-outs", Stat::PollTimeouts},           {"invalid poll responses", Stat::InvalidPollResponses},
        {"invalid CDM responses", Stat::InvalidCdmResponses}, {"CRC errors", Stat::ReceivedCrcErrors},
        {"packet errors", Stat::ReceivedPacketErrors},     {"re-synchronizations", Stat::ReSynchronizations}};
    std::string report;
    // This gives "poll time-outs 0, invalid poll responses 0, …"; the comma goes in front of every
    // entry after the first.
    for (const auto& [name, id] : counts)
        report += std::string(report.empty() ? "" : ", ") + name + " " +
                  std::to_string(link.GetLinkStatistic(controller, id));
    return report;
}

}  // namespace ZEL::test
