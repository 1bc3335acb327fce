#pragma once
// The JobQueue window without its widgets: the open JobQueue database, its queues and the selected queue's
// entries, the editing operations of the window's buttons, and the runs — entry by entry through the control
// (repetitions, fixture and offsets announced before each job, the machine's end code moving the run on) or
// combined into one file that the DNC service runs. The window only shows what this holds.
//
// The combined file lies in the machine's own Convert folder, where another store's WorkHost whose machine has the
// same name may combine a queue of the same name: it is written in a folder of its own, put in place whole and
// held until the next combined run, so each machine is sent the combined job its own queue made (HeldJobFile.h).
//
// Automatic starts (the pendant's queue request) are refused with status texts, never message boxes, and
// never while a run goes on or another service holds the machine.
//
// A run that stops before its end (a lost link, a job that could not be sent, an E-stop, Cancel All or reset
// at the machine) is remembered: the next start of that queue, from the window or the pendant, resumes at the
// first repetition not finished, so no finished job is sent twice, and the "Sent" column keeps showing how far
// it got. The operator's own Cancel ends the run for good; a run that reaches its end forgets it too. Where a
// run stands is kept in the settings as each job is sent, so that a WorkHost started again resumes there too.
//
// A WorkHost ended (a stop signal, a kill, a restart of the PC) while the machine had a job cannot know whether
// the machine finished it: the machine tells no one afterwards. The resumed run asks at the pendant whether to
// run that entry again or go on with the next, and the entry's "Given Up" JobHistory row says which was chosen.

#include "CAppProfile.h"
#include "CComtrell.h"
#include "CJobFileSender.h"
#include "CJobQueueDb.h"
#include "HeldJobFile.h"
#include "IPendantReceiver.h"
#include "IPrompt.h"
#include "WorkHostState.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CJobQueueService : public IPendantReceiver {
public:
    static constexpr const char* kExecuteText = "E&xecute this JobQueue";
    static constexpr const char* kCancelText = "&Cancel JobQueue";
    static constexpr const char* kCaption = "JobQueue";
    // The most repetitions an entry may ask for (the Queue Job File Information dialog's limit).
    static constexpr int kMaxRepetitions = 999;
    // Where a stopped run resumes is kept per connection (the machine the run was on): in section kResumeSection,
    // in a value named by the connection, so that two WorkHosts of one settings tree (started for two connections
    // without workspaces) resume their own queues.
    static constexpr const char* kResumeSection = "JobQ\\StoppedRuns";
    // The value (section "JobQ") older hosts kept one run in for every connection of the tree. A WorkHost that has
    // no run of its own kept reads it, and takes it from there (it is removed) when it resumes it, so that no
    // other WorkHost resumes it again. A WorkHost whose connection is not known yet keeps its run there too.
    static constexpr const char* kResumeValue = "StoppedRun";

    struct Services {
        CComtrell& control;
        CAppProfile& profile;
        WorkHostState& state;
        platform::IPrompt& prompt;
        // Whether a job file is sent as it is, by its name (CJobFileTypes::IsBinaryFile).
        std::function<bool(const std::string& path)> isBinaryFile;
        // Inserts the JobHistory row of the job `jobName` that ended with `code`.
        std::function<void(char code, const std::string& jobName)> addJobHistory;
        // Hands a file (relative to the DNC folder) to the DNC service as the pendant's run request.
        std::function<void(const std::string& file)> sendStartRequest;
        // A session-log entry; error entries show the log window.
        std::function<void(const std::string& text, bool error)> log;
        std::function<void(const ComtrellError& failure)> logDispatchError;
        std::function<void(std::chrono::milliseconds)> pause;
        std::function<std::time_t()> now;
        // The Add New JobQueue dialog: the new name, or nothing on Cancel.
        std::function<std::optional<std::string>()> askQueueName;
        // The Queue Job File Information dialog, filled with `job`; true on OK with `job` changed.
        std::function<bool(CJobQueueDb::Job& job)> askJob;
        // Called after anything the window shows has changed (also when the pendant changed it).
        std::function<void()> changed;
        // The JobHistory row of the job `jobName` sent at `start` and given up (its end never reported) gets the
        // completion `code` the operator chose when the run resumed.
        std::function<void(char code, const std::string& jobName, std::time_t start)> settleGivenUp;
    };

    // The pendant's keys when a resumed run asks about a job given up.
    static constexpr int kRunAgainKey = 43;
    static constexpr int kGoOnKey = 26;

    explicit CJobQueueService(Services services);
    // Lets go of the combined job it holds.
    ~CJobQueueService() override;
    CJobQueueService(const CJobQueueService&) = delete;
    CJobQueueService& operator=(const CJobQueueService&) = delete;

    // The window's initialisation: the database path from the profile, the database opened.
    void Initialise();

    bool OpenDatabase();
    void LoadQueue();
    // The drop-down list's selection changed (-1: none).
    void SelectQueue(int index);
    void OnNewQueue();
    void OnRemoveQueue();
    void OnAddJob();
    void OnEditJob();
    void OnDeleteJob();
    void OnMoveUp();
    void OnMoveDown();
    // The path chosen in the open-file dialog (empty on Cancel): create on request, open, fall back.
    void OnBrowseDatabase(const std::string& chosen);

    enum class Caller { Operator, Pendant };
    void OnExecute(Caller caller = Caller::Operator);
    void OnPendantMessage(const std::string& text) override;
    // A run the link cut off stops; its job is recorded. The pendant's next queue request starts anew. A job
    // that reached the machine whole waits for its end code on the new link, and the run goes on from there.
    void OnLinkLost(bool transferCutOff) override;
    bool AwaitsEndAfterLoss() const override { return m_awaitingEnd; }
    void OnEndNeverReported() override;
    // The job may have run to its end: the run stops, and its next start asks at the pendant, as after a WorkHost
    // ended under a job.
    void OnEndUnknown(const std::string& failure) override;
    // A run the lost link stopped left the pendant on its last screen: it is told to see the session log.
    void OnLinkBack() override;
    // WorkHost ends: a job the machine has and whose end has not come gets its row (given up), and the run stops
    // where it stood, to resume there when the operator runs the queue again.
    void Shutdown();
    void RunCurrentJob();
    bool NextJob();
    bool SelectFirstRow();
    bool SelectNextRow();
    void EnableEditing(bool enabled) { m_editingEnabled = enabled; }

    // What the window shows.
    const std::string& DatabasePath() const { return m_path; }
    const std::vector<std::string>& QueueNames() const { return m_queueNames; }
    int SelectedQueue() const { return m_selectedQueue; }
    const std::vector<CJobQueueDb::Row>& Rows() const { return m_rows; }
    // Per row, how often its job was sent in this run (shown while executing and after a stop).
    const std::vector<int>& SentCounts() const { return m_sent; }
    // Whether the window shows the "Sent" column: while a run goes on, and while the shown queue's stopped run
    // waits to be resumed.
    bool SentShown() const { return m_executing || StoppedRunShown(); }
    int FocusedRow() const { return m_focused; }
    void SetFocusedRow(int index) { m_focused = index; }
    bool Executing() const { return m_executing; }
    bool EditingEnabled() const { return m_editingEnabled; }
    const char* ExecuteButtonText() const { return m_executing ? kCancelText : kExecuteText; }
    // With its leading blank.
    const std::string& Status() const { return m_status; }

