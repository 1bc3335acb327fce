#include "PCCPCommsThread.h"

#include <cerrno>
#include <utility>

namespace ZEL {

PCCPCommsThread::PCCPCommsThread(NCCPClient* client, platform::IClock& clock, PCCPPortFactory openPort)
    : m_engine(client, clock), m_openPort(std::move(openPort))
{
}

void PCCPCommsThread::Start()
{
    m_thread = std::thread([self = shared_from_this()] { self->Run(); });
}

void PCCPCommsThread::InstallPort(std::unique_ptr<platform::ISerialPort> port)
{
    {
        std::lock_guard lock(m_eventMutex);
        m_newPort = std::move(port);
        m_awaitingDevice = false;
        m_requestedBaud = 0;  // the new port has its settings already
        m_wakeSet = true;
        m_portLive = true;
    }
    m_eventChanged.notify_all();
}

void PCCPCommsThread::AwaitDevice()
{
    {
        std::lock_guard lock(m_eventMutex);
        if (m_newPort || m_portLive)
            return;
        m_awaitingDevice = true;
        m_wakeSet = true;
    }
    m_eventChanged.notify_all();
}

void PCCPCommsThread::TakeNewPort()
{
    std::lock_guard portLock(m_portMutex);
    std::unique_ptr<platform::ISerialPort> port;
    {
        std::lock_guard lock(m_eventMutex);
        port = std::move(m_newPort);
    }
    if (!port)
        return;
    m_engine.ApplyTiming(port->CurrentSettings().baud);
    ReplacePort(std::move(port));
    m_portLive = true;
}

void PCCPCommsThread::ReplacePort(std::unique_ptr<platform::ISerialPort> port)
{
    std::unique_ptr<platform::ISerialPort> old;
    {
        std::lock_guard lock(m_eventMutex);
        old = std::exchange(m_port, std::move(port));
    }
    if (old)
        old->Close();
}

std::unique_ptr<platform::ISerialPort> PCCPCommsThread::OpenPort(std::uint32_t& error) const
{
    error = 0;
    std::unique_ptr<platform::ISerialPort> port = m_openPort ? m_openPort(m_engine.GetPortNumber(), error) : nullptr;
    if (!port) {
        if (error == 0)
            error = ENODEV;
        return nullptr;
    }
    error = ApplyLineSettings(*port, m_engine.GetBaud());
    if (error != 0) {
        port->Close();
        return nullptr;
    }
    return port;
}

std::uint32_t PCCPCommsThread::ApplyLineSettings(platform::ISerialPort& port, int baud)
{
    const platform::LineSettings previous = port.CurrentSettings();
    platform::LineSettings wanted;
    wanted.baud = baud;
    wanted.dataBits = 8;
    wanted.parity = platform::Parity::Even;
    wanted.stopBits = 1;
    wanted.checkParity = true;
    if (!port.Configure(wanted))
        return port.LastError() ? port.LastError() : platform::kErrorBaudNotTaken;
    if (port.CurrentSettings().baud != baud) {
        port.Configure(previous);
        return platform::kErrorBaudNotTaken;
    }
    return 0;
}

void PCCPCommsThread::RequestBaud(int baud)
{
    {
        std::lock_guard lock(m_eventMutex);
        m_requestedBaud = baud;
        m_wakeSet = true;
    }
    m_eventChanged.notify_all();
}

void PCCPCommsThread::Wake()
{
    {
        std::lock_guard lock(m_eventMutex);
        m_wakeSet = true;
    }
    m_eventChanged.notify_all();
}

void PCCPCommsThread::RequestStop()
{
    {
        std::lock_guard lock(m_eventMutex);
        m_engine.RequestStop();
        if (m_port)
            m_port->Wake();
    }
    m_eventChanged.notify_all();
}

bool PCCPCommsThread::WaitUntilEnded(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_eventMutex);
    return m_eventChanged.wait_for(lock, limit, [this] { return m_ended; });
}

void PCCPCommsThread::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void PCCPCommsThread::Detach()
{
    if (m_thread.joinable())
        m_thread.detach();
}

