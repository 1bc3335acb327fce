/*
 * Drives the JobQueue window and the pendant. It keeps the open CJobQueueDb, the sorted queue
 * names and the selected queue's rows, with a sent and a finished count for each row, and runs a
 * queue by sending each row's job over the control link one repetition at a time. OnExecute starts
 * a run, RunCurrentJob sends jobs and passes over unusable rows, and each end message from the
 * pendant reaches OnJobEnd, which counts the repetition and moves on through NextJob until EndRun.
 * StoreResumePoint keeps the run's position in the settings, so a later start resumes at the first
 * unfinished row; a job handed over whose end was never heard is asked about at the pendant first.
 * With CombineJobQs set, the rows are written into one file for the DNC service to send instead.
 */
#include "CJobQueueService.h"

#include "CJobHistoryDatabase.h"
#include "ComtrellWire.h"
#include "HeldJobFile.h"
#include "HostText.h"
#include "IsTarvoSafe.h"
#include "MachineFolderName.h"
#include "StoredFields.h"

#include <Registry.h>

#include <fmt/format.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <utility>

namespace fs = std::filesystem;
using platform::SqliteError;

namespace {

using comtrell::kHostAck;
constexpr const char* kNoDatabase = "Please specify a JobQueue database before performing this function";
constexpr const char* kNoQueue = "You must have a JobQueue defined before performing this function";
constexpr const char* kMachineBusy =
    "The Machine Tool appears to already be executing a job.  Please wait until it finishes or cancel the current "
    "job on the machine tool before trying this function again";
// Sent at the end of each run that ends with commands, and after a pendant request that names no
// known queue.
constexpr const char* kEndOfQueue[] = {"\nifexists host_terminate host_terminate\n", "kon\n", "-1 kdm_stroke\n"};
constexpr auto kNotFoundPause = std::chrono::milliseconds(1500);
constexpr auto kJobEndPause = std::chrono::milliseconds(2000);

// An offset in thousandths, cut toward zero; nothing when it has no integer value.
std::optional<int> Thousandths(double offset)
{
    // Example: 1.2345 scales to 1234.5 and is cut to 1234; -0.0019 gives -1.9 and is cut to -1.
    const double scaled = std::trunc(offset * 1000.0);
    // NaN, infinities and values beyond int give nothing. SkipRow passes over such rows, so the
    // dereferences in StartJob and WriteCombined only meet rows that already passed this test.
    if (!std::isfinite(scaled) || scaled < INT_MIN || scaled > INT_MAX)
        return std::nullopt;
    return static_cast<int>(scaled);
}

using hosttext::EqualsNoCase;
using hosttext::FileName;

// Case-insensitive order with a byte-order tie-break, so the sort stays strict: "abc" comes before
// "ABD", and "Abc" before "abc".
bool NameLess(const std::string& a, const std::string& b)
{
    const auto lower = [](unsigned char c) { return std::tolower(c); };
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [&](char x, char y) { return lower(x) < lower(y); }) ||
           (EqualsNoCase(a, b) && a < b);
}

}  // namespace

CJobQueueService::CJobQueueService(Services services) : m_s(std::move(services)) {}

void CJobQueueService::Initialise()
{
    // The cached stopped run is dropped, and the Stopped() call after it reads the stopped run
    // again for the current connection before the database opens.
    m_path = m_s.profile.GetProfileString("JobQ", "Database");
    m_stoppedOf.reset();
    Stopped();
    OpenDatabase();
    m_executing = false;
    Changed();
}

void CJobQueueService::SetStatus(const std::string& text)
{
    // The status text is kept with a leading blank.
    m_status = " " + text;
    Changed();
}

void CJobQueueService::Changed()
{
    if (m_s.changed)
        m_s.changed();
}

void CJobQueueService::Message(const std::string& text) { m_s.prompt.MessageBox(text, kCaption, platform::MB_OK); }

// A caller at the pendant gets the reason in the status text instead of a modal message box on the
// window.
void CJobQueueService::Refuse(Caller caller, const std::string& text)
{
    if (caller == Caller::Pendant)
        SetStatus(text);
    else
        Message(text);
}

