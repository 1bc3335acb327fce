#pragma once
// The DNC service behind the DNC window: the pendant's dialogue (start codes, keys, end codes and every
// Tarvo text sent back), the session it holds on the machine, and the road of a chosen job (recorded,
// prepared, validated or sent at once). The window shows its status and mirrors its file list.
//
// Names that come from the machine are taken only as relative paths inside the DNC folder; every name put
// into a Tarvo line has passed IsTarvoSafe.

#include "CAppProfile.h"
#include "CComtrell.h"
#include "CDncFileList.h"
#include "CJobFileSender.h"
#include "CJobHistoryDatabase.h"
#include "DncSession.h"
#include "IDncService.h"
#include "WorkHostState.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <string>

class CDncService : public IDncService {
public:
    enum class Origin { Machine, Host };

    struct Services {
        CComtrell& control;
        CAppProfile& profile;
        WorkHostState& state;
        // The job's kind by its file name (CJobFileTypes::TypeOfFile and IsBinaryFile).
        std::function<JobFileType(const std::string& path)> typeOfFile;
        std::function<bool(const std::string& path)> isBinaryFile;
        // Returns the file to send, or a text beginning with "ERROR" after reporting the failure itself.
        std::function<std::string(const std::string& path)> prepareJob;
        std::function<void(const std::string& path)> startPreview;
        // Inserts the JobHistory row of the job `jobName` that ended with `code` before returning.
        std::function<void(char code, const std::string& jobName)> addJobHistory;
        std::function<std::optional<CJobHistoryDatabase::LastRun>(const std::string& jobName)> lastRun;
        std::function<void(const std::string& text)> setStatus;
        // A session-log entry (error entries shown at once).
        std::function<void(const std::string& text)> log;
        std::function<void(const ComtrellError& failure)> logDispatchError;
        // The user's short date format of a local time.
        std::function<std::string(const std::tm& local)> shortDate;
        std::function<void(std::chrono::milliseconds)> pause;
        std::function<std::time_t()> now;
        // Shows or hides the elapsed job time (started at JobStartTime).
        std::function<void(bool shown)> showElapsed;
    };

    explicit CDncService(Services services);

    void OnPendantMessage(const std::string& text) override { OnPendantMessage(text, Origin::Machine); }
    // The host's own messages ("SX" after a validation, "E1", JobQueue's "SY") come in as Origin::Host.
    void OnPendantMessage(const std::string& text, Origin origin);
    void EndSession() override;
    // A job the link cut off is recorded and its session ended as a failed job's; a job that reached the
    // machine whole waits for its end code; a browse session just ends.
    void OnLinkLost(bool transferCutOff) override;
    bool AwaitsEndAfterLoss() const override { return m_session.awaitingEnd; }
    void OnEndNeverReported() override;
    void OnEndUnknown(const std::string& failure) override;
    // A session the loss ended is ended on the pendant too: a job it was preparing, validating or sending is
    // told as failed, a page waiting for a key is closed.
    void OnLinkBack() override;

    // Whether a validation asked for by this service still waits for its result; taken by the result.
    bool TakePendingValidation();

    // The DNC folder as the window shows it (read from DNC\Path at start-up).
    void SetDncFolder(const std::string& folder);
    const std::string& DncFolder() const { return m_dncFolder; }
    // The operator's choice: refused (false) while a session is active; stored, and the resume path emptied.
    bool ChooseDncFolder(const std::string& folder);
    void SetPendantGrid(int rows, int columns);
    // Called whenever the list or its page changed (a page sent, a sheet chosen, the session ended): the
    // window's mirror follows.
    void SetPageObserver(std::function<void()> observer) { m_pageObserver = std::move(observer); }
    void OnResetDnc();

    const CDncFileList& FileList() const { return m_list; }
    bool SessionActive() const { return m_session.active; }
    bool SingleJob() const { return m_session.singleJob; }
    const std::string& ResumePath() const { return m_resumePath; }
    int EntryWidth() const { return m_entryWidth; }
    bool MultiSheet() const { return m_session.multiSheet; }
    // The running job's time since JobStartTime, "HH:MM:SS" with hours not wrapped; nothing without a job.
    std::optional<std::string> ElapsedJobTime() const;

