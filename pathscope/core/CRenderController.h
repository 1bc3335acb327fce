#pragma once
// Runs job reads on one thread of their own, one read at a time. Every operation the read asks of the frame is
// carried to the user-interface thread (IUiThread::Call; the progress, the sheet number and batches of motion
// records by Post). A start while a read runs replaces it: the running read is stopped and the new one runs next
// on the same thread, and a start not yet begun is replaced outright, so that a burst of starts (a sheet spun
// through quickly) ends in the last one alone and never in more than one reading thread. A start never waits for
// the read before, so the user-interface thread cannot block on a read that waits for it. The abort stops the
// running read and drops the one asked for next. A refused call means that closing has begun: the read stops as
// on an abort, and counts as aborted.

#include "CFrameLifeline.h"
#include "IJobReadFrame.h"
#include "IUiThread.h"
#include "ReadJob.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class CRenderController {
public:
    // `frame` is used on the user-interface thread only. `fiducialPass`, when given, is set while the fiducial
    // job is read, so that the frame's handlers can tell that pass from the job's.
    CRenderController(IUiThread& ui, IJobReadFrame& frame, std::atomic<bool>* fiducialPass = nullptr)
        : m_ui(ui), m_frame(frame), m_fiducialPass(fiducialPass)
    {
    }
    // Stops and joins the read; once this returns, nothing of any read reaches the frame, whatever the reads left
    // queued on the user-interface thread and whichever thread this runs on.
    ~CRenderController();

    // Returns at once; the read runs once the one before has stopped. The fiducial job, when named, is read
    // before the job and counts no sheets. What this replaced without its having begun is handed back, so that
    // the caller can take back what it counted on that read to do; nothing when no start was waiting.
    std::optional<JobReadRequest> Start(JobReadRequest request, std::string fiducialPath = {});
    // Stops the running read and drops the one asked for next.
    void Abort();
    // Waits for the reading thread; every read asked for is done once this returns, and LastOutcome is the last
    // one's.
    void Join();
    bool Running() const { return m_thread.joinable(); }
    // A started read has not finished yet (joined or not). Safe from any thread.
    bool Busy() const { return m_busy.load(); }
    const JobReadOutcome& LastOutcome() const { return m_outcome; }

private:
    struct Read {
        JobReadRequest request;
        std::string fiducialPath;
    };
    // The reading thread: the reads asked for, one after another, until none waits.
    void Work();
    void Run(JobReadRequest request, std::string fiducialPath);
    // The fiducial job's pass, when one is named; false when the read was stopped in it.
    bool ReadFiducial(const JobReadRequest& request, const std::string& fiducialPath, IJobReadFrame& frame);

    IUiThread& m_ui;
    IJobReadFrame& m_frame;
    std::atomic<bool>* m_fiducialPass;
    std::atomic<bool> m_abort{false};
    std::mutex m_mutex;             // guards m_next, m_outcome and the thread's start and end
    std::optional<Read> m_next;     // the read to run once the running one is over
    std::atomic<bool> m_busy{false};  // the reading thread has work or is at it
    // Work posted by a read reaches the frame only through this; the destructor cuts it.
    std::shared_ptr<CFrameLifeline> m_lifeline = std::make_shared<CFrameLifeline>();
    std::thread m_thread;
    JobReadOutcome m_outcome;
};