void CJobQueueService::ShowFailure(const SqliteError& failure)
{
    m_s.prompt.MessageBox(failure.what(), kCaption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

bool CJobQueueService::NeedDatabase()
{
    if (m_db.IsOpen())
        return true;
    Message(kNoDatabase);
    return false;
}

const std::string* CJobQueueService::SelectedName() const
{
    // An index of -1 or one beyond the list gives null, which every caller treats as no queue
    // selected.
    if (m_selectedQueue < 0 || m_selectedQueue >= static_cast<int>(m_queueNames.size()))
        return nullptr;
    return &m_queueNames[m_selectedQueue];
}

// All state that belongs to the database is cleared before opening, so every failing branch below
// leaves no queue selected and no rows.
bool CJobQueueService::OpenDatabase()
{
    m_queueNames.clear();
    m_selectedQueue = -1;
    m_rows.clear();
    m_sent.clear();
    m_db.Close();
    if (m_path.empty()) {
        Changed();
        return false;
    }
    switch (m_db.Open(m_path)) {
    case CJobQueueDb::OpenStatus::Valid:
        break;
    case CJobQueueDb::OpenStatus::CannotOpen:
        // Only CannotOpen forgets the path, so NeedDatabase refuses later actions; the other
        // failures keep the path they could not use.
        m_path.clear();
        Changed();
        return false;
    case CJobQueueDb::OpenStatus::NoVersionTable:
        m_s.log(CJobQueueDb::kNoVersionText, true);
        Changed();
        return false;
    case CJobQueueDb::OpenStatus::NotJobQ:
        Message(CJobQueueDb::kNotJobQText);
        Changed();
        return false;
    case CJobQueueDb::OpenStatus::TooOld:
        Message(CJobQueueDb::kTooOldText);
        Changed();
        return false;
    }
    try {
        m_queueNames = m_db.QueueNames();
    } catch (const SqliteError& failure) {
        // If listing the tables fails, the database stays open with an empty list and no queue
        // selected.
        ShowFailure(failure);
    }
    // The drop-down list is sorted.
    std::sort(m_queueNames.begin(), m_queueNames.end(), NameLess);
    m_selectedQueue = m_queueNames.empty() ? -1 : 0;
    LoadQueue();
    return true;
}

void CJobQueueService::LoadQueue()
{
    // The focus survives a reload only while it is still inside the new row count.
    const int remembered = m_focused;
    m_rows.clear();
    m_sent.clear();
    const std::string* queue = SelectedName();
    if (queue && m_db.IsOpen()) {
        try {
            // The upgrade is tried on every load; it reports true only once for a given table,
            // because afterwards the columns are present.
            if (m_db.UpgradeQueue(*queue))
                Message("Old format JobQ Table has been modified to reflect new structure (X,Y,Z Offsets Added)");
        } catch (const SqliteError&) {
            // Another program holds the table or it is read-only: the rows are read all the same.
        }
        try {
            m_rows = m_db.Rows(*queue);
        } catch (const SqliteError& failure) {
            ShowFailure(failure);
        }
    }
    // The counts always match the row count, which the other methods rely on when they index
    // m_sent and m_finished by row.
    m_sent.assign(m_rows.size(), 0);
    m_finished.assign(m_rows.size(), 0);
    ShowStoppedRun();
    // Example: a focus of 5 over a reloaded list of 3 rows becomes -1.
    m_focused = remembered < static_cast<int>(m_rows.size()) ? remembered : -1;
    Changed();
}

void CJobQueueService::SelectQueue(int index)
{
    m_selectedQueue = index >= 0 && index < static_cast<int>(m_queueNames.size()) ? index : -1;
    LoadQueue();
}

void CJobQueueService::OnNewQueue()
{
    if (!NeedDatabase())
        return;
    const std::optional<std::string> name = m_s.askQueueName();
    if (!name)
        return;
    try {
        m_db.CreateQueue(*name);
    } catch (const SqliteError& failure) {
        ShowFailure(failure);
        return;
    }
    // Reopening reloads the sorted names; the new queue is then found by exact name, and when it
    // is not found nothing is selected.
    m_db.Close();
    OpenDatabase();
    const auto found = std::find(m_queueNames.begin(), m_queueNames.end(), *name);
    SelectQueue(found == m_queueNames.end() ? -1 : static_cast<int>(found - m_queueNames.begin()));
}

void CJobQueueService::OnRemoveQueue()
{
    if (!NeedDatabase())
        return;
    const std::string* queue = SelectedName();
    if (!queue)
        return;
    // Copied because OpenDatabase later clears m_queueNames, which the pointer points into.
    const std::string name = *queue;
    if (m_s.prompt.MessageBox(fmt::format("Delete Job Queue {} ?", name), kCaption, platform::MB_YESNO) !=
        platform::IDYES)
        return;
    try {
        m_db.DropQueue(name);
    } catch (const SqliteError& failure) {
        ShowFailure(failure);
        return;
    }
    m_db.Close();
    OpenDatabase();
}

void CJobQueueService::OnAddJob()
{
    if (!NeedDatabase())
        return;
    const std::string* queue = SelectedName();
    if (!queue) {
        Message(kNoQueue);
        return;
    }
    CJobQueueDb::Job job;
    if (!m_s.askJob(job))
        return;
    try {
        m_db.AddJob(*queue, job);
    } catch (const SqliteError& failure) {
        ShowFailure(failure);
        return;
    }
    LoadQueue();
}

void CJobQueueService::OnEditJob()
{
    if (!NeedDatabase())
        return;
    const std::string* queue = SelectedName();
    if (!queue || m_focused < 0)
        return;
    // Copied because LoadQueue replaces m_rows after the edit.
    const CJobQueueDb::Row row = m_rows[m_focused];
    CJobQueueDb::Job job = row.job;
    if (!m_s.askJob(job))
        return;
    try {
        m_db.EditJob(*queue, row.sequence, job);
    } catch (const SqliteError& failure) {
        ShowFailure(failure);
        return;
    }
    LoadQueue();
}

void CJobQueueService::OnDeleteJob()
{
    if (!NeedDatabase())
        return;
    const std::string* queue = SelectedName();
    if (!queue || m_focused < 0)
        return;
    if (m_s.prompt.MessageBox("Delete this item?", kCaption, platform::MB_YESNO) != platform::IDYES)
        return;
    try {
        m_db.DeleteJob(*queue, m_rows[m_focused].sequence);
    } catch (const SqliteError& failure) {
        ShowFailure(failure);
        return;
    }
    LoadQueue();
}

void CJobQueueService::OnMoveUp()
{
    if (!NeedDatabase())
        return;
    const std::string* queue = SelectedName();
    if (!queue || m_focused < 1)
        return;
    try {
        // The row above the focus is the neighbour; after the swap the focus moves with the row
        // that went up.
        m_db.MoveUp(*queue, m_rows[m_focused - 1].sequence, m_rows[m_focused].sequence);
    } catch (const SqliteError& failure) {
        ShowFailure(failure);
        return;
    }
    --m_focused;
    LoadQueue();
}

void CJobQueueService::OnMoveDown()
{
    if (!NeedDatabase())
        return;
    const std::string* queue = SelectedName();
    // Needs a row below the focused one.
    if (!queue || m_focused < 0 || m_focused + 1 >= static_cast<int>(m_rows.size()))
        return;
    try {
        m_db.MoveDown(*queue, m_rows[m_focused + 1].sequence, m_rows[m_focused].sequence);
    } catch (const SqliteError& failure) {
        ShowFailure(failure);
        return;
    }
    ++m_focused;
    LoadQueue();
}

void CJobQueueService::OnBrowseDatabase(const std::string& chosen)
{
    if (chosen.empty())
        return;
    std::error_code ignored;
    // A failing existence check counts as a missing file and leads to the offer to create it.
    if (!fs::exists(chosen, ignored)) {
        const std::string question = fmt::format("The file {} does not exist.  Do you wish to create it?", chosen);
        if (m_s.prompt.MessageBox(question, kCaption, platform::MB_YESNO) != platform::IDYES)
            return;
        try {
            CJobQueueDb::Create(chosen);
        } catch (const SqliteError& failure) {
            ShowFailure(failure);
            return;
        }
    }
    const std::string old = m_path;
    m_path = chosen;
    // If the chosen file fails, the previous path is opened again. Whatever then stands in m_path
    // is saved, which is empty when CannotOpen cleared it.
    if (!OpenDatabase()) {
        m_path = old;
        OpenDatabase();
    }
    m_s.profile.WriteProfileString("JobQ", "Database", m_path);
    Changed();
}

// ---- Runs ----

void CJobQueueService::SendData(const std::string& bytes)
{
    m_s.control.SendText(bytes);
}

void CJobQueueService::OnExecute(Caller caller)
{
    // Checked first: while the machine reports a job, Execute is refused even during this
    // service's own run, so the stop branch below is reached only when the machine is idle.
    if (m_s.control.IsExecuting()) {
        Refuse(caller, kMachineBusy);
        return;
    }
    const std::string* queue = SelectedName();
    if (!queue) {
        Refuse(caller, kNoQueue);
        return;
    }
    // Execute during a run acts as a stop: the transfer is aborted and the stopped run is erased
    // in memory and in the settings, so the next start begins with the first entry.
    if (m_executing) {
        m_s.control.AbortTransfer();
        StoppedForChange().reset();
        StoreResumePoint(std::nullopt);
        EndRun("Inactive...", false);
        return;
    }
    if (!m_db.IsOpen()) {
        Refuse(caller, kNoDatabase);
        return;
    }
    if (m_s.state.sleepModeActive) {
        SetStatus("Cannot start: sleep mode is active");
        return;
    }
    if (!m_s.state.activeService.empty()) {
        SetStatus(fmt::format("Cannot start: {} is active", m_s.state.activeService));
        return;
    }
    m_s.control.StartHostSession();
    // With CombineJobQs set, the rows are not sent one by one; RunCombined writes them into one
    // file and asks the DNC service to send it.
    if (m_s.profile.GetProfileInt("JobQ", "CombineJobQs", 0) != 0) {
        RunCombined(*queue);
        return;
    }
    // An empty queue does not start.
    if (!SelectFirstRow()) {
        Changed();
        return;
    }
    bool resuming = StoppedRunShown();
    // A stopped run read from the shared value must first be claimed by deleting that value; when
    // another WorkHost claimed it first, this run starts afresh.
    if (resuming && m_stoppedShared && !TakeSharedStoppedRun()) {
        m_s.log(fmt::format("JobQueue {}: the stopped run kept for every WorkHost of these settings was resumed by "
                            "another WorkHost meanwhile; this run starts with the first entry",
                            *queue),
                false);
        StoppedForChange().reset();
        resuming = false;
    }
    m_sent.assign(m_rows.size(), 0);
    m_finished.assign(m_rows.size(), 0);
    ShowStoppedRun();
    m_handedAt.reset();
    // Example: reps 2 and 3 with finished 2 and 1 resume at row 1. Its sent count is set to 1, so
    // the next send shows repetition 2 of 3, and repetitions that were sent but never finished are
    // sent again.
    if (const int resumeAt = FirstUnfinishedRow(); resuming && resumeAt >= 0) {
        m_sent = m_finished;
        m_focused = resumeAt;
        const CJobQueueDb::Row& row = m_rows[resumeAt];
        m_handedAt = GivenUpAt(row);
        m_s.log(fmt::format("JobQueue {} resumed at entry {}, repetition {} of {}: what came before it was "
                            "finished before the run stopped",
                            *queue, row.sequence, m_finished[resumeAt] + 1, row.job.reps),
                false);
    } else {
        // A fresh run zeroes both counts, even when a stopped run was shown.
        std::fill(m_finished.begin(), m_finished.end(), 0);
        m_sent = m_finished;
    }
    // The stopped run has served its purpose once the run begins; the new run's own position is
    // stored right after.
    StoppedForChange().reset();
    m_executing = true;
    m_pendantOwed = false;
    StoreResumePoint(RunSoFar());
    EnableEditing(false);
    // Held from before the first job to the end of the run: a run whose first jobs are all missing may
    // already end inside RunCurrentJob.
    m_s.state.activeService = "JobQ";
    // A resumed row whose last hand-over never had its end reported is asked about at the pendant
    // instead of being sent again. An unsafe file name skips the question, and RunCurrentJob then
    // passes over the row.
    if (m_handedAt && IsTarvoSafe(hosttext::RightTrimmed(m_rows[m_focused].job.jobName))) {
        AskAboutGivenUp();
        return;
    }
    m_handedAt.reset();
    RunCurrentJob();
}

std::optional<std::time_t> CJobQueueService::GivenUpAt(const CJobQueueDb::Row& row) const
{
    const std::optional<StoppedRun>& stopped = Stopped();
    if (!stopped)
        return std::nullopt;
    for (const StoppedRun::Entry& entry : stopped->entries) {
        // Both sequence and job name must match, so an entry edited since the stop carries no
        // given-up time.
        if (entry.sequence == row.sequence && entry.jobName == row.job.jobName)
            return entry.givenUp;
    }
    return std::nullopt;
}

void CJobQueueService::AskAboutGivenUp()
{
    // While this is set, '#' key messages go to OnGivenUpKey and job-end messages are ignored.
    m_askingGivenUp = true;
    const CJobQueueDb::Row& row = m_rows[m_focused];
    const std::string path = hosttext::RightTrimmed(row.job.jobName);
    try {
        SendData("\ncls\n");
        SendData(fmt::format("msg {}: end not reported\n", FileName(path)));
        SendData("msg RUN: run it again\n");
        SendData("msg RIGHT: it finished, go on\n");
        SendData("99 99 getkey\n");
    } catch (const ComtrellError& failure) {
        // A send failure is only logged: the status and the waiting flag are still set.
        m_s.logDispatchError(failure);
    }
    SetStatus(fmt::format("Waiting for a key at the pendant: did {} finish?", FileName(path)));
    m_s.log(fmt::format("JobQueue: entry {} ({}) was with the machine when WorkHost ended, and its end was not "
                        "reported. The pendant asks whether to run it again (key {}) or go on with the next entry "
                        "(key {}); keys 13 and 14 stop the queue.",
                        row.sequence, path, kRunAgainKey, kGoOnKey),
            false);
}

void CJobQueueService::OnGivenUpKey(int key)
{
    const CJobQueueDb::Row& row = m_rows[m_focused];
    const std::string path = hosttext::RightTrimmed(row.job.jobName);
    if (key == 13 || key == 14) {
        // Asked again at the next start: the entry stays given up.
        m_askingGivenUp = false;
        KeepStoppedRun();
        m_s.log(fmt::format("JobQueue stopped at the pendant before entry {} ({}) was run again", row.sequence, path),
                false);
        EndRun("Stopped at the pendant", true);
        return;
    }
    // Any other key asks the question again.
    if (key != kRunAgainKey && key != kGoOnKey) {
        AskAboutGivenUp();
        return;
    }
    m_askingGivenUp = false;
    if (key == kRunAgainKey) {
        // Run again records the given-up job in history and sends the same repetition once more,
        // because its sent count still equals its finished count.
        SettleGivenUp(CJobHistoryDatabase::kGivenUpRunAgainCode);
        m_s.log(fmt::format("JobQueue: entry {} ({}) is run again, as the pendant asked", row.sequence, path), false);
        RunCurrentJob();
        return;
    }
    SettleGivenUp(CJobHistoryDatabase::kGivenUpFinishedCode);
    m_s.log(fmt::format("JobQueue: entry {} ({}) finished at the machine, as the pendant said; the run goes on with "
                        "what follows it",
                        row.sequence, path),
            false);
    // Go on counts the given-up repetition as finished and moves on as a reported end would.
    ++m_finished[m_focused];
    m_sent[m_focused] = m_finished[m_focused];
    StoreResumePoint(RunSoFar());
    if (NextJob())
        RunCurrentJob();
}

void CJobQueueService::SettleGivenUp(char code)
{
    const std::string path = hosttext::RightTrimmed(m_rows[m_focused].job.jobName);
    // Needs m_handedAt to hold a value. It is taken and cleared before the position is stored, so
    // the stored entry no longer carries a given-up time.
    const std::time_t start = *std::exchange(m_handedAt, std::nullopt);
    StoreResumePoint(RunSoFar());
    // Without a settleGivenUp callback, only a JobHistory record with the code is added.
    if (m_s.settleGivenUp)
        m_s.settleGivenUp(code, path, start);
    else
        m_s.addJobHistory(code, path);
}

int CJobQueueService::Repetitions(const CJobQueueDb::Row& row)
{
    // Negative counts give 0, so NextJob and FirstUnfinishedRow treat such a row as done; counts
    // above kMaxRepetitions are capped.
    return static_cast<int>(std::clamp<std::int64_t>(row.job.reps, 0, kMaxRepetitions));
}

bool CJobQueueService::SkipRow(const CJobQueueDb::Row& row, bool combined)
{
    const std::string path = hosttext::RightTrimmed(row.job.jobName);
    std::string why;
    if (!IsTarvoSafe(path))
        why = "its file name holds control characters";
    else if (!combined && (row.job.reps < 1 || row.job.reps > kMaxRepetitions))
        why = fmt::format("its repetition count {} is outside 1 to {}", row.job.reps, kMaxRepetitions);
    else if (!Thousandths(row.job.xOffset) || !Thousandths(row.job.yOffset) || !Thousandths(row.job.zOffset))
        why = "an offset has no whole value in thousandths";
    if (why.empty())
        return false;
    m_s.log(fmt::format("JobQueue entry {} skipped{}: {}", row.sequence, combined ? " in the combined file" : "",
                        why),
            false);
    return true;
}

void CJobQueueService::RunCurrentJob()
{
    try {
        // The loop goes round only over rows it passes by; a job that is sent returns, and the run
        // goes on from OnJobEnd.
        while (m_executing && m_focused >= 0) {
            const CJobQueueDb::Row row = m_rows[m_focused];
            SendData("\ncls\n");
            SendData("msg Please Stand By...\n");
            const std::string path = hosttext::RightTrimmed(row.job.jobName);
            m_s.state.JobSent(m_s.now());
            std::error_code ignored;
            const bool unsafe = SkipRow(row, false);
            if (unsafe || !fs::is_regular_file(path, ignored)) {
                if (!unsafe)
                    SkipMissingFile(row, path);
                // A row passed by counts all its repetitions as sent and finished, so NextJob
                // leaves it and a resume never returns to it.
                m_sent[m_focused] = Repetitions(row);
                m_finished[m_focused] = m_sent[m_focused];
                SetStatus("ERROR: File not found!");
                m_s.pause(kNotFoundPause);
                if (NextJob())
                    continue;
                return;
            }
            if (!StartJob(row))
                StopRun(fmt::format("Stopped: {} could not be sent", path), true);
            return;
        }
    } catch (const ComtrellError& failure) {
        m_s.logDispatchError(failure);
        // kErrTranslate names the job in m_jobPath; any other link error is reported as an
        // unreachable machine.
        StopRun(failure.code == comtrell::kErrTranslate ? fmt::format("Stopped: the translator refused {}", m_jobPath)
                                                        : std::string("Stopped: the machine tool could not be reached"),
                true);
    }
}

bool CJobQueueService::StartJob(const CJobQueueDb::Row& row)
{
    const std::string path = hosttext::RightTrimmed(row.job.jobName);
    // Taken before the machine is told of the job: what it is then sent is this version, whole.
    std::string why;
    switch (m_sender.Take(path, why)) {
    case CJobFileSender::Taken::Yes:
        break;
    case CJobFileSender::Taken::Empty:
        m_s.log(fmt::format("JobQueue entry {}: its job file {} is empty (0 bytes): nothing was sent", row.sequence,
                            path),
                true);
        return false;
    case CJobFileSender::Taken::NotCopied:
        m_s.log(fmt::format("JobQueue entry {}: its job file {} could not be copied for sending: {}", row.sequence,
                            path, why),
                true);
        return false;
    }
    SendData(fmt::format("ifexists RW_PATH RW_PATH {}\n\r", path));
    SendData(fmt::format("ifexists set_fixture {} set_fixture\n", row.job.fixture));
    SendData(fmt::format("ifexists Q_CYCLE_START Q_CYCLE_START {}\n", FileName(path)));
    // Counted before the offsets go out, so the status shows the repetition being sent, starting
    // at 1.
    const int sent = ++m_sent[m_focused];
    SetStatus(fmt::format("Executing rep {} of Job {}...", sent, path));
    const auto sendString = [this](const std::string& text) {
        m_s.control.SendString(text, static_cast<long>(text.size()));
    };
    sendString("\r");
    // Offsets go in thousandths on ports 1000 to 1002; for example an X of 1.5 sends 1500 to port
    // 1000. SkipRow already refused rows where any conversion fails.
    sendString(fmt::format("{} 1000 set_port\r", *Thousandths(row.job.xOffset)));
    sendString(fmt::format("{} 1001 set_port\r", *Thousandths(row.job.yOffset)));
    sendString(fmt::format("{} 1002 set_port\r", *Thousandths(row.job.zOffset)));
    m_jobPath = path;
    // Named for JobHistory as it is taken: a WorkHost ended under the job names it at its next start.
    m_s.state.jobName = path;
    // Kept before it goes: a WorkHost killed under the job resumes knowing the machine may have run it.
    m_handedAt = m_s.state.jobStartTime.value_or(m_s.now());
    StoreResumePoint(RunSoFar());
    const bool accepted = m_sender.HandOver(m_s.control, m_s.isBinaryFile(path));
    // Named only once the machine has it: DNC's replay sends what these name.
    if (accepted) {
        m_s.profile.WriteProfileString("", "LastFileSent", path);
        m_s.profile.WriteProfileString("", "OrgLastFileSent", path);
    }
    return accepted;
}

// A job whose file is not there is passed over as done; the log and JobHistory keep a trace of it.
void CJobQueueService::SkipMissingFile(const CJobQueueDb::Row& row, const std::string& path)
{
    m_s.log(fmt::format("JobQueue entry {} skipped: its job file {} was not found", row.sequence, path), true);
    m_s.addJobHistory(CJobHistoryDatabase::kFileMissingCode, path);
}

bool CJobQueueService::NextJob()
{
    // More repetitions of the same row come first: with reps 3 and sent 2 the same row runs again.
    if (m_focused >= 0 && m_sent[m_focused] < Repetitions(m_rows[m_focused]))
        return true;
    if (SelectNextRow())
        return true;
    // Past the last row the resume point is erased, so the next start begins with the first entry.
    StoreResumePoint(std::nullopt);
    EndRun("Inactive...", true);
    return false;
}

void CJobQueueService::EndRun(const std::string& status, bool endCommands)
{
    m_executing = false;
    m_sender.Discard();
    m_askingGivenUp = false;
    // While the shown queue matches a stopped run, its counts stay visible; otherwise they are
    // zeroed.
    if (!StoppedRunShown())
        m_sent.assign(m_rows.size(), 0);
    if (endCommands) {
        try {
            for (const char* command : kEndOfQueue)
                SendData(command);
        } catch (const ComtrellError& failure) {
            m_s.logDispatchError(failure);
        }
    }
    EnableEditing(true);
    // Releases the hold OnExecute put on activeService.
    m_s.state.activeService.clear();
    SetStatus(status);
}

void CJobQueueService::StopRun(const std::string& status, bool error)
{
    // Ends as the end of the queue does, with the row where it stopped kept focused. What became of its job is
    // known (not sent, or ended at the machine): it is run again at the next start.
    m_handedAt.reset();
    // The stopped run is saved before EndRun, so EndRun keeps the counts shown.
    KeepStoppedRun();
    m_s.log(status, error);
    EndRun(status, true);
}

std::optional<CJobQueueService::StoppedRun> CJobQueueService::RunSoFar() const
{
    const std::string* queue = SelectedName();
    if (!queue)
        return std::nullopt;
    StoppedRun run{m_path, *queue, {}};
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        run.entries.push_back({m_rows[i].sequence, m_rows[i].job.jobName, m_sent[i], m_finished[i],
                               static_cast<int>(i) == m_focused ? m_handedAt : std::nullopt});
    return run;
}

void CJobQueueService::KeepStoppedRun()
{
    // Kept in memory as well as in the settings, so StoppedRunShown sees it without reading the
    // settings again.
    StoppedForChange() = RunSoFar();
    StoreResumePoint(m_stopped);
}

// Where a run stands is kept in the settings as it goes, so that WorkHost started again after a stop (or after it
// was ended under a run) resumes the queue there instead of sending its finished jobs again.
void CJobQueueService::StoreResumePoint(const std::optional<StoppedRun>& run)
{
    std::string text;
    if (run) {
        // Two lines for the escaped database and queue, then one line per row with sequence, sent,
        // finished and escaped name separated by tabs, plus the hand-over time when known. An
        // absent run writes empty text.
        text = storedfields::Escape(run->database) + "\n" + storedfields::Escape(run->queue) + "\n";
        for (const StoppedRun::Entry& entry : run->entries) {
            text += fmt::format("{}\t{}\t{}\t{}", entry.sequence, entry.sent, entry.finished,
                                storedfields::Escape(entry.jobName));
            if (entry.givenUp)
                text += fmt::format("\t{}", static_cast<long long>(*entry.givenUp));
            text += '\n';
        }
    }
    const std::string& connection = m_s.state.connectionName;
    // Without a connection name, the shared value of the JobQ section is written.
    if (connection.empty()) {
        m_s.profile.WriteProfileString("JobQ", kResumeValue, text);
        return;
    }
    m_s.profile.WriteProfileString(kResumeSection, connection, text);
    // From now on the connection's own value is what it resumes from.
    m_stoppedShared = false;
}

const std::optional<CJobQueueService::StoppedRun>& CJobQueueService::Stopped() const
{
    const std::string& connection = m_s.state.connectionName;
    // Cached per connection: a change of connection name makes the next call read the settings
    // again.
    if (m_stoppedOf && *m_stoppedOf == connection)
        return m_stopped;
    m_stoppedOf = connection;
    m_stoppedShared = false;
    // A connection's own value, even an empty one (its run reached its end), is all that counts for it; the
    // shared value is read only while it has none.
    constexpr const char* kNone = "\x01";
    std::string text = connection.empty() ? m_s.profile.GetProfileString("JobQ", kResumeValue)
                                          : m_s.profile.GetProfileString(kResumeSection, connection, kNone);
    // The default kNone comes back only when the connection has no value at all, which tells a
    // missing value apart from an empty one.
    if (text == kNone) {
        text = m_s.profile.GetProfileString("JobQ", kResumeValue);
        // The run counts as shared only when the shared value actually holds text.
        m_stoppedShared = !text.empty();
    }
    m_stopped = ReadResumePoint(text);
    return m_stopped;
}

std::optional<CJobQueueService::StoppedRun>& CJobQueueService::StoppedForChange()
{
    // Loads the cache for the current connection first, so a change lands on that connection's
    // run.
    Stopped();
    return m_stopped;
}

// Deleting the shared value is the claim: of two WorkHosts that read it, one deletes it, the other finds it gone.
bool CJobQueueService::TakeSharedStoppedRun()
{
    platform::HKEY key = nullptr;
    // If the key cannot be opened, the value counts as not taken.
    if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, m_s.profile.SectionPath("JobQ"), &key) !=
        platform::ERROR_SUCCESS)
        return false;
    const bool taken = platform::RegDeleteValue(key, kResumeValue) == platform::ERROR_SUCCESS;
    platform::RegCloseKey(key);
    m_stoppedShared = false;
    return taken;
}

