// Reads on their own thread with the frame's operations carried to a task-queue user-interface thread: the order
// and thread of the operations, aborts that stop a long block, and a close while a job is read.

#include "CMotionBatches.h"
#include "CMotionDispatcher.h"
#include "CRenderController.h"
#include "CRenderScene.h"
#include "CTaskQueueUiThread.h"
#include "JobFileTest.h"
#include "MachineLoad.h"
#include "PollUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;

class UiFrame : public IJobReadFrame {
public:
    explicit UiFrame(const IUiThread& ui) : m_ui(ui) {}

    std::vector<std::string> Operations()
    {
        std::lock_guard lock(m_mutex);
        return m_operations;
    }
    bool Rendering() const { return m_rendering.load(); }
    bool OffThread() const { return m_offThread.load(); }
    int Notifications() const { return m_notifications.load(); }
    std::string Text()
    {
        std::lock_guard lock(m_mutex);
        return m_text;
    }
    // Waits, with a generous deadline, for the last operation or for a number of notifications.
    bool WaitForLast(const std::string& operation)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 30s, [&] { return !m_operations.empty() && m_operations.back() == operation; });
    }
    bool WaitForNotifications(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 30s, [&] { return m_notifications.load() >= count; });
    }
    // Every operation that reached the frame, of whatever kind.
    int Calls()
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // Waits for a number of operations, or for the read's end should it come with fewer.
    bool WaitForCallsOrDone(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 30s, [&] {
            return m_calls >= count || (!m_operations.empty() && m_operations.back() == "DONE");
        });
    }
    // A line of the test's own among the operations, to see what came before it and what after.
    void Note(const std::string& text)
    {
        std::lock_guard lock(m_mutex);
        m_operations.push_back(text);
    }
    // From here on the frame counts as destroyed: whatever still reaches it, or still runs in it, would touch
    // freed memory.
    void Destroyed() { m_destroyed = true; }
    int CallsAfterDestroyed() const { return m_callsAfterDestroyed.load(); }

    void RenderStart() override
    {
        Record(fiducialPass && fiducialPass->load() ? "START fiducial" : "START", true);
        if (onStart)
            onStart();
    }
    std::function<void()> onStart;  // runs on the user-interface thread
    void RenderProgress(int, int) override { Check(); }
    void SheetCount(int sheets) override { Record("SHEET_COUNT " + std::to_string(sheets)); }
    void SourceWrap(bool) override { Check(); }
    void SourceText(std::string text) override
    {
        Check();
        std::lock_guard lock(m_mutex);
        m_text = std::move(text);
    }
    void RenderDone(const JobReadResults&) override
    {
        Record("DONE", false);
        recordsAtDone = m_records.load();
    }
    long recordsAtDone = -1;  // the motion records that had reached the frame when the read was done
    void RenderEnded() override { Record("ENDED", false); }
    void PostSheetNumber(int sheet) override { Record("SHEET " + std::to_string(sheet)); }
    void SheetGone(int gone, int shown) override
    {
        Record("SHEET_GONE " + std::to_string(gone) + " " + std::to_string(shown));
    }
    void Message(const std::string& text) override
    {
        Record("MESSAGE " + text);
        if (onMessage)
            onMessage();
    }
    std::function<void()> onMessage;  // runs on the user-interface thread
    long Notify(const MorphelNotify& notify) override
    {
        Check();
        if (onNotify)
            onNotify();
        {
            std::lock_guard lock(m_mutex);
            ++m_notifications;
            if (notify.block != nullptr)
                m_records += notify.block->count;
        }
        m_changed.notify_all();
        // Still in the frame: a call that outlasts the frame's owner touches freed memory as well.
        if (m_destroyed)
            ++m_callsAfterDestroyed;
        return 0;
    }
    std::function<void()> onNotify;  // runs on the user-interface thread, inside the call

