/*
 * Start opens the line and then starts a driver over it. Stop undoes both in reverse. A driver
 * exists only while the simulator runs.
 */
#include "KelvaneSimulator.h"

#include <cerrno>

namespace sim {

KelvaneSimulator::KelvaneSimulator(const std::vector<int>& addresses, int baud)
    : m_controller(addresses), m_baud(baud)
{
}

KelvaneSimulator::~KelvaneSimulator()
{
    Stop();
}

bool KelvaneSimulator::Start()
{
    if (m_driver)
        return true;
    if (!m_line.Open()) {
        m_lastError = m_line.LastError();
        return false;
    }
    auto driver = std::make_unique<SimLineDriver>(m_controller, m_line, m_baud);
    if (!driver->Start()) {
        m_lastError = errno;
        // Closing the line on failure lets a later Start try again.
        m_line.Close();
        return false;
    }
    m_driver = std::move(driver);
    return true;
}

void KelvaneSimulator::Stop()
{
    if (!m_driver)
        return;
    m_driver->Stop();
    m_driver.reset();
    m_line.Close();
}

}  // namespace sim
