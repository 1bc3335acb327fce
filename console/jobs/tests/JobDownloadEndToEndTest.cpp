// Jobs downloaded and run over the real master station against the simulated controller on a
// pseudo-terminal: what arrives, how the transfer is paced by the controller's pulls, and how it ends.

#include "JobTextFiles.h"
#include "SimulatedJobLine.h"

#include "NTransactionException.h"
#include "PCCPStatistics.h"
#include "PStatusCache.h"

#include "PollUntil.h"
#include "PortMap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <optional>
#include <unistd.h>

namespace ZEL {
namespace {

using namespace std::chrono_literals;
// Generous: a megabyte takes seconds through the pseudo-terminal, longer on a busy machine.
constexpr auto kPatience = 180s;

// Over a megabyte of job text once read, in Windows lines as a CAD program writes them.
std::string MegabyteOfHpgl()
{
    std::string file;
    unsigned seed = 12345;
    for (int line = 0; file.size() < 1100000; ++line) {
        seed = seed * 1103515245u + 12345u;
        file += "PD" + std::to_string(seed % 40000) + "," + std::to_string(line % 30000) + ";\r\n";
    }
    return file;
}

// A G&M program of many short cutting moves: reading its tool path takes the controller a while once the last
// byte is there.
std::string ManyMovesOfGMCode(int moves)
{
    std::string file = "M90\r\nG00 X0 Y0\r\nG01 Z-1 F6000\r\n";
    for (int move = 0; move < moves; ++move)
        file += "X" + std::to_string(move % 500) + "Y" + std::to_string((move / 500) % 300) + "\r\n";
    return file + "M02\r\n";
}

std::string TextOf(const NJobText& job)
{
    return job.GetText().Slice(0, NRollingBuffer::kToEnd);
}

class JobDownloadEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(line.Connect(error)) << error;
    }

    sim::SimJobRunner& Sim() { return line.simulator.Jobs(0); }
    PJobInTransit& Job() { return *line.job; }

    // Pumps notices until the simulated controller has finished a job. A lost link ends the wait at once: the
    // console has then given the job up, and the controller never finishes it.
    std::optional<sim::SimJob> PumpUntilFinished()
    {
        std::optional<sim::SimJob> finished;
        line.Pump([&] { return bool(finished = Sim().WaitFinished(0ms)) || line.ConnectionLostCount() > 0; },
                  kPatience);
        if (!finished)
            ADD_FAILURE() << "no job finished; the link was lost " << line.ConnectionLostCount() << " times ("
                          << line.LinkReport() << ")";
        return finished;
    }

    test::SimulatedJobLine line;
    test::JobTextFiles files;
};

TEST_F(JobDownloadEndToEnd, StoredJobArrivesWithItsLineEndsReadAsText)
{
    const auto document = files.Open(JobKind::Hpgl, "JOB.PLT", "IN;\r\nPU0,0;\r\nLBlone\rCR;\r\n\r\n");
    Job().DownloadJob(*document);
    const auto stored = PumpUntilFinished();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->outcome, sim::SimJobOutcome::Stored);
    EXPECT_FALSE(stored->run);
    EXPECT_EQ(stored->typeCode, 2);
    EXPECT_EQ(stored->name, "JOB.PLT");
    EXPECT_EQ(stored->text, "IN;\nPU0,0;\nLBlone\rCR;\n\n");
    EXPECT_EQ(Sim().StoredJob("JOB.PLT"), stored->text);
    // A stored job is finished once its end is sent; the document itself was never sent, only a copy.
    EXPECT_EQ(Job().GetJobInTransit(), nullptr);
    EXPECT_EQ(document->GetDownloadState(), kJobNeverDownloaded);
}

TEST_F(JobDownloadEndToEnd, ChunksFollowTheControllersRequestsAndEndWithAnEmptyOne)
{
    Sim().SetPullSize(500);
    const auto document = files.Open(JobKind::GMCode, "part.gm", std::string(1200, 'G'));
    Job().DownloadJob(*document);
    const auto stored = PumpUntilFinished();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->replySizes, (std::vector<std::size_t>{500, 500, 200, 0}));
    EXPECT_TRUE(stored->endOfData);
    EXPECT_EQ(stored->typeCode, 5);
}

