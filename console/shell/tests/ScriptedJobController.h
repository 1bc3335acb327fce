/*
 * Every call that reaches the controller adds a line to log, so a test can compare the whole
 * sequence afterwards. Request and Post both render their message through Describe before anything
 * else, so a request that then throws is still logged. Request reads only the message's first
 * integer to pick a reply, and rewinds that reply so the caller can read it at once. GetCachedFlag
 * reads the flag table without logging; QueryFlag logs first and then reads the same table.
 */
#pragma once
// A controller for the job action tests: status flags from a table, requests answered from the fields below
// (the job query, the held job's name, the pre-loaded jobs), and a log of what was asked, posted and done,
// messages written as "0x25 {6, 1}".

#include "IJobActionController.h"
#include "NTransactionException.h"

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ZEL::test {

// "0x25 {6, 1}": a message of integers as the log shows it.
inline std::string Describe(NCCPMessage message)
{
    char type[16];
    // At least two hex digits, so type 2 reads "0x02".
    std::snprintf(type, sizeof type, "0x%02x", message.GetType());
    std::string text = std::string(type) + " {";
    // The message is read from its start, whatever position it came in at.
    message.SetPosition(0);
    const int first = message.GetInt();
    text += std::to_string(first);
    // Select and delete of pre-loaded jobs carry a name.
    if (message.GetType() == 0x25 && (first == 0 || first == 1)) {
        std::string name;
        message.GetString(name);
        return text + ", \"" + name + "\"}";
    }
    // Every other message is read as integers until none remain.
    while (message.Remaining() > 0)
        text += ", " + std::to_string(message.GetInt());
    return text + "}";
}

class ScriptedJobController final : public IJobActionController {
public:
    bool GetCachedFlag(int itemType, int index, bool defaultValue) override
    {
        // Flags are keyed by the pair (itemType, index); a pair not in the table gives the
        // caller's default.
        const auto found = flags.find({itemType, index});
        return found == flags.end() ? defaultValue : found->second;
    }
    bool QueryFlag(int itemType, int index) override
    {
        // The query is logged before the lookup, and an unset pair reads false here rather than a
        // caller's default.
        log.push_back("query (" + std::to_string(itemType) + ", " + std::to_string(index) + ")");
        return GetCachedFlag(itemType, index, false);
    }
    NCCPMessage Request(const NCCPMessage& message) override
    {
        // Logged first, so a request that fails just below still appears in the log.
        log.push_back("request " + Describe(message));
        // While failure is set, every request throws with that value instead of replying.
        if (failure)
            throw NTransactionException(*failure, "timed out");
        NCCPMessage request = message;
        request.SetPosition(0);
        const int first = request.GetInt();
        NCCPMessage reply(message.GetType());
        // The first integer selects the reply; type 0x22 with 5 gets two flags: whether a job is
        // held, then whether one is pre-loaded.
        if (message.GetType() == 0x22 && first == 5) {
            reply.PutInt(holds ? 1 : 0);
            reply.PutInt(preloaded ? 1 : 0);
        } else if (message.GetType() == 2 && first == 20) {
            // Type 2 with 20 gets 1, then heldJobName.
            reply.PutInt(1);
            reply.PutString(heldJobName);
        } else if (message.GetType() == 0x25 && first == 4) {
            // Type 0x25 with 4 gets the pre-loaded names in order, ended by an empty name unless
            // endListWithEmptyName is cleared.
            for (const std::string& name : preloadedJobs)
                reply.PutString(name);
            if (endListWithEmptyName)
                reply.PutString("");
        } else if (message.GetType() == 0x25 && first == 5) {
            // Type 0x25 with 5 gets selectedJob.
            reply.PutString(selectedJob);
        }
        // Any other request gets an empty reply of the same type. The reply is rewound so its
        // reader starts at the first field.
        reply.SetPosition(0);
        return reply;
    }
    void Post(const NCCPMessage& message) override { log.push_back("post " + Describe(message)); }
    void PostStopQuery() override { log.push_back("stop query"); }
    // Transmitting is judged only by a non-empty transmittedTitle.
    bool IsTransmitting() override { return !transmittedTitle.empty(); }
    std::string GetTransmittedTitle() override { return transmittedTitle; }
    bool IsTransmittedJobDownloading() override { return downloading; }
    void StartJob(Job job) override
    {
        // Any Job other than Active or Prompted is logged as "start again".
        log.push_back(job == Job::Active ? "start active" : job == Job::Prompted ? "start prompted" : "start again");
    }
    void AbortJob() override { log.push_back("abort"); }
    void DetachJob() override { log.push_back("detach"); }
    void DownloadActiveJob() override { log.push_back("download active"); }

    // The fields below are set by a test before the call. flags gives both flag methods their
    // values.
    std::map<std::pair<int, int>, bool> flags;
    bool holds = false;
    bool preloaded = false;
    std::string heldJobName;
    std::string transmittedTitle;
    bool downloading = false;
    std::vector<std::string> preloadedJobs;
    bool endListWithEmptyName = true;
    std::string selectedJob;
    std::optional<int> failure;
    std::vector<std::string> log;
};

}  // namespace ZEL::test
