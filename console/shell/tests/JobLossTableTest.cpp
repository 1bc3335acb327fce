// A lost link against every state a job can be in, end to end: the controller object with its job side on the
// real master station, the simulated controller on a pseudo-terminal, and the status line the main window
// shows, fed the notices as the main window feeds it. A loss ends only what it cuts off: a job still being sent
// is named as cut off, and that line outlasts the link's own news; a run the controller already holds whole is
// awaited on the link that comes back and named finished when the controller says so, unless the controller was
// restarted meanwhile and runs nothing any more. The console itself may end in the middle of a transfer too
// (closed, killed, the PC restarted), on a line that is up or silent: a console started after it finds the
// transfer noted, has the controller abort it and says so. Each cell checks the status line and what a job
// panel shows (the job's Sent % and whether it is being sent); where the job was cut off, also that the
// controller holds none of it once the link is back (nothing of it ran or was stored) and that the next job
// runs.

#include "PStatusLine.h"
#include "JobTextFiles.h"
#include "SimulatedJobLine.h"

#include "NCCPMessage.h"
#include "NJobText.h"
#include "NTransactionException.h"
#include "PRegistryTransferNotes.h"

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
enum class Loss {
    Silence1s,
    Silence3s,
    Silence10s,
    HangUp,
    Restarted,
    // The console ends in the middle of the transfer and another one is started: closed as its Exit closes it
    // (a plain kill), killed, or with the PC restarted (the line hangs up meanwhile), on a line up or silent.
    ConsoleClosed,
    ConsoleKilled,
    PcRestarted,
    ConsoleClosedOnSilence,
    ConsoleKilledOnSilence,
    PcRestartedOnSilence,
};

struct Cell {
    JobState state;
    Loss loss;
};

