/*
 * Builds the pre-loaded job messages, a command number and an optional job name, and exchanges
 * them with a controller. Lists and the current job come from Request replies; select and delete
 * commands are sent with Post. An empty name is never sent for one job, only for the delete-all
 * command.
 */
#include "PPreloadedJobs.h"

#include "IJobActionController.h"
#include "IPrompt.h"

#include <algorithm>
#include <cctype>

namespace ZEL {

namespace {

constexpr int kPreloadedJobsMessage = 0x25;
constexpr int kSelect = 0;
constexpr int kDelete = 1;
constexpr int kList = 4;
constexpr int kCurrent = 5;

NCCPMessage Command(int command)
{
    // Every command shares one message type and carries its command number first.
    NCCPMessage message(kPreloadedJobsMessage);
    message.PutInt(command);
    return message;
}

NCCPMessage Command(int command, const std::string& name)
{
    NCCPMessage message = Command(command);
    message.PutString(name);
    return message;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    // std::equal with both ranges returns false for unequal lengths; letters are compared one byte
    // at a time through std::tolower.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::vector<std::string> PPreloadedJobs::ListJobs()
{
    // The reply is a sequence of names, read one string at a time until it is used up.
    NCCPMessage reply = m_controller.Request(Command(kList));
    std::vector<std::string> names;
    // A reply that ends without its empty name ends the list too.
    while (reply.Remaining() > 0) {
        std::string name;
        reply.GetString(name);
        if (name.empty())
            break;
        names.push_back(std::move(name));
    }
    return names;
}

std::optional<std::size_t> PPreloadedJobs::FindSelectedJob(const std::vector<std::string>& names)
{
    NCCPMessage reply = m_controller.Request(Command(kCurrent));
    std::string current;
    // The current job is the first string of the reply.
    reply.GetString(current);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The first name matching, letter case aside, is taken when the list holds several such
        // names.
        if (EqualIgnoringCase(names[i], current))
            return i;
    }
    return std::nullopt;
}

void PPreloadedJobs::SelectJob(const std::string& name)
{
    // An empty name is skipped instead of being posted.
    if (!name.empty())
        m_controller.Post(Command(kSelect, name));
}

void PPreloadedJobs::DeleteJobs(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        // Skipping empty names keeps a blank entry from becoming the delete command that takes
        // every job.
        if (!name.empty())
            m_controller.Post(Command(kDelete, name));
    }
}

bool PPreloadedJobs::DeleteAllJobs(platform::IPrompt& prompt)
{
    // Any answer other than Yes leaves the jobs and returns false without posting.
    if (prompt.MessageBox(kDeleteAllQuestion, "PanelDeck", platform::MB_YESNO | platform::MB_ICONQUESTION) !=
        platform::IDYES)
        return false;
    // The empty name stands for every job.
    m_controller.Post(Command(kDelete, ""));
    return true;
}

}  // namespace ZEL
