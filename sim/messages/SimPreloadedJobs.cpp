/*
 * Keeps jobs as name and text pairs in one vector searched linearly by exact name, so stored order
 * is kept and a name appears once. The selection is a name kept apart: Select takes only stored
 * names and Delete clears it when that job goes, so Selected is always a stored name or empty.
 */
#include "SimPreloadedJobs.h"

#include <algorithm>

namespace sim {

std::vector<std::pair<std::string, std::string>>::const_iterator SimPreloadedJobs::Find(const std::string& name) const
{
    return std::find_if(m_jobs.begin(), m_jobs.end(), [&](const auto& job) { return job.first == name; });
}

void SimPreloadedJobs::Store(const std::string& name, std::string text)
{
    const auto found = Find(name);
    if (found != m_jobs.end())
        m_jobs[static_cast<std::size_t>(found - m_jobs.begin())].second = std::move(text);
    else
        m_jobs.emplace_back(name, std::move(text));
}

std::vector<std::string> SimPreloadedJobs::Names() const
{
    std::vector<std::string> names;
    for (const auto& job : m_jobs)
        names.push_back(job.first);
    return names;
}

std::optional<std::string> SimPreloadedJobs::Text(const std::string& name) const
{
    const auto found = Find(name);
    if (found == m_jobs.end())
        return std::nullopt;
    return found->second;
}

bool SimPreloadedJobs::Select(const std::string& name)
{
    if (Find(name) == m_jobs.end())
        return false;
    m_selected = name;
    return true;
}

void SimPreloadedJobs::Delete(const std::string& name)
{
    if (name.empty()) {
        m_jobs.clear();
        m_selected.clear();
        return;
    }
    const auto found = Find(name);
    if (found == m_jobs.end())
        return;
    m_jobs.erase(found);
    if (m_selected == name)
        m_selected.clear();
}

}  // namespace sim