std::optional<CJobQueueService::StoppedRun> CJobQueueService::ReadResumePoint(const std::string& text) const
{
    if (text.empty())
        return std::nullopt;
    std::vector<std::string_view> lines;
    // The split stops once nothing is left, so a trailing newline adds no empty last line; for
    // example "a\nb\n" gives the two lines a and b.
    for (std::string_view rest = text; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    const auto refused = [this] {
        m_s.log("JobQueue: the stored point where a stopped run resumes could not be read; the next run starts "
                "with the first entry",
                true);
    };
    // The database and queue lines are required; a run with no entries is still valid.
    if (lines.size() < 2) {
        refused();
        return std::nullopt;
    }
    const auto database = storedfields::Unescape(lines[0]);
    const auto queue = storedfields::Unescape(lines[1]);
    if (!database || !queue) {
        refused();
        return std::nullopt;
    }
    StoppedRun run{*database, *queue, {}};
    for (std::size_t i = 2; i < lines.size(); ++i) {
        std::vector<std::string_view> fields = storedfields::Split(lines[i]);
        // A fifth field: when the repetition last sent went, its end never heard.
        const bool known = fields.size() == 4 || fields.size() == 5;
        const auto sequence = known ? storedfields::Integer(fields[0], LLONG_MIN, LLONG_MAX) : std::nullopt;
        const auto sent = known ? storedfields::Integer(fields[1], 0, kMaxRepetitions) : std::nullopt;
        const auto finished = known ? storedfields::Integer(fields[2], 0, kMaxRepetitions) : std::nullopt;
        const auto jobName = known ? storedfields::Unescape(fields[3]) : std::nullopt;
        // The fifth field is optional, but when it is present it must parse within its bounds.
        const auto givenUp = fields.size() == 5 ? storedfields::Integer(fields[4], 0, 253402300799) : std::nullopt;
        // One bad line refuses the whole stored run, not only that entry.
        if (!sequence || !sent || !finished || !jobName || (fields.size() == 5 && !givenUp)) {
            refused();
            return std::nullopt;
        }
        run.entries.push_back({*sequence, *jobName, static_cast<int>(*sent), static_cast<int>(*finished),
                               givenUp ? std::optional<std::time_t>(static_cast<std::time_t>(*givenUp))
                                       : std::nullopt});
    }
    return run;
}

bool CJobQueueService::StoppedRunShown() const
{
    const std::string* queue = SelectedName();
    const std::optional<StoppedRun>& stopped = Stopped();
    // The database path and the queue name must both match exactly what is shown.
    return stopped && queue && stopped->database == m_path && stopped->queue == *queue;
}

// The counts of the stopped run onto the entries shown; an entry edited since (another sequence or job file)
// starts from nothing.
void CJobQueueService::ShowStoppedRun()
{
    // During a run the counts are live and are not overwritten.
    if (m_executing || !StoppedRunShown())
        return;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        for (const StoppedRun::Entry& entry : Stopped()->entries) {
            if (entry.sequence == m_rows[i].sequence && entry.jobName == m_rows[i].job.jobName) {
                m_sent[i] = entry.sent;
                m_finished[i] = entry.finished;
                break;
            }
        }
    }
}