private:
    void Check()
    {
        if (m_destroyed) {
            ++m_callsAfterDestroyed;
            return;
        }
        if (!m_ui.IsUiThread())
            m_offThread = true;
        {
            std::lock_guard lock(m_mutex);
            ++m_calls;
        }
        m_changed.notify_all();
    }
    void Record(const std::string& operation, std::optional<bool> rendering = std::nullopt)
    {
        Check();
        if (rendering)
            m_rendering = *rendering;
        {
            std::lock_guard lock(m_mutex);
            m_operations.push_back(operation);
        }
        m_changed.notify_all();
    }

    const IUiThread& m_ui;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_operations;
    std::string m_text;
    std::atomic<bool> m_rendering{false};
    std::atomic<bool> m_offThread{false};
    std::atomic<int> m_notifications{0};
    std::atomic<long> m_records{0};
    int m_calls = 0;
    std::atomic<bool> m_destroyed{false};
    std::atomic<int> m_callsAfterDestroyed{0};

public:
    const std::atomic<bool>* fiducialPass = nullptr;  // shown in the START record when given
};

class RenderControllerTest : public JobFileTest {
protected:
    // Moves and arcs, `bytes` long or a little more.
    static std::string Job(std::size_t bytes)
    {
        std::string job = "M90\r\n";
        while (job.size() < bytes)
            job += "G01 X1 Y1 F10\r\nG02 X2 Y1 I0.5 J0\r\n";
        return job + "M02\r\n";
    }
    // Long enough that a few notifications come early in the read, with the records in batches of thousands.
    static std::string LongJob() { return Job(4000000); }

    // Keeps the thread busy, as work in a frame does; not a wait for anything.
    static void SpinFor(std::chrono::microseconds time)
    {
        const auto end = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < end) {
        }
    }
    // Lets the user-interface thread run everything queued on it so far; false when it is still at it after a
    // generous wait.
    static bool Drain(CTaskQueueUiThread& ui)
    {
        auto ran = std::make_shared<std::promise<void>>();
        std::future<void> future = ran->get_future();
        ui.Post([ran] { ran->set_value(); });
        return future.wait_for(platform::LoadScaled(30s)) == std::future_status::ready;
    }
    // The frame may go once the controller is gone: from then on nothing of the controller's reads reaches it,
    // whatever they left queued on the user-interface thread.
    static void DestroyAndExpectSilence(std::unique_ptr<CRenderController>& controller, UiFrame& frame,
                                        CTaskQueueUiThread& ui)
    {
        controller.reset();
        frame.Destroyed();
        ASSERT_TRUE(Drain(ui));
        EXPECT_EQ(frame.CallsAfterDestroyed(), 0);
    }
};

TEST_F(RenderControllerTest, OperationsRunOnTheUserInterfaceThreadInOrder)
{
    CTaskQueueUiThread ui;
    UiFrame frame(ui);
    std::atomic<bool> fiducialPass{false};
    frame.fiducialPass = &fiducialPass;
    CRenderController controller(ui, frame, &fiducialPass);
    const std::string sheet1 = "M90\r\nG01 X1 Y1 F10\r\nM02\r\n", sheet2 = "M90\r\nG01 X2 Y2 F10\r\nM02\r\n";
    JobReadRequest request = Request(Write("two.nc", sheet1 + sheet2));
    request.sheet = 2;
    controller.Start(request, Write("fiducial.nc", sheet1));
    controller.Join();
    EXPECT_FALSE(controller.Running());
    EXPECT_EQ(controller.LastOutcome().result, 0);
    EXPECT_EQ(controller.LastOutcome().sheetCount, 2);
    // The fiducial pass first, counting no sheets; then the job.
    EXPECT_EQ(frame.Operations(), (std::vector<std::string>{"START fiducial", "DONE", "START", "SHEET_COUNT 2", "DONE"}));
    EXPECT_EQ(frame.Text(), sheet2);
    EXPECT_FALSE(frame.OffThread());
    EXPECT_FALSE(frame.Rendering());

    // A sheet past the last that the read counts: the last sheet is read instead.
    EXPECT_EQ(controller.LastOutcome().lastValidSheet, 2);
    request.lastValidSheet = controller.LastOutcome().lastValidSheet;
    request.sheet = 3;
    controller.Start(request);
    controller.Join();
    EXPECT_EQ(controller.LastOutcome().lastValidSheet, 2);
    EXPECT_EQ(frame.Text(), sheet2);
    const auto operations = frame.Operations();
    EXPECT_EQ(std::count(operations.begin(), operations.end(), "SHEET_GONE 3 2"), 1);

    // A read that counts no sheets (a nudge's redraw) posts the last sheet found back.
    request.countSheets = false;
    controller.Start(request);
    controller.Join();
    EXPECT_TRUE(frame.WaitForLast("SHEET 2"));
}