TEST_F(JobDownloadEndToEnd, MegabyteJobRunsByteIdentical)
{
    const auto document = files.Open(JobKind::Hpgl, "BIG.PLT", MegabyteOfHpgl());
    ASSERT_GT(document->GetTotalLength(), 1000000u);
    Job().StartJob(document, true);
    const auto ran = PumpUntilFinished();
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->outcome, sim::SimJobOutcome::Ran);
    EXPECT_TRUE(ran->run);
    EXPECT_EQ(ran->typeCode, 2);
    EXPECT_EQ(ran->name, "BIG.PLT");
    EXPECT_TRUE(ran->text == TextOf(*document)) << "the job arrived changed";
    ASSERT_FALSE(ran->replySizes.empty());
    EXPECT_EQ(ran->replySizes.back(), 0u);
    EXPECT_EQ(std::accumulate(ran->replySizes.begin(), ran->replySizes.end(), std::size_t{0}),
              document->GetTotalLength());
    // The run ended with the controller's "done".
    EXPECT_TRUE(line.Pump([&] { return Job().GetJobInTransit() == nullptr; }, kPatience));
}

// However long the controller takes over a large job's path, it answers the master's polls meanwhile: with the
// console's own reply time-outs the link stays up, and the end the controller reports ends the run as done.
TEST(JobDownloadEndToEndTiming, LargeRunEndsDoneWithTheLinkKept)
{
    test::SimulatedJobLine line(0, 1);
    std::string error;
    ASSERT_TRUE(line.Connect(error)) << error;
    test::JobTextFiles files;
    line.simulator.Jobs(0).SetPullSize(2000);
    const auto document = files.Open(JobKind::GMCode, "BIG.NGM", ManyMovesOfGMCode(120000));
    line.job->StartJob(document, false);
    ASSERT_TRUE(line.Pump(
        [&] { return document->GetDownloadState() != kJobDownloading || line.ConnectionLostCount() > 0; }, kPatience));
    line.Pump([] { return false; }, std::chrono::milliseconds(200));   // a notice of a lost link behind the job's end
    EXPECT_EQ(line.ConnectionLostCount(), 0) << line.LinkReport() << " at " << document->GetDownloadOffset() << " of "
                                             << document->GetTotalLength();
    EXPECT_EQ(document->GetDownloadState(), kJobDownloadDone);
    const auto ran = line.simulator.Jobs(0).WaitFinished(kPatience);
    ASSERT_TRUE(ran);
    EXPECT_EQ(ran->outcome, sim::SimJobOutcome::Ran);
}

// A controller whose answer now and then leaves late, after the master has given up on it, has the
// master read the answers behind it as the replies to newer frames until the line is quiet again. The
// alternating toggles must keep every byte in its place: the job arrives whole and unchanged.
TEST_F(JobDownloadEndToEnd, LateAnswersNeverChangeTheJob)
{
    constexpr std::size_t kStallEvery = 25000;
    // Well beyond the master's reply wait, however the test stretches it.
    constexpr auto kStall = 1000ms;
    const auto document = files.Open(JobKind::Hpgl, "LATE.PLT", MegabyteOfHpgl().substr(0, 200000));
    Job().StartJob(document, true);
    std::size_t nextStall = kStallEvery;
    int stalls = 0;
    std::optional<sim::SimJob> ran;
    line.Pump(
        [&] {
            const auto current = Sim().Current();
            if (current && current->text.size() >= nextStall) {
                line.simulator.Link().ChangeFaults(0, [&](sim::SimFaultSettings& faults) {
                    faults.DelayNextAnswer(kStall);
                });
                nextStall += kStallEvery;
                ++stalls;
            }
            return bool(ran = Sim().WaitFinished(0ms)) || line.ConnectionLostCount() > 0;
        },
        kPatience);
    ASSERT_TRUE(ran) << "no job finished; the link was lost " << line.ConnectionLostCount() << " times ("
                     << line.LinkReport() << ")";
    EXPECT_GE(stalls, 5);
    EXPECT_GE(line.link.GetLinkStatistic(line.controller, PCCPStatistics::PollTimeouts), 5u)
        << "the late answers were not late for the master";
    EXPECT_EQ(ran->outcome, sim::SimJobOutcome::Ran);
    EXPECT_TRUE(ran->text == TextOf(*document)) << "the job arrived changed";
}

