#pragma once
// The one step by which every job source (DNC, JobQueue, Folderloop) hands a job file to the machine. The control
// is never given the job file itself, which a CAM program may post again in place (a copy over it, or a truncate
// and write) while the machine still receives it, for a minute and more on a slow line: it is given a copy of the
// file's bytes of one moment, taken as the job starts and kept until its end. The machine so receives one version
// of the job, whole, translated or not. At the job's end the file is weighed against what was sent, by the same
// rule for every source: a file that grew was still being written and its row says so; one written again with
// other bytes is named in the session log with what the machine got.
//
// A file that holds nothing is no job: it is refused before the machine is told of it.
//
// The copies lie in the system's temporary folder, which every WorkHost of the machine shares, each in a folder of
// its own named kCopyPrefix… and locked while its job runs. A WorkHost killed under a job leaves its copy there;
// the next start removes it (RemoveLeftCopies), while a live WorkHost's copy is held by its lock.

#include "CComtrell.h"
#include "CSentCopy.h"

#include <functional>
#include <string>

#include <sys/types.h>

class CJobFileSender {
public:
    enum class Taken {
        Yes,
        // The file holds no byte.
        Empty,
        // It could not be copied (why says so): it cannot be read, the copy's folder is full, or it kept changing.
        NotCopied,
    };

    // The prefix of the copies' folders: one no other kind of folder there begins with.
    static constexpr const char* kCopyPrefix = ".WorkHost-Sending-";

    // The copies are made in folders of their own inside `folder` (empty: the system's temporary folder).
    explicit CJobFileSender(std::string folder = {});
    // Removes the copies WorkHosts ended under their jobs left in the temporary folder: nothing reads them again
    // (a job cut off so is recorded from the host's note of it), and each is as large as its job. A copy a live
    // WorkHost sends from is locked and stays.
    static void RemoveLeftCopies();
    CJobFileSender(const CJobFileSender&) = delete;
    CJobFileSender& operator=(const CJobFileSender&) = delete;

    // Takes the copy of the job file `path` that will be sent; a copy taken before is let go.
    Taken Take(const std::string& path, std::string& why);
    // Takes a copy its source has made already (Folderloop's of the in-box file it claimed, which goes to the
    // out-box at the job's end): it is sent, and kept, by its maker.
    Taken Take(const std::string& path, const CSentCopy& made);
    // Hands the copy taken to the control: binary files as they are, the others through the control's own
    // translator. False when the control did not take it; a failure of the control arrives as ComtrellError.
    bool HandOver(CComtrell& control, bool binary) const;

    bool Holds() const { return Copy() != nullptr; }
    const std::string& Source() const { return m_source; }
    off_t SentSize() const { return m_size; }
    // The job has ended with the machine's `code`: the code its JobHistory row is to carry, "still being written"
    // when the file grew while the job ran. A file written again meanwhile is told to `log`, as `who` (the
    // service's name) names it. The copy is let go.
    char Settle(char code, const std::string& who, const std::function<void(const std::string&)>& log);
    void Discard();

private:
    const CSentCopy* Copy() const;

    std::string m_folder;
    CSentCopy m_own{kCopyPrefix};
    const CSentCopy* m_made = nullptr;
    std::string m_source;
    off_t m_size = 0;
};
