#include "StoreFailureReports.h"

#include <algorithm>
#include <utility>

namespace ZEL {

bool StoreFailureReports::Keep(const std::string& sentence)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_met.insert(sentence).second)
        return false;
    m_waiting.push_back(sentence);
    return true;
}

std::vector<std::string> StoreFailureReports::TakeWaiting()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::exchange(m_waiting, {});
}

bool StoreFailureReports::MarkShown(const std::string& sentence)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto waiting = std::find(m_waiting.begin(), m_waiting.end(), sentence);
    if (waiting != m_waiting.end()) {
        m_waiting.erase(waiting);
        return true;
    }
    return m_met.insert(sentence).second;
}

}  // namespace ZEL