TEST_F(JobDownloadEndToEnd, RunIsDoneOnlyWhenTheControllerSaysSoAndAbortStopsIt)
{
    Sim().SetHoldRuns(true);
    const auto document = files.Open(JobKind::Essi, "cut.ess", std::string(5000, 'E'));
    Job().StartJob(document, false);
    ASSERT_TRUE(line.Pump([&] { auto current = Sim().Current(); return current && current->endOfData; }, kPatience));
    EXPECT_EQ(document->GetDownloadState(), kJobDownloading);
    EXPECT_FALSE(Job().GetProgress().transmitting);

    Sim().FinishRun();
    ASSERT_TRUE(line.Pump([&] { return document->GetDownloadState() == kJobDownloadDone; }, kPatience));
    EXPECT_EQ(Sim().WaitFinished(0ms)->outcome, sim::SimJobOutcome::Ran);

    Job().StartJob(nullptr, true);   // the job in transit is gone: nothing happens
    Job().StartJob(document, false);
    ASSERT_TRUE(line.Pump([&] { auto current = Sim().Current(); return current && current->endOfData; }, kPatience));
    Job().AbortJob();
    const auto aborted = Sim().WaitFinished(kPatience);
    ASSERT_TRUE(aborted);
    EXPECT_EQ(aborted->outcome, sim::SimJobOutcome::Aborted);
    EXPECT_FALSE(Sim().Current());
    Job().DetachJob();
    EXPECT_EQ(document->GetDownloadState(), kJobDownloadAborted);
}

// Numbered lines: a piece missing or out of place anywhere shows as a difference.
std::string NumberedEssiLines(int lines)
{
    std::string file;
    for (int line = 0; line < lines; ++line)
        file += "B" + std::to_string(100000 + line) + "\r\n";
    return file;
}

// The operator runs another job, or the same one again, while a job is being sent: the console aborts the
// transfer and announces the next job in one go, handing on no notice meanwhile. The controller's request for
// more of the aborted job, sent before it took the abort, is still waiting to be handled when the next job has
// begun. Its answer must not come from the next job's text: the controller drops it, and that job would reach the
// machine without its first bytes.
TEST_F(JobDownloadEndToEnd, ARequestOfAnAbortedTransferTakesNothingOfTheNextJob)
{
    struct NextJob {
        const char* name;
        bool sameJobAgain;   // the job in transit starts again from its beginning; else a new job replaces it
    };
    const NextJob cases[] = {{"another job", false}, {"the same job again", true}};
    Sim().SetHoldRuns(true);
    Sim().SetPullSize(700);
    for (const NextJob& next : cases) {
        SCOPED_TRACE(next.name);
        const auto aborted = files.Open(JobKind::Essi, "A.ESS", NumberedEssiLines(30000));
        Job().StartJob(aborted, false);
        ASSERT_TRUE(line.Pump([&] { return aborted->GetDownloadOffset() > 10000; }, kPatience));
        // The controller's next request is in, not yet handled: the operator's action runs now.
        ASSERT_TRUE(platform::PollUntil(
            [&] { return line.controller.FindByType(kMessageJobTransfer, 0) != 0; }, kPatience));

        const auto replacing = files.Open(JobKind::Essi, "B.ESS", NumberedEssiLines(3000));
        Job().AbortJob();
        if (next.sameJobAgain) {
            Job().StartJob(nullptr, true);
        } else {
            Job().DetachJob();
            Job().StartJob(replacing, false);
        }
        const std::string expected = TextOf(next.sameJobAgain ? *aborted : *replacing);

        std::optional<sim::SimJob> current;
        ASSERT_TRUE(line.Pump([&] { return (current = Sim().Current()) && current->endOfData; }, kPatience))
            << "the next job never came whole";
        EXPECT_EQ(current->name, next.sameJobAgain ? "A.ESS" : "B.ESS");
        EXPECT_EQ(current->text.size(), expected.size());
        EXPECT_TRUE(current->text == expected) << "the next job arrived changed; it begins \""
                                               << current->text.substr(0, 16) << "\"";

        Job().AbortJob();
        Job().DetachJob();
    }
}

