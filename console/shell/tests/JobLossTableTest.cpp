// A lost link against every state a job can be in, end to end: the controller object with its job side on the
// real master station, the simulated controller on a pseudo-terminal, and the status line the main window
// shows, fed the notices as the main window feeds it. A loss ends only what it cuts off: a job still being sent
// is named as cut off, and that line outlasts the link's own news; a run the controller already holds whole is
// awaited on the link that comes back and named finished when the controller says so, unless the controller was
// restarted meanwhile and runs nothing any more. Each cell checks the status line and what a job panel shows
// (the job's Sent % and whether it is being sent); where the job was cut off, also that the controller holds
// none of it once the link is back (nothing of it ran or was stored) and that the next job runs.

#include "PStatusLine.h"
#include "JobTextFiles.h"
#include "SimulatedJobLine.h"

#include "NCCPMessage.h"
#include "NJobText.h"
#include "NTransactionException.h"

#include "PortMap.h"
#include "TempRegistryHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace ZEL {
namespace {

using namespace std::chrono_literals;
constexpr auto kPatience = 60s;

enum class JobState { InTransfer, SentAndRunning, Preloaded, Stopped };
enum class Loss { Silence1s, Silence3s, Silence10s, HangUp, Restarted };

struct Cell {
    JobState state;
    Loss loss;
};

std::string Name(const testing::TestParamInfo<Cell>& info)
{
    static const char* const states[] = {"InTransfer", "SentAndRunning", "Preloaded", "Stopped"};
    static const char* const losses[] = {"Silence1s", "Silence3s", "Silence10s", "HangUp", "Restarted"};
    return std::string(states[int(info.param.state)]) + "_" + losses[int(info.param.loss)];
}

// A job whose sending outlasts any loss detection: over a megabyte, pulled 256 bytes at a time.
std::string LargeHpgl()
{
    std::string file;
    for (int line = 0; file.size() < 1100000; ++line)
        file += "PD" + std::to_string(line % 40000) + "," + std::to_string(line % 30000) + ";\r\n";
    return file;
}

// What a job panel shows of the controller's job: its Sent % (item 40, index 8) and whether a job is being sent
// (item 28, index 25), as the controller computes them for its controls.
struct JobPanel {
    bool sentValid = false;
    float sentPercent = 0;
    bool transmitting = false;
};

class JobLossTable : public testing::TestWithParam<Cell> {
protected:
    static constexpr const char* kTitle = "JOB.PLT";

    void SetUp() override
    {
        std::string error;
        // The console's own reply time-outs: a silence of a second is a lost link, as on a real line.
        ASSERT_TRUE(line.ConnectThroughPortMap(error)) << error;
    }

    bool Pump(const std::function<bool()>& done, std::chrono::milliseconds limit = kPatience)
    {
        return line.Pump(
            [&] {
                status.ClearJobNewsOnceAJobRuns();
                return done();
            },
            limit, [this](const platform::PostedMessage& posted) { Feed(posted); });
    }

    // The main window's part: the job side's notices and the directory's words of the link.
    void Feed(const platform::PostedMessage& posted)
    {
        if (posted.message == WM_JOB_ABORTED)
            status.OnJobAborted(posted.wParam, posted.lParam);
        else if (posted.message == WM_JOB_FINISHED)
            status.OnJobFinished(posted.wParam, posted.lParam);
        else if (posted.message == WM_CCP_CONNECTION && posted.wParam == 1)
            status.OnLinkNews(line.controller, kWaiting, true);
        else if (posted.message == WM_CCP_CONNECTION && posted.wParam == 0)
            status.OnLinkNews(line.controller, kBack, false);
    }

    JobPanel Panel()
    {
        JobPanel panel;
        line.controller.RequestItem(40, 8, false);
        line.controller.RequestItem(28, 25, false);
        bool valid = false;
        if (line.controller.ReadItem(40, 8, valid, &m_sent, sizeof m_sent))
            m_sentValid = valid;
        bool transmitting = false;
        if (line.controller.ReadItem(28, 25, valid, &transmitting, sizeof transmitting))
            m_transmitting = valid && transmitting;
        panel.sentValid = m_sentValid;
        panel.sentPercent = m_sent;
        panel.transmitting = m_transmitting;
        return panel;
    }