    void OnStartCode(const std::string& text, Origin origin);
    void StartBrowse(bool singleJob = false);
    void SendPage();
    void OnPendantKey(int key);
    void OnEndCode(const std::string& text);
    // The job road takes the entry's path, never its text: a Linux name may hold the "|" that parts them.
    void RunJob(const std::string& path);
    void SendJob(const std::string& path);
    void ProxRestartJob(const std::string& path, double x, double y, double tolerance);
    // Starts a multi-sheet run of the folder, or goes on with the open run when the folder is empty.
    void NextSheet(const std::string& folder);

private:
    enum class InfoForm { Short, Long };

    // A new session in place of whatever the last one left.
    void BeginSession(bool singleJob);
    void Send(const std::string& text);
    // The accept byte: a machine byte, not a text.
    void SendAccept();
    void Pause(int milliseconds);
    void SetStatus(const std::string& text);
    bool RefusedByOtherSource(char code);
    void RefuseStart(const std::string& why);
    void TellPendantBusy(const std::string& why);
    bool RefusedWhileJobInHand(const std::string& what);
    // The session this job began in is still the open one (a lost link or a reset may have ended it while the
    // job was prepared aside).
    bool StillOpen(unsigned serial) const { return m_session.active && m_sessionSerial == serial; }
    void ReadGrid(const std::string& text, bool withWidth);
    void Replay();
    void RunNamedFile(const std::string& text);
    void RestartNearPoint(const std::string& text);
    void Resend();
    void RefuseNoLastJob();
    void ShowFolderOrPage(const CDncFileList::Entry& entry);
    bool IsSheetFolder(const CDncFileList::Entry& entry) const;
    void RefuseFolderRun(const CDncFileList::Entry& entry);
    void TypeAhead(int key);
    void ShowFileInfo(const CDncFileList::Entry& entry, InfoForm form);
    void SendLongInfo(const std::string& path, const std::string& name, std::uintmax_t size, const std::tm& changed);
    void SendShortInfo(const std::string& name, std::uintmax_t size, const std::tm& changed);
    void RefuseMissingFile(const std::string& clear);
    // A file that holds nothing is no job: refused on the pendant and in the log, as Folderloop passes one over.
    void RefuseEmptyFile(const std::string& path);
    // A prepared job whose conversion lost part of it waits on the pendant for the operator's key.
    void AwaitRunKey(const std::string& prepared, const std::string& lost);
    // What a lost link did to the job in hand, as the log tells it once the link is back.
    std::string JobLostToLinkText() const;
    void OnRunKey(int key);
    // A prepared job goes on: validated by the machine, or sent at once when it is binary.
    void ValidateOrSend(const std::string& prepared);
    void SendFailed(const std::string& path, short code, const std::string& description);
    std::string JobName(const std::string& path);
    std::string Root() const;
    void SaveSheets();
    // The sheet of a run broken off that a restart of `restarted` goes on with, or nothing.
    std::string SheetOfOpenRun(const std::string& restarted) const;
    void RecordRestartedSheet();
    void PageChanged();

    // What a session ended by a lost link still owes the pendant, told once the link is back.
    enum class AfterLoss { Nothing, EndSession, JobNotRun };

    Services m_s;
    CDncFileList m_list;
    AfterLoss m_afterLoss = AfterLoss::Nothing;
    // The job of AfterLoss::JobNotRun and what the loss did to it, for the log.
    std::string m_jobLostToLink;
    std::string m_jobLostHow;
    std::string m_dncFolder;
    std::string m_resumePath;
    std::string m_typeAhead;
    int m_entryWidth = 10;
    DncSession m_session;
    // The job on its way: the machine is sent a copy of its file taken as it starts, kept until its end.
    CJobFileSender m_sender;
    // Counts the sessions begun and ended, so that a job prepared aside knows whether its session outlived it.
    unsigned m_sessionSerial = 0;
    std::function<void()> m_pageObserver;
};