// A console started while the controller runs a job it was sent before (the console was restarted) learns of the
// run at the first connection and tells its end under the name the controller gives it.
TEST_F(JobDownloadEndToEnd, ARunGoingOnWhenTheConsoleStartsIsToldWhenItEnds)
{
    Sim().SetHoldRuns(true);
    const auto document = files.Open(JobKind::GMCode, "PART.NGM", "M90\r\nG00 X0 Y0\r\nM02\r\n");
    Job().StartJob(document, true);
    ASSERT_TRUE(line.Pump([&] { auto current = Sim().Current(); return current && current->endOfData; }, kPatience));

    // The console restarts: a job side that knows of no job meets the controller at its first connection.
    auto restarted = std::make_shared<PJobInTransit>(line.controller, line.poster, platform::SteadyClock::Instance(),
                                                     &line.prompt);
    line.controller.SetJob(restarted);
    line.controller.OnLinkBack();   // as the controller directory does when the controller answers
    ASSERT_TRUE(line.Pump([&] { return restarted->LiveRunTitle() == "PART.NGM"; }, kPatience));

    Sim().FinishRun();
    std::optional<std::string> told;
    const auto noteFinished = [&](const platform::PostedMessage& posted) {
        if (posted.message == WM_JOB_FINISHED)
            told = restarted->FinishedTitle(posted.wParam);
    };
    ASSERT_TRUE(line.Pump([&] { return told.has_value(); }, kPatience, noteFinished));
    EXPECT_EQ(*told, "PART.NGM");
    EXPECT_EQ(restarted->LiveRunTitle(), "");
}

