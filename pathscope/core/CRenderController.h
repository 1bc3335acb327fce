#pragma once
// Runs job reads on a thread of their own, one at a time. Every operation the read asks of the frame is carried
// to the user-interface thread (IUiThread::Call; the progress, the sheet number and batches of motion records by
// Post). The abort is sticky until the next start, and a read counts as done only once its thread is joined. A
// start never waits for the read before, so the user-interface thread cannot block on a read that waits for it.
// A refused call means that closing has begun: the read stops as on an abort, and counts as aborted.

#include "CFrameLifeline.h"
#include "IJobReadFrame.h"
#include "IUiThread.h"
#include "ReadJob.h"

#include <atomic>
#include <memory>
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

    // Returns at once; the new read's thread waits for the read before. The fiducial job, when named, is read
    // before the job and counts no sheets.
    void Start(JobReadRequest request, std::string fiducialPath = {});
    void Abort() { m_abort.store(true); }
    // Waits for the read's thread; the read is done once this returns.
    void Join();
    bool Running() const { return m_thread.joinable(); }
    // A started read has not finished yet (joined or not). Safe from any thread.
    bool Busy() const { return m_active.load() > 0; }
    const JobReadOutcome& LastOutcome() const { return m_outcome; }

private:
    void Run(JobReadRequest request, std::string fiducialPath);
    // The fiducial job's pass, when one is named; false when the read was stopped in it.
    bool ReadFiducial(const JobReadRequest& request, const std::string& fiducialPath, IJobReadFrame& frame);

    IUiThread& m_ui;
    IJobReadFrame& m_frame;
    std::atomic<bool>* m_fiducialPass;
    std::atomic<bool> m_abort{false};
    std::atomic<int> m_active{0};
    // Work posted by a read reaches the frame only through this; the destructor cuts it.
    std::shared_ptr<CFrameLifeline> m_lifeline = std::make_shared<CFrameLifeline>();
    std::thread m_thread;
    JobReadOutcome m_outcome;
};
