// Link benchmark: the master station against the simulated controller (a separate kelvanesim process
// that keeps the line time of the baud rate). Measures the payload bytes per second that cross from
// master to controller with 1 and with 8 addresses, beside the line's physical limit (baud / 11 bytes
// per second) and the protocol's own ceiling for that traffic, and the CPU time the master's process
// uses per second of link time.
//
//   ccp_link_bench [--seconds=N] [--baud=N]

#include "BenchTrafficClient.h"
#include "PCCPFrame.h"
#include "PCCPPort.h"
#include "PCCPStatistics.h"
#include "PCCPTiming.h"
#include "SimulatorProcess.h"
#include "TermiosSerialPort.h"

#include <fmt/core.h>

#include <charconv>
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

struct Options {
    int seconds = 5;
    int baud = 115200;
};

struct Sample {
    Clock::time_point wall;
    std::chrono::microseconds cpu;
    std::uint64_t acknowledged;
    std::uint32_t clms;
};

struct Measurement {
    double payloadPerSecond = 0;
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
        const auto deadline = Clock::now() + 5s;
        while (m_client.ConnectedCount() < addresses && Clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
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
        return {Clock::now(), ProcessCpuTime(), m_client.AcknowledgedBytes(), Overall(Stat::ClmsTransmitted)};
    }

    bench::BenchTrafficClient m_client;
    std::unique_ptr<ZEL::PCCPPort> m_port;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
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

bool Run(const std::string& device, const Options& options, int addresses, bool sending, const Bytes& payload,
         Measurement& result)
{
    BenchLink link(device, options.baud, payload);
    if (!link.Open(addresses, sending))
        return false;
    result = link.Measure(std::chrono::seconds(options.seconds));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        fmt::print(stderr, "usage: ccp_link_bench [--seconds=N] [--baud=N]\n");
        return 2;
    }
    bench::SimulatorProcess simulator;
    std::string error;
    const std::vector<std::string> arguments = {fmt::format("--baud={}", options.baud), "0", "1", "2", "3",
                                                "4", "5", "6", "7"};
    if (!simulator.Start(KELVANESIM_PATH, arguments, error)) {
        fmt::print(stderr, "ccp_link_bench: {}\n", error);
        return 1;
    }

    const ZEL::PCCPTiming timing = ZEL::PCCPTiming::FromBaud(options.baud);
    const Bytes payload = Pattern(static_cast<std::size_t>(timing.payloadLimit));
    const double lineLimit = options.baud / 11.0;
    const double p = double(payload.size());
    const double stuffed = double(StuffedBodySize(payload));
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
        if (!Run(simulator.DevicePath(), options, row.addresses, true, payload, m)) {
            fmt::print(stderr, "ccp_link_bench: the link to {} did not come up\n", simulator.DevicePath());
            return 1;
        }
        const double ofLine = m.payloadPerSecond / lineLimit;
        fmt::print("{:<10}{:>14.1f}{:>9.1f}%{:>17.1f}%{:>11.1f}%{:>10.1f}{:>15}{:>9}\n", row.addresses,
                   m.payloadPerSecond, 100 * ofLine, 100 * row.ceiling, 100 * ofLine / row.ceiling, m.pollsPerSecond,
                   m.pollTimeouts, m.resends);
    }

    fmt::print("\nCPU time of the master's process per second of link time:\n");
    struct CpuRow {
        const char* name;
        int addresses;
        bool sending;
    };
    for (const CpuRow row : {CpuRow{"port open, all addresses idle", 0, false},
                             CpuRow{"polling 8 addresses, no data", 8, false},
                             CpuRow{"8 addresses sending", 8, true}}) {
        Measurement m;
        if (!Run(simulator.DevicePath(), options, row.addresses, row.sending, payload, m)) {
            fmt::print(stderr, "ccp_link_bench: the link to {} did not come up\n", simulator.DevicePath());
            return 1;
        }
        fmt::print("  {:<34}{:>8.2f} ms/s{:>12.1f} polls/s\n", row.name, m.cpuMsPerSecond, m.pollsPerSecond);
    }
    simulator.Stop();
    return 0;
}
