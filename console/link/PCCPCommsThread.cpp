#include "PCCPCommsThread.h"

#include <utility>

namespace ZEL {

PCCPCommsThread::PCCPCommsThread(NCCPClient* client, platform::IClock& clock) : m_engine(client, clock) {}

void PCCPCommsThread::Start()
{
    m_thread = std::thread([self = shared_from_this()] { self->Run(); });
}

void PCCPCommsThread::InstallPort(std::unique_ptr<platform::ISerialPort> port)
{
    {
        std::lock_guard lock(m_eventMutex);
        m_newPort = std::move(port);
        m_requestedBaud = 0;  // the new port has its settings already
        m_wakeSet = true;
        m_portLive = true;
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
    m_eventChanged.wait(lock, [this] { return m_wakeSet || m_engine.StopPending(); });
    m_wakeSet = false;
}

}  // namespace ZEL
