// Link benchmark: the master station against the simulated controller (a separate kelvanesim process
// that keeps the line time of the baud rate). Measures the payload bytes per second that cross from
// master to controller with 1 and with 8 addresses, beside the line's physical limit (baud / 11 bytes
// per second) and the protocol's own ceiling for that traffic; then traffic in both directions at once;
// and the CPU time the master's process uses per second of link time.
//
// CPU time: idle addresses are polled back to back, each poll waiting for its answer, so polling costs
// the CPU of one poll cycle times the rate the line gives. Each cycle's cost is printed beside what the
// aim leaves a cycle, beside the floor of any poll cycle on this machine (a bare write, wait and read
// round trip on a pseudo-terminal, answered after a millisecond as the simulator answers) and beside
// the poll rate a real line of the baud rate allows.
//
// Both directions at once: the simulator sends payloads of S = 200, 523 or 2000 bytes without end at
// every address while the master sends payloads of its own limit P (523 bytes at 115200 baud). Each
// direction's rate is printed beside the limit that the link's rules leave for that traffic:
//   - one unacknowledged CDM per address, acknowledged only by a reply to a poll written after the
//     CDM's last byte; the acknowledgement is the reply's control byte, so once the reply's first two
//     bytes are in, the next CDM to that address may start;
//   - one poll per write, no poll while a reply's body is still arriving, and none before the
//     master's previous write has left: the line runs in cycles of a poll and its whole reply.
// In byte times, with M the master's CDM on the line (start, control byte, stuffed body) and R the
// controller's CDM (start, control byte, length field, S payload bytes, FCS):
//   one address: the poll (2 bytes) goes out and the reply starts once it has arrived; the reply's
//     first two bytes acknowledge the CDM written during the previous cycle, and the next CDM follows
//     them; the next poll waits for the reply and for that CDM: cycle = max(2 + R, 2 + 2 + M), one
//     CDM each way per cycle.
//   eight addresses: an address hears its acknowledgement once per round of eight polls, so the master
//     sends one CDM per cycle on average, but it goes out behind the poll without waiting for the
//     reply's header: cycle = max(2 + R, 2 + M).
// Master rate = P / cycle, controller rate = S / cycle, a byte time being 11 / baud seconds. At 115200
// baud: S = 2000 gives the master about 2.7 kB/s (the long replies set the pace) and S = 200 gives the
// controller about 3.9 kB/s (the master's CDMs set it).
//
//   ccp_link_bench [--seconds=N] [--baud=N] [--cpu-only]

#include "BareRoundTrip.h"
#include "BenchTrafficClient.h"
#include "PCCPFrame.h"
#include "PCCPPort.h"
#include "PCCPStatistics.h"
#include "PCCPTiming.h"
#include "PollUntil.h"
#include "SimulatorProcess.h"
#include "TermiosSerialPort.h"

#include <fmt/core.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <chrono>
#include <memory>
#include <string_view>
#include <sys/resource.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Stat = ZEL::PCCPStatistics;
using Bytes = std::vector<std::uint8_t>;

// The comms thread's CPU while it polls idle addresses, in ms per second, busy machine or not.
constexpr double kPollingAimMs = 5;

struct Options {
    int seconds = 5;
    int baud = 115200;
    bool cpuOnly = false;   // only the CPU rows: quicker to repeat under different loads
};

struct Sample {
    Clock::time_point wall;
    std::chrono::microseconds cpu;
    std::uint64_t acknowledged;
    std::uint64_t received;
    std::uint32_t clms;
};

struct Measurement {
    double payloadPerSecond = 0;
    double receivedPerSecond = 0;
    double cpuMsPerSecond = 0;
    double pollsPerSecond = 0;
    std::uint32_t pollTimeouts = 0;
    std::uint32_t resends = 0;
};

std::chrono::microseconds ProcessCpuTime()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto us = [](const timeval& t) {
        return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
    };
    return us(usage.ru_utime) + us(usage.ru_stime);
}

// Every byte value in turn, so the stuffing is what uniform data gives (5 of 256 bytes escaped).
Bytes Pattern(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 131);
    return bytes;
}

std::size_t StuffedBodySize(const Bytes& payload)
{
    const Bytes body = ZEL::PCCPFrame::BuildBody(payload.data(), payload.size());
    Bytes stuffed;
    return ZEL::PCCPFrame::Stuff(body.data(), body.size(), stuffed);
}

