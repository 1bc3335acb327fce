/*
 * Gathers motion blocks on the reading thread into batches and posts each batch to the
 * user-interface thread, where Deliver rebuilds full records and hands them to the frame's Notify
 * as one block. Take copies a block's records into m_batch and flushes once it reaches
 * kBatchRecords. Flush blocks until fewer than kMostOnTheirWay batches are posted, then posts the
 * batch with a Ticket. After delivery the emptied batch returns to the shared Gate's spare list,
 * which Take reuses when its current batch has no memory.
 */
#include "CMotionBatches.h"

#include <algorithm>
#include <chrono>

namespace {

// The types whose records the scene takes only the kind, the start and the end of.
bool IsMove(int type)
{
    // Both ranges are inclusive; records of these types are carried as kind, start and end only.
    return (type >= MotionType::kMove && type <= MotionType::kBezierSegment) ||
           (type >= MotionType::kOtherMove && type <= MotionType::kOtherMove2);
}

bool HoldsPointers(const MotionBlock& block)
{
    // A single raster-rows record refuses the whole block, even if the rest are moves; a block
    // with no records pointer holds none.
    return block.records != nullptr &&
           std::any_of(block.records, block.records + block.count,
                       [](const MotionRecord& record) { return record.type == MotionType::kRasterRows; });
}

}  // namespace

// Raises the gate's count on creation and lowers it on destruction. It lives in the posted work,
// so the count drops only when that work is destroyed.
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
        // Waiters are woken after the lock is released, so a woken WaitForRoom can take the mutex
        // at once.
        m_gate->changed.notify_all();
    }
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;

private:
    std::shared_ptr<Gate> m_gate;
};

CMotionBatches::CMotionBatches(IUiThread& ui, IJobReadFrame& frame, std::shared_ptr<CFrameLifeline> lifeline,
                               const std::atomic<bool>& abort)
    : m_ui(ui), m_frame(frame), m_lifeline(std::move(lifeline)), m_abort(abort)
{
}

bool CMotionBatches::Take(const MorphelNotify& notify)
{
    // A false return leaves the block and its count untouched, for the caller to send on its own.
    if (notify.code != MorphelCode::kMotion || notify.subcode != MorphelSubcode::kMotion || notify.block == nullptr ||
        HoldsPointers(*notify.block))
        return false;
    MotionBlock& block = *notify.block;
    if (block.records != nullptr) {
        // Only a batch with no memory, as m_batch is after Flush resets it, takes a spare one;
        // otherwise its own memory is reused.
        if (m_batch.records.capacity() == 0) {
            std::lock_guard lock(m_gate->mutex);
            if (!m_gate->spare.empty()) {
                m_batch = std::move(m_gate->spare.back());
                m_gate->spare.pop_back();
            }
        }
        // Room for at least a full batch, or for the whole block when it overshoots: 4000 records
        // held plus a block of 300 reserves 4300, so a block is never split between batches.
        m_batch.records.reserve(std::max<std::size_t>(kBatchRecords, m_batch.records.size() + block.count));
        for (unsigned i = 0; i < block.count; ++i)
            Add(block.records[i]);
    }
    // A count of 0 marks the records as taken, as the dispatcher does after handling a block.
    block.count = 0;
    // Set even for an empty block or one with no records, so that Flush still posts, and the frame
    // sees that motion came.
    m_blockTaken = true;
    // A smaller remainder stays gathered until the caller calls Flush.
    if (m_batch.records.size() >= kBatchRecords)
        Flush();
    return true;
}

void CMotionBatches::Add(const MotionRecord& record)
{
    // Every record gets a Compact in arrival order; records of other types are marked kWhole here,
    // and their full copies go to `whole` in the same order.
    Compact& compact = m_batch.records.emplace_back();
    compact.kind = record.kind;
    compact.start = record.start;
    if (IsMove(record.type)) {
        compact.type = record.type;
        compact.values[0] = record.end.x;
        compact.values[1] = record.end.y;
        compact.values[2] = record.end.z;
    } else if (record.type == MotionType::kArc) {
        compact.type = record.type;
        const double values[6] = {record.centreX,    record.centreY,  record.radius,
                                  record.startAngle, record.endAngle, record.angleStep};
        std::copy(values, values + 6, compact.values);
    } else {
        compact.type = kWhole;
        m_batch.whole.push_back(record);
    }
}

// Walks the compacts in order and takes the next whole record at each kWhole mark. This matches
// the order Add stored them in. `made` is reused from batch to batch.
void CMotionBatches::Deliver(IJobReadFrame& frame, Batch& batch, std::vector<MotionRecord>& made)
{
    made.resize(batch.records.size());
    auto whole = batch.whole.begin();
    for (std::size_t i = 0; i < batch.records.size(); ++i) {
        const Compact& compact = batch.records[i];
        MotionRecord& record = made[i];
        if (compact.type == kWhole) {
            record = *whole++;
            continue;
        }
        // Reset first, so that fields the compact does not carry are defaults and not left over
        // from an earlier batch.
        record = MotionRecord{};
        record.type = compact.type;
        record.kind = compact.kind;
        record.start = compact.start;
        if (compact.type == MotionType::kArc) {
            record.centreX = compact.values[0];
            record.centreY = compact.values[1];
            record.radius = compact.values[2];
            record.startAngle = compact.values[3];
            record.endAngle = compact.values[4];
            record.angleStep = compact.values[5];
        } else {
            record.end = {compact.values[0], compact.values[1], compact.values[2]};
        }
    }
    // The block points into `made`, so its records are valid only for the Notify call.
    MotionBlock block;
    block.count = static_cast<unsigned>(made.size());
    block.records = made.data();
    MorphelNotify notify;
    notify.code = MorphelCode::kMotion;
    notify.subcode = MorphelSubcode::kMotion;
    notify.block = &block;
    frame.Notify(notify);
}

bool CMotionBatches::WaitForRoom()
{
    using namespace std::chrono_literals;
    std::unique_lock lock(m_gate->mutex);
    // The abort is looked at between short waits: a close may hold up the thread the batches wait for.
    while (m_gate->onTheirWay >= kMostOnTheirWay && !m_abort.load())
        m_gate->changed.wait_for(lock, 10ms);
    // False when aborted, even if room came at the same moment.
    return !m_abort.load();
}

void CMotionBatches::Flush()
{
    // Nothing taken since the last flush: nothing is posted.
    if (!m_blockTaken)
        return;
    m_blockTaken = false;
    // On abort the gathered records are dropped, but the vectors keep their memory.
    if (!WaitForRoom()) {
        m_batch.records.clear();
        m_batch.whole.clear();
        return;
    }
    auto batch = std::make_shared<Batch>(std::move(m_batch));
    m_batch = {};
    auto ticket = std::make_shared<Ticket>(m_gate);
    IJobReadFrame& frame = m_frame;
    // The frame is reached only inside RunUnlessCut. When the lifeline is cut, the batch is not
    // given back to spare. The ticket is still released when the work is destroyed.
    m_ui.Post([&frame, lifeline = m_lifeline, batch, ticket, gate = m_gate] {
        // Only the user-interface thread uses the made records, one batch at a time.
        if (!lifeline->RunUnlessCut([&] { Deliver(frame, *batch, gate->made); }))
            return;
        // Cleared but with their memory kept, so the next batch taken from spare needs no new
        // allocation.
        batch->records.clear();
        batch->whole.clear();
        std::lock_guard lock(gate->mutex);
        gate->spare.push_back(std::move(*batch));
    });
}