    sim::SimJobRunner& Sim() { return simulator().Jobs(0); }
    sim::KelvaneMessageSimulator& simulator() { return m_restarted ? *m_restarted : line.simulator; }

    void PutInState(JobState state)
    {
        if (state == JobState::InTransfer || state == JobState::Preloaded) {
            Sim().SetPullSize(256);
            document = files.Open(JobKind::Hpgl, kTitle, LargeHpgl());
            if (state == JobState::Preloaded)
                line.job->DownloadJob(*document);
            else
                line.job->StartJob(document, false);
            const auto sending = [&] {
                const std::shared_ptr<NJobText> job = line.job->GetJobInTransit();
                return job && job->GetDownloadOffset() > 10000;
            };
            ASSERT_TRUE(Pump(sending));
            transfer = line.job->GetJobInTransit();
            ASSERT_TRUE(Panel().transmitting);
            return;
        }
        Sim().SetHoldRuns(true);
        document = files.Open(JobKind::Hpgl, kTitle, "IN;PU0,0;PD100,0;PU;\r\n");
        line.job->StartJob(document, false);
        transfer = document;
        ASSERT_TRUE(Pump([&] {
            const auto current = Sim().Current();
            return current && current->endOfData && !line.job->GetProgress().transmitting;
        }));
        if (state == JobState::Stopped) {
            NCCPMessage stop(kMessageExecution);
            stop.PutInt(1);
            line.controller.Post(stop, 0);
            ASSERT_TRUE(simulator().Machine(0).WaitUntil(
                [&] { return simulator().Machine(0).State() == sim::SimMachineState::Stopped; }, kPatience));
        }
        const JobPanel panel = Panel();
        EXPECT_TRUE(panel.sentValid);
        EXPECT_FLOAT_EQ(panel.sentPercent, 100.0f);
        EXPECT_FALSE(panel.transmitting);
    }

    // Loses the link the cell's way and waits until the controller answers again. finishDuring: the run the
    // controller holds ends while the link is down (its "done" waits in the controller for the link).
    void Lose(Loss loss, bool finishDuring)
    {
        const int connected = line.ConnectedCount();
        switch (loss) {
        case Loss::Silence1s:
        case Loss::Silence3s:
        case Loss::Silence10s: {
            const auto silence = loss == Loss::Silence1s ? 1s : loss == Loss::Silence3s ? 3s : 10s;
            const auto end = std::chrono::steady_clock::now() + silence;
            simulator().Link().ChangeFaults(0, [](sim::SimFaultSettings& faults) { faults.SetSilent(true); });
            ASSERT_TRUE(Pump([&] { return line.ConnectionLostCount() > 0; }, silence + 5s)) << line.LinkReport();
            CheckWhileLost();
            if (finishDuring)
                Sim().FinishRun();
            Pump([] { return false; }, std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::max(end - std::chrono::steady_clock::now(), decltype(end - end){})));
            simulator().Link().ChangeFaults(0, [](sim::SimFaultSettings& faults) { faults.SetSilent(false); });
            break;
        }
        case Loss::HangUp:
            // The cable drops and is plugged in again; the controller keeps what it holds.
            line.simulator.Stop();
            ASSERT_TRUE(Pump([&] { return line.ConnectionLostCount() > 0; })) << line.LinkReport();
            CheckWhileLost();
            ASSERT_TRUE(line.simulator.Start());
            ASSERT_TRUE(platform::PortMap().SetDevicePath(1, line.simulator.DevicePath()));
            break;
        case Loss::Restarted:
            // The controller is switched off and on: it comes back knowing of no job.
            line.simulator.Stop();
            ASSERT_TRUE(Pump([&] { return line.ConnectionLostCount() > 0; })) << line.LinkReport();
            CheckWhileLost();
            m_restarted = std::make_unique<sim::KelvaneMessageSimulator>(std::vector<int>{0});
            ASSERT_TRUE(m_restarted->Start());
            ASSERT_TRUE(platform::PortMap().SetDevicePath(1, m_restarted->DevicePath()));
            break;
        }
        ASSERT_TRUE(Pump([&] { return line.ConnectedCount() > connected; })) << line.LinkReport();
    }

