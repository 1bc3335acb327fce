// Reads on their own thread with the frame's operations carried to a task-queue user-interface thread: the order
// and thread of the operations, aborts that stop a long block, and a close while a job is read.

#include "CMotionBatches.h"
#include "CMotionDispatcher.h"
#include "CRenderController.h"
#include "CRenderScene.h"
#include "CTaskQueueUiThread.h"
#include "JobFileTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <algorithm>
#include <optional>
#include <mutex>
#include <string>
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
        {
            std::lock_guard lock(m_mutex);
            ++m_notifications;
            if (notify.block != nullptr)
                m_records += notify.block->count;
        }
        m_changed.notify_all();
        return 0;
    }

private:
    void Check()
    {
        if (!m_ui.IsUiThread())
            m_offThread = true;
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

public:
    const std::atomic<bool>* fiducialPass = nullptr;  // shown in the START record when given
};

class RenderControllerTest : public JobFileTest {
protected:
    static std::string LongJob()
    {
        std::string job = "M90\r\n";
        // Long enough that a few notifications come early in the read, with the records in batches of thousands.
        while (job.size() < 4000000)
            job += "G01 X1 Y1 F10\r\nG02 X2 Y1 I0.5 J0\r\n";
        return job + "M02\r\n";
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

    // A missing sheet's number is posted back: the last sheet found.
    EXPECT_EQ(controller.LastOutcome().lastValidSheet, 2);
    request.lastValidSheet = controller.LastOutcome().lastValidSheet;
    request.sheet = 3;
    controller.Start(request);
    controller.Join();
    EXPECT_TRUE(frame.WaitForLast("SHEET 2"));
}

TEST_F(RenderControllerTest, StartOnTheUserInterfaceThreadNeverWaitsForTheReadBefore)
{
    CTaskQueueUiThread ui;
    UiFrame frame(ui);
    CRenderController controller(ui, frame);
    const JobReadRequest request = Request(Write("a.nc", "M90\r\nG01 X1 Y1 F10\r\nM02\r\n"));
    // The first read needs this very thread for its START while the second start is made.
    ui.Run([&] {
        controller.Start(request);
        controller.Start(request);
    });
    controller.Join();
    EXPECT_EQ(frame.Operations(), (std::vector<std::string>{"START", "SHEET_COUNT 1", "DONE", "START",
                                                            "SHEET_COUNT 1", "DONE"}));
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
    auto alive = std::make_shared<int>(0);
    std::atomic<bool> abort{false};
    CMotionBatches batches(ui, batched, alive, abort);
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

// A read that waits for room for its batches while the user-interface thread is held up still stops on a close.
TEST_F(RenderControllerTest, ACloseStopsAReadWaitingForAHeldUpInterfaceThread)
{
    CTaskQueueUiThread ui;
    UiFrame frame(ui);
    CRenderController controller(ui, frame);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    // Held up right after the start, with the read's batches queued behind.
    frame.onStart = [&ui, released] { ui.Post([released] { released.wait(); }); };
    controller.Start(Request(Write("long.nc", LongJob())));
    ASSERT_TRUE(frame.WaitForLast("START"));
    // A close as the main window makes it, but from outside the held thread.
    const auto start = std::chrono::steady_clock::now();
    ui.BeginClosing();
    controller.Abort();
    controller.Join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    release.set_value();
    ui.Run([] {});
    EXPECT_EQ(controller.LastOutcome().result, 1);
}

TEST_F(RenderControllerTest, CloseWhileReadingRefusesCallsAndJoins)
{
    CTaskQueueUiThread ui;
    UiFrame frame(ui);
    CRenderController controller(ui, frame);
    controller.Start(Request(Write("long.nc", LongJob())));
    ASSERT_TRUE(frame.WaitForNotifications(5));
    // The close runs on the user-interface thread: calls still waiting are refused, so the join cannot hang.
    const auto start = std::chrono::steady_clock::now();
    ui.Run([&] {
        ui.BeginClosing();
        controller.Abort();
        controller.Join();
    });
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_FALSE(controller.Running());
    const auto operations = frame.Operations();
    EXPECT_EQ(std::count(operations.begin(), operations.end(), "DONE"), 0);
    EXPECT_FALSE(ui.Call([] {}));
}

}  // namespace
