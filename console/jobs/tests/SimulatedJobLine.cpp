#include "SimulatedJobLine.h"

#include "NTransactionException.h"
#include "PatientSerialPort.h"
#include "PCCPStatistics.h"
#include "PStatusCache.h"
#include "TermiosSerialPort.h"

#include <utility>

namespace ZEL::test {

using namespace std::chrono_literals;

namespace {

// Without pacing the line's speed only sets the master's timing: the fastest rate gives the largest
// payloads and the shortest waits.
constexpr int kUnpacedBaud = 921600;
// A reply wait of 40 ms becomes 0.4 s: the link is then lost only after the simulator has gone unheard
// for seconds, not for the fraction of a second a busy machine can keep a thread waiting.
constexpr int kReplyPatience = 10;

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
    return FindAddress(station, controller, address) ? station->GetStatistic(address, id) : 0;
}

SimulatedJobLine::SimulatedJobLine(int baud)
    : simulator({0}, baud),
      services{poster, platform::SteadyClock::Instance(), link, panels, passthrough, &prompt},
      controller("Kelvane00", services),
      job(std::make_shared<PJobInTransit>(controller, poster, platform::SteadyClock::Instance(), &prompt)),
      m_baud(baud)
{
    controller.SetJob(job);
    controller.SetMainWindow(mainWindow);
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
    if (!simulator.Start()) {
        error = "simulator: errno " + std::to_string(simulator.LastError());
        return false;
    }
    PCCPPortServices ports;
    ports.openPort = [device = simulator.DevicePath()](int, std::uint32_t& openError) {
        auto port = std::make_unique<PatientSerialPort>(std::make_unique<platform::TermiosSerialPort>(),
                                                        kReplyPatience);
        if (!port->Open(device)) {
            openError = port->LastError();
            return std::unique_ptr<platform::ISerialPort>();
        }
        return std::unique_ptr<platform::ISerialPort>(std::move(port));
    };
    station = std::make_unique<PCCPMasterStation>(nullptr, ports);
    link.station = station.get();
    station->Port().Configure(1, m_baud ? m_baud : kUnpacedBaud);
    station->SetController(0, &controller);
    if (!station->Connect(PCCPMasterStation::kAllAddresses, true)) {
        error = "the station did not open its port";
        return false;
    }
    if (!Pump([&] { return link.IsConnected(controller); }, 10s)) {
        error = "the controller did not connect";
        return false;
    }
    return true;
}

bool SimulatedJobLine::Pump(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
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
        } else if (posted->message == WM_STATUS_CHANGED) {
            ++m_statusNotices;
        }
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
    for (const auto& [name, id] : counts)
        report += std::string(report.empty() ? "" : ", ") + name + " " +
                  std::to_string(link.GetLinkStatistic(controller, id));
    return report;
}

}  // namespace ZEL::test
