// linkdemo: the CCP link running whole on this machine. A simulated Kelvane controller answers at
// addresses 0 and 3 on a pseudo-terminal, COM1 is pointed at it, and a master station polls it at
// 115200 baud, sending a message to each address now and then; the controller echoes each one. The
// link statistics are printed every few seconds until SIGINT or SIGTERM.

#include "DemoTrafficClient.h"
#include "KelvaneSimulator.h"
#include "PCCPMasterStation.h"
#include "PCCPStatistics.h"
#include "PortMap.h"
#include "StopSignalWaiter.h"

#include <fmt/core.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Stat = ZEL::PCCPStatistics;

constexpr int kComPort = 1;
constexpr int kBaud = 115200;
const std::vector<int> kAddresses = {0, 3};

// Every counter, the connection CIMs (the newest id) beside the synchronization CIMs.
constexpr int kShownOrder[] = {0, 1, 36, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                               18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35};

// COM1 points at the simulator while the demo runs; the user's own mapping comes back afterwards.
class ComPortLoan {
public:
    ComPortLoan(int comNumber, const std::string& device) : m_comNumber(comNumber)
    {
        const std::string previous = m_map.DevicePath(comNumber);
        m_previous = previous == platform::PortMap::DefaultDevicePath(comNumber) ? std::string() : previous;
        m_mapped = m_map.SetDevicePath(comNumber, device);
    }
    ~ComPortLoan()
    {
        if (m_mapped)
            m_map.SetDevicePath(m_comNumber, m_previous);
    }
    bool Mapped() const { return m_mapped; }

private:
    platform::PortMap m_map;
    int m_comNumber;
    std::string m_previous;
    bool m_mapped = false;
};

void PrintStatistics(const ZEL::PCCPMasterStation& station, const sim::DemoTrafficClient& traffic)
{
    fmt::print("\n{:<36}", "");
    for (const int address : kAddresses)
        fmt::print("{:>12}", fmt::format("address {}", address));
    fmt::print("{:>12}\n", "all");
    for (const int id : kShownOrder) {
        fmt::print("{:<36}", Stat::Name(id));
        for (const int address : kAddresses)
            fmt::print("{:>12}", station.GetStatistic(address, id));
        fmt::print("{:>12}\n", station.GetStatistic(0, id | Stat::kOverall));
    }
    for (const int address : kAddresses)
        fmt::print("address {}: {}, echoes received {}\n", address,
                   station.Port().IsSlotConnected(address) ? "connected" : "not connected", traffic.Echoes(address));
    std::fflush(stdout);
}

}  // namespace

int main()
{
    const sim::StopSignalWaiter stop;

    sim::KelvaneSimulator simulator(kAddresses, kBaud);
    simulator.Controller().SetReceiveHandler([&simulator](int address, const std::vector<std::uint8_t>& payload) {
        simulator.Controller().Send(address, payload);
    });
    if (!simulator.Start()) {
        fmt::print(stderr, "linkdemo: no pseudo-terminal: {}\n", std::strerror(simulator.LastError()));
        return 1;
    }
    const ComPortLoan loan(kComPort, simulator.DevicePath());
    if (!loan.Mapped()) {
        fmt::print(stderr, "linkdemo: cannot map COM{} in the registry store\n", kComPort);
        return 1;
    }
    fmt::print("Simulated Kelvane controller on {} (COM{}), addresses 0 and 3, {} baud\n", simulator.DevicePath(),
               kComPort, kBaud);

    sim::DemoTrafficClient traffic(200, 250ms);
    {
        ZEL::PCCPMasterStation station;
        for (const int address : kAddresses)
            station.SetController(address, &traffic);
        station.Port().Configure(kComPort, kBaud);
        if (!station.Connect(ZEL::PCCPMasterStation::kAllAddresses, true)) {
            const auto error = station.Port().GetLastError();
            fmt::print(stderr, "linkdemo: COM{} does not open: {} ({:08X})\n", kComPort,
                       std::strerror(static_cast<int>(error)), error);
            return 1;
        }
        fmt::print("Master station polling; statistics every 3 seconds, Ctrl+C ends.\n");
        while (!stop.WaitFor(3s))
            PrintStatistics(station, traffic);
        fmt::print("Stopping the link.\n");
    }
    simulator.Stop();
    return 0;
}
