#include "BareRoundTrip.h"

#include "PseudoTerminal.h"
#include "UniqueFd.h"

#include <atomic>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

std::chrono::microseconds ThreadCpuTime()
{
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    const auto us = [](const timeval& t) {
        return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
    };
    return us(usage.ru_utime) + us(usage.ru_stime);
}

// The peer answers every chunk with the same bytes a millisecond later, as the simulator answers on
// its millisecond tick, so that the writer sleeps about as long as the comms thread does.
void Echo(int fd, const std::atomic<bool>& stop)
{
    std::uint8_t buffer[64];
    while (!stop.load()) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 100) <= 0)
            continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (::write(fd, buffer, static_cast<std::size_t>(n)) != n)
            return;
    }
}

// One trip: write the two bytes of a poll, sleep until the answer is there, read it.
bool Trip(int fd)
{
    const std::uint8_t poll[2] = {0x85, 0x40};
    if (::write(fd, poll, sizeof poll) != static_cast<ssize_t>(sizeof poll))
        return false;
    std::uint8_t answer[8];
    for (std::size_t got = 0; got < sizeof poll;) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 1000) <= 0)
            return false;
        const ssize_t n = ::read(fd, answer, sizeof answer);
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool MeasureBareRoundTrip(std::chrono::milliseconds duration, RoundTripCost& cost)
{
    platform::PseudoTerminal line;
    if (!line.Open())
        return false;
    platform::UniqueFd port(::open(line.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!port.Valid())
        return false;
    std::atomic<bool> stop{false};
    std::thread peer(Echo, line.MasterFd(), std::cref(stop));

    const auto start = Clock::now();
    const auto cpuStart = ThreadCpuTime();
    long trips = 0;
    bool ok = true;
    while (ok && Clock::now() - start < duration) {
        ok = Trip(port.Get());
        trips += ok ? 1 : 0;
    }
    const auto cpu = ThreadCpuTime() - cpuStart;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    stop = true;
    peer.join();
    if (!ok || trips == 0)
        return false;
    cost.cpuUsPerTrip = double(cpu.count()) / double(trips);
    cost.tripsPerSecond = double(trips) / seconds;
    return true;
}

}  // namespace bench