TEST_F(RenderControllerTest, StartOnTheUserInterfaceThreadNeverWaitsForTheReadBefore)
{
    CTaskQueueUiThread ui;
    UiFrame frame(ui);
    CRenderController controller(ui, frame);
    const std::string first = "M90\r\nG01 X1 Y1 F10\r\nM02\r\n", second = "M90\r\nG01 X2 Y2 F10\r\nM02\r\n";
    // The first read needs this very thread for its START while the second start is made.
    ui.Run([&] {
        controller.Start(Request(Write("a.nc", first)));
        controller.Start(Request(Write("b.nc", second)));
    });
    controller.Join();
    // The second replaced the first: stopped at its start, or before it began.
    std::vector<std::string> operations = frame.Operations();
    const std::vector<std::string> secondRead = {"START", "SHEET_COUNT 1", "DONE"};
    ASSERT_GE(operations.size(), secondRead.size());
    EXPECT_EQ(std::vector<std::string>(operations.end() - 3, operations.end()), secondRead);
    operations.resize(operations.size() - 3);
    EXPECT_TRUE(operations.empty() || operations == (std::vector<std::string>{"START", "ENDED"}))
        << ::testing::PrintToString(operations);
    EXPECT_EQ(frame.Text(), second);
}

// The threads of this process.
int ThreadCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

