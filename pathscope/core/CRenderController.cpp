#include "CRenderController.h"

#include "CMotionBatches.h"

namespace {

// The frame as the reading thread sees it: each operation runs on the user-interface thread. A refused call
// (closing has begun) is dropped and aborts the read: the frame will hear nothing of it any more, so it must not
// run on, nor count as a normal pass. A refused notification also stops the translator's step. Blocks of motion
// records go in batches that do not wait (CMotionBatches), and so does the progress; every other operation first
// sends the batches gathered before it, so that the frame sees everything else in the order the read made it.
class MarshalledFrame : public IJobReadFrame {
public:
    MarshalledFrame(IUiThread& ui, IJobReadFrame& frame, std::shared_ptr<CFrameLifeline> lifeline,
                    std::atomic<bool>& abort)
        : m_ui(ui), m_frame(frame), m_lifeline(lifeline), m_abort(abort), m_batches(ui, frame, lifeline, abort)
    {
    }

    bool Refused() const { return m_refused; }

    void RenderStart() override
    {
        m_started = true;
        Call([&] { m_frame.RenderStart(); });
    }
    bool Started() const { return m_started; }
    // The bar's steps wait neither for the thread nor for the records before them.
    void RenderProgress(int kind, int percent) override
    {
        Post([kind, percent](IJobReadFrame& frame) { frame.RenderProgress(kind, percent); });
    }
    void SheetCount(int sheets) override { Call([&] { m_frame.SheetCount(sheets); }); }
    void SourceWrap(bool wrap) override { Call([&] { m_frame.SourceWrap(wrap); }); }
    void SourceText(std::string text) override { Call([&] { m_frame.SourceText(std::move(text)); }); }
    void RenderDone(const JobReadResults& results) override { Call([&] { m_frame.RenderDone(results); }); }
    void RenderEnded() override { Call([&] { m_frame.RenderEnded(); }); }
    void SheetGone(int gone, int shown) override { Call([&] { m_frame.SheetGone(gone, shown); }); }
    void PostSheetNumber(int sheet) override
    {
        m_batches.Flush();
        Post([sheet](IJobReadFrame& frame) { frame.PostSheetNumber(sheet); });
    }
    void Message(const std::string& text) override { Call([&] { m_frame.Message(text); }); }
    long Notify(const MorphelNotify& notify) override
    {
        if (m_batches.Take(notify))
            return 0;
        long result = -1;
        Call([&] { result = m_frame.Notify(notify); });
        return result;
    }

private:
    // Queued work may outlive the frame: it runs only while the controller (and so the frame) is there.
    void Post(std::function<void(IJobReadFrame&)> work)
    {
        IJobReadFrame& frame = m_frame;
        m_ui.Post([&frame, lifeline = m_lifeline, work = std::move(work)] {
            lifeline->RunUnlessCut([&] { work(frame); });
        });
    }
    void Call(const std::function<void()>& work)
    {
        m_batches.Flush();
        if (m_ui.Call(work))
            return;
        m_refused = true;
        m_abort.store(true);
    }

    IUiThread& m_ui;
    IJobReadFrame& m_frame;
    std::shared_ptr<CFrameLifeline> m_lifeline;
    std::atomic<bool>& m_abort;
    bool m_refused = false;
    bool m_started = false;
    CMotionBatches m_batches;
};

}  // namespace

CRenderController::~CRenderController()
{
    Abort();
    Join();
    m_lifeline->Cut();
}

std::optional<JobReadRequest> CRenderController::Start(JobReadRequest request, std::string fiducialPath)
{
    std::optional<JobReadRequest> replaced;
    std::lock_guard lock(m_mutex);
    if (m_next) {
        // The fiducial job is read once per choice: a read that replaces the one that was to read it reads it.
        if (fiducialPath.empty())
            fiducialPath = std::move(m_next->fiducialPath);
        replaced = std::move(m_next->request);
    }
    m_next = Read{std::move(request), std::move(fiducialPath)};
    // The running read, if there is one, stops at its next block; the thread clears the abort as it takes the
    // new read.
    m_abort.store(true);
    if (!m_busy.load()) {
        // The thread before, if any, ran out of work under the lock and only has to end: joined at once.
        if (m_thread.joinable())
            m_thread.join();
        m_busy.store(true);
        m_thread = std::thread([this] { Work(); });
    }
    return replaced;
}

void CRenderController::Abort()
{
    std::lock_guard lock(m_mutex);
    // A read dropped before it began counts as aborted, as the last read asked for.
    if (m_next) {
        m_outcome = JobReadOutcome{};
        m_outcome.result = 1;
        m_outcome.lastValidSheet = m_next->request.lastValidSheet;
        m_next.reset();
    }
    m_abort.store(true);
}

void CRenderController::Work()
{
    for (;;) {
        Read read;
        {
            std::lock_guard lock(m_mutex);
            if (!m_next) {
                m_busy.store(false);
                return;
            }
            read = std::move(*m_next);
            m_next.reset();
            m_abort.store(false);
        }
        Run(std::move(read.request), std::move(read.fiducialPath));
    }
}

void CRenderController::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void CRenderController::Run(JobReadRequest request, std::string fiducialPath)
{
    MarshalledFrame frame(m_ui, m_frame, m_lifeline, m_abort);
    JobReadOutcome outcome;
    outcome.lastValidSheet = request.lastValidSheet;
    outcome.result = 1;  // stopped before the job's pass
    if (!m_abort.load() && ReadFiducial(request, fiducialPath, frame))
        outcome = ReadJob(request, frame, m_abort);
    // A pass that ran to its end but whose end the frame never heard of was cut short by the close all the same.
    if (outcome.result == 0 && frame.Refused())
        outcome.result = 1;
    // A nudge's redraw counts itself done as it ends: one that never began (a file gone, a read stopped before its
    // start) ends here, or every later read would be taken for a redraw.
    if (request.reRender && !frame.Started())
        frame.RenderEnded();
    std::lock_guard lock(m_mutex);
    m_outcome = outcome;
}

bool CRenderController::ReadFiducial(const JobReadRequest& request, const std::string& fiducialPath,
                                     IJobReadFrame& frame)
{
    if (fiducialPath.empty() || fiducialPath == "NONE")
        return true;
    JobReadRequest fiducial = request;
    fiducial.path = fiducialPath;
    fiducial.countSheets = false;
    fiducial.sheet = 1;
    if (m_fiducialPass)
        m_fiducialPass->store(true);
    ReadJob(fiducial, frame, m_abort);
    if (m_fiducialPass)
        m_fiducialPass->store(false);
    return !m_abort.load();
}