// Two names whose Windows-1252 forms are equal are one name on the controller: a pre-load never replaces a job stored
// from another name unasked. The question names every letter the code page lacks; No leaves the stored job as it
// was, Yes replaces it; the same document stored again, and a name that is its own form, replace without a word.
TEST_F(JobDownloadEndToEnd, ANameOfTheSameWindows1252FormReplacesAStoredJobOnlyWhenTheUserSaysSo)
{
    struct Case {
        const char* first;    // stored first
        const char* second;   // then pre-loaded: the same form on the controller
        const char* form;     // as the controller names both
        std::vector<std::string> letters;   // every letter of the second that Windows-1252 lacks, as named
    };
    const Case cases[] = {
        {"\xD0\x94\xD0\xB5\xD1\x82\xD0\xB0\xD0\xBB\xD1\x8C" "1.ngm",   // Деталь1.ngm
         "\xD0\x9A\xD0\xBE\xD1\x80\xD0\xBF\xD1\x83\xD1\x81" "1.ngm",   // Корпус1.ngm
         "??????1.ngm",
         {"\"\xD0\x9A\" (U+041A)", "\"\xD0\xBE\" (U+043E)", "\"\xD1\x80\" (U+0440)", "\"\xD0\xBF\" (U+043F)",
          "\"\xD1\x83\" (U+0443)", "\"\xD1\x81\" (U+0441)"}},
        {"\xCE\x92\xCE\xAF\xCE\xB4\xCE\xB1.gm",    // Βίδα.gm
         "\xCE\xA0\xCE\xBB\xCE\xAC\xCE\xBA.gm",    // Πλάκ.gm
         "????.gm",
         {"\"\xCE\xA0\" (U+03A0)", "\"\xCE\xBB\" (U+03BB)", "\"\xCE\xAC\" (U+03AC)", "\"\xCE\xBA\" (U+03BA)"}},
        {"P\xC5\x82yta \xC5\x82uk.gm",   // Płyta łuk.gm
         "P\xC5\xBAyta \xC5\x84uk.gm",   // Pźyta ńuk.gm
         "P?yta ?uk.gm",
         {"\"\xC5\xBA\" (U+017A)", "\"\xC5\x84\" (U+0144)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // What the controller holds under the form once the pre-load has ended; a pre-load that was not sent changes
        // nothing there.
        const auto store = [&](const std::shared_ptr<NJobText>& document) {
            Job().DownloadJob(*document);
            if (Job().GetJobInTransit()) {
                EXPECT_TRUE(line.Pump([&] { return !Job().GetJobInTransit() && !Sim().Current(); }, kPatience));
            }
            return Sim().StoredJob(c.form).value_or("");
        };
        const auto first = files.Open(JobKind::GMCode, "first.gm", std::string("G00 X1\n"));
        first->SetShownTitle(c.first);
        const auto second = files.Open(JobKind::GMCode, "second.gm", std::string("G00 X2\n"));
        second->SetShownTitle(c.second);
        ASSERT_EQ(store(first), TextOf(*first));
        const std::size_t shownBefore = line.prompt.Shown().size();

        line.prompt.Script(platform::IDNO);
        EXPECT_EQ(store(second), TextOf(*first)) << "replaced unasked";
        const auto shown = line.prompt.Shown();
        ASSERT_EQ(shown.size(), shownBefore + 1) << "one question";
        EXPECT_EQ(shown.back().style & platform::MB_YESNO, platform::MB_YESNO);
        for (const std::string& letter : c.letters)
            EXPECT_NE(shown.back().text.find(letter), std::string::npos) << shown.back().text << " lacks " << letter;

        line.prompt.Script(platform::IDYES);
        EXPECT_EQ(store(second), TextOf(*second));
        const std::size_t shownAfter = line.prompt.Shown().size();
        EXPECT_EQ(store(second), TextOf(*second));
        EXPECT_EQ(line.prompt.Shown().size(), shownAfter) << "the same document stored again asks nothing";
    }

    // A name that is its own form is one job on the controller: stored again, it replaces the earlier text.
    const auto plate = files.Open(JobKind::GMCode, "PLATE.NGM", "G00 X1\n");
    const auto plateAgain = files.Open(JobKind::GMCode, "PLATE.NGM", "G00 X9\n");
    const std::size_t shownBefore = line.prompt.Shown().size();
    for (const auto& document : {plate, plateAgain}) {
        Job().DownloadJob(*document);
        ASSERT_TRUE(line.Pump([&] { return !Job().GetJobInTransit() && !Sim().Current(); }, kPatience));
        EXPECT_EQ(Sim().StoredJob("PLATE.NGM"), TextOf(*document));
    }
    EXPECT_EQ(line.prompt.Shown().size(), shownBefore);
}

TEST_F(JobDownloadEndToEnd, RefusedStoreSendsNothing)
{
    Sim().SetRefuseStore(true);
    const auto document = files.Open(JobKind::Hpgl, "JOB.PLT", "PU;");
    Job().DownloadJob(*document);
    EXPECT_EQ(Job().GetJobInTransit(), nullptr);
    EXPECT_FALSE(line.Pump([&] { return Sim().Current().has_value(); }, 500ms));
    EXPECT_EQ(document->GetDownloadState(), kJobNeverDownloaded);
}

TEST_F(JobDownloadEndToEnd, FullMemoryEndsTheDownloadWithTheMessage)
{
    Sim().SetPullSize(1000);
    Sim().SetMemorySize(2500);
    const auto document = files.Open(JobKind::Hpgl, "JOB.PLT", std::string(10000, 'x'));
    Job().StartJob(document, false);
    const auto full = PumpUntilFinished();
    ASSERT_TRUE(full);
    EXPECT_EQ(full->outcome, sim::SimJobOutcome::MemoryFull);
    ASSERT_TRUE(line.Pump([&] { return document->GetDownloadState() == kJobDownloadAborted; }, kPatience));
    EXPECT_EQ(Job().GetJobInTransit(), nullptr);
    const auto shown = line.prompt.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "The Kelvane's memory is full.  This job did not download successfully");
}

TEST_F(JobDownloadEndToEnd, LostLinkAbortsTheDownloadCleanly)
{
    Sim().SetPullSize(256);
    const auto document = files.Open(JobKind::Hpgl, "BIG.PLT", MegabyteOfHpgl());
    Job().StartJob(document, false);
    ASSERT_TRUE(line.Pump([&] { return document->GetDownloadOffset() > 10000; }, kPatience));

    line.simulator.Link().ChangeFaults(0, [](sim::SimFaultSettings& faults) { faults.SetSilent(true); });
    ASSERT_TRUE(line.Pump([&] { return document->GetDownloadState() == kJobDownloadAborted; }, kPatience));
    EXPECT_EQ(Job().GetJobInTransit(), nullptr);
    EXPECT_FALSE(Job().GetProgress().inTransit);
    EXPECT_LT(document->GetDownloadOffset(), document->GetTotalLength());
    EXPECT_TRUE(line.Pump([&] { return line.ConnectionLostCount() == 1; }, kPatience));
    EXPECT_TRUE(line.Pump([&] { return line.controller.GetTransactionCount() == 0; }, kPatience));
}

// The controller's line hangs up in the middle of a download (the controller was power-cycled, its adapter
// plugged in again) and the controller answers again, on the same device path or on the one the port map names
// by now. Nothing connects it again by hand: the station opens its port again by itself, the controller's status
// comes back, and the job the loss cut off ends as aborted instead of staying in transit.
struct Comeback {
    const char* name;
    bool samePath;   // COM1 maps to a link that is pointed at the new device; else the map is changed
};

class ControllerComesBack : public ::testing::TestWithParam<Comeback> {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/comeback-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string LinkPath() const { return m_folder + "/kelvane"; }
    // Where the controller answers now, as the user or the device's driver would make it known.
    void Announce(const std::string& device)
    {
        if (GetParam().samePath) {
            std::filesystem::remove(LinkPath());
            ASSERT_EQ(::symlink(device.c_str(), LinkPath().c_str()), 0);
        } else {
            ASSERT_TRUE(platform::PortMap().SetDevicePath(1, device));
        }
    }

    test::SimulatedJobLine line;
    test::JobTextFiles files;

private:
    std::string m_folder;
};

TEST_P(ControllerComesBack, AfterTheLineHungUpMidDownload)
{
    std::string error;
    ASSERT_TRUE(line.ConnectThroughPortMap(error, GetParam().samePath ? LinkPath() : std::string())) << error;
    const int connections = line.ConnectedCount();
    line.simulator.Jobs(0).SetPullSize(256);
    const auto document = files.Open(JobKind::Hpgl, "BIG.PLT", MegabyteOfHpgl());
    line.job->StartJob(document, false);
    ASSERT_TRUE(line.Pump([&] { return document->GetDownloadOffset() > 10000; }, kPatience));

    line.simulator.Stop();   // the controller's end of the line is gone
    ASSERT_TRUE(line.Pump([&] { return document->GetDownloadState() == kJobDownloadAborted; }, kPatience));
    EXPECT_FALSE(line.job->GetProgress().inTransit);
    EXPECT_EQ(line.job->GetJobInTransit(), nullptr);
    EXPECT_TRUE(line.controller.CanClose());   // nothing is being sent any more: no question at closing
    EXPECT_TRUE(line.prompt.Shown().empty());
    ASSERT_TRUE(line.Pump([&] { return line.ConnectionLostCount() == 1; }, kPatience));

    sim::KelvaneMessageSimulator again({0});
    ASSERT_TRUE(again.Start());
    again.Messages(0).SetItem(33, 0, 1234);   // the next tool: what the panels show comes from this one now
    Announce(again.DevicePath());
    ASSERT_TRUE(line.Pump([&] { return line.ConnectedCount() > connections; }, kPatience)) << line.LinkReport();

    PStatusCache& cache = line.controller.GetStatusCache();
    cache.Subscribe(33, 0, cache.NewSubscriberId(), 20, true, line.targets.Register(), 0);
    EXPECT_TRUE(platform::PollUntil(
        [&] {
            line.Pump([] { return false; }, std::chrono::milliseconds(5));
            cache.Poll();
            return cache.IsValid(33, 0) && cache.GetLong(33, 0) == 1234;
        },
        kPatience, std::chrono::milliseconds(10)));
    EXPECT_EQ(line.ConnectionLostCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Paths, ControllerComesBack,
                         ::testing::Values(Comeback{"SamePath", true}, Comeback{"NewMappedPath", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ZEL