TEST_F(RenderControllerTest, AStartWhileAReadRunsStopsItAndRunsOnTheSameThread)
{
    CTaskQueueUiThread ui;
    UiFrame frame(ui);
    CRenderController controller(ui, frame);
    const int threads = ThreadCount();
    const std::string longJob = Write("long.nc", LongJob());
    controller.Start(Request(longJob));
    ASSERT_TRUE(frame.WaitForNotifications(5));
    // A burst of starts on the user-interface thread, as from a spin control clicked quickly: each replaces the
    // one before, and the running read, which needs this thread to end, stops only after the burst.
    int most = ThreadCount();
    const std::string last = "M90\r\nG01 X3 Y3 F10\r\nM02\r\n";
    const std::string lastJob = Write("last.nc", last);
    const auto started = std::chrono::steady_clock::now();
    ui.Run([&] {
        for (int start = 0; start < 50; ++start) {
            controller.Start(Request(longJob));
            most = std::max(most, ThreadCount());
        }
        controller.Start(Request(lastJob));
        most = std::max(most, ThreadCount());
    });
    ASSERT_TRUE(frame.WaitForLast("DONE"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, platform::LoadScaled(5s)) << "the long read was not stopped";
    controller.Join();
    EXPECT_LE(most, threads + 1);
    EXPECT_EQ(frame.Text(), last);
    EXPECT_EQ(controller.LastOutcome().result, 0);
    // Only the first long read began and ended, and only the last read ran to its end.
    const std::vector<std::string> operations = frame.Operations();
    EXPECT_EQ(std::count(operations.begin(), operations.end(), "START"), 2) << ::testing::PrintToString(operations);
    EXPECT_EQ(std::count(operations.begin(), operations.end(), "ENDED"), 1);
    EXPECT_EQ(std::count(operations.begin(), operations.end(), "DONE"), 1);
    EXPECT_FALSE(frame.Rendering());
}

TEST_F(RenderControllerTest, PostedSheetNumberIsDroppedOnceTheControllerIsGone)
{
    CTaskQueueUiThread ui;
    UiFrame frame(ui);
    auto controller = std::make_unique<CRenderController>(ui, frame);
    // The user-interface thread is held up right before the read posts its sheet number, until the controller
    // (and with it the frame it serves) is gone.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    frame.onMessage = [&ui, released] { ui.Post([released] { released.wait(); }); };
    JobReadRequest request = Request(Write("two.nc", "M90\r\nG01 X1 Y1 F10\r\nM02\r\nM90\r\nG01 X2 Y2\r\nM02\r\n"));
    request.sheet = 3;
    request.countSheets = false;  // only a read that counts no sheets posts a sheet number
    controller->Start(request);
    controller->Join();
    controller.reset();
    release.set_value();
    ui.Run([] {});
    const auto operations = frame.Operations();
    EXPECT_EQ(std::count(operations.begin(), operations.end(), "MESSAGE ERROR: This job does not contain a sheet #3"), 1);
    EXPECT_EQ(std::count_if(operations.begin(), operations.end(),
                            [](const std::string& o) { return o.rfind("SHEET ", 0) == 0; }),
              0);
}

TEST_F(RenderControllerTest, AbortStopsALongBlockAndJoinsWithinASecond)
{
    CTaskQueueUiThread ui;
    UiFrame frame(ui);
    CRenderController controller(ui, frame);
    controller.Start(Request(Write("long.nc", LongJob())));
    ASSERT_TRUE(frame.WaitForNotifications(5));
    const auto start = std::chrono::steady_clock::now();
    controller.Abort();
    controller.Join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(controller.LastOutcome().result, 1);
    ASSERT_TRUE(frame.WaitForLast("ENDED"));
    EXPECT_FALSE(frame.Rendering());
    // Sticky: a second abort before the next start changes nothing, and the next start reads again.
    controller.Abort();
    controller.Start(Request(Write("short.nc", "M90\r\nM02\r\n")));
    controller.Join();
    EXPECT_EQ(controller.LastOutcome().result, 0);
}

// The records go to the frame in batches that the read does not wait for; each of them still reaches it before
// the read is done, as many as a read that hands over every block on its own gives.
TEST_F(RenderControllerTest, EveryMotionRecordReachesTheFrameBeforeTheReadIsDone)
{
    const JobReadRequest request = Request(Write("long.nc", LongJob()));
    CTaskQueueUiThread ui;
    UiFrame direct(ui);
    std::atomic<bool> abort{false};
    ASSERT_EQ(ReadJob(request, direct, abort).result, 0);
    ASSERT_GT(direct.recordsAtDone, static_cast<long>(4 * CMotionBatches::kBatchRecords));

    UiFrame frame(ui);
    CRenderController controller(ui, frame);
    controller.Start(request);
    controller.Join();
    EXPECT_EQ(controller.LastOutcome().result, 0);
    EXPECT_EQ(frame.recordsAtDone, direct.recordsAtDone);
    EXPECT_LT(frame.Notifications(), direct.Notifications()) << "fewer trips to the user-interface thread";
    EXPECT_FALSE(frame.OffThread());
}

// A frame that builds a scene of what it is sent, as the main window does.
class SceneFrame : public IJobReadFrame {
public:
    SceneFrame() { scene.SetSettings(RenderSettings{16, 16, true}); }
    void RenderStart() override {}
    void RenderProgress(int, int) override {}
    void SheetCount(int) override {}
    void SourceWrap(bool) override {}
    void SourceText(std::string) override {}
    void RenderDone(const JobReadResults&) override {}
    void RenderEnded() override {}
    void PostSheetNumber(int) override {}
    void SheetGone(int, int) override {}
    void Message(const std::string&) override {}
    long Notify(const MorphelNotify& notify) override
    {
        long result = 0;
        dispatcher.OnMorphelNotify(notify, result);
        return result;
    }
    CRenderScene scene;
    CMotionDispatcher dispatcher{scene, nullptr};
};

void ExpectSameElements(const CPreviewElementList& got, const CPreviewElementList& expected, const char* what)
{
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        const CPreviewElement &a = got[i], &b = expected[i];
        const bool same = a.kind == b.kind && a.segmentKind == b.segmentKind && a.counted == b.counted &&
                          a.number == b.number && std::equal(a.start, a.start + 3, b.start) &&
                          std::equal(a.end, a.end + 3, b.end) && std::equal(a.parameters, a.parameters + 4, b.parameters);
        ASSERT_TRUE(same) << what << " " << i;
    }
}

