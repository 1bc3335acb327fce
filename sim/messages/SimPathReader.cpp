#include "SimPathReader.h"

#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace sim {

namespace {

constexpr int kReadingNice = 19;

}  // namespace

SimPathReader::~SimPathReader()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_readings.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void SimPathReader::Read(int typeCode, std::string text, PathDone done)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        m_readings.push_back({typeCode, std::move(text), std::move(done)});
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_all();
}

void SimPathReader::Run()
{
    // Below the line in the scheduler's eyes too: on a busy machine the answers to the master go first, as a
    // controller's link interrupt goes before its planner. (Lowering a thread's own priority needs no right.)
    [[maybe_unused]] const int lowered = ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kReadingNice);
    for (;;) {
        Reading reading;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_readings.empty(); });
            if (m_stopping)
                return;
            reading = std::move(m_readings.front());
            m_readings.pop_front();
        }
        const SimJobPath path = SimJobPath::Read(reading.typeCode, reading.text);
        if (reading.done)
            reading.done(path);
    }
}

}  // namespace sim