    // While the controller is waited for, the line says so, and a job already cut off is still named beside it.
    void CheckWhileLost()
    {
        const std::string text = status.Text();
        EXPECT_NE(text.find(kWaiting), std::string::npos) << text;
        if (CutOffAtTheLoss())
            EXPECT_NE(text.find(PStatusLine::CutOffText(kTitle, "Kelvane00")), std::string::npos) << text;
    }

    // Whether the line says this as the news of the job or the link: a busy machine may have had the link lost
    // once more meanwhile, and the line then says that as well.
    bool Says(const std::string& news) const
    {
        const std::string text = status.Text();
        const std::string lostAgain = news == kBack ? std::string(kWaiting) : news + PStatusLine::kSeparator + kWaiting;
        return text == news || (line.ConnectionLostCount() > 1 && text == lostAgain);
    }

    bool CutOffAtTheLoss() const
    {
        return GetParam().state == JobState::InTransfer || GetParam().state == JobState::Preloaded;
    }

    // A job cut off can never be completed from what reached the controller: once the link is back the
    // controller holds none of it (nothing of it ran or was stored), and the next job runs to its end.
    void ExpectTheControllerFreeForTheNextJob()
    {
        ASSERT_TRUE(Pump([&] { return ControllerIdle(); })) << "the controller still holds the job cut off";
        while (const auto ended = Sim().WaitFinished(0ms)) {
            EXPECT_NE(ended->outcome, sim::SimJobOutcome::Ran) << ended->name;
            EXPECT_NE(ended->outcome, sim::SimJobOutcome::Stored) << ended->name;
        }
        EXPECT_FALSE(Sim().StoredJob(kTitle));

        // A busy machine may lose the link once more and cut the next job off as well: it is then run again
        // once the link is back, a few times at most.
        const auto next = files.Open(JobKind::Hpgl, kNextTitle, "IN;PU0,0;PD100,0;PU;\r\n");
        const std::string finished = PStatusLine::FinishedText(kNextTitle);
        for (int attempt = 0; attempt < 3 && status.Text() != finished; ++attempt) {
            ASSERT_TRUE(Pump([&] { return ControllerIdle(); })) << "the controller still holds a job cut off";
            const int losses = line.ConnectionLostCount();
            line.job->StartJob(next, false);
            Pump([&] { return status.Text() == finished || line.ConnectionLostCount() > losses; });
        }
        ASSERT_EQ(status.Text(), finished);
        std::optional<sim::SimJob> ran;
        while (const auto ended = Sim().WaitFinished(0ms))
            ran = ended;
        ASSERT_TRUE(ran);
        EXPECT_EQ(ran->name, kNextTitle);
        EXPECT_EQ(ran->outcome, sim::SimJobOutcome::Ran);
    }

    // The controller holds no job, and the link to it is up.
    bool ControllerIdle()
    {
        return !Sim().Current() && simulator().Machine(0).State() == sim::SimMachineState::Idle &&
               line.link.IsConnected(line.controller);
    }

    static constexpr const char* kNextTitle = "NEXT.PLT";
    static constexpr const char* kWaiting = "Kelvane00 disconnected: waiting for it to answer again on Com 1";
    static constexpr const char* kBack = "Kelvane00 connected again on Com 1";

    TempRegistryHome home;
    test::JobTextFiles files;
    test::SimulatedJobLine line{0, 1};
    PStatusLine status{[this](std::intptr_t id) { return id == line.controller.GetId() ? &line.controller : nullptr; }};
    std::shared_ptr<NJobText> document;
    std::shared_ptr<NJobText> transfer;   // the job in transit: the document itself or the copy sent

private:
    std::unique_ptr<sim::KelvaneMessageSimulator> m_restarted;
    float m_sent = 0;
    bool m_sentValid = false;
    bool m_transmitting = false;
};

