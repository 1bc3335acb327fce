#pragma once
// The notes of the Folderloop jobs under way: each WorkHost names the in-box file of the job it has handed to its
// machine in its settings tree (section "Folderloop"), one note per connection, until the job's file has left the
// in-box. A WorkHost ended under a job (killed) finds its own note at its next start and sets the file aside; the
// notes of the other WorkHosts (the default tree and every workspace tree, or another connection on the same
// tree) tell a WorkHost which in-box files another one had under way when it ended, so that it does not run them
// again.
//
// Each note is also kept beside the in-box, as a file ".UnderWay-…" in the in-box folder itself, where every
// WorkHost watching it reads it, whichever settings store it keeps (another account's, another settings folder):
// it names the in-box file and the copy of it that was sent, so that the ended host's next start can tell a file
// posted under that name meanwhile from the job that ran.

#include "CAppProfile.h"

#include <optional>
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
        // The copy of it that was sent (known from the note beside the in-box only).
        std::string sentCopy;
    };
    // Every note but `ownValue` of the tree `own` is set to: the jobs other WorkHosts have under way, or had when
    // they ended.
    static std::vector<Note> OthersUnderWay(const CAppProfile& own, const std::string& ownValue);

    static constexpr const char* kInBoxNotePrefix = ".UnderWay-";
    // The file of this WorkHost's note in the in-box `inBox`: named after its settings store, tree and connection,
    // the same at each of its starts and another for every other WorkHost.
    static std::string InBoxNoteFile(const std::string& inBox, const CAppProfile& own, const std::string& connection);
    // Writes the note whole (a reader never sees half of it); false with the reason in `why`.
    static bool WriteInBoxNote(const std::string& file, const Note& note, std::string& why);
    static std::optional<Note> ReadInBoxNote(const std::string& file);
    // The notes of the other WorkHosts in the in-box: every note file there but `ownFile`.
    static std::vector<Note> OthersInInBox(const std::string& inBox, const std::string& ownFile);
};
