#include "PCCPPort.h"

#include "ConsoleCaption.h"
#include "PCCPCommsThread.h"

namespace ZEL {

PCCPPort::PCCPPort(NCCPClient* station) : PCCPPort(station, PCCPPortServices{}) {}

PCCPPort::PCCPPort(NCCPClient* station, PCCPPortServices services) : m_services(std::move(services))
{
    platform::IClock& clock = m_services.clock ? *m_services.clock : platform::SteadyClock::Instance();
    m_thread = std::make_shared<PCCPCommsThread>(station, clock, m_services.openPort);
    m_thread->Start();
}

PCCPPort::~PCCPPort() { StopThread(); }

void PCCPPort::Configure(int port, int baud) { m_thread->Engine().Configure(port, baud); }

int PCCPPort::GetPortNumber() const { return m_thread->Engine().GetPortNumber(); }

bool PCCPPort::Open()
{
    PCCPEngine& engine = m_thread->Engine();
    if (m_thread->HasLivePort()) {
        m_thread->RequestBaud(engine.GetBaud());
        return true;
    }
    // No port yet, or its device has gone: a port opened anew (the port map may name another device
    // by now) takes the old one's place before the next poll, and the lost addresses are probed there.
    std::unique_ptr<platform::ISerialPort> port = OpenConfiguredPort();
    if (!port) {
        m_thread->AwaitDevice();   // connected as soon as it can be opened
        return false;
    }
    m_thread->InstallPort(std::move(port));
    return true;
}

std::unique_ptr<platform::ISerialPort> PCCPPort::OpenConfiguredPort()
{
    std::uint32_t error = 0;
    std::unique_ptr<platform::ISerialPort> port = m_thread->OpenPort(error);
    if (!port)
        m_lastError = error;
    return port;
}

bool PCCPPort::IsOpen() const { return m_thread->HasLivePort(); }

void PCCPPort::EnableSlot(int address, bool on)
{
    if (!m_thread->Engine().EnableSlot(address, on))
        return;
    if (m_thread->HasLivePort())
        m_thread->Wake();
}

bool PCCPPort::IsSlotEnabled(int address) const { return m_thread->Engine().IsSlotEnabled(address); }

bool PCCPPort::IsSlotConnected(int address) const { return m_thread->Engine().IsSlotConnected(address); }

std::uint32_t PCCPPort::GetStatistic(int address, int id) const { return m_thread->Engine().GetStatistic(address, id); }

void PCCPPort::StopThread()
{
    m_thread->RequestStop();
    if (m_thread->WaitUntilEnded(m_services.stopWait)) {
        m_thread->Join();
        return;
    }
    m_thread->RequestStop();
    if (m_thread->WaitUntilEnded(m_services.forcedStopWait)) {
        m_thread->Join();
        return;
    }
    if (m_services.prompt)
        m_services.prompt->MessageBox("Unable to terminate comms thread !", kConsoleCaption,
                                      platform::MB_OK | platform::MB_ICONSTOP);
    // The thread keeps its engine and port through its own reference; the station behind the
    // callbacks is about to go, so the thread must not reach it any more.
    m_thread->Engine().DetachClient(m_services.forcedStopWait);
    m_thread->Detach();
}

}  // namespace ZEL
