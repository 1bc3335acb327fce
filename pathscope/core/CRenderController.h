#pragma once
// Runs job reads on a thread of their own, one at a time. Every operation the read asks of the frame is carried
// to the user-interface thread (IUiThread::Call; the progress, the sheet number and batches of motion records by
// Post). The abort is sticky until the next start, and a read counts as done only once its thread is joined. A
// start never waits for the read before, so the user-interface thread cannot block on a read that waits for it.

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

    IUiThread& m_ui;
    IJobReadFrame& m_frame;
    std::atomic<bool>* m_fiducialPass;
    std::atomic<bool> m_abort{false};
    std::atomic<int> m_active{0};
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);  // work posted by a read checks that it is still here
    std::thread m_thread;
    JobReadOutcome m_outcome;
};