int CJobQueueService::FirstUnfinishedRow() const
{
    // The first row with fewer finished repetitions than its count, or -1 when every row is done.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_finished[i] < Repetitions(m_rows[i]))
            return static_cast<int>(i);
    return -1;
}

bool CJobQueueService::SelectFirstRow()
{
    m_focused = m_rows.empty() ? -1 : 0;
    return m_focused == 0;
}

bool CJobQueueService::SelectNextRow()
{
    if (m_focused < 0 || m_focused + 1 >= static_cast<int>(m_rows.size()))
        return false;
    ++m_focused;
    Changed();
    return true;
}

void CJobQueueService::RunCombined(const std::string& queue)
{
    // The name becomes a file name: a table made elsewhere may be called "../x".
    if (!CJobQueueDb::IsValidQueueName(queue)) {
        SetStatus("Cannot combine: this JobQueue's name cannot be a file name");
        return;
    }
    // In the machine's own Convert folder, as its converted jobs are: another WorkHost on the DNC folder may run
    // a queue of the same name. Another store's WorkHost may name its machine alike: the file is written in a folder
    // of its own, put in place whole and held until this WorkHost's next combined run (its DNC service has taken it
    // for sending by then); when the other holds the name, the job is sent from where it was written.
    m_combined.Release();
    const std::string machine = MachineFolderName(m_s.state.connectionName);
    // The file goes in Convert/ followed by the machine folder name when there is one; an empty
    // name uses Convert/ itself.
    const std::string folder = "Convert/" + (machine.empty() ? std::string() : machine + "/");
    const fs::path dnc = m_s.profile.GetProfileString("DNC", "Path");
    const std::string name = queue + ".CNC";
    const std::string file = (dnc / folder / name).string();
    std::error_code error;
    // Errors here are ignored; creating the aside folder below reports them.
    fs::create_directories(dnc / folder, error);
    heldjob::PartialFolderScope aside(heldjob::PartialFolder(file));
    // create_directory returns false both on error and when the folder already exists; the second
    // case is reported as file_exists. Disown is called because this call did not make that
    // folder.
    if (!fs::create_directory(aside.Folder(), error)) {
        aside.Disown();
        m_s.log(fmt::format("Cannot create the combined JobQueue file {}: {}", file,
                            (error ? error : std::make_error_code(std::errc::file_exists)).message()),
                true);
        SetStatus("ERROR: the combined job could not be written");
        return;
    }
    const std::string partial = (fs::path(aside.Folder()) / name).string();
    // WriteCombined logs and sets the status itself when it fails.
    if (!WriteCombined(partial, file))
        return;
    // Held before any other WorkHost can see it under the queue's name: what was written is what is sent.
    const int fd = ::open(partial.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
        heldjob::LockHeld(fd, LOCK_SH);
    const heldjob::Placed placed = fd >= 0 ? heldjob::Place(partial, file, error) : heldjob::Placed::Failed;
    if (placed == heldjob::Placed::Failed) {
        if (fd >= 0)
            ::close(fd);
        m_s.log(fmt::format("Cannot put the combined JobQueue file in place as {}: {}", file,
                            fd >= 0 ? error.message() : std::string("it could not be opened again")),
                true);
        SetStatus("ERROR: the combined job could not be written");
        return;
    }
    // The descriptor stays with m_combined until the next combined run releases it.
    m_combined.HoldFile(fd);
    std::string relative = folder + name;
    // When the file could not take the queue's name, the DNC path points into the aside folder,
    // and the folder is held along with the file.
    if (placed == heldjob::Placed::Aside) {
        relative = folder + fs::path(aside.Folder()).filename().string() + "/" + name;
        m_combined.HoldFolder(aside.Keep());
    }
    m_s.sendStartRequest(relative);
    SetStatus("Combined job will be executed via DNC...");
}

// Writes the queue's entries combined into `path`, the file that is to become `file`; false, told, when it fails.
bool CJobQueueService::WriteCombined(const std::string& path, const std::string& file)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        m_s.log(fmt::format("Cannot create the combined JobQueue file {}: {}", file,
                            std::error_code(errno, std::generic_category()).message()),
                true);
        SetStatus("ERROR: the combined job could not be written");
        return false;
    }
    bool first = true;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        // The focus follows the row being written and rests on the last row afterwards.
        m_focused = static_cast<int>(i);
        const CJobQueueDb::Row& row = m_rows[i];
        if (SkipRow(row, true))
            continue;
        // Fixture and offset lines go only between files; the first kept row's own fixture and
        // offsets are never written.
        if (!first) {
            out << fmt::format("G98 P145 D{}\r\n", row.job.fixture)
                << fmt::format("G98 P1000 D{}\r\n", *Thousandths(row.job.xOffset))
                << fmt::format("G98 P1001 D{}\r\n", *Thousandths(row.job.yOffset))
                << fmt::format("G98 P1002 D{}\r\n", *Thousandths(row.job.zOffset));
        }
        first = false;
        std::ifstream in(hosttext::RightTrimmed(row.job.jobName), std::ios::binary);
        // A job file that cannot be opened is passed over without notice, though its header lines
        // were already written.
        if (in)
            out << in.rdbuf();
    }
    out.close();
    // Closing flushes the stream, so a failed write is caught here even when every << seemed to
    // work.
    if (!out) {
        m_s.log(fmt::format("Cannot write the combined JobQueue file {}", file), true);
        SetStatus("ERROR: the combined job could not be written");
        return false;
    }
    return true;
}

