#include "CMotionBatches.h"

#include <algorithm>
#include <chrono>

namespace {

bool HoldsPointers(const MotionBlock& block)
{
    return block.records != nullptr &&
           std::any_of(block.records, block.records + block.count,
                       [](const MotionRecord& record) { return record.type == MotionType::kRasterRows; });
}

}  // namespace

class CMotionBatches::Ticket {
public:
    explicit Ticket(std::shared_ptr<Gate> gate) : m_gate(std::move(gate))
    {
        std::lock_guard lock(m_gate->mutex);
        ++m_gate->onTheirWay;
    }
    ~Ticket()
    {
        {
            std::lock_guard lock(m_gate->mutex);
            --m_gate->onTheirWay;
        }
        m_gate->changed.notify_all();
    }
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;

private:
    std::shared_ptr<Gate> m_gate;
};

CMotionBatches::CMotionBatches(IUiThread& ui, IJobReadFrame& frame, std::weak_ptr<int> frameAlive,
                               const std::atomic<bool>& abort)
    : m_ui(ui), m_frame(frame), m_frameAlive(std::move(frameAlive)), m_abort(abort)
{
}

bool CMotionBatches::Take(const MorphelNotify& notify)
{
    if (notify.code != MorphelCode::kMotion || notify.subcode != MorphelSubcode::kMotion || notify.block == nullptr ||
        HoldsPointers(*notify.block))
        return false;
    MotionBlock& block = *notify.block;
    if (block.records != nullptr) {
        if (m_records.capacity() == 0) {
            std::lock_guard lock(m_gate->mutex);
            if (!m_gate->spare.empty()) {
                m_records = std::move(m_gate->spare.back());
                m_gate->spare.pop_back();
            }
        }
        m_records.reserve(std::max<std::size_t>(kBatchRecords, m_records.size() + block.count));
        m_records.insert(m_records.end(), block.records, block.records + block.count);
    }
    block.count = 0;
    m_blockTaken = true;
    if (m_records.size() >= kBatchRecords)
        Flush();
    return true;
}

bool CMotionBatches::WaitForRoom()
{
    using namespace std::chrono_literals;
    std::unique_lock lock(m_gate->mutex);
    // The abort is looked at between short waits: a close may hold up the thread the batches wait for.
    while (m_gate->onTheirWay >= kMostOnTheirWay && !m_abort.load())
        m_gate->changed.wait_for(lock, 10ms);
    return !m_abort.load();
}

void CMotionBatches::Flush()
{
    if (!m_blockTaken)
        return;
    m_blockTaken = false;
    if (!WaitForRoom()) {
        m_records.clear();
        return;
    }
    auto records = std::make_shared<std::vector<MotionRecord>>(std::move(m_records));
    m_records = {};
    auto ticket = std::make_shared<Ticket>(m_gate);
    IJobReadFrame& frame = m_frame;
    m_ui.Post([&frame, alive = m_frameAlive, records, ticket, gate = m_gate] {
        if (!alive.lock())
            return;
        MotionBlock block;
        block.count = static_cast<unsigned>(records->size());
        block.records = records->data();
        MorphelNotify notify;
        notify.code = MorphelCode::kMotion;
        notify.subcode = MorphelSubcode::kMotion;
        notify.block = &block;
        frame.Notify(notify);
        records->clear();
        std::lock_guard lock(gate->mutex);
        gate->spare.push_back(std::move(*records));
    });
}
