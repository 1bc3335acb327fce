#pragma once
// The jobs pre-loaded on a controller, as the Select and Delete Pre-loaded Job dialogs use them: the list and
// the selected job asked of the controller, and the select and delete commands posted to it. The requests
// throw NTransactionException when the controller does not answer; the dialogs report that.

#include <optional>
#include <string>
#include <vector>

namespace platform {
class IPrompt;
}

namespace ZEL {

class IJobActionController;

class PPreloadedJobs {
public:
    static constexpr const char* kDeleteAllQuestion = "Are you sure ?";

    explicit PPreloadedJobs(IJobActionController& controller) : m_controller(controller) {}

    // The names the controller lists, up to the empty one that ends the list.
    std::vector<std::string> ListJobs();
    // The position in `names` of the controller's selected job (letter case aside); none when not listed.
    std::optional<std::size_t> FindSelectedJob(const std::vector<std::string>& names);
    // Makes the job the selected one; nothing for an empty name.
    void SelectJob(const std::string& name);
    // Deletes the jobs in the order given, leaving out empty names.
    void DeleteJobs(const std::vector<std::string>& names);
    // After Yes to "Are you sure ?": deletes every pre-loaded job; true when it was done.
    bool DeleteAllJobs(platform::IPrompt& prompt);

private:
    IJobActionController& m_controller;
};

}  // namespace ZEL