CJobQueueService::~CJobQueueService() = default;

void CJobQueueService::OnPendantMessage(const std::string& text)
{
    // A queue request starts with the acknowledgement byte and "SQ", and the queue's name follows.
    if (text.size() >= 3 && text[0] == kHostAck && text[1] == 'S' && text[2] == 'Q') {
        OnQueueRequest(text);
    } else if (m_askingGivenUp && !text.empty() && text[0] == '#') {
        // Up to three digits after '#' form the key: "#13" gives 13, while "#x" gives nothing and
        // is ignored.
        std::size_t digits = 0;
        while (digits < 3 && 1 + digits < text.size() && std::isdigit(static_cast<unsigned char>(text[1 + digits])))
            ++digits;
        if (digits > 0)
            OnGivenUpKey(std::stoi(text.substr(1, digits)));
    } else if (m_executing && !m_askingGivenUp && text.size() >= 2 && text[0] == kHostAck && text[1] == 'E') {
        // The third character is the end code, and '\0' when the message has none.
        OnJobEnd(text.size() >= 3 ? text[2] : '\0');
    }
}

void CJobQueueService::OnQueueRequest(const std::string& text)
{
    // Reloading the database would empty the running queue's list: refuse first, before anything is sent.
    if (m_executing || !m_s.state.activeService.empty()) {
        const std::string holder = m_s.state.activeService.empty() ? std::string("JobQ") : m_s.state.activeService;
        SetStatus(fmt::format("Cannot start: {} is active", holder));
        // A trailing acknowledgement byte is not part of the name.
        std::string asked = text.substr(3);
        if (!asked.empty() && asked.back() == kHostAck)
            asked.pop_back();
        m_s.log(fmt::format("JobQueue: the pendant's request for the queue {} was refused. Cannot start: {} is active",
                            hosttext::Printable(asked), holder),
                true);
        // The operator at the pendant waits for the queue: the pendant says why it does not start.
        try {
            SendData("\n");
            SendData("cls\n");
            SendData(fmt::format("msg Busy: {} is active\n", holder));
            SendData("-1 kdm_stroke\n");
        } catch (const ComtrellError& failure) {
            m_s.logDispatchError(failure);
        }
        return;
    }
    try {
        const std::uint8_t accept = 0xAF;
        m_s.control.SendData(&accept, 1);
        // The database as the settings name it now: another program or window may have chosen another since.
        m_path = m_s.profile.GetProfileString("JobQ", "Database");
        OpenDatabase();
        std::string name = text.substr(3);
        if (!name.empty() && name.back() == kHostAck)
            name.pop_back();
        // Matched without regard to letter case, unlike the exact match in OnNewQueue.
        const auto found = std::find_if(m_queueNames.begin(), m_queueNames.end(),
                                        [&](const std::string& queue) { return EqualsNoCase(queue, name); });
        if (found != m_queueNames.end()) {
            SelectQueue(static_cast<int>(found - m_queueNames.begin()));
            OnExecute(Caller::Pendant);
            return;
        }
        const std::string notFound = "\ncls\nmsg Queue not found!\n";
        m_s.control.SendString(notFound, static_cast<long>(notFound.size()));
        for (const char* command : kEndOfQueue)
            SendData(command);
        m_s.pause(kNotFoundPause);
    } catch (const ComtrellError& failure) {
        m_s.logDispatchError(failure);
    }
}