class BenchLink {
public:
    BenchLink(const std::string& device, int baud, const Bytes& payload) : m_client(payload)
    {
        ZEL::PCCPPortServices services;
        services.openPort = [device](int, std::uint32_t& error) {
            auto port = std::make_unique<platform::TermiosSerialPort>();
            if (!port->Open(device)) {
                error = port->LastError();
                return std::unique_ptr<platform::ISerialPort>();
            }
            return std::unique_ptr<platform::ISerialPort>(std::move(port));
        };
        m_port = std::make_unique<ZEL::PCCPPort>(&m_client, std::move(services));
        m_port->Configure(1, baud);
    }

    bool Open(int addresses, bool sending)
    {
        if (!m_port->Open())
            return false;
        for (int address = 0; address < addresses; ++address) {
            m_client.SetSending(address, sending);
            m_port->EnableSlot(address, true);
        }
        platform::PollUntil([&] { return m_client.ConnectedCount() >= addresses; }, 5s, 10ms);
        return m_client.ConnectedCount() == addresses;
    }

    Measurement Measure(std::chrono::seconds duration)
    {
        std::this_thread::sleep_for(1s);   // past connecting and the first CDMs
        const Sample before = Take();
        const std::uint32_t timeoutsBefore = Overall(Stat::PollTimeouts);
        const std::uint32_t resendsBefore = Resends();
        std::this_thread::sleep_for(duration);
        const Sample after = Take();

        const double seconds = std::chrono::duration<double>(after.wall - before.wall).count();
        Measurement m;
        m.payloadPerSecond = double(after.acknowledged - before.acknowledged) / seconds;
        m.receivedPerSecond = double(after.received - before.received) / seconds;
        m.cpuMsPerSecond = std::chrono::duration<double, std::milli>(after.cpu - before.cpu).count() / seconds;
        m.pollsPerSecond = double(after.clms - before.clms) / seconds;
        m.pollTimeouts = Overall(Stat::PollTimeouts) - timeoutsBefore;
        m.resends = Resends() - resendsBefore;
        return m;
    }

private:
    std::uint32_t Overall(Stat::Id id) const { return m_port->GetStatistic(0, id | Stat::kOverall); }
    std::uint32_t Resends() const
    {
        return Overall(Stat::TransmittedFirstResends) + Overall(Stat::TransmittedSecondResends);
    }
    Sample Take() const
    {
        return {Clock::now(), ProcessCpuTime(), m_client.AcknowledgedBytes(), m_client.ReceivedBytes(),
                Overall(Stat::ClmsTransmitted)};
    }

    bench::BenchTrafficClient m_client;
    std::unique_ptr<ZEL::PCCPPort> m_port;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--cpu-only") {
            options.cpuOnly = true;
            continue;
        }
        int* target = arg.starts_with("--seconds=") ? &options.seconds
                      : arg.starts_with("--baud=")  ? &options.baud
                                                    : nullptr;
        if (!target)
            return false;
        const std::string_view value = arg.substr(arg.find('=') + 1);
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), *target);
        if (error != std::errc() || end != value.data() + value.size() || *target <= 0)
            return false;
    }
    return true;
}

// The controller's CDM on the line: start, control byte, length field, payload, FCS.
double ControllerCdmSize(int payload)
{
    return 2.0 + (payload < 128 ? 1 : 2) + payload + 2;
}

struct Limits {
    double master;
    double controller;
};

// The rates the link's rules allow when both sides always have data (see the comment at the top).
Limits BothWaysLimits(int addresses, double masterPayload, double masterCdm, int controllerPayload, int baud)
{
    const double reply = ControllerCdmSize(controllerPayload);
    const double cycleBytes = addresses == 1 ? std::max(2 + reply, 2 + 2 + masterCdm) : std::max(2 + reply, 2 + masterCdm);
    const double cycleSeconds = cycleBytes * 11.0 / baud;
    return {masterPayload / cycleSeconds, controllerPayload / cycleSeconds};
}

// `keepLineTime` false: a simulator that answers the moment a poll is read, as a pseudo-terminal peer does.
bool StartSimulator(bench::SimulatorProcess& simulator, const Options& options, int streamSize,
                    bool keepLineTime = true)
{
    std::vector<std::string> arguments;
    if (keepLineTime)
        arguments.push_back(fmt::format("--baud={}", options.baud));
    if (streamSize > 0)
        arguments.push_back(fmt::format("--stream={}", streamSize));
    for (int address = 0; address < 8; ++address)
        arguments.push_back(std::to_string(address));
    std::string error;
    if (simulator.Start(KELVANESIM_PATH, arguments, error))
        return true;
    fmt::print(stderr, "ccp_link_bench: {}\n", error);
    return false;
}

