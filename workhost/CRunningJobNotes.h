#pragma once
// The notes of the Folderloop jobs under way: each WorkHost names the in-box file of the job it has handed to its
// machine in its settings tree (section "Folderloop"), one note per connection, until the job's file has left the
// in-box. A WorkHost ended under a job (killed) finds its own note at its next start and sets the file aside; the
// notes of the other WorkHosts (the default tree and every workspace tree, or another connection on the same
// tree) tell a WorkHost which in-box files another one had under way when it ended, so that it does not run them
// again.

#include "CAppProfile.h"

#include <string>
#include <vector>

class CRunningJobNotes {
public:
    static constexpr const char* kSection = "Folderloop";
    // The note's value name before notes were kept per connection (and without a connection name).
    static constexpr const char* kSharedValue = "RunningJob";

    // The value name of the note of `connection`: "RunningJob", a blank and the connection in lower case
    // ("RunningJob" alone without a connection name).
    static std::string ValueName(const std::string& connection);

    struct Note {
        std::string where;   // the settings tree and the value, for the log
        std::string path;
    };
    // Every note but `ownValue` of the tree `own` is set to: the jobs other WorkHosts have under way, or had when
    // they ended.
    static std::vector<Note> OthersUnderWay(const CAppProfile& own, const std::string& ownValue);
};