std::string Name(const testing::TestParamInfo<Cell>& info)
{
    static const char* const states[] = {"InTransfer", "SentAndRunning", "Preloaded", "Stopped"};
    static const char* const losses[] = {"Silence1s",     "Silence3s",     "Silence10s",
                                         "HangUp",        "Restarted",     "ConsoleClosed",
                                         "ConsoleKilled", "PcRestarted",   "ConsoleClosedOnSilence",
                                         "ConsoleKilledOnSilence", "PcRestartedOnSilence"};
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
        ASSERT_TRUE(Line().ConnectThroughPortMap(error)) << error;
    }

    // The console the test works with: the one started again after the first ended, else the first.
    test::SimulatedJobLine& Line() { return m_again ? *m_again : *m_first; }
    const test::SimulatedJobLine& Line() const { return m_again ? *m_again : *m_first; }

    bool Pump(const std::function<bool()>& done, std::chrono::milliseconds limit = kPatience)
    {
        return Line().Pump(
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
            status.OnLinkNews(Line().controller, kWaiting, true);
        else if (posted.message == WM_CCP_CONNECTION && posted.wParam == 0)
            status.OnLinkNews(Line().controller, kBack, false);
    }

    JobPanel Panel()
    {
        JobPanel panel;
        Line().controller.RequestItem(40, 8, false);
        Line().controller.RequestItem(28, 25, false);
        bool valid = false;
        if (Line().controller.ReadItem(40, 8, valid, &m_sent, sizeof m_sent))
            m_sentValid = valid;
        bool transmitting = false;
        if (Line().controller.ReadItem(28, 25, valid, &transmitting, sizeof transmitting))
            m_transmitting = valid && transmitting;
        panel.sentValid = m_sentValid;
        panel.sentPercent = m_sent;
        panel.transmitting = m_transmitting;
        return panel;
    }

    sim::SimJobRunner& Sim() { return simulator().Jobs(0); }
    sim::KelvaneMessageSimulator& simulator() { return m_restarted ? *m_restarted : Line().simulator; }

    void PutInState(JobState state)
    {
        if (state == JobState::InTransfer || state == JobState::Preloaded) {
            Sim().SetPullSize(256);
            document = files.Open(JobKind::Hpgl, kTitle, LargeHpgl());
            if (state == JobState::Preloaded)
                Line().job->DownloadJob(*document);
            else
                Line().job->StartJob(document, false);
            const auto sending = [&] {
                const std::shared_ptr<NJobText> job = Line().job->GetJobInTransit();
                return job && job->GetDownloadOffset() > 10000;
            };
            ASSERT_TRUE(Pump(sending));
            transfer = Line().job->GetJobInTransit();
            ASSERT_TRUE(Panel().transmitting);
            return;
        }
        Sim().SetHoldRuns(true);
        document = files.Open(JobKind::Hpgl, kTitle, "IN;PU0,0;PD100,0;PU;\r\n");
        Line().job->StartJob(document, false);
        transfer = document;
        ASSERT_TRUE(Pump([&] {
            const auto current = Sim().Current();
            return current && current->endOfData && !Line().job->GetProgress().transmitting;
        }));
        if (state == JobState::Stopped) {
            NCCPMessage stop(kMessageExecution);
            stop.PutInt(1);
            Line().controller.Post(stop, 0);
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
        if (ConsoleEnds(loss)) {
            ASSERT_NO_FATAL_FAILURE(EndTheConsoleAndStartAnother(loss));
            return;
        }
        const int connected = Line().ConnectedCount();
        switch (loss) {
        case Loss::Silence1s:
        case Loss::Silence3s:
        case Loss::Silence10s: {
            const auto silence = loss == Loss::Silence1s ? 1s : loss == Loss::Silence3s ? 3s : 10s;
            const auto end = std::chrono::steady_clock::now() + silence;
            simulator().Link().ChangeFaults(0, [](sim::SimFaultSettings& faults) { faults.SetSilent(true); });
            ASSERT_TRUE(Pump([&] { return Line().ConnectionLostCount() > 0; }, silence + 5s)) << Line().LinkReport();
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
            Line().simulator.Stop();
            ASSERT_TRUE(Pump([&] { return Line().ConnectionLostCount() > 0; })) << Line().LinkReport();
            CheckWhileLost();
            ASSERT_TRUE(Line().simulator.Start());
            ASSERT_TRUE(platform::PortMap().SetDevicePath(1, Line().simulator.DevicePath()));
            break;
        default:
            break;
        case Loss::Restarted:
            // The controller is switched off and on: it comes back knowing of no job.
            Line().simulator.Stop();
            ASSERT_TRUE(Pump([&] { return Line().ConnectionLostCount() > 0; })) << Line().LinkReport();
            CheckWhileLost();
            m_restarted = std::make_unique<sim::KelvaneMessageSimulator>(std::vector<int>{0});
            ASSERT_TRUE(m_restarted->Start());
            ASSERT_TRUE(platform::PortMap().SetDevicePath(1, m_restarted->DevicePath()));
            break;
        }
        ASSERT_TRUE(Pump([&] { return Line().ConnectedCount() > connected; })) << Line().LinkReport();
    }

    static bool ConsoleEnds(Loss loss) { return loss >= Loss::ConsoleClosed; }

    // The console ends in the middle of the transfer, the controller keeps what it holds, and a console started
    // afterwards on the same PC (the same store) meets it at its first connection.
    void EndTheConsoleAndStartAnother(Loss loss)
    {
        const bool silent =
            loss == Loss::ConsoleClosedOnSilence || loss == Loss::ConsoleKilledOnSilence || loss == Loss::PcRestartedOnSilence;
        if (silent) {
            // The controller stops answering first: this console cuts the job off and waits for it.
            const int losses = Line().ConnectionLostCount();   // a busy machine may have lost the link before
            simulator().Link().ChangeFaults(0, [](sim::SimFaultSettings& faults) { faults.SetSilent(true); });
            ASSERT_TRUE(Pump([&] { return Line().ConnectionLostCount() > losses; })) << Line().LinkReport();
            CheckWhileLost();
        }
        if (loss == Loss::ConsoleClosed || loss == Loss::ConsoleClosedOnSilence) {
            // A plain kill closes the console as its Exit does: asked whether to finish the transmission, the
            // operator says no; the controllers are closed, then the link stops.
            Line().prompt.Script(platform::IDNO);
            ASSERT_TRUE(Line().controller.CanClose());
            Line().controller.OnClose();
            Line().station.reset();
        } else {
            Line().Kill();
        }
        if (loss == Loss::PcRestarted || loss == Loss::PcRestartedOnSilence) {
            // The USB adapter goes with the PC and comes back once it has started again.
            simulator().Stop();
            ASSERT_TRUE(simulator().Start());
        }
        if (silent)
            simulator().Link().ChangeFaults(0, [](sim::SimFaultSettings& faults) { faults.SetSilent(false); });
        m_sent = 0;   // the new console's panels know nothing yet
        m_sentValid = false;
        m_transmitting = false;
        status = PStatusLine{[this](std::intptr_t id) {
            return id == Line().controller.GetId() ? &Line().controller : nullptr;
        }};
        m_again = std::make_unique<test::SimulatedJobLine>(simulator(), ReplyPatience(), &notes);
        std::string error;
        ASSERT_TRUE(Line().ConnectThroughPortMap(error)) << error;
    }

    // While the controller is waited for, the line says so, and a job already cut off is still named beside it.
    void CheckWhileLost()
    {
        const std::string text = status.Text();
        EXPECT_NE(text.find(kWaiting), std::string::npos) << text;
        if (CutOffAtTheLoss()) {
            EXPECT_NE(text.find(PStatusLine::CutOffText(kTitle, "Kelvane00")), std::string::npos) << text;
        }
    }

    // Whether the line says this as the news of the job or the link: a busy machine may have had the link lost
    // once more meanwhile, and the line then says that as well.
    bool Says(const std::string& news) const
    {
        const std::string text = status.Text();
        const std::string lostAgain = news == kBack ? std::string(kWaiting) : news + PStatusLine::kSeparator + kWaiting;
        return text == news || (Line().ConnectionLostCount() > 1 && text == lostAgain);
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
            const int losses = Line().ConnectionLostCount();
            Line().job->StartJob(next, false);
            Pump([&] { return status.Text() == finished || Line().ConnectionLostCount() > losses; });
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
               Line().link.IsConnected(Line().controller);
    }

    static constexpr const char* kNextTitle = "NEXT.PLT";
    static constexpr const char* kWaiting = "Kelvane00 disconnected: waiting for it to answer again on Com 1";
    static constexpr const char* kBack = "Kelvane00 connected again on Com 1";

    TempRegistryHome home;
    PRegistryTransferNotes notes;
    test::JobTextFiles files;
    PStatusLine status{[this](std::intptr_t id) { return id == Line().controller.GetId() ? &Line().controller : nullptr; }};
    std::shared_ptr<NJobText> document;
    std::shared_ptr<NJobText> transfer;   // the job in transit: the document itself or the copy sent

private:
    // The console's own reply time-outs where the link's loss is the cell: a silence of a second is a lost link,
    // as on a real line. A console that ends instead keeps the test lines' patience: the link is not to be lost
    // on its own on a busy machine while the job is being sent.
    static int ReplyPatience() { return ConsoleEnds(GetParam().loss) ? test::SimulatedJobLine::kReplyPatience : 1; }
    std::unique_ptr<test::SimulatedJobLine> m_first = std::make_unique<test::SimulatedJobLine>(0, ReplyPatience(), &notes);
    std::unique_ptr<test::SimulatedJobLine> m_again;   // started after the first ended; goes first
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

    if (ConsoleEnds(cell.loss)) {
        // The console started afterwards has the controller abort what the ended one cut off, and says so.
        const std::string cleared = PStatusLine::ClearedBeforeStartText(kTitle, "Kelvane00");
        ASSERT_TRUE(Pump([&] { return status.Text() == cleared; })) << status.Text();
        EXPECT_EQ(Line().job->GetJobInTransit(), nullptr);
        const JobPanel panel = Panel();
        EXPECT_FALSE(panel.sentValid);
        EXPECT_FALSE(panel.transmitting);
        EXPECT_EQ(notes.Find("Kelvane00"), std::nullopt) << "the note of the cleared transfer stayed";
        ExpectTheControllerFreeForTheNextJob();
        EXPECT_EQ(notes.Find("Kelvane00"), std::nullopt) << "the note of a job sent whole stayed";
        return;
    }

    const std::string cutOff = PStatusLine::CutOffText(kTitle, "Kelvane00");
    if (!held || restarted) {
        // Cut off: named so, and the line stays while the link's own news comes and goes.
        ASSERT_TRUE(Pump([&] { return transfer->GetDownloadState() == kJobDownloadAborted && !Panel().sentValid; }))
            << status.Text();
        Pump([] { return false; }, 300ms);   // any late notice of the loss
        EXPECT_TRUE(Says(cutOff)) << status.Text();
        EXPECT_EQ(Line().job->GetJobInTransit(), nullptr);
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
    EXPECT_EQ(Line().job->GetJobInTransit(), nullptr);
    EXPECT_FALSE(Panel().sentValid);
    const auto ran = Sim().WaitFinished(0ms);
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->outcome, sim::SimJobOutcome::Ran);
}

// A run's end names its controller where the console has more than one: "Job flansch.ngm finished" twice would not
// say which machine is free. With one controller the news stays short.
TEST(JobNews, ARunsEndNamesItsControllerWhereThereAreSeveral)
{
    for (const std::size_t configured : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
        SCOPED_TRACE(configured);
        TempRegistryHome home;
        test::JobTextFiles files;
        test::SimulatedJobLine line;
        std::string error;
        ASSERT_TRUE(line.Connect(error)) << error;
        PStatusLine status{[&](std::intptr_t id) { return id == line.controller.GetId() ? &line.controller : nullptr; },
                           [&] { return configured; }};
        line.job->StartJob(files.Open(JobKind::GMCode, "flansch.ngm", "G00 X1\r\n"), false);
        const std::string expected = configured > 1 ? "Job flansch.ngm finished on Kelvane00" : "Job flansch.ngm finished";
        ASSERT_TRUE(line.Pump([&] { return status.Text() == expected; }, kPatience,
                              [&](const platform::PostedMessage& posted) {
                                  if (posted.message == WM_JOB_FINISHED)
                                      status.OnJobFinished(posted.wParam, posted.lParam);
                              }))
            << status.Text();
    }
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
                    Cell{JobState::Stopped, Loss::HangUp}, Cell{JobState::Stopped, Loss::Restarted},
                    Cell{JobState::InTransfer, Loss::ConsoleClosed}, Cell{JobState::InTransfer, Loss::ConsoleKilled},
                    Cell{JobState::InTransfer, Loss::PcRestarted}, Cell{JobState::InTransfer, Loss::ConsoleClosedOnSilence},
                    Cell{JobState::InTransfer, Loss::ConsoleKilledOnSilence},
                    Cell{JobState::InTransfer, Loss::PcRestartedOnSilence}, Cell{JobState::Preloaded, Loss::ConsoleClosed},
                    Cell{JobState::Preloaded, Loss::ConsoleKilled}, Cell{JobState::Preloaded, Loss::PcRestarted},
                    Cell{JobState::Preloaded, Loss::ConsoleClosedOnSilence},
                    Cell{JobState::Preloaded, Loss::ConsoleKilledOnSilence},
                    Cell{JobState::Preloaded, Loss::PcRestartedOnSilence}),
    Name);

}  // namespace
}  // namespace ZEL