void CJobQueueService::OnLinkLost(bool transferCutOff)
{
    if (!m_executing)
        return;
    // When the transfer was not cut and a job had started, the run waits for the job's end report
    // instead of stopping.
    if (!transferCutOff && m_s.state.jobStartTime && !m_jobPath.empty()) {
        m_awaitingEnd = true;
        SetStatus("Waiting for the machine to report the end of the job...");
        return;
    }
    StopCutOff();
    // Nothing can be sent now: the pendant shows "Please Stand By..." until it is told once the link is back.
    m_pendantOwed = true;
}

void CJobQueueService::OnLinkBack()
{
    // Tells the pendant only once per lost link, and not while a new run is on.
    if (!std::exchange(m_pendantOwed, false) || m_executing)
        return;
    try {
        m_s.control.TellPendantToSeeTheLog(m_s.pause);
    } catch (const ComtrellError& failure) {
        m_s.logDispatchError(failure);
    }
}

void CJobQueueService::OnEndNeverReported()
{
    // Acts only while a job's end is awaited after the link came back.
    if (!m_awaitingEnd)
        return;
    m_s.log(fmt::format("JobQueue: the machine runs no job since the link came back and did not report the end of "
                        "{}: it is recorded as cut off", m_jobPath),
            true);
    StopCutOff();
}

