#pragma once
// Motion records on their way from the reading thread to the user-interface thread. A block of records sent on
// its own is a round trip for each few hundred records, with the translator waiting while the scene takes them;
// gathered into batches and posted, they fill the scene while the translator goes on. At most a few batches are
// on their way at a time, so that a translator faster than the scene cannot fill the memory with copies. A block
// holding records that point into the translator's memory (raster rows) cannot wait: it is not taken, and goes
// on its own after the batches before it. Moves and arcs, nearly every record of a job, travel as only the fields
// the scene takes from them (a third of the record's size); the user-interface thread makes records of them
// again.

#include "CFrameLifeline.h"
#include "IJobReadFrame.h"
#include "IUiThread.h"
#include "Morphel.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class CMotionBatches {
public:
    static constexpr std::size_t kBatchRecords = 4096;
    static constexpr int kMostOnTheirWay = 2;

    // `frame` is used on the user-interface thread only, and only through `lifeline`. Once `abort` is set, nothing
    // more is posted.
    CMotionBatches(IUiThread& ui, IJobReadFrame& frame, std::shared_ptr<CFrameLifeline> lifeline,
                   const std::atomic<bool>& abort);

    // On the reading thread: true when the notification was a block of records now gathered (its count set to 0).
    bool Take(const MorphelNotify& notify);
    // Posts what was gathered; waits while too many batches are on their way.
    void Flush();

private:
    // A move's or an arc's fields that the scene takes, or a mark for the batch's next whole record.
    struct Compact {
        int type = 0;  // kWhole: the next of the batch's whole records
        int kind = 0;
        MotionPoint start;
        // A move: its end point; an arc: its centre, radius, start and end angle, step.
        double values[6] = {0, 0, 0, 0, 0, 0};
    };
    static constexpr int kWhole = -1;
    struct Batch {
        std::vector<Compact> records;
        std::vector<MotionRecord> whole;  // the records of other types, in their order
    };
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        int onTheirWay = 0;
        // Batches the user-interface thread is done with, kept for the next ones: no new memory per batch.
        std::vector<Batch> spare;
        std::vector<MotionRecord> made;  // the user-interface thread's records made from a batch
    };
    // Counts a batch on its way for as long as the work that carries it exists, run or dropped.
    class Ticket;
    bool WaitForRoom();
    void Add(const MotionRecord& record);
    static void Deliver(IJobReadFrame& frame, Batch& batch, std::vector<MotionRecord>& made);

    IUiThread& m_ui;
    IJobReadFrame& m_frame;
    std::shared_ptr<CFrameLifeline> m_lifeline;
    const std::atomic<bool>& m_abort;
    std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
    Batch m_batch;
    bool m_blockTaken = false;  // a block came, maybe empty: the frame marks that motion was seen
};
