#pragma once
// The Folderloop service behind the Folderloop window: watches an in-box folder, runs each ready job on the
// machine, one after the other, and moves each run file to an out-box folder. It learns of a job's end from the
// pendant message the host stream hands it; only one job source holds the machine at a time.
//
// A file is ready when nobody writes it any more and it has stood unchanged (size and time) for the settle
// time: a read lease is refused while any process has it open for writing, and a program that opens, appends
// and closes again is done only once its file keeps still. Where no lease can be had (the file belongs to
// another account, as a network share's server writes it), only a settle time long enough for a network copy's
// pauses can tell. The file is claimed from its choice on (an exclusive lock every WorkHost asks for, so that two
// WorkHosts on one in-box never both run it) and looked at again just before it is sent. What is sent is a copy
// of it made then, and that copy goes to the out-box at the job's end: a file that took its name meanwhile stays
// and runs next, one posted again in place or still being written while its job ran stays until the operator's
// next start, and one that grew is recorded as still being written.

#include "CAppProfile.h"
#include "CComtrell.h"
#include "CInBoxClaim.h"
#include "CJobFileSender.h"
#include "CRunningJobNotes.h"
#include "CSentCopy.h"
#include "IFolderloopService.h"
#include "IHostTimer.h"
#include "IPrompt.h"
#include "JobFileType.h"
#include "WorkHostState.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <system_error>

#include <sys/stat.h>

class CFolderloopService : public IFolderloopService {
public:
    static constexpr unsigned kTimerId = 1683;
    // How long a file must stand unchanged once the lease says nobody has it open for writing.
    static constexpr std::chrono::seconds kSteadyTime{2};
    // How long a file no lease can be had on must stand unchanged: a copy over a network share pauses for
    // seconds between its blocks.
    static constexpr std::chrono::seconds kUnleasedSettleTime{10};

    // Who starts Folderloop: the operator (or start-up) is asked about files already waiting; the restart after
    // a machine reset, with nobody at the PC, keeps them to run.
    enum class Origin { Operator, Unattended };

    struct Services {
        CComtrell& control;
        CAppProfile& profile;
        WorkHostState& state;
        IHostTimer& timer;
        platform::IPrompt& prompt;
        // The job's kind by its file name (CJobFileTypes::TypeOfFile and IsBinaryFile).
        std::function<JobFileType(const std::string& path)> typeOfFile;
        std::function<bool(const std::string& path)> isBinaryFile;
        // Returns the file to send, or a text beginning with "ERROR" after reporting the failure itself.
        std::function<std::string(const std::string& path)> prepareJob;
        // Inserts the JobHistory row of the job `jobName` that ended with `code`.
        std::function<void(char code, const std::string& jobName)> addJobHistory;
        std::function<void(const std::string& text)> setStatus;
        std::function<void(const std::string& text)> setButtonText;
        // A stamped session-log entry; error entries show the log window.
        std::function<void(const std::string& text)> log;
        std::function<void(const std::string& text)> logError;
        std::function<void(const ComtrellError& failure)> logDispatchError;
        std::function<void(std::chrono::milliseconds)> pause;
        std::function<std::time_t()> now;
        std::function<std::chrono::steady_clock::time_point()> steadyNow;
        // Takes and at once releases a read lease on the open file: 0, or the errno of the refusal. Empty: the
        // system's lease.
        std::function<int(int fd)> readLease;
        // How long a file must stand unchanged before it runs: with a lease, and where none can be had.
        std::chrono::steady_clock::duration settleTime = kSteadyTime;
        std::chrono::steady_clock::duration unleasedSettleTime = kUnleasedSettleTime;
    };

    explicit CFolderloopService(Services services);
    ~CFolderloopService() override;
    CFolderloopService(const CFolderloopService&) = delete;
    CFolderloopService& operator=(const CFolderloopService&) = delete;

    // The five settings of the profile section "Folderloop".
    void LoadSettings();
    void SetInBox(const std::string& folder);
    void SetOutBox(const std::string& folder);
    // The up-down's new position: at least 1.
    void SetRefreshInterval(int seconds);
    void SetAutoStart(bool on);
    void SetEmptyOnExit(bool on);
    const std::string& InBox() const { return m_inBox; }
    const std::string& OutBox() const { return m_outBox; }
    int RefreshInterval() const { return m_interval; }
    bool AutoStart() const { return m_autoStart; }
    bool EmptyOnExit() const { return m_emptyOnExit; }

    bool Start(Origin origin);
    // IFolderloopService: the host's restart after a machine reset.
    void Start() override { Start(Origin::Unattended); }
    void Stop() override;
    bool IsRunning() const override { return m_running; }
    bool StopRequested() const { return m_stopRequested; }
    void OnPendantMessage(const std::string& text) override;
    // The job the link cut off is recorded and put aside in the Not-run folder; the watch goes on and runs the
    // next file once the machine is back. A job that reached the machine whole waits for its end code.
    void OnLinkLost(bool transferCutOff) override;
    bool AwaitsEndAfterLoss() const override { return m_awaitingEnd; }
    void OnEndNeverReported() override;
    void OnEndUnknown(const std::string& failure) override;
    void OnTimer(unsigned id);
    void Shutdown();

