#include "PJobInTransit.h"

#include "NCCPMessage.h"
#include "NRealKelvane.h"
#include "NTransactionException.h"
#include "Windows1252.h"

#include <algorithm>
#include <utility>

namespace ZEL {

namespace {

constexpr int kExecutionAbort = 10;
constexpr int kExecutionStartJob = 17;
constexpr int kStoreJobQuery = 3;      // pre-loaded jobs: may this job be stored?
constexpr int kStoredJobList = 4;      // pre-loaded jobs: the names stored, ended by an empty one
constexpr int kTransferName = 3;
constexpr int kTransferBegin = 4;
constexpr int kTransferQuery = 5;      // is a transfer still running?
constexpr int kTransferEndOfData = 6;
constexpr int kRequestSendMore = 2;
constexpr int kRequestDone = 6;
constexpr int kRequestMemoryFull = 7;
constexpr int kQuickTimeoutMs = 1000;
constexpr int kResponseFlags = 2;      // priority 2, removed once sent

NCCPMessage Fields(int type, std::initializer_list<int> values)
{
    NCCPMessage message(type);
    for (int value : values)
        message.PutInt(value);
    return message;
}

}  // namespace

PJobInTransit::PJobInTransit(NRealKelvane& controller, platform::IMessagePoster& poster, platform::IClock& clock,
                             platform::IPrompt* prompt, ITransferNotes* notes)
    : m_controller(controller), m_poster(poster), m_clock(clock), m_prompt(prompt), m_notes(notes)
{
}

PJobInTransit::~PJobInTransit()
{
    if (m_job)
        m_job->EndDownload(kJobDownloadAborted);
}

std::shared_ptr<PJobInTransit> PJobInTransit::Of(const NRealKelvane& controller)
{
    return std::dynamic_pointer_cast<PJobInTransit>(controller.GetJob());
}

// ---- the calls of the job actions ----

void PJobInTransit::DownloadJob(const NJobText& document)
{
    FinishPendingAbort();
    if (RefuseEmpty(document))
        return;
    NCCPMessage reply = m_controller.Request(Fields(kMessagePreloadedJobs, {kStoreJobQuery, document.GetJobTypeCode()}),
                                             0, kQuickTimeoutMs);
    if (reply.GetInt() != 0)
        return;   // the controller will not store it
    if (!MayReplaceStoredJob(document))
        return;
    TellTitleNotSentAsWritten(document);
    std::shared_ptr<NJobText> copy = MakeCopy(document);
    copy->SetDownloadMode(kJobPreloaded);
    Replace(copy);
    Announce(*copy);
    StartDownload();
}

void PJobInTransit::StartJob(std::shared_ptr<NJobText> document, bool copy)
{
    FinishPendingAbort();
    if (document && RefuseEmpty(*document))
        return;
    if (document) {
        TellTitleNotSentAsWritten(*document);
        std::shared_ptr<NJobText> job = copy ? MakeCopy(*document) : std::move(document);
        job->SetDownloadMode(kJobRunWhileSending);
        Replace(std::move(job));
    }
    const std::shared_ptr<NJobText> job = GetJobInTransit();
    if (!job)
        return;
    m_controller.Post(Fields(kMessageExecution, {kExecutionStartJob, job->GetJobTypeCode()}), 0);
    Announce(*job);
    StartDownload();
}

void PJobInTransit::AbortJob()
{
    FinishPendingAbort();
    const NCCPMessage transferQuery = Fields(kMessageJobTransfer, {kTransferQuery});
    try {
        m_abortingJob = true;
        m_controller.Post(Fields(kMessageExecution, {kExecutionAbort}), 0);
        m_abortingJob = false;
        const auto deadline = m_clock.Now() + kAbortWaitLimit;
        while (m_controller.Ask(transferQuery, 0, kQuickTimeoutMs) && m_clock.Now() < deadline) {
        }
        // Ask answers false on a failure as well: only a reply that no transfer runs lets the note go.
        bool idle = false;
        try {
            idle = m_controller.Request(transferQuery, 0, kQuickTimeoutMs).GetInt() == 0;
        } catch (const NTransactionException&) {
            // No answer: the note stays, and the clean-up below still runs.
        }
        if (idle)
            DropTransferNote();
        m_controller.Ask(transferQuery, 0, kQuickTimeoutMs);
        // A "done" of the aborted transfer still waiting to be handled must not end the next job.
        for (int id = m_controller.FindByType(kMessageJobTransfer, 0); id;
             id = m_controller.FindByType(kMessageJobTransfer, id)) {
            if (IsFinishedDone(id)) {
                m_controller.ReleaseTransaction(id, true);
                break;
            }
        }
    } catch (const NTransactionException&) {
        // The controller is unreachable: there is nothing more to abort.
    }
    m_abortingJob = false;
}

bool PJobInTransit::IsFinishedDone(int id)
{
    try {
        bool peerWantsReply = false;
        return m_controller.TakeMessage(id, NRealKelvane::kFlagKeep, peerWantsReply).GetInt() == kRequestDone;
    } catch (const NTransactionException&) {
        return false;   // still arriving, or ended without coming whole: the walk goes on past it
    }
}

void PJobInTransit::DetachJob()
{
    FinishPendingAbort();
    Forget(kJobDownloadAborted);
}

std::shared_ptr<NJobText> PJobInTransit::GetJobInTransit()
{
    FinishPendingAbort();
    std::lock_guard lock(m_lock);
    return m_job;
}

void PJobInTransit::OnAbortNotice(std::uintptr_t)
{
    // The number only tells which job the link loss ended; a job started since is not pending.
    FinishPendingAbort();
}

std::shared_ptr<NJobText> PJobInTransit::MakeCopy(const NJobText& document) const
{
    auto copy = std::make_shared<NJobText>(document.GetJobKind());
    copy->CopyFrom(document);
    return copy;
}

// A job that another one replaces is ended as aborted: it is not sent any more.
void PJobInTransit::Replace(std::shared_ptr<NJobText> job)
{
    std::shared_ptr<NJobText> earlier;
    std::lock_guard lock(m_lock);
    if (m_job && m_job != job) {
        m_job->EndDownload(kJobDownloadAborted);
        earlier = std::move(m_job);
    }
    m_job = std::move(job);
    m_jobNumber = ++m_lastJobNumber;
    m_endOfDataSent = false;
    m_cutOffTransferNumber = 0;   // the new job's announcement supersedes what the controller held
    m_notedAtStart.reset();
    m_runLiveAtStart = false;
}

// Said once a document, before its job is first sent: the controller would otherwise show a name the user never
// wrote.
void PJobInTransit::TellTitleNotSentAsWritten(const NJobText& document)
{
    const std::string missing = document.TitleNotSentAsWritten();
    if (missing.empty() || !m_prompt || !document.TakeTitleNotice())
        return;
    m_prompt->MessageBox("The job name \"" + document.GetShownTitle() + "\" goes to the controller as \"" +
                             Windows1252ToUtf8(document.GetTitle()) + "\": " + missing,
                         "PanelDeck", platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

// A job of no text would run nothing or store nothing, and the controller would still call it finished.
bool PJobInTransit::RefuseEmpty(const NJobText& document)
{
    if (document.GetTotalLength() != 0)
        return false;
    if (m_prompt)
        m_prompt->MessageBox("The job \"" + document.GetShownTitle() + "\" is empty: it was not sent to the controller.",
                             "PanelDeck", platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return true;
}

// Two names whose Windows-1252 forms are equal ("Деталь1.ngm" and "Корпус1.ngm" both go as "??????1.ngm") are
// one name on the controller: storing the one would replace the other, and running the stored job by that name
// would cut the wrong part. Unless this console stored the job of that name from this very document's name, a job
// stored under the same form is replaced only when the user says so.
bool PJobInTransit::MayReplaceStoredJob(const NJobText& document)
{
    const std::string told = document.GetTitle();
    const std::string written = document.GetShownTitle();
    const std::string missing = document.TitleNotSentAsWritten();
    std::optional<std::string> storedFrom;   // the name this console last sent under that form
    {
        std::lock_guard lock(m_lock);
        for (const auto& [sentAs, sentFrom] : m_sentNames)
            if (sentAs == told) {
                storedFrom = sentFrom;
                break;
            }
    }
    if (storedFrom ? *storedFrom == written : missing.empty())
        return true;   // the same job again, or a name that is its own form
    NCCPMessage list = m_controller.Request(Fields(kMessagePreloadedJobs, {kStoredJobList}), 0, kQuickTimeoutMs);
    bool stored = false;
    for (std::string name; list.GetString(name), !name.empty();)
        stored = stored || name == told;
    if (!stored)
        return true;
    if (!m_prompt)
        return false;   // nobody to ask: nothing is replaced
    const std::string shownForm = Windows1252ToUtf8(told);
    std::string text = "The controller already holds a pre-loaded job \"" + shownForm + "\"";
    text += storedFrom ? ", stored from \"" + *storedFrom + "\"." : ", which may be another job.";
    if (!missing.empty()) {
        text += " The job \"" + written + "\" goes to the controller under that name: " + missing;
        document.TakeTitleNotice();   // said here, not once more
    }
    text += "\n\nReplace the pre-loaded job \"" + shownForm + "\" with \"" + written + "\"?";
    return m_prompt->MessageBox(text, "PanelDeck",
                                platform::MB_YESNO | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) ==
           platform::IDYES;
}

void PJobInTransit::Announce(const NJobText& job)
{
    {
        std::lock_guard lock(m_lock);
        m_sentNames.emplace_front(job.GetTitle(), job.GetShownTitle());
        if (m_sentNames.size() > kSentNamesKept)
            m_sentNames.pop_back();
    }
    NoteTransfer(job);
    NoteRequestsBeforeAnnounce();
    NCCPMessage name(kMessageJobTransfer);
    name.PutInt(kTransferName);
    name.PutString(job.GetTitle());
    m_controller.Post(name, 0);
    m_controller.Post(Fields(kMessageJobTransfer, {kTransferBegin}), 0);
}

// The controller asks for a job's bytes only once it has taken the job's begin, which goes out after this. A request
// already in was sent for an earlier transfer (one the operator just aborted, its request held back while the abort
// was waited for): answered from this job's cursor, it would take this job's first bytes away from it.
void PJobInTransit::NoteRequestsBeforeAnnounce()
{
    auto& ids = m_requestsBeforeAnnounce;
    ids.clear();
    // The walk goes on from an id: two messages under one id (the controller used it again) would lead back to it.
    for (int id = m_controller.FindByType(kMessageJobTransfer, 0); id && std::ranges::find(ids, id) == ids.end();
         id = m_controller.FindByType(kMessageJobTransfer, id))
        ids.push_back(id);
}

bool PJobInTransit::TakeRequestBeforeAnnounce(int id)
{
    auto& ids = m_requestsBeforeAnnounce;
    const bool before = std::erase(ids, id) != 0;
    // A note whose message is gone (ended by a lost link) goes too: the controller may use its id again.
    std::erase_if(ids, [this](int noted) {
        std::size_t position = 0;
        std::size_t length = 0;
        return m_controller.GetTransactionState(noted, position, length, true) == kTransactionUnknown;
    });
    return before;
}

void PJobInTransit::StartDownload()
{
    std::lock_guard lock(m_lock);
    m_endOfDataSent = false;
    if (m_job)
        m_job->StartDownload(&m_controller);
}

// ---- the controller's requests ----

bool PJobInTransit::OnJobTransferMessage(NRealKelvane&, int id, NCCPMessage& message)
{
    FinishPendingAbort();
    const bool beforeAnnounce = TakeRequestBeforeAnnounce(id);
    switch (message.GetInt()) {
    case kRequestSendMore: {
        const int count = message.GetInt();
        if (count < 0)
            return false;
        // Not about the job in transit: refused, so that neither its cursor moves nor the job is given up.
        if (beforeAnnounce)
            return false;
        // An empty answer would end the job there as if it had come whole.
        if (count > 0 && HoldsCutOffTransfer())
            return false;
        if (count > 0 && !GetJobInTransit()) {
            ClearTransferNotHeld();
            return false;
        }
        if (count == 0) {
            DropTransferNote();   // the controller gave the job up
            Forget(kJobDownloadAborted);
        } else {
            SendNextChunk(id, static_cast<std::size_t>(count));
        }
        return true;
    }
    case kRequestDone:
        FinishRun();
        return true;
    case kRequestMemoryFull:
        DropTransferNote();
        Forget(kJobDownloadAborted);
        if (m_prompt)
            m_prompt->MessageBox("The Kelvane's memory is full.  This job did not download successfully",
                                 "PanelDeck", platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return true;
    default:
        return false;
    }
}

void PJobInTransit::SendNextChunk(int id, std::size_t count)
{
    std::string bytes;
    bool preloaded = false;
    {
        std::lock_guard lock(m_lock);
        if (m_job) {
            bytes = m_job->ReadDownloadChunk(count);
            preloaded = m_job->GetDownloadMode() == kJobPreloaded;
        }
    }
    NCCPMessage reply(kMessageReply);
    reply.PutBytes(bytes.data(), bytes.size());
    m_controller.Respond(id, reply, kResponseFlags);
    if (!bytes.empty())
        return;
    m_controller.Post(Fields(kMessageJobTransfer, {kTransferEndOfData}), 0);
    bool sentWhole = false;
    {
        std::lock_guard lock(m_lock);
        sentWhole = m_endOfDataSent = m_job != nullptr;
    }
    if (sentWhole)
        DropTransferNote();   // the controller holds the whole job: a later console may follow its run
    if (preloaded)
        Forget(kJobDownloadDone);   // a stored job is complete once its end is sent
}

// ---- ending ----

void PJobInTransit::Forget(JobDownloadState finalState)
{
    std::shared_ptr<NJobText> job;   // let go of outside the lock
    std::lock_guard lock(m_lock);
    if (!m_job)
        return;
    m_job->EndDownload(finalState);
    job = std::move(m_job);
    m_jobNumber = 0;
}

void PJobInTransit::FinishRun()
{
    std::uintptr_t finished = 0;
    {
        std::lock_guard lock(m_lock);
        if (m_job && m_job->GetDownloadMode() == kJobRunWhileSending) {
            finished = m_finishedJobNumber = m_jobNumber;
            m_finishedTitle = m_job->GetShownTitle();
        } else if (!m_job && std::exchange(m_runLiveAtStart, false) && !m_liveRunTitle.empty()) {
            finished = m_finishedJobNumber = ++m_lastJobNumber;
            m_finishedTitle = m_liveRunTitle;
        }
    }
    Forget(kJobDownloadDone);
    if (finished)
        m_poster.Post(m_controller.GetMainWindow(), WM_JOB_FINISHED, finished, m_controller.GetId());
}

std::string PJobInTransit::FinishedTitle(std::uintptr_t jobNumber) const
{
    std::lock_guard lock(m_lock);
    return jobNumber != 0 && jobNumber == m_finishedJobNumber ? m_finishedTitle : std::string();
}

void PJobInTransit::OnExecutionAborted()
{
    // An Abort from a panel ends the run at once: the job actions are free again without waiting for a
    // "done" that an aborted run never sends.
    if (m_abortingJob)
        return;
    const bool held = GetJobInTransit() != nullptr;
    Forget(kJobDownloadAborted);
    // The note goes once the controller says it takes nothing in any more: the abort only goes out with the
    // next payload, and a console closed meanwhile leaves the note to the next one.
    if (held && m_noteKept) {
        m_confirmingAbort = true;
        AskAboutTransfer();
    }
}

std::string PJobInTransit::CutOffTitle(std::uintptr_t jobNumber) const
{
    std::lock_guard lock(m_lock);
    return jobNumber != 0 && jobNumber == m_cutOffJobNumber ? m_cutOffTitle : std::string();
}

void PJobInTransit::FinishPendingAbort()
{
    bool pending = false;
    {
        std::lock_guard lock(m_lock);
        pending = m_job && m_abortedJobNumber == m_jobNumber;
    }
    if (pending)
        Forget(kJobDownloadAborted);
}

JobTransitProgress PJobInTransit::GetProgress() const
{
    std::lock_guard lock(m_lock);
    JobTransitProgress progress;
    if (!m_job || m_abortedJobNumber == m_jobNumber)
        return progress;
    progress.inTransit = true;
    progress.transmitting = m_job->IsTransmitting();
    progress.downloadMode = m_job->GetDownloadMode();
    progress.sent = m_job->GetDownloadOffset();
    progress.total = m_job->GetTotalLength();
    progress.title = m_job->GetTitle();
    return progress;
}

void PJobInTransit::EndAsAborted()
{
    std::uintptr_t jobNumber = 0;
    {
        std::lock_guard lock(m_lock);
        if (!m_job || m_abortedJobNumber == m_jobNumber)
            return;
        jobNumber = m_abortedJobNumber = m_cutOffJobNumber = m_jobNumber;
        m_cutOffTitle = m_job->GetShownTitle();
    }
    m_poster.Post(m_controller.GetMainWindow(), WM_JOB_ABORTED, jobNumber, m_controller.GetId());
}

void PJobInTransit::OnLinkLost()
{
    {
        std::lock_guard lock(m_lock);
        if (!m_job || m_abortedJobNumber == m_jobNumber)
            return;
        if (m_endOfDataSent && m_job->GetDownloadMode() == kJobRunWhileSending) {
            m_awaitedJobNumber = m_jobNumber;
            return;
        }
        m_cutOffTransferNumber = m_jobNumber;
    }
    EndAsAborted();
}

std::string PJobInTransit::ShownJobName(const std::string& controllerText) const
{
    std::lock_guard lock(m_lock);
    for (const auto& [told, written] : m_sentNames)
        if (told == controllerText)
            return written;
    return {};
}

void PJobInTransit::OnLinkBack()
{
    FinishPendingAbort();
    // A job noted as being sent by the console before this one: it can never be completed from here.
    std::optional<std::string> noted;
    if (m_notes && !LinkSeen())
        noted = m_notes->Find(m_controller.GetName());
    {
        std::lock_guard lock(m_lock);
        const bool first = !std::exchange(m_linkSeen, true);
        if (first && !m_job && m_cutOffTransferNumber == 0)
            m_notedAtStart = std::move(noted);
        if (m_notedAtStart)
            m_cutOffTransferNumber = ++m_lastJobNumber;
        const bool awaited = m_job && m_awaitedJobNumber == m_jobNumber;
        m_askingAboutStart = first && !m_job && m_cutOffTransferNumber == 0;
        if (!awaited && m_cutOffTransferNumber == 0 && !m_askingAboutStart)
            return;
    }
    AskAboutTransfer();
}

// A run that another console (this one before a restart) sent is going on: its "done" is told as this console's
// own run's is, under the name the controller gives it.
void PJobInTransit::AdoptLiveRun()
{
    {
        std::lock_guard lock(m_lock);
        if (m_job)
            return;
        m_runLiveAtStart = true;
        m_liveRunTitle.clear();
    }
    try {
        m_jobNameQueryId = m_controller.PostNotify(Fields(kMessageStatusQuery, {kStatusQueryJobName, 0}),
                                                   m_controller.GetMainWindow(), NRealKelvane::kFlagWantsReply);
    } catch (const NTransactionException&) {
        // Lost already: the run is not named, and its end is not told.
    }
}

std::string PJobInTransit::LiveRunTitle() const
{
    std::lock_guard lock(m_lock);
    return m_runLiveAtStart ? m_liveRunTitle : std::string();
}

bool PJobInTransit::StartQuestionsAnswered() const
{
    std::lock_guard lock(m_lock);
    return m_linkSeen && !m_askingAboutStart && m_jobNameQueryId == 0;
}

void PJobInTransit::OnJobNameAnswer(int id, NCCPMessage& reply)
{
    if (id == 0 || id != m_jobNameQueryId)
        return;
    m_jobNameQueryId = 0;
    const bool valid = reply.GetInt() != 0;
    std::string name;
    reply.GetString(name);
    std::lock_guard lock(m_lock);
    if (valid && m_runLiveAtStart)
        m_liveRunTitle = Windows1252ToUtf8(name);
}

bool PJobInTransit::LinkSeen() const
{
    std::lock_guard lock(m_lock);
    return m_linkSeen;
}

bool PJobInTransit::HoldsCutOffTransfer() const
{
    std::lock_guard lock(m_lock);
    return !m_job && m_cutOffTransferNumber != 0;
}

bool PJobInTransit::TakeCutOffTransfer()
{
    std::lock_guard lock(m_lock);
    return !m_job && std::exchange(m_cutOffTransferNumber, 0) != 0;
}

void PJobInTransit::AskAboutTransfer()
{
    try {
        m_transferQueryId = m_controller.PostNotify(Fields(kMessageJobTransfer, {kTransferQuery}),
                                                    m_controller.GetMainWindow(), NRealKelvane::kFlagWantsReply);
    } catch (const NTransactionException&) {
        // Lost again already: asked when it is back next time.
    }
}

void PJobInTransit::OnTransferQueryAnswer(int id, NCCPMessage& reply)
{
    if (id == 0 || id != m_transferQueryId)
        return;
    m_transferQueryId = 0;
    const bool running = reply.GetInt() != 0;
    if (HoldsCutOffTransfer()) {
        // A controller restarted meanwhile holds nothing: there is nothing to abort.
        if (running)
            AbortJob();
        else
            DropTransferNote();
        std::optional<std::string> noted;
        {
            std::lock_guard lock(m_lock);
            noted = std::exchange(m_notedAtStart, std::nullopt);
        }
        if (TakeCutOffTransfer() && noted)
            TellClearedBeforeStart(*noted);
        return;
    }
    if (std::exchange(m_confirmingAbort, false)) {
        if (!running)
            DropTransferNote();
        return;
    }
    if (std::exchange(m_askingAboutStart, false)) {
        if (running)
            AdoptLiveRun();
        return;
    }
    std::uintptr_t jobNumber = 0;
    {
        std::lock_guard lock(m_lock);
        if (!m_job || m_awaitedJobNumber != m_jobNumber)
            return;   // its "done" came first
        m_awaitedJobNumber = 0;
        if (running)
            return;
        jobNumber = m_abortedJobNumber = m_cutOffJobNumber = m_jobNumber;
        m_cutOffTitle = m_job->GetShownTitle();
    }
    m_poster.Post(m_controller.GetMainWindow(), WM_JOB_ABORTED, jobNumber, m_controller.GetId());
}

void PJobInTransit::ClearTransferNotHeld()
{
    bool beforeStart = false;
    {
        std::lock_guard lock(m_lock);
        // The question whether a run goes on was asked before: its answer is about this transfer.
        m_askingAboutStart = false;
        beforeStart = m_sentNames.empty();
    }
    AbortJob();
    if (beforeStart)
        TellClearedBeforeStart({});
}

void PJobInTransit::TellClearedBeforeStart(std::string title)
{
    std::uintptr_t jobNumber = 0;
    {
        std::lock_guard lock(m_lock);
        jobNumber = m_clearedJobNumber = ++m_lastJobNumber;
        m_clearedTitle = std::move(title);
    }
    m_poster.Post(m_controller.GetMainWindow(), WM_JOB_ABORTED, jobNumber, m_controller.GetId());
}

std::optional<std::string> PJobInTransit::ClearedBeforeStartTitle(std::uintptr_t jobNumber) const
{
    std::lock_guard lock(m_lock);
    if (jobNumber == 0 || jobNumber != m_clearedJobNumber)
        return std::nullopt;
    return m_clearedTitle;
}

void PJobInTransit::NoteTransfer(const NJobText& job)
{
    if (!m_notes)
        return;
    m_notes->Keep(m_controller.GetName(), job.GetShownTitle());
    m_noteKept = true;
}

void PJobInTransit::DropTransferNote()
{
    if (!m_notes)
        return;
    m_notes->Drop(m_controller.GetName());
    m_noteKept = false;
}

}  // namespace ZEL