// Moves and arcs travel in batches as only the fields the scene takes, every other record whole: records of
// every type, each field a value of its own, build the same scene through the batches as handed over one block
// at a time, element for element and in order.
TEST_F(RenderControllerTest, BatchedRecordsBuildTheSceneTheRecordsThemselvesBuild)
{
    std::vector<MotionRecord> records;
    for (int round = 0; records.size() < 3 * CMotionBatches::kBatchRecords; ++round)
        for (int type = 0; type <= 20; ++type) {
            if (type == MotionType::kRasterRows)
                continue;  // points into the translator's memory: never batched
            MotionRecord r;
            const double v = round * 100 + type;
            r.type = type;
            r.kind = round % 3;
            r.start = {v + 0.1, v + 0.2, v + 0.3};
            r.end = {v + 0.4, v + 0.5, v + 0.6};
            r.centreX = v + 0.7, r.centreY = v + 0.8, r.radius = 1.5, r.startAngle = 10, r.endAngle = 100 + type;
            r.angleStep = 2.5;
            r.value = round;
            r.resolutionX = 2, r.resolutionY = 3, r.pixelsPerRow = 4, r.rows = 5;
            r.drillX = v + 0.9, r.drillY = v + 1.1, r.zTop = 1, r.zBottom = -2, r.diameter = 0.5;
            r.number = static_cast<std::int16_t>(round);
            r.first = {v + 1.2, v + 1.3, 0};
            r.second = {v + 1.4, v + 1.5, 0};
            records.push_back(r);
        }
    const auto blocks = [&](const std::function<void(const MorphelNotify&)>& send) {
        constexpr std::size_t kBlock = 7;
        for (std::size_t at = 0; at < records.size(); at += kBlock) {
            std::vector<MotionRecord> block(records.begin() + at,
                                            records.begin() + std::min(records.size(), at + kBlock));
            MotionBlock motion{static_cast<unsigned>(block.size()), block.data()};
            MorphelNotify notify;
            notify.code = MorphelCode::kMotion;
            notify.subcode = MorphelSubcode::kMotion;
            notify.block = &motion;
            send(notify);
        }
    };

    SceneFrame direct;
    blocks([&](const MorphelNotify& notify) { direct.Notify(notify); });

    CTaskQueueUiThread ui;
    SceneFrame batched;
    std::atomic<bool> abort{false};
    CMotionBatches batches(ui, batched, std::make_shared<CFrameLifeline>(), abort);
    blocks([&](const MorphelNotify& notify) { ASSERT_TRUE(batches.Take(notify)); });
    batches.Flush();
    ui.Run([] {});  // after every batch posted before it

    ExpectSameElements(batched.scene.Slews(), direct.scene.Slews(), "slews");
    ExpectSameElements(batched.scene.Cuts(), direct.scene.Cuts(), "cuts");
    ExpectSameElements(batched.scene.Drills(), direct.scene.Drills(), "drills");
    ExpectSameElements(batched.scene.GangDrills(), direct.scene.GangDrills(), "gang drills");
    ASSERT_EQ(batched.scene.Points().size(), direct.scene.Points().size());
    for (std::size_t i = 0; i < direct.scene.Points().size(); ++i) {
        const CPreviewPoint &a = batched.scene.Points()[i], &b = direct.scene.Points()[i];
        EXPECT_TRUE(a.value == b.value && a.x == b.x && a.y == b.y && a.z == b.z) << "point " << i;
    }
    EXPECT_EQ(batched.scene.RasterImages().size(), direct.scene.RasterImages().size());
    EXPECT_TRUE(std::equal(batched.scene.JobExtents(), batched.scene.JobExtents() + 3, direct.scene.JobExtents()));
    EXPECT_EQ(batched.dispatcher.Counters(), direct.dispatcher.Counters());
    EXPECT_GT(direct.scene.Cuts().size(), 1000u);
    EXPECT_GT(direct.scene.Drills().size(), 100u);
}