bool Run(const std::string& device, const Options& options, int addresses, bool sending, const Bytes& payload,
         Measurement& result)
{
    BenchLink link(device, options.baud, payload);
    if (!link.Open(addresses, sending))
        return false;
    result = link.Measure(std::chrono::seconds(options.seconds));
    return true;
}

bool BothWays(const Options& options, const Bytes& payload, double masterCdm)
{
    fmt::print("\nBoth directions at once: the controller sends payloads of the given size without end at every\n"
               "address in use, the master payloads of {} bytes; each rate beside the limit of the link's rules\n\n",
               payload.size());
    fmt::print("{:<10}{:>11}{:>14}{:>10}{:>10}{:>16}{:>10}{:>10}{:>9}\n", "addresses", "controller", "master B/s",
               "limit", "of limit", "controller B/s", "limit", "of limit", "resends");
    for (const int size : {200, 523, 2000}) {
        bench::SimulatorProcess simulator;
        if (!StartSimulator(simulator, options, size))
            return false;
        for (const int addresses : {1, 8}) {
            Measurement m;
            if (!Run(simulator.DevicePath(), options, addresses, true, payload, m)) {
                fmt::print(stderr, "ccp_link_bench: the link to {} did not come up\n", simulator.DevicePath());
                return false;
            }
            const Limits limit = BothWaysLimits(addresses, double(payload.size()), masterCdm, size, options.baud);
            fmt::print("{:<10}{:>11}{:>14.1f}{:>10.1f}{:>9.1f}%{:>16.1f}{:>10.1f}{:>9.1f}%{:>9}\n", addresses, size,
                       m.payloadPerSecond, limit.master, 100 * m.payloadPerSecond / limit.master, m.receivedPerSecond,
                       limit.controller, 100 * m.receivedPerSecond / limit.controller, m.resends);
        }
        simulator.Stop();
    }
    return true;
}

// One direction: the master's payload rate with 1 and 8 addresses beside the line and the protocol's ceiling.
bool OneWay(const std::string& device, const Options& options, const Bytes& payload, double stuffed)
{
    const double lineLimit = options.baud / 11.0;
    const double p = double(payload.size());
    // One address: a write of poll, CDM header and stuffed body, then a write of a poll alone whose
    // answer carries the acknowledgement; the master waits for that answer before the next CDM.
    const double ceilingOne = p / (2 + 2 + stuffed + 2 + 2);
    // Eight addresses: every write is a poll and a whole CDM; acknowledgements ride on later polls.
    const double ceilingEight = p / (2 + 2 + stuffed);

    fmt::print("Line {} baud, 11 bits a byte: physical limit {:.1f} bytes/s\n", options.baud, lineLimit);
    fmt::print("CDM payload {} bytes (the engine's limit), stuffed body {} bytes; {} s per measurement\n\n",
               payload.size(), stuffed, options.seconds);
    fmt::print("{:<10}{:>14}{:>10}{:>18}{:>12}{:>10}{:>15}{:>9}\n", "addresses", "payload B/s", "of line",
               "protocol ceiling", "of ceiling", "polls/s", "poll timeouts", "resends");
    struct Row {
        int addresses;
        double ceiling;
    };
    for (const Row row : {Row{1, ceilingOne}, Row{8, ceilingEight}}) {
        Measurement m;
        if (!Run(device, options, row.addresses, true, payload, m)) {
            fmt::print(stderr, "ccp_link_bench: the link to {} did not come up\n", device);
            return false;
        }
        const double ofLine = m.payloadPerSecond / lineLimit;
        fmt::print("{:<10}{:>14.1f}{:>9.1f}%{:>17.1f}%{:>11.1f}%{:>10.1f}{:>15}{:>9}\n", row.addresses,
                   m.payloadPerSecond, 100 * ofLine, 100 * row.ceiling, 100 * ofLine / row.ceiling, m.pollsPerSecond,
                   m.pollTimeouts, m.resends);
    }
    return true;
}

// What no poll cycle can cost less than on this machine, and what the aim leaves a cycle on a real line.
void PrintPollFloor(const Options& options)
{
    bench::RoundTripCost floor;
    if (bench::MeasureBareRoundTrip(std::chrono::seconds(options.seconds), floor))
        fmt::print("  {:<34}{:>8.2f} ms/s{:>9.1f} polls/s{:>8.1f} us/poll   (the floor of a poll cycle here)\n",
                   "bare write, wait, read round trip", floor.cpuUsPerTrip * floor.tripsPerSecond / 1000,
                   floor.tripsPerSecond, floor.cpuUsPerTrip);
    // On a real line the answer follows its poll after the poll's 2 bytes and its own 2 have crossed;
    // the simulator, which answers on a millisecond tick, is slower than that.
    const ZEL::PCCPTiming timing = ZEL::PCCPTiming::FromBaud(options.baud);
    const double cycleUs = 4 * timing.byteTimeNs / 1000.0;
    fmt::print("  on a real {} baud line a poll and its answer take {:.0f} us: up to {:.0f} polls/s, where the aim "
               "leaves {:.1f} us a poll\n",
               options.baud, cycleUs, 1e6 / cycleUs, kPollingAimMs * 1000 / (1e6 / cycleUs));
}

