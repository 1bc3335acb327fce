#pragma once
// The job a controller sends: the job text in transit, the calls that store, run, abort and detach a
// job, and the answers to the controller's transfer requests. The controller pulls the text through
// the job's download cursor, one reply per request.
//
// Everything here runs on the user-interface thread, except EndAsAborted: a lost link ends the
// download on the comms thread, while the user interface may be using the job. So the comms thread
// only marks the job as ended and posts WM_JOB_ABORTED to the controller's main window; the job is
// ended and let go on the user-interface thread (by that notice, or by the next call here, whichever
// comes first). The main window hands the notice to OnAbortNotice.

#include "IClock.h"
#include "IJobInTransit.h"
#include "IMessagePoster.h"
#include "IPrompt.h"
#include "ITransferNotes.h"
#include "NJobText.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ZEL {

// Posted to the controller's main window: wParam the number of the ended job, lParam the controller's id.
constexpr std::uint32_t WM_JOB_ABORTED = 0x8003;
// Posted to the controller's main window when the controller reports a run done, so that the console can say
// so: wParam the number of the finished job, lParam the controller's id.
constexpr std::uint32_t WM_JOB_FINISHED = 0x8004;

class PJobInTransit final : public IJobInTransit {
public:
    // How long an abort waits for the controller to report its transfer ended.
    static constexpr std::chrono::seconds kAbortWaitLimit{30};

    // Made for one controller and handed to it (SetJob); it must not outlive that controller. notes (may be
    // none): where the job being sent is noted for a console started after this one.
    PJobInTransit(NRealKelvane& controller, platform::IMessagePoster& poster, platform::IClock& clock,
                  platform::IPrompt* prompt, ITransferNotes* notes = nullptr);
    // A job still held is ended as aborted.
    ~PJobInTransit() override;
    PJobInTransit(const PJobInTransit&) = delete;
    PJobInTransit& operator=(const PJobInTransit&) = delete;

    // The controller's job side when it is one of these.
    static std::shared_ptr<PJobInTransit> Of(const NRealKelvane& controller);

    // Stores a copy of the job on the controller (pre-loaded job), unless the controller refuses it or the user
    // declines to replace a stored job of another name that has the same Windows-1252 form. A failed request
    // throws NTransactionException.
    void DownloadJob(const NJobText& document);
    // Runs a job while sending it: a copy of the document, or the document itself; with none, the job
    // in transit starts again from its beginning (nothing happens without one). A job without text is refused
    // with a message, as DownloadJob refuses one.
    void StartJob(std::shared_ptr<NJobText> document, bool copy);
    // Aborts execution on the controller and waits (within kAbortWaitLimit) until its transfer has
    // ended. Failures end the abort quietly; the job stays in transit.
    void AbortJob();
    // Lets go of the job in transit, its download ended as aborted.
    void DetachJob();
    std::shared_ptr<NJobText> GetJobInTransit();

    // WM_JOB_ABORTED (user-interface thread).
    void OnAbortNotice(std::uintptr_t jobNumber);
    // WM_JOB_ABORTED: the title of the job of that number, as the user wrote it, when a lost link cut it off
    // (EndAsAborted); empty otherwise.
    std::string CutOffTitle(std::uintptr_t jobNumber) const;
    // WM_JOB_ABORTED: when the notice of that number tells of a transfer from before this console started that
    // the controller was told to abort (or no longer held), the title of its job as noted (empty when unknown).
    std::optional<std::string> ClearedBeforeStartTitle(std::uintptr_t jobNumber) const;
    // WM_JOB_FINISHED: the title of the job of that number, as the user wrote it, while it is the last run the
    // controller reported done; empty otherwise.
    std::string FinishedTitle(std::uintptr_t jobNumber) const;

