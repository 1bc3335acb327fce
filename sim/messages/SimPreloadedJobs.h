#pragma once
// The pre-loaded jobs a simulated Kelvane controller keeps in its memory: each job's text under its name,
// in the order they were stored, and the one selected to run. Not locked: its owner's lock guards it.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sim {

class SimPreloadedJobs {
public:
    // A job stored again under a name it already has replaces the text and keeps its place.
    void Store(const std::string& name, std::string text);
    std::vector<std::string> Names() const;
    std::optional<std::string> Text(const std::string& name) const;

    // Selects a stored job; a name the memory does not hold changes nothing and answers false.
    bool Select(const std::string& name);
    // The selected job's name; empty when none is.
    const std::string& Selected() const { return m_selected; }

    // Deletes the job of that name; an empty name deletes every job. Deleting the selected job leaves
    // none selected.
    void Delete(const std::string& name);

private:
    std::vector<std::pair<std::string, std::string>>::const_iterator Find(const std::string& name) const;

    std::vector<std::pair<std::string, std::string>> m_jobs;   // name, text
    std::string m_selected;
};

}  // namespace sim