void CJobQueueService::OnEndUnknown(const std::string& failure)
{
    if (!m_awaitingEnd)
        return;
    m_awaitingEnd = false;
    m_s.log(fmt::format("JobQueue: the machine did not say whether it still runs {} since the link came back ({}): "
                        "its end is no longer waited for, and it is recorded as given up",
                        m_jobPath, failure),
            true);
    m_s.addJobHistory(CJobHistoryDatabase::kGivenUpCode, m_jobPath);
    KeepStoppedRun();
    EndRun("Stopped: " + CJobHistoryDatabase::StatusText(CJobHistoryDatabase::kGivenUpCode), true);
}

void CJobQueueService::Shutdown()
{
    if (!m_executing)
        return;
    m_awaitingEnd = false;
    // A given-up record is written only when a job was handed over and this service holds the
    // machine.
    if (m_s.state.jobStartTime && !m_jobPath.empty() && m_s.state.activeService == "JobQ") {
        m_s.log(fmt::format("JobQueue: WorkHost ended before the machine reported the end of {}", m_jobPath), true);
        m_s.addJobHistory(CJobHistoryDatabase::kGivenUpCode, m_jobPath);
    }
    KeepStoppedRun();
    EndRun("Inactive...", false);
}

void CJobQueueService::StopCutOff()
{
    m_awaitingEnd = false;
    // A job start time means the job had been handed over, so its loss is written to history and
    // it is run again at the next start.
    if (m_s.state.jobStartTime) {
        m_s.addJobHistory(CJobHistoryDatabase::kLinkLostCode, m_jobPath);
        m_handedAt.reset();   // cut off on its way: run again at the next start
    }
    const std::string status = "Stopped: " + CJobHistoryDatabase::StatusText(CJobHistoryDatabase::kLinkLostCode);
    KeepStoppedRun();
    m_s.log(status, true);
    EndRun(status, false);
}

void CJobQueueService::OnJobEnd(char code)
{
    m_awaitingEnd = false;
    // An end report settles the hand-over: the resume point no longer carries a given-up time.
    m_handedAt.reset();
    try {
        m_s.control.AbortTransfer();
        SendData("ifexists host_terminate host_terminate\n");
    } catch (const ComtrellError& failure) {
        m_s.logDispatchError(failure);
    }
    m_s.pause(kJobEndPause);
    // Settle turns the end code into the code written to JobHistory for the job.
    m_s.addJobHistory(m_sender.Settle(code, "JobQueue", [this](const std::string& text) { m_s.log(text, true); }),
                      m_jobPath);
    // After an E-stop, a Cancel All or a reset the machine must not be handed the next job.
    if (code == '4' || code == '5' || code == 'R') {
        StopRun("Stopped: " + CJobHistoryDatabase::StatusText(code), false);
        return;
    }
    // A normal end counts one finished repetition for the focused row and stores the position
    // before going on.
    ++m_finished[m_focused];
    StoreResumePoint(RunSoFar());
    if (NextJob())
        RunCurrentJob();
}