    bool OnJobTransferMessage(NRealKelvane& controller, int id, NCCPMessage& message) override;
    JobTransitProgress GetProgress() const override;
    void EndAsAborted() override;
    void OnExecutionAborted() override;
    // A run sent whole is kept through a loss: once the link is back the controller is asked whether it still
    // runs a job; its "done" then ends the run as usual, and an answer that it runs none (it was restarted
    // meanwhile) ends the job as cut off. A job cut off while it was being sent can never be completed from
    // what reached the controller: once the link is back the controller is asked whether it still takes a
    // job in, and told to abort it when it does, so that it neither waits for the rest for ever nor runs or
    // stores a part of the job; meanwhile its requests for more of that job are refused. The same holds across
    // a restart of the console: a job noted as being sent when this console meets the controller first is one
    // the console before it cut off (closed, killed, the PC restarted), and a request for more of a job this
    // console does not hold is refused and the transfer aborted, never answered as if the job had ended.
    void OnLinkLost() override;
    void OnLinkBack() override;
    void OnTransferQueryAnswer(int id, NCCPMessage& reply) override;
    std::string ShownJobName(const std::string& controllerText) const override;
    // At the first connection the controller is asked whether a run is going on (another console sent it, or
    // this one before a restart); its end is then told as a run of this console's is.
    void OnJobNameAnswer(int id, NCCPMessage& reply) override;
    // The name of a run found going on at the start, while its end is awaited; empty otherwise.
    std::string LiveRunTitle() const;
    // The controller has answered since this console started, and its answers about a run going on are in.
    bool StartQuestionsAnswered() const;

private:
    std::shared_ptr<NJobText> MakeCopy(const NJobText& document) const;
    void Replace(std::shared_ptr<NJobText> job);
    void TellTitleNotSentAsWritten(const NJobText& document);
    bool MayReplaceStoredJob(const NJobText& document);
    // A job without text is not sent: the user is told so. True when refused.
    bool RefuseEmpty(const NJobText& document);
    void Announce(const NJobText& job);
    // Notes the controller's job-transfer messages already in when a job is announced: none is about that job.
    void NoteRequestsBeforeAnnounce();
    // Whether the message of that id came in before the job in transit was announced; its note is taken.
    bool TakeRequestBeforeAnnounce(int id);
    void StartDownload();
    void SendNextChunk(int id, std::size_t count);
    void Forget(JobDownloadState finalState);
    // The controller reports the run done: the job is ended as done and the main window told.
    void FinishRun();
    void FinishPendingAbort();
    // The controller may still hold a job cut off in transfer: no job was sent since.
    bool HoldsCutOffTransfer() const;
    bool LinkSeen() const;
    // Takes the note that the controller may still hold a job cut off in transfer.
    bool TakeCutOffTransfer();
    void AskAboutTransfer();
    // A job the controller takes in that this console does not hold, from before it started: aborted there.
    void ClearTransferNotHeld();
    // Tells the main window of a transfer from before this console started that is cleared.
    void TellClearedBeforeStart(std::string title);
    void NoteTransfer(const NJobText& job);
    void DropTransferNote();
    void AdoptLiveRun();
    // Whether the record holds a whole job-transfer "done"; a record that does not is passed over.
    bool IsFinishedDone(int id);

    NRealKelvane& m_controller;
    platform::IMessagePoster& m_poster;
    platform::IClock& m_clock;
    platform::IPrompt* m_prompt;
    ITransferNotes* m_notes;

    // Guards the job pointer, its number and its cursor; never held around a call out of this class.
    mutable std::mutex m_lock;
    std::shared_ptr<NJobText> m_job;
    std::uintptr_t m_jobNumber = 0;       // of the job in transit; 0 for none
    std::uintptr_t m_lastJobNumber = 0;
    std::uintptr_t m_abortedJobNumber = 0;   // ended by a lost link, not yet let go
    bool m_endOfDataSent = false;            // the job in transit was sent whole, its end of data too
    std::uintptr_t m_awaitedJobNumber = 0;   // a run sent whole that a lost link left to be asked about
    int m_transferQueryId = 0;               // the question about it, while unanswered
    std::uintptr_t m_cutOffTransferNumber = 0;   // a job a lost link cut off in transfer, not yet aborted there
    // The cut-off transfer was found noted when this console first met the controller, under this title.
    std::optional<std::string> m_notedAtStart;
    std::uintptr_t m_clearedJobNumber = 0;   // the last transfer from before the start cleared, and its title
    std::string m_clearedTitle;
    std::uintptr_t m_cutOffJobNumber = 0;    // the last job a lost link ended, and its title
    std::string m_cutOffTitle;
    std::uintptr_t m_finishedJobNumber = 0;  // the last run reported done, and its title
    std::string m_finishedTitle;
    // The names of the last jobs announced: what the controller was told, and what the user wrote.
    static constexpr std::size_t kSentNamesKept = 8;
    std::deque<std::pair<std::string, std::string>> m_sentNames;
    bool m_linkSeen = false;          // the controller has answered since this console started
    bool m_askingAboutStart = false;  // the transfer query asks whether a run was going on at the start
    bool m_runLiveAtStart = false;    // such a run is awaited, under the name the controller gave it
    std::string m_liveRunTitle;
    int m_jobNameQueryId = 0;
    bool m_noteKept = false;          // this console noted a job as being sent, and has not let the note go
    bool m_confirmingAbort = false;   // the transfer query asks whether an abort from a panel has been taken
    // AbortJob is under way: its own abort keeps the job, which the caller starts again or lets go of.
    bool m_abortingJob = false;
    // The ids of the controller's job-transfer messages that were in, not yet handled, when the job in transit was
    // announced (user-interface thread only).
    std::vector<int> m_requestsBeforeAnnounce;
};

}  // namespace ZEL