void PCCPCommsThread::Run()
{
    while (m_engine.GetRunState() != PCCPEngine::Ended) {
        TakeNewPort();
        ApplyRequestedBaud();
        if (!PollWithPort())
            WaitForWork();
    }
    {
        std::lock_guard lock(m_portMutex);
        if (m_port)
            m_port->Purge(true, true);
    }
    {
        std::lock_guard lock(m_eventMutex);
        m_ended = true;
    }
    m_eventChanged.notify_all();
}

void PCCPCommsThread::ApplyRequestedBaud()
{
    int baud = 0;
    {
        std::lock_guard lock(m_eventMutex);
        std::swap(baud, m_requestedBaud);
    }
    if (baud == 0)
        return;
    std::lock_guard lock(m_portMutex);
    if (m_port && ApplyLineSettings(*m_port, baud) == 0)
        m_engine.ApplyTiming(baud);
}

bool PCCPCommsThread::PollWithPort()
{
    std::lock_guard lock(m_portMutex);
    m_engine.TakeStopRequests();
    const PCCPEngine::RunState state = m_engine.GetRunState();
    if (state == PCCPEngine::Ended)
        return true;
    if (!m_port) {
        // Without a port no address is linked (none ever was, or all were found lost before the port
        // closed): stopping only needs the addresses shut down.
        if (state != PCCPEngine::Stopping)
            return false;
        m_engine.ConcludeWithoutPort();
        return true;
    }
    if (state == PCCPEngine::Running && !m_engine.AnyAddressActive())
        return false;
    m_engine.PollOnce(*m_port);
    if (!m_port->HasHungUp())
        return true;
    // The device has gone. Its addresses go on failing their polls until each is found lost and its
    // controller told; then the port is closed, and the thread waits for a new one.
    {
        std::lock_guard events(m_eventMutex);
        if (!m_newPort)
            m_portLive = false;  // else Open has already handed over the port that takes its place
    }
    if (AnyAddressLinked())
        return true;
    ReplacePort(nullptr);
    {
        std::lock_guard events(m_eventMutex);
        m_awaitingDevice = !m_newPort;
    }
    // A stopping engine still has its addresses to shut down; a running one waits for a new port.
    return m_engine.GetRunState() != PCCPEngine::Running;
}

bool PCCPCommsThread::AnyAddressLinked() const
{
    for (int address = 0; address < PCCPEngine::kAddresses; ++address) {
        const PCCPSlotState state = m_engine.Slot(address).State();
        if (state == SlotConnected || state == SlotSynchronizing)
            return true;
    }
    return false;
}

void PCCPCommsThread::WaitForWork()
{
    std::unique_lock lock(m_eventMutex);
    const auto woken = [this] { return m_wakeSet || m_engine.StopPending(); };
    if (!m_awaitingDevice) {
        m_eventChanged.wait(lock, woken);
        m_wakeSet = false;
        return;
    }
    // Real time, whatever clock the engine keeps: the device comes back in the world's time.
    const auto now = std::chrono::steady_clock::now();
    if (m_nextReopenAt <= now || m_nextReopenAt > now + kReopenInterval)
        m_nextReopenAt = now + kReopenInterval;
    const bool wokenEarly = m_eventChanged.wait_until(lock, m_nextReopenAt, woken);
    m_wakeSet = false;
    if (wokenEarly)
        return;
    lock.unlock();
    TryReopen();
}

void PCCPCommsThread::TryReopen()
{
    // Nobody wants the link any more once every address is switched off; Open starts it again.
    if (m_engine.GetRunState() != PCCPEngine::Running || !m_engine.AnyAddressEnabled()) {
        std::lock_guard lock(m_eventMutex);
        m_awaitingDevice = false;
        return;
    }
    std::uint32_t error = 0;
    std::unique_ptr<platform::ISerialPort> port = OpenPort(error);
    if (!port)
        return;   // not back yet: tried again after the next interval
    {
        std::lock_guard lock(m_eventMutex);
        if (!m_awaitingDevice) {
            // Open handed over a port of its own meanwhile: that one is used.
            port->Close();
            return;
        }
    }
    InstallPort(std::move(port));
}

}  // namespace ZEL