TEST_P(JobLossTable, ALossEndsOnlyWhatItCutsOff)
{
    const Cell cell = GetParam();
    ASSERT_NO_FATAL_FAILURE(PutInState(cell.state));
    const bool held = !CutOffAtTheLoss();
    const bool restarted = cell.loss == Loss::Restarted;
    ASSERT_NO_FATAL_FAILURE(Lose(cell.loss, held && cell.loss == Loss::Silence10s));

    const std::string cutOff = PStatusLine::CutOffText(kTitle, "Kelvane00");
    if (!held || restarted) {
        // Cut off: named so, and the line stays while the link's own news comes and goes.
        ASSERT_TRUE(Pump([&] { return transfer->GetDownloadState() == kJobDownloadAborted && !Panel().sentValid; }))
            << status.Text();
        Pump([] { return false; }, 300ms);   // any late notice of the loss
        EXPECT_TRUE(Says(cutOff)) << status.Text();
        EXPECT_EQ(line.job->GetJobInTransit(), nullptr);
        const JobPanel panel = Panel();
        EXPECT_FALSE(panel.sentValid);
        EXPECT_FALSE(panel.transmitting);
        ExpectTheControllerFreeForTheNextJob();
        return;
    }

    // Held whole by the controller: awaited on the new link as if nothing had happened.
    if (cell.loss != Loss::Silence10s) {
        Pump([] { return false; }, 300ms);   // the controller's answer to whether it still runs the job
        EXPECT_TRUE(Says(kBack)) << status.Text();
        EXPECT_EQ(transfer->GetDownloadState(), kJobDownloading);
        const JobPanel panel = Panel();
        EXPECT_TRUE(panel.sentValid);
        EXPECT_FLOAT_EQ(panel.sentPercent, 100.0f);
        EXPECT_FALSE(panel.transmitting);
        Sim().FinishRun();
    }
    const std::string finished = PStatusLine::FinishedText(kTitle);
    ASSERT_TRUE(Pump([&] { return transfer->GetDownloadState() == kJobDownloadDone && status.Text() == finished; }))
        << status.Text();
    EXPECT_EQ(line.job->GetJobInTransit(), nullptr);
    EXPECT_FALSE(Panel().sentValid);
    const auto ran = Sim().WaitFinished(0ms);
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->outcome, sim::SimJobOutcome::Ran);
}

INSTANTIATE_TEST_SUITE_P(
    States, JobLossTable,
    testing::Values(Cell{JobState::InTransfer, Loss::Silence1s}, Cell{JobState::InTransfer, Loss::Silence3s},
                    Cell{JobState::InTransfer, Loss::Silence10s}, Cell{JobState::InTransfer, Loss::HangUp},
                    Cell{JobState::InTransfer, Loss::Restarted}, Cell{JobState::SentAndRunning, Loss::Silence1s},
                    Cell{JobState::SentAndRunning, Loss::Silence3s}, Cell{JobState::SentAndRunning, Loss::Silence10s},
                    Cell{JobState::SentAndRunning, Loss::HangUp}, Cell{JobState::SentAndRunning, Loss::Restarted},
                    Cell{JobState::Preloaded, Loss::Silence1s}, Cell{JobState::Preloaded, Loss::Silence3s},
                    Cell{JobState::Preloaded, Loss::Silence10s}, Cell{JobState::Preloaded, Loss::HangUp},
                    Cell{JobState::Preloaded, Loss::Restarted}, Cell{JobState::Stopped, Loss::Silence1s},
                    Cell{JobState::Stopped, Loss::Silence3s}, Cell{JobState::Stopped, Loss::Silence10s},
                    Cell{JobState::Stopped, Loss::HangUp}, Cell{JobState::Stopped, Loss::Restarted}),
    Name);

}  // namespace
}  // namespace ZEL
