#include "SimJobRunner.h"

#include "NCCPMessage.h"

#include <utility>

namespace sim {

namespace {

constexpr int kExecutionAbort = 10;
constexpr int kExecutionStartJob = 17;
constexpr int kStoreJobQuery = 3;
constexpr int kTransferName = 3;
constexpr int kTransferBegin = 4;
constexpr int kTransferQuery = 5;
constexpr int kTransferEndOfData = 6;
constexpr int kRequestSendMore = 2;
constexpr int kRequestDone = 6;
constexpr int kRequestMemoryFull = 7;

ZEL::NCCPMessage Read(const SimMessage& message)
{
    ZEL::NCCPMessage read(message.type);
    read.Allocate(message.body.size());
    read.Append(message.body.data(), message.body.size());
    return read;
}

SimMessage::Bytes Ints(std::initializer_list<int> values)
{
    ZEL::NCCPMessage message;
    for (int value : values)
        message.PutInt(value);
    return SimMessage::Bytes(message.Data(), message.Data() + message.GetLength());
}

}  // namespace

SimJobRunner::SimJobRunner(SimMessageController& messages) : m_messages(messages)
{
    m_messages.SetAnswer(ZEL::kMessagePreloadedJobs, [this](const SimMessage& request) { return Answer(request); });
    m_messages.SetAnswer(ZEL::kMessageJobTransfer, [this](const SimMessage& request) { return Answer(request); });
    m_messages.AddObserver([this](const SimMessage& message) { Observe(message); });
}

void SimJobRunner::SetPullSize(std::size_t bytes)
{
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
    std::lock_guard lock(m_mutex);
    m_holdRuns = hold;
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
        if (m_phase != Phase::Running)
            return;
        out.push_back({ZEL::kMessageJobTransfer, Ints({kRequestDone}), false});
        Finish(SimJobOutcome::Ran);
    }
    Send(std::move(out));
    TellRunsEnded();
}

// Called under the message level's lock: takes only this runner's own.
SimAnswer SimJobRunner::Answer(const SimMessage& request)
{
    ZEL::NCCPMessage fields = Read(request);
    const int subCommand = fields.GetInt();
    std::lock_guard lock(m_mutex);
    SimAnswer answer;
    if (request.type == ZEL::kMessagePreloadedJobs && subCommand == kStoreJobQuery) {
        answer.body = Ints({m_refuseStore ? 1 : 0});
        if (!m_refuseStore)
            m_pending = Pending{false, fields.GetInt(), {}};
    } else if (request.type == ZEL::kMessageJobTransfer && subCommand == kTransferQuery) {
        answer.body = Ints({m_phase != Phase::Idle ? 1 : 0, 0});
    } else {
        answer.body = Ints({0});
    }
    return answer;
}

void SimJobRunner::Observe(const SimMessage& message)
{
    std::vector<Outgoing> out;
    {
        std::lock_guard lock(m_mutex);
        if (message.type == ZEL::kMessageExecution && !message.controllerIssued) {
            ZEL::NCCPMessage fields = Read(message);
            const int subCommand = fields.GetInt();
            OnExecution(subCommand, fields.GetInt());
        } else if (message.type == ZEL::kMessageJobTransfer && !message.controllerIssued) {
            OnTransfer(message, out);
        } else if (message.type == ZEL::kMessageReply && message.controllerIssued && m_pullId &&
                   message.id == m_pullId && m_phase == Phase::Receiving) {
            OnPulledBytes(message, out);
        }
    }
    Send(std::move(out));
    TellRunsEnded();
}

void SimJobRunner::OnExecution(int subCommand, int argument)
{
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
        fields.GetString(m_pending.name);
        break;
    case kTransferBegin:
        m_job = SimJob{};
        m_job.run = m_pending.run;
        m_job.typeCode = m_pending.typeCode;
        m_job.name = m_pending.name;
        m_phase = Phase::Receiving;
        Pull(out);
        break;
    case kTransferEndOfData:
        EndOfData(out);
        break;
    default:
        break;
    }
}

void SimJobRunner::OnPulledBytes(const SimMessage& reply, std::vector<Outgoing>& out)
{
    m_pullId = 0;
    ZEL::NCCPMessage fields = Read(reply);
    std::string bytes;
    fields.GetBytes(bytes);
    m_job.replySizes.push_back(bytes.size());
    if (bytes.empty())
        return;   // all there: the end of data follows
    m_job.text += bytes;
    if (m_job.text.size() > m_memorySize) {
        out.push_back({ZEL::kMessageJobTransfer, Ints({kRequestMemoryFull}), false});
        Finish(SimJobOutcome::MemoryFull);
        return;
    }
    Pull(out);
}

void SimJobRunner::Pull(std::vector<Outgoing>& out)
{
    out.push_back({ZEL::kMessageJobTransfer, Ints({kRequestSendMore, static_cast<int>(m_pullSize)}), true});
}

void SimJobRunner::EndOfData(std::vector<Outgoing>& out)
{
    if (m_phase != Phase::Receiving)
        return;
    m_job.endOfData = true;
    m_pullId = 0;
    if (!m_job.run) {
        m_stored[m_job.name] = m_job.text;
        Finish(SimJobOutcome::Stored);
        return;
    }
    m_phase = Phase::Running;
    if (m_holdRuns)
        return;
    out.push_back({ZEL::kMessageJobTransfer, Ints({kRequestDone}), false});
    Finish(SimJobOutcome::Ran);
}

void SimJobRunner::Finish(SimJobOutcome outcome)
{
    if (m_job.run)
        ++m_runsEnded;
    m_job.outcome = outcome;
    m_finished.push_back(m_job);
    m_phase = Phase::Idle;
    m_pullId = 0;
    m_finishedSignal.notify_all();
}

void SimJobRunner::Send(std::vector<Outgoing> out)
{
    for (const Outgoing& message : out) {
        const int id = m_messages.SendMessage(message.type, message.body, message.wantsReply);
        if (message.wantsReply) {
            std::lock_guard lock(m_mutex);
            if (m_phase == Phase::Receiving)
                m_pullId = id;
        }
    }
}

// Outside the lock: the listener changes the machine, which sets items on the message level.
void SimJobRunner::TellRunsEnded()
{
    std::function<void()> listener;
    unsigned ended = 0;
    {
        std::lock_guard lock(m_mutex);
        ended = std::exchange(m_runsEnded, 0);
        listener = m_runEndListener;
    }
    if (listener)
        for (; ended > 0; --ended)
            listener();
}

std::optional<SimJob> SimJobRunner::WaitFinished(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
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
    return m_job;
}

std::optional<std::string> SimJobRunner::StoredJob(const std::string& name) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_stored.find(name);
    if (it == m_stored.end())
        return std::nullopt;
    return it->second;
}

}  // namespace sim