// A close while the read waits for the user-interface thread, held up right after the read's first start, stops
// the read: the refusal alone stops a read waiting in a call, the abort one waiting for room for its batches. The
// read counts as aborted, also when the refusal came before the abort, and nothing reaches the frame through a
// call after that start, in the job's pass as in the fiducial pass before it.
TEST_F(RenderControllerTest, ACloseStopsAReadWaitingForAHeldUpInterfaceThread)
{
    struct Case {
        const char* what;
        bool longJob;   // else a read that waits in a call soon after the start
        bool fiducial;  // the job is read as the fiducial job, before a short one
    };
    const Case cases[] = {
        {"a call refused in the job's pass", false, false},
        {"a call refused in the fiducial pass", false, true},
        {"batches waiting for room in the job's pass", true, false},
        {"batches waiting for room in the fiducial pass", true, true},
    };
    const std::string shortJob = Write("short.nc", "M90\r\nG01 X1 Y1 F10\r\nM02\r\n");
    const std::string longJob = Write("long.nc", LongJob());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTaskQueueUiThread ui;
        UiFrame frame(ui);
        auto controller = std::make_unique<CRenderController>(ui, frame);
        // A read that went well before: its outcome must not stand for the stopped one.
        controller->Start(Request(shortJob));
        controller->Join();
        ASSERT_EQ(controller->LastOutcome().result, 0);
        ASSERT_TRUE(Drain(ui));
        const std::size_t before = frame.Operations().size();

        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        bool held = false;  // only the first start holds the thread up
        frame.onStart = [&ui, &held, released] {
            if (!std::exchange(held, true))
                ui.Post([released] { released.wait(); });
        };
        const std::string job = c.longJob ? longJob : shortJob;
        if (c.fiducial)
            controller->Start(Request(shortJob), job);
        else
            controller->Start(Request(job));
        ASSERT_TRUE(frame.WaitForLast("START"));
        // A close as the main window makes it, but from outside the held thread.
        const auto start = std::chrono::steady_clock::now();
        ui.BeginClosing();
        if (c.longJob)
            controller->Abort();
        else
            EXPECT_TRUE(platform::PollUntil([&] { return !controller->Busy(); }, platform::LoadScaled(30s)));
        controller->Join();
        EXPECT_LT(std::chrono::steady_clock::now() - start, platform::LoadScaled(5s));
        EXPECT_EQ(controller->LastOutcome().result, 1);
        const auto operations = frame.Operations();
        EXPECT_EQ(std::vector<std::string>(operations.begin() + static_cast<std::ptrdiff_t>(before), operations.end()),
                  std::vector<std::string>{"START"});
        release.set_value();
        DestroyAndExpectSilence(controller, frame, ui);
    }
}