    // What a file must be to count: closed by every writer (the files already waiting when the operator
    // starts), or also settled (the files to run).
    enum class Readiness { Closed, Settled };
    // The first ready file of the in-box in name order, or empty.
    std::string FindReadyFile(Readiness need = Readiness::Settled);
    void RunJob(std::string path);
    bool MoveSentFileToOutBox();
    // Where a job that did not run goes, so that it neither runs again by itself nor lies among the finished
    // ones: the folder "NotRun" inside the out-box.
    std::string NotRunFolder() const;

    const std::string& Status() const { return m_status; }
    // The timer's period: the refresh interval, but never under a second.
    unsigned TimerPeriodMs() const;

private:
    void SetStatus(const std::string& text);
    void SetButtonText(const std::string& text);
    void ArmTimer();
    void StopNow(const std::string& status);
    bool SameFolder() const;
    bool DeleteReadyFiles();
    bool IsReady(const std::string& path, Readiness need);
    // Claims the file for its job; false (said in the log) when another WorkHost has it or it has gone.
    bool TakeFile(const std::string& path);
    void ReleaseTakenFile();
    // A job given up before it was sent: its file is let go and the machine is free for the other services.
    void GiveUpUnsentJob();
    // The file a job was sent from, as it stands now beside the bytes that were sent: unchanged, grown (its
    // writer went on), written again in place with other bytes, replaced by another file, or removed.
    enum class JobFileNow { Same, Grown, Rewritten, Replaced, Removed };
    JobFileNow LookAtJobFile() const;
    bool StillTheFileTaken(const std::string& path) const
    {
        return m_claim.Compare(path) == CInBoxClaim::Now::Same;
    }
    bool Steady(const std::string& path, std::chrono::steady_clock::duration settleTime);
    bool Held(const std::string& path) const;
    // Whether another WorkHost on this in-box holds the file (said once in the log for each file).
    bool HeldByAnotherHost(const std::string& path);
    // `endedUnder`: the note of the WorkHost that ended under the file's job (empty: a live host holds it).
    void LogLeftToAnotherHost(const std::string& path, const std::string& endedUnder = {});
    bool CopyAsSent(const std::string& path);
    bool Send(const std::string& text);
    void SendFailed(const std::string& path, const std::string& why);
    void EndOfJob(char code);
    // The job did not run (cut off, refused): its row, the file put aside, and the watch goes on.
    // `mayHaveRun`: the machine had the job (it may have run it whole): the log says it was under way.
    void JobNotRun(char code, const std::string& why, bool mayHaveRun = false);
    void SetAsideJobOfEndedHost();
    // `sentCopy`: the copy of the job that was sent, as the note beside the in-box names it (empty: unknown).
    void SettleJobOfEndedHost(const std::string& path, const std::string& sentCopy);
    // This WorkHost's note beside the in-box, and the notes of the job under way written and cleared together.
    std::string InBoxNoteFile() const;
    void NoteJobUnderWay(const std::string& path);
    void ClearJobUnderWay();
    // The notes of the other WorkHosts: in the settings trees of this store and beside the in-box.
    std::vector<CRunningJobNotes::Note> OthersUnderWay() const;
    // The copies' folders left in the out-box by a WorkHost ended under its job, once it is settled.
    void RemoveLeftCopies();
    // This WorkHost's note of its job under way (per connection).
    std::string RunningJobValue() const;
    // `seen`: the look at the job's file its row was written by (none: looked at here); `grownTold`: the log
    // has said already that the file was still being written.
    bool MoveSentFileTo(const std::string& folder, const std::string& what, std::optional<JobFileNow> seen = {},
                        bool grownTold = false);
    void HoldJobFile(const std::string& path);
    void ReleasePendant();
    void CheckInBox(bool pauseBeforeRun);

    Services m_s;
    std::string m_inBox, m_outBox;
    int m_interval = 0;
    bool m_autoStart = false;
    bool m_emptyOnExit = false;
    bool m_running = false;
    bool m_stopRequested = false;
    std::string m_status = "Inactive...";
    int m_loggedUnsafeNames = 0;
    // The in-box file of the job in flight: its JobHistory row's name and the file moved to the out-box.
    std::string m_jobPath;
    // The job reached the machine whole before the link was lost: its end code is awaited on the new link.
    bool m_awaitingEnd = false;
    // The job was handed to the control (a link lost before that cut nothing off: the job was never sent).
    bool m_handedOver = false;

    struct Observation {
        std::uintmax_t size;
        std::timespec changed;
        std::chrono::steady_clock::time_point since;
    };
    std::map<std::string, Observation> m_observed;
    // Files that changed under their job: they stay in the in-box, claimed, and wait for the operator's next
    // start, so that a file still being written is never run again from its beginning by itself (here or by
    // another WorkHost on the in-box).
    std::map<std::string, CInBoxClaim> m_held;
    // Files left to another WorkHost, as they were when the log said so, and why.
    struct FileId {
        dev_t device;
        ino_t inode;
    };
    struct LeftToOther {
        FileId file;
        std::string endedUnder;
    };
    std::map<std::string, LeftToOther> m_leftToOthers;
    bool m_toldNoLock = false;
    bool m_toldNoNote = false;
    // The file of the job in flight, claimed since its choice, and its bytes as they were sent.
    CInBoxClaim m_claim;
    CSentCopy m_sentCopy;
    // What goes to the machine: that copy, or a copy of the converted job made from it.
    CJobFileSender m_sender;
};
