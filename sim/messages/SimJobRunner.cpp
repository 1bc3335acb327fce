/*
 * Keeps the job side of one simulated controller address. It answers preloaded-jobs and
 * job-transfer queries and watches the master's execution, transfer and preloaded-jobs messages.
 * It pulls a sent job's text in chunks with send-more requests, then stores it or runs it, and
 * queues each finished job for WaitFinished. All state sits under m_mutex: each entry point
 * collects outgoing messages and listener notices under the lock, then sends them and calls the
 * listeners after releasing it. A job goes from Idle to Receiving while it is pulled, then to
 * Running once its text is there, and back to Idle through Finish.
 */
#include "SimJobRunner.h"

#include "NCCPMessage.h"
#include "SimMessageFields.h"

#include <utility>

namespace sim {

namespace {

// Sub-command codes are read as the first int of a message body; the request codes go into
// job-transfer messages this controller sends.
constexpr int kExecutionAbort = 10;
constexpr int kExecutionStartJob = 17;
constexpr int kPreloadedSelect = 0;
constexpr int kPreloadedDelete = 1;
constexpr int kPreloadedRunSelected = 2;
constexpr int kStoreJobQuery = 3;
constexpr int kPreloadedList = 4;
constexpr int kPreloadedCurrent = 5;
constexpr int kPreloadedJobMode = 6;
constexpr int kTransferName = 3;
constexpr int kTransferBegin = 4;
constexpr int kTransferQuery = 5;
constexpr int kTransferEndOfData = 6;
constexpr int kRequestSendMore = 2;
constexpr int kRequestDone = 6;
constexpr int kRequestMemoryFull = 7;

// Status items of the job side: (29, n) pre-loaded-jobs command n accepted, (37, 0) pre-loaded job mode,
// (42, 0) a job document may be started.
constexpr int kItemPreloadedAccepted = 29;
constexpr int kItemJobMode = 37;
constexpr int kItemStartAllowed = 42;

// Copies type and body so the fields can be read in order with GetInt, GetString and GetBytes.
ZEL::NCCPMessage Read(const SimMessage& message)
{
    ZEL::NCCPMessage read(message.type);
    read.Allocate(message.body.size());
    read.Append(message.body.data(), message.body.size());
    return read;
}

}  // namespace

SimJobRunner::SimJobRunner(SimMessageController& messages) : m_messages(messages)
{
    // Both message types go to Answer, which branches on type and sub-command.
    m_messages.SetAnswer(ZEL::kMessagePreloadedJobs, [this](const SimMessage& request) { return Answer(request); });
    m_messages.SetAnswer(ZEL::kMessageJobTransfer, [this](const SimMessage& request) { return Answer(request); });
    // The observer sees messages in both directions; Observe tells them apart by controllerIssued.
    m_messages.AddObserver([this](const SimMessage& message) { Observe(message); });
    // Item 29 is set to 1 for each of commands 0 through 6.
    for (int command = kPreloadedSelect; command <= kPreloadedJobMode; ++command)
        m_messages.SetItem(kItemPreloadedAccepted, command, 1);
    m_messages.SetItem(kItemJobMode, 0, 0);
    m_messages.SetItem(kItemStartAllowed, 0, 1);
}

void SimJobRunner::SetPullSize(std::size_t bytes)
{
    // The setters take the lock because message handling reads these values under it.
    std::lock_guard lock(m_mutex);
    m_pullSize = bytes;
}

void SimJobRunner::SetMemorySize(std::size_t bytes)
{
    std::lock_guard lock(m_mutex);
    m_memorySize = bytes;
}

void SimJobRunner::SetRefuseStore(bool refuse)
{
    std::lock_guard lock(m_mutex);
    m_refuseStore = refuse;
}

void SimJobRunner::SetHoldRuns(bool hold)
{
    std::vector<Outgoing> out;
    {
        std::lock_guard lock(m_mutex);
        m_holdRuns = hold;
        EndRunIfDue(out);   // a run whose time ran out while held ends now
    }
    Send(std::move(out));
    TellListeners();
}

void SimJobRunner::SetRunStartListener(std::function<void(const std::string&)> listener)
{
    std::lock_guard lock(m_mutex);
    m_runStartListener = std::move(listener);
}

void SimJobRunner::SetRunTextListener(std::function<void(int, const std::string&)> listener)
{
    std::lock_guard lock(m_mutex);
    m_runTextListener = std::move(listener);
}

void SimJobRunner::SetRunEndListener(std::function<void()> listener)
{
    std::lock_guard lock(m_mutex);
    m_runEndListener = std::move(listener);
}

void SimJobRunner::FinishRun()
{
    std::vector<Outgoing> out;
    {
        std::lock_guard lock(m_mutex);
        // Ends a running job at once, whether or not its time is up and even while runs are held.
        if (m_phase != Phase::Running)
            return;
        EndRun(out);
    }
    Send(std::move(out));
    TellListeners();
}

void SimJobRunner::RunTimeUp()
{
    std::vector<Outgoing> out;
    {
        std::lock_guard lock(m_mutex);
        // Ignored when idle or when the job is only being stored. A time-up during Receiving is
        // wiped by EndOfData, so only one that comes after the text is there ends a run.
        if (m_phase == Phase::Idle || !m_job.run)
            return;
        m_timeUp = true;
        EndRunIfDue(out);
    }
    Send(std::move(out));
    TellListeners();
}

// Called under the message level's lock: takes only this runner's own.
SimAnswer SimJobRunner::Answer(const SimMessage& request)
{
    ZEL::NCCPMessage fields = Read(request);
    // For the store query, the int after the sub-command is the job's type code.
    const int subCommand = fields.GetInt();
    std::lock_guard lock(m_mutex);
    SimAnswer answer;
    if (request.type == ZEL::kMessagePreloadedJobs && subCommand == kStoreJobQuery) {
        answer.body = Ints({m_refuseStore ? 1 : 0});
        // The job will be stored, not run; its name arrives later with a transfer-name message.
        if (!m_refuseStore)
            m_pending = Pending{false, fields.GetInt(), {}};
    } else if (request.type == ZEL::kMessagePreloadedJobs && subCommand == kPreloadedList) {
        std::vector<std::string> names = m_stored.Names();
        names.emplace_back();   // the list ends with an empty name
        answer.body = Strings(names);
    } else if (request.type == ZEL::kMessagePreloadedJobs && subCommand == kPreloadedCurrent) {
        answer.body = Strings({m_stored.Selected()});
    } else if (request.type == ZEL::kMessageJobTransfer && subCommand == kTransferQuery) {
        // Whether a job is current, and whether Run Job is to run the selected pre-loaded job instead.
        const bool runSelected = m_preloadedMode && !m_stored.Selected().empty();
        // A running job in pre-loaded mode with a selected job answers {1, 1}.
        answer.body = Ints({m_phase != Phase::Idle ? 1 : 0, runSelected ? 1 : 0});
    } else {
        // Any other sub-command is answered {0}.
        answer.body = Ints({0});
    }
    return answer;
}

void SimJobRunner::Observe(const SimMessage& message)
{
    std::vector<Outgoing> out;
    {
        std::lock_guard lock(m_mutex);
        // Only messages from the master drive the job side; the controller's own messages are
        // skipped, except the pull replies below.
        if (message.type == ZEL::kMessageExecution && !message.controllerIssued) {
            ZEL::NCCPMessage fields = Read(message);
            const int subCommand = fields.GetInt();
            OnExecution(subCommand, fields.GetInt());
        } else if (message.type == ZEL::kMessageJobTransfer && !message.controllerIssued) {
            OnTransfer(message, out);
        } else if (message.type == ZEL::kMessagePreloadedJobs && !message.controllerIssued) {
            OnPreloaded(message);
        } else if (message.type == ZEL::kMessageReply && message.controllerIssued && m_pullId &&
                   message.id == m_pullId && m_phase == Phase::Receiving) {
            OnPulledBytes(message, out);
        }
    }
    Send(std::move(out));
    TellListeners();
}

void SimJobRunner::OnExecution(int subCommand, int argument)
{
    // The argument is the type code; the job's name comes later with a transfer-name message.
    if (subCommand == kExecutionStartJob)
        m_pending = Pending{true, argument, {}};
    else if (subCommand == kExecutionAbort && m_phase != Phase::Idle)
        Finish(SimJobOutcome::Aborted);
}

void SimJobRunner::OnTransfer(const SimMessage& message, std::vector<Outgoing>& out)
{
    ZEL::NCCPMessage fields = Read(message);
    switch (fields.GetInt()) {
    case kTransferName:
        // The name waits in m_pending until Begin copies it into the job.
        fields.GetString(m_pending.name);
        break;
    case kTransferBegin:
        // The job takes run, type code and name from m_pending, which is not cleared, so a second
        // Begin reuses them.
        m_job = SimJob{};
        m_job.run = m_pending.run;
        m_job.typeCode = m_pending.typeCode;
        m_job.name = m_pending.name;
        m_phase = Phase::Receiving;
        m_timeUp = false;
        // Only jobs sent to be run notify the machine that a run started.
        if (m_job.run)
            m_notices.push_back({Notice::Started, m_job.name, 0, {}});
        // The first pull goes out in the same batch as the begin is handled.
        Pull(out);
        break;
    case kTransferEndOfData:
        EndOfData();
        break;
    default:
        break;
    }
}

void SimJobRunner::OnPreloaded(const SimMessage& message)
{
    ZEL::NCCPMessage fields = Read(message);
    std::string name;
    switch (fields.GetInt()) {
    case kPreloadedSelect:
        fields.GetString(name);
        m_stored.Select(name);
        break;
    case kPreloadedDelete:
        fields.GetString(name);
        m_stored.Delete(name);
        break;
    case kPreloadedRunSelected:
        // StartFromMemory also refuses when a job is current or the name is not stored.
        if (!m_stored.Selected().empty())
            StartFromMemory(m_stored.Selected());
        break;
    case kPreloadedJobMode:
        SetJobMode(fields.GetInt() != 0);
        break;
    default:
        break;
    }
}

void SimJobRunner::OnPulledBytes(const SimMessage& reply, std::vector<Outgoing>& out)
{
    // Cleared first so a second reply with the same id is not taken as more data.
    m_pullId = 0;
    ZEL::NCCPMessage fields = Read(reply);
    std::string bytes;
    fields.GetBytes(bytes);
    // Every reply size is recorded, including the empty one that ends the text.
    m_job.replySizes.push_back(bytes.size());
    if (bytes.empty())
        return;   // all there: the end of data follows
    m_job.text += bytes;
    // Checked after appending: with a memory size of 1000 and 600 bytes held, a 500-byte reply
    // makes 1100 and ends the job as memory full; exactly 1000 pulls on.
    if (m_job.text.size() > m_memorySize) {
        out.push_back({ZEL::kMessageJobTransfer, Ints({kRequestMemoryFull}), false});
        Finish(SimJobOutcome::MemoryFull);
        return;
    }
    Pull(out);
}

void SimJobRunner::Pull(std::vector<Outgoing>& out)
{
    // Wants a reply; Send records the pull id once the message is given an id.
    out.push_back({ZEL::kMessageJobTransfer, Ints({kRequestSendMore, static_cast<int>(m_pullSize)}), true});
}

void SimJobRunner::EndOfData()
{
    // An end of data outside Receiving, such as after a memory-full finish, is ignored.
    if (m_phase != Phase::Receiving)
        return;
    m_job.endOfData = true;
    m_pullId = 0;
    // A store-only job is kept under its name and finished at once.
    if (!m_job.run) {
        m_stored.Store(m_job.name, m_job.text);
        Finish(SimJobOutcome::Stored);
        return;
    }
    m_phase = Phase::Running;
    // The machine decides afresh when the run is over, now that it can know the job's path.
    m_timeUp = false;
    m_notices.push_back({Notice::TextThere, m_job.name, m_job.typeCode, m_job.text});
}

bool SimJobRunner::StartFromMemory(const std::string& name)
{
    const std::optional<std::string> text = m_stored.Text(name);
    // Refused while any job is current or when no text is stored under the name.
    if (m_phase != Phase::Idle || !text)
        return false;
    m_job = SimJob{};
    m_job.run = true;
    m_job.fromMemory = true;
    m_job.name = name;
    m_job.text = *text;
    m_job.endOfData = true;
    m_phase = Phase::Running;
    m_timeUp = false;
    m_notices.push_back({Notice::Started, name, 0, {}});
    // Type code 0 makes the path reader tell the language from the text.
    m_notices.push_back({Notice::TextThere, name, 0, m_job.text});
    return true;
}

void SimJobRunner::SetJobMode(bool preloaded)
{
    m_preloadedMode = preloaded;
    // The flag is taken by TellListeners, which sets item 37 outside the lock.
    m_modeChanged = true;
}

void SimJobRunner::EndRunIfDue(std::vector<Outgoing>& out)
{
    // All three must hold: running, time up and runs not held.
    if (m_phase == Phase::Running && m_timeUp && !m_holdRuns)
        EndRun(out);
}

void SimJobRunner::EndRun(std::vector<Outgoing>& out)
{
    // A job sent to be run is done when the controller says so; a job run from memory was never sent.
    if (!m_job.fromMemory)
        out.push_back({ZEL::kMessageJobTransfer, Ints({kRequestDone}), false});
    Finish(SimJobOutcome::Ran);
}

void SimJobRunner::Finish(SimJobOutcome outcome)
{
    // The Ended notice only pairs with a Started notice, which only run jobs get.
    if (m_job.run)
        m_notices.push_back({Notice::Ended, {}, 0, {}});
    m_job.outcome = outcome;
    // A copy is queued; WaitFinished takes the oldest first.
    m_finished.push_back(m_job);
    m_phase = Phase::Idle;
    // Clearing the pull id makes a late reply to this job's pull be ignored.
    m_pullId = 0;
    m_timeUp = false;
    m_finishedSignal.notify_all();
}

void SimJobRunner::Send(std::vector<Outgoing> out)
{
    // The pull's id is recorded before its bytes go out: a master that answers at once, while this thread
    // is not scheduled, would otherwise find no pull waiting and its answer would be dropped.
    const auto awaitReply = [this](int id) {
        std::lock_guard lock(m_mutex);
        // If the job ended before the send returned, no pull id is recorded.
        if (m_phase == Phase::Receiving)
            m_pullId = id;
    };
    for (const Outgoing& message : out) {
        // Only pull requests want a reply.
        if (message.wantsReply)
            m_messages.SendMessage(message.type, message.body, true, awaitReply);
        else
            m_messages.SendMessage(message.type, message.body, false);
    }
}

// Outside the lock: the listeners change the machine, which sets items on the message level, and the
// message level calls this runner under its own lock.
void SimJobRunner::TellListeners()
{
    // The listeners are copied under the lock so they can be called after it is released.
    std::vector<Notice> notices;
    std::function<void(const std::string&)> started;
    std::function<void(int, const std::string&)> textThere;
    std::function<void()> ended;
    std::optional<bool> mode;
    {
        std::lock_guard lock(m_mutex);
        // The swap empties the queue, so each notice is delivered once.
        notices.swap(m_notices);
        started = m_runStartListener;
        textThere = m_runTextListener;
        ended = m_runEndListener;
        if (std::exchange(m_modeChanged, false))
            mode = m_preloadedMode;
    }
    if (mode)
        m_messages.SetItem(kItemJobMode, 0, *mode ? 1 : 0);
    for (const Notice& notice : notices) {
        if (notice.kind == Notice::Started && started)
            started(notice.name);
        else if (notice.kind == Notice::TextThere && textThere)
            textThere(notice.typeCode, notice.text);
        else if (notice.kind == Notice::Ended && ended)
            ended();
    }
}

std::optional<SimJob> SimJobRunner::WaitFinished(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    // Returns nullopt when nothing finishes within the limit; a job finished earlier is returned
    // at once.
    if (!m_finishedSignal.wait_for(lock, limit, [&] { return !m_finished.empty(); }))
        return std::nullopt;
    SimJob job = std::move(m_finished.front());
    m_finished.pop_front();
    return job;
}

std::optional<SimJob> SimJobRunner::Current() const
{
    std::lock_guard lock(m_mutex);
    if (m_phase == Phase::Idle)
        return std::nullopt;
    // Returns a copy of the current job, or nothing when idle.
    return m_job;
}

void SimJobRunner::StoreJob(const std::string& name, std::string text)
{
    std::lock_guard lock(m_mutex);
    m_stored.Store(name, std::move(text));
}

std::optional<std::string> SimJobRunner::StoredJob(const std::string& name) const
{
    std::lock_guard lock(m_mutex);
    return m_stored.Text(name);
}

std::vector<std::string> SimJobRunner::StoredNames() const
{
    std::lock_guard lock(m_mutex);
    return m_stored.Names();
}

std::string SimJobRunner::SelectedJob() const
{
    std::lock_guard lock(m_mutex);
    return m_stored.Selected();
}

bool SimJobRunner::RunStoredJob(const std::string& name)
{
    bool started = false;
    {
        std::lock_guard lock(m_mutex);
        // A job run from memory sends no messages, so only the notices need handing on.
        started = StartFromMemory(name);
    }
    TellListeners();
    return started;
}

bool SimJobRunner::PreloadedMode() const
{
    std::lock_guard lock(m_mutex);
    return m_preloadedMode;
}

}  // namespace sim