private:
    void SetStatus(const std::string& text);
    void Message(const std::string& text);
    void Refuse(Caller caller, const std::string& text);
    bool NeedDatabase();
    const std::string* SelectedName() const;
    void ShowFailure(const platform::SqliteError& failure);
    void Changed();
    void SendData(const std::string& bytes);
    bool StartJob(const CJobQueueDb::Row& row);
    bool SkipRow(const CJobQueueDb::Row& row, bool combined);
    void EndRun(const std::string& status, bool endCommands);
    void StopRun(const std::string& status, bool error);
    void RunCombined(const std::string& queue);
    bool WriteCombined(const std::string& path, const std::string& file);
    void OnQueueRequest(const std::string& text);
    void OnJobEnd(char code);
    void SkipMissingFile(const CJobQueueDb::Row& row, const std::string& path);
    void KeepStoppedRun();
    static int Repetitions(const CJobQueueDb::Row& row);
    bool StoppedRunShown() const;
    void ShowStoppedRun();
    int FirstUnfinishedRow() const;
    void StopCutOff();
    // The resumed run's entry was with the machine when WorkHost ended: the pendant is asked what became of it.
    std::optional<std::time_t> GivenUpAt(const CJobQueueDb::Row& row) const;
    void AskAboutGivenUp();
    void OnGivenUpKey(int key);
    void SettleGivenUp(char code);

    Services m_s;
    CJobQueueDb m_db;
    std::string m_path;
    std::vector<std::string> m_queueNames;
    int m_selectedQueue = -1;
    std::vector<CJobQueueDb::Row> m_rows;
    std::vector<int> m_sent;
    // Per row, the repetitions whose end came and that the run went on from.
    std::vector<int> m_finished;
    // A run that stopped before its end: where, by database, queue and entry (sequence and job file).
    struct StoppedRun {
        std::string database;
        std::string queue;
        struct Entry {
            std::int64_t sequence;
            std::string jobName;
            int sent;
            int finished;
            // When the repetition last sent was handed to the machine, if its end never came to WorkHost.
            std::optional<std::time_t> givenUp;
        };
        std::vector<Entry> entries;
    };
    mutable std::optional<StoppedRun> m_stopped;
    // The connection m_stopped was read for; nothing before the first read.
    mutable std::optional<std::string> m_stoppedOf;
    // m_stopped was read from the value older hosts shared and is not taken yet.
    mutable bool m_stoppedShared = false;
    std::optional<StoppedRun> RunSoFar() const;
    std::optional<StoppedRun> ReadResumePoint(const std::string& text) const;
    // The stopped run of this WorkHost's connection, read from the settings once the connection is known (the
    // window is made before the connection settles) and again whenever it changed.
    const std::optional<StoppedRun>& Stopped() const;
    std::optional<StoppedRun>& StoppedForChange();
    // Takes the run that older hosts kept for every connection for this one; false when another WorkHost took it.
    bool TakeSharedStoppedRun();

    void StoreResumePoint(const std::optional<StoppedRun>& run);
    int m_focused = -1;
    // The file of the job in flight: its JobHistory row's name.
    std::string m_jobPath;
    // The job on its way: the machine is sent a copy of its file taken as it starts, kept until its end.
    CJobFileSender m_sender;
    bool m_executing = false;
    // The repetition of the focused entry handed to the machine last, while its end is not heard: a WorkHost
    // ended meanwhile leaves it in the stored run as given up.
    std::optional<std::time_t> m_handedAt;
    // The pendant is asked whether the given-up entry runs again.
    bool m_askingGivenUp = false;
    // The job reached the machine whole before the link was lost: its end code is awaited on the new link.
    bool m_awaitingEnd = false;
    // A run stopped while the link was down: the pendant is owed its end once the link is back.
    bool m_pendantOwed = false;
    bool m_editingEnabled = true;
    // The combined job made last, held until the next combined run, and the folder it was written in when another
    // WorkHost held the queue's name.
    heldjob::HeldJob m_combined;
    std::string m_status = " Inactive...";
};