// A peer that answers at once (the message-level simulator PanelDeck runs on, a pseudo-terminal): the
// master still polls no faster than a line of its baud rate carries a poll and its answer.
bool InstantAnswers(const Options& options)
{
    bench::SimulatorProcess instant;
    if (!StartSimulator(instant, options, 0, false))
        return false;
    Measurement m;
    if (!Run(instant.DevicePath(), options, 1, false, Bytes(), m)) {
        fmt::print(stderr, "ccp_link_bench: the link to {} did not come up\n", instant.DevicePath());
        return false;
    }
    const ZEL::PCCPTiming timing = ZEL::PCCPTiming::FromBaud(options.baud);
    const double linePolls = 1e9 / (4.0 * timing.byteTimeNs);
    fmt::print("  {:<34}{:>8.2f} ms/s{:>9.1f} polls/s{:>8.1f} us/poll   line allows {:.0f} polls/s   {}\n",
               "polling 1 address, instant answers", m.cpuMsPerSecond, m.pollsPerSecond,
               m.pollsPerSecond > 0 ? 1000 * m.cpuMsPerSecond / m.pollsPerSecond : 0.0, linePolls,
               m.pollsPerSecond <= linePolls * 1.01 ? "paced" : "FASTER THAN THE LINE");
    instant.Stop();
    return true;
}

// The CPU time of the master's process per second of link time, idle, polling and sending.
bool CpuTimes(const std::string& device, const Options& options, const Bytes& payload)
{
    double load[1] = {-1};
    ::getloadavg(load, 1);
    fmt::print("\nCPU time of the master's process per second of link time (load average {:.1f}):\n", load[0]);
    struct CpuRow {
        const char* name;
        int addresses;
        bool sending;
    };
    for (const CpuRow row : {CpuRow{"port open, all addresses idle", 0, false},
                             CpuRow{"polling 8 addresses, no data", 8, false},
                             CpuRow{"8 addresses sending", 8, true}}) {
        Measurement m;
        if (!Run(device, options, row.addresses, row.sending, payload, m)) {
            fmt::print(stderr, "ccp_link_bench: the link to {} did not come up\n", device);
            return false;
        }
        // Polling idle addresses, busy or not, should cost the comms thread little more than its sleep.
        // Each reply is followed at once by the next poll, so the cost per poll cycle times the rate
        // the line gives is what the polling costs: the cycle's cost is printed beside what the aim
        // leaves for each cycle at that rate.
        const bool polling = row.addresses > 0 && !row.sending;
        const double usPerPoll = m.pollsPerSecond > 0 ? 1000 * m.cpuMsPerSecond / m.pollsPerSecond : 0;
        fmt::print("  {:<34}{:>8.2f} ms/s{:>9.1f} polls/s{:>8.1f} us/poll{}\n", row.name, m.cpuMsPerSecond,
                   m.pollsPerSecond, usPerPoll,
                   polling ? fmt::format("   aim < {:.0f} ms/s ({:.1f} us/poll at this rate)   {}", kPollingAimMs,
                                         1000 * kPollingAimMs / std::max(m.pollsPerSecond, 1.0),
                                         m.cpuMsPerSecond < kPollingAimMs ? "met" : "NOT MET")
                           : "");
    }
    PrintPollFloor(options);
    return InstantAnswers(options);
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        fmt::print(stderr, "usage: ccp_link_bench [--seconds=N] [--baud=N] [--cpu-only]\n");
        return 2;
    }
    bench::SimulatorProcess simulator;
    if (!StartSimulator(simulator, options, 0))
        return 1;

    const ZEL::PCCPTiming timing = ZEL::PCCPTiming::FromBaud(options.baud);
    const Bytes payload = Pattern(static_cast<std::size_t>(timing.payloadLimit));
    const double stuffed = double(StuffedBodySize(payload));
    if (!options.cpuOnly &&
        (!OneWay(simulator.DevicePath(), options, payload, stuffed) || !BothWays(options, payload, 2 + stuffed)))
        return 1;
    if (!CpuTimes(simulator.DevicePath(), options, payload))
        return 1;
    simulator.Stop();
    return 0;
}