// A close made on the user-interface thread, as the main window makes it, while the read sends its records:
// calls still waiting and later ones are refused, so that the join cannot hang, and nothing reaches the frame
// through a call after the close. The read counts as aborted unless it was over before the close.
TEST_F(RenderControllerTest, CloseWhileReadingRefusesCallsAndJoins)
{
    CTaskQueueUiThread ui;
    UiFrame frame(ui);
    auto controller = std::make_unique<CRenderController>(ui, frame);
    controller->Start(Request(Write("long.nc", LongJob())));
    ASSERT_TRUE(frame.WaitForNotifications(5));
    const auto start = std::chrono::steady_clock::now();
    ui.Run([&] {
        frame.Note("CLOSE");
        ui.BeginClosing();
        controller->Abort();
        controller->Join();
    });
    EXPECT_LT(std::chrono::steady_clock::now() - start, platform::LoadScaled(5s));
    EXPECT_FALSE(controller->Running());
    EXPECT_FALSE(controller->Busy());
    EXPECT_FALSE(ui.Call([] {}));
    const auto operations = frame.Operations();
    ASSERT_FALSE(operations.empty());
    EXPECT_EQ(operations.back(), "CLOSE");
    const bool doneBeforeTheClose = std::count(operations.begin(), operations.end(), "DONE") == 1;
    EXPECT_EQ(controller->LastOutcome().result, doneBeforeTheClose ? 0 : 1);
    DestroyAndExpectSilence(controller, frame, ui);
    EXPECT_FALSE(frame.OffThread());
}

// A close at any moment of a read, made in each way an owner makes one: it ends, the read counts as aborted
// unless the frame was told it is done, and once the controller is gone nothing of the read reaches the frame, not
// even work that was queued or running on the user-interface thread at that moment.
TEST_F(RenderControllerTest, CloseAtAnyMomentOfAReadLeavesNothingBehind)
{
    enum class Close { kOnTheInterfaceThread, kFromAnotherThread, kByTheDestructorAlone };
    const JobReadRequest request = Request(Write("job.nc", Job(200000)));
    // The operations that reach the frame in a read left alone: each is a moment to close at.
    int callsOfARead = 0;
    {
        CTaskQueueUiThread ui;
        UiFrame frame(ui);
        CRenderController controller(ui, frame);
        controller.Start(request);
        controller.Join();
        ASSERT_TRUE(Drain(ui));
        callsOfARead = frame.Calls();
    }
    ASSERT_GT(callsOfARead, 10);
    const std::pair<Close, const char*> closes[] = {{Close::kOnTheInterfaceThread, "on the interface thread"},
                                                    {Close::kFromAnotherThread, "from another thread"},
                                                    {Close::kByTheDestructorAlone, "by the destructor alone"}};
    for (int at = 0; at <= callsOfARead; ++at)
        for (const auto& [close, how] : closes) {
            SCOPED_TRACE(std::string("closed ") + how + " after " + std::to_string(at) + " operations");
            CTaskQueueUiThread ui;
            UiFrame frame(ui);
            // A frame that takes a while over each batch of records, as a scene does: batches are on their way
            // at most moments, and a close often finds one in the frame.
            frame.onNotify = [] { SpinFor(200us); };
            auto controller = std::make_unique<CRenderController>(ui, frame);
            controller->Start(request);
            ASSERT_TRUE(frame.WaitForCallsOrDone(at));
            if (close == Close::kOnTheInterfaceThread) {
                ui.Run([&] {
                    ui.BeginClosing();
                    controller->Abort();
                    controller->Join();
                });
            } else if (close == Close::kFromAnotherThread) {
                ui.BeginClosing();
                controller->Abort();
                controller->Join();
            }
            if (close != Close::kByTheDestructorAlone) {
                const auto operations = frame.Operations();
                const bool done = std::count(operations.begin(), operations.end(), "DONE") == 1;
                EXPECT_EQ(controller->LastOutcome().result, done ? 0 : 1);
            }
            DestroyAndExpectSilence(controller, frame, ui);
            EXPECT_FALSE(frame.OffThread());
        }
}

}  // namespace
