// The JobQueue service over a recording control, temporary job files and a real JobQueue database: the
// editing operations, the entry-by-entry run with its exact bytes, repetitions and "Sent" counts, skipped
// rows, the end codes that stop a run, the pendant's queue request and the combined file handed to DNC.

#include "CJobQueueService.h"

#include "CHostStreamParser.h"

#include "CJobFileTypes.h"
#include "ComtrellError.h"
#include "FakeComtrell.h"
#include "FileBytes.h"
#include "HostDataAck.h"
#include "LinkBackQuestion.h"
#include "RecordingComtrell.h"
#include "ScriptedPrompt.h"
#include "TempFolder.h"
#include "TwoStoreOrders.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

namespace fs = std::filesystem;
using platform::IDNO;
using platform::IDYES;
using Job = CJobQueueDb::Job;

const std::vector<std::string> kEndOfQueue = {"D:\nifexists host_terminate host_terminate\n", "D:kon\n",
                                              "D:-1 kdm_stroke\n"};

class QueueControl : public FakeComtrell {
public:
    std::vector<std::string> events;
    bool sendAnswer = true;
    bool throwOnFile = false;
    short throwCode = comtrell::kErrNotConnected;

    bool SendData(const std::uint8_t* bytes, long length) override
    {
        events.push_back("D:" + std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)));
        return true;
    }
    long SendString(const std::string& text, long length) override
    {
        events.push_back("S:" + text.substr(0, static_cast<std::size_t>(length)));
        return length;
    }
    bool SendFile(const std::string& path, bool binary) override
    {
        events.push_back(std::string(binary ? "F:" : "f:") + SentCopyName(path));
        return sendAnswer;
    }
    bool SendTranslatedFile(const std::string& path) override
    {
        if (throwOnFile)
            throw ComtrellError(throwCode, "Not sent");
        events.push_back("T:" + SentCopyName(path));
        return sendAnswer;
    }
    void AbortTransfer() override { events.push_back("AbortTransfer"); }
    bool StartHostSession() override
    {
        events.push_back("StartHostSession");
        return true;
    }
};

class JobQueueServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CJobQueueDb::Create(dbPath);
        profile.WriteProfileString("JobQ", "Database", dbPath);
        profile.WriteProfileString("DNC", "Path", dnc.Path());
        service.Initialise();
    }

    std::string JobFile(const std::string& name, const std::string& bytes = "G0 X1\n")
    {
        const std::string path = jobs / name;
        WriteBytes(path, bytes);
        return path;
    }
    // Makes queue `name` with `entries` through another connection, then shows it.
    void MakeQueue(const std::string& name, const std::vector<Job>& entries)
    {
        CJobQueueDb db;
        ASSERT_EQ(db.Open(dbPath), CJobQueueDb::OpenStatus::Valid);
        db.CreateQueue(name);
        for (const Job& job : entries)
            db.AddJob(name, job);
        db.Close();
        ASSERT_TRUE(service.OpenDatabase());
        const auto& names = service.QueueNames();
        const auto found = std::find(names.begin(), names.end(), name);
        ASSERT_NE(found, names.end());
        service.SelectQueue(static_cast<int>(found - names.begin()));
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(control.events);
        return taken;
    }
    static std::vector<std::string> JobStart(const std::string& path, int fixture, const std::string& x,
                                             const std::string& y, const std::string& z, const std::string& send)
    {
        return {"D:\ncls\n",
                "D:msg Please Stand By...\n",
                "D:ifexists RW_PATH RW_PATH " + path + "\n\r",
                "D:ifexists set_fixture " + std::to_string(fixture) + " set_fixture\n",
                "D:ifexists Q_CYCLE_START Q_CYCLE_START " + fs::path(path).filename().string() + "\n",
                "S:\r",
                "S:" + x + " 1000 set_port\r",
                "S:" + y + " 1001 set_port\r",
                "S:" + z + " 1002 set_port\r",
                send};
    }
    // What the pendant shows when a resumed run asks about the job given up.
    static std::vector<std::string> GivenUpQuestion(const std::string& file)
    {
        return {"D:\ncls\n", "D:msg " + file + ": end not reported\n", "D:msg RUN: run it again\n",
                "D:msg RIGHT: it finished, go on\n", "D:99 99 getkey\n"};
    }
    // The services of another WorkHost on these settings, for `connection`, with its own state.
    CJobQueueService::Services HostOn(WorkHostState& hostState, const std::string& connection)
    {
        hostState.connectionName = connection;
        return CJobQueueService::Services{
            comtrell, profile, hostState, prompt, [](const std::string&) { return false; },
            [](char, const std::string&) {}, [](const std::string&) {},
            [this](const std::string& text, bool error) { logs.push_back((error ? "E:" : "L:") + text); },
            [](const ComtrellError&) {}, [](std::chrono::milliseconds) {}, [] { return std::time_t{5000}; }, {}, {},
            {}, {}};
    }
    static std::vector<std::string> JobEnd()
    {
        return {"AbortTransfer", "D:ifexists host_terminate host_terminate\n"};
    }
    static std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
    {
        std::vector<std::string> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }

    TempFolder home{true};
    TempFolder jobs;
    TempFolder dnc;
    std::string dbPath = jobs / "queues.db";
    QueueControl control;
    CComtrell comtrell{&control};
    CAppProfile profile{"Quorvanta", "WorkHost"};
    WorkHostState state;
    platform::ScriptedPrompt prompt;
    std::vector<std::string> history;   // code and the job the host records it under
    std::vector<std::string> startRequests;
    std::vector<std::string> logs;
    std::vector<int> pauses;
    std::optional<std::string> nextQueueName;
    std::optional<Job> nextJob;
    CJobQueueService service{CJobQueueService::Services{
        comtrell, profile, state, prompt, [](const std::string& path) { return CJobFileTypes::ExtensionOf(path) == "bin"; },
        [this](char code, const std::string& jobName) { history.push_back(std::string(1, code) + " " + jobName); },
        [this](const std::string& file) { startRequests.push_back(file); },
        [this](const std::string& text, bool error) { logs.push_back((error ? "E:" : "L:") + text); },
        [this](const ComtrellError& failure) { logs.push_back(std::string("X:") + failure.what()); },
        [this](std::chrono::milliseconds ms) { pauses.push_back(static_cast<int>(ms.count())); },
        [] { return std::time_t{5000}; },
        [this] { return nextQueueName; },
        [this](Job& job) {
            if (!nextJob)
                return false;
            job = *nextJob;
            return true;
        },
        {}, {}}};
};

// ---- Editing ----

TEST_F(JobQueueServiceTest, EditingButtonsNeedADatabaseAndAQueue)
{
    CJobQueueService::Services none{comtrell, profile, state, prompt, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    CJobQueueService empty(none);
    empty.OnAddJob();
    empty.OnMoveUp();
    service.OnAddJob();   // the database is open, but it has no queue
    const auto shown = prompt.Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Please specify a JobQueue database before performing this function");
    EXPECT_EQ(shown[1].text, "Please specify a JobQueue database before performing this function");
    EXPECT_EQ(shown[2].text, "You must have a JobQueue defined before performing this function");
}

TEST_F(JobQueueServiceTest, NewQueueAddEditDeleteAndMovesKeepTheMovedEntrySelected)
{
    nextQueueName = "Beta";
    service.OnNewQueue();
    nextQueueName = "alpha";
    service.OnNewQueue();
    EXPECT_EQ(service.QueueNames(), (std::vector<std::string>{"alpha", "Beta"}));
    ASSERT_EQ(service.SelectedQueue(), 0);

    for (const char* name : {"a.nc", "b.nc", "c.nc"}) {
        nextJob = Job{name, 1, 0, 0, 0, 0};
        service.OnAddJob();
    }
    ASSERT_EQ(service.Rows().size(), 3u);
    service.SetFocusedRow(2);
    service.OnMoveUp();
    EXPECT_EQ(service.FocusedRow(), 1);
    EXPECT_EQ(service.Rows()[1].job.jobName, "c.nc");
    service.SetFocusedRow(0);
    service.OnMoveUp();   // nothing above
    service.OnMoveDown();
    EXPECT_EQ(service.FocusedRow(), 1);
    EXPECT_EQ(service.Rows()[1].job.jobName, "a.nc");
    service.SetFocusedRow(2);
    service.OnMoveDown();   // nothing below
    EXPECT_EQ(service.Rows()[2].job.jobName, "b.nc");

    nextJob = Job{"d.nc", 4, 2, 1.5, 0, 0};
    service.SetFocusedRow(0);
    service.OnEditJob();
    EXPECT_EQ(service.Rows()[0].job.jobName, "d.nc");
    EXPECT_EQ(service.Rows()[0].job.reps, 4);

    prompt.Script(IDNO);
    service.OnDeleteJob();
    EXPECT_EQ(service.Rows().size(), 3u);
    prompt.Script(IDYES);
    service.OnDeleteJob();
    EXPECT_EQ(service.Rows().size(), 2u);
    EXPECT_EQ(prompt.Shown().back().text, "Delete this item?");

    prompt.Script(IDYES);
    service.OnRemoveQueue();
    EXPECT_EQ(prompt.Shown().back().text, "Delete Job Queue alpha ?");
    EXPECT_EQ(service.QueueNames(), std::vector<std::string>{"Beta"});
}

TEST_F(JobQueueServiceTest, AnOldTableIsUpgradedWithOneMessage)
{
    {
        platform::SqliteConnection db(dbPath);
        db.Execute("CREATE TABLE old (Sequence INTEGER, Jobname TEXT(255), Reps INTEGER, Fixture INTEGER)");
    }
    service.OpenDatabase();
    service.LoadQueue();
    const auto shown = prompt.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Old format JobQ Table has been modified to reflect new structure (X,Y,Z Offsets Added)");
}

TEST_F(JobQueueServiceTest, BrowsingCreatesOnRequestAndFallsBackToTheOldDatabase)
{
    MakeQueue("q", {});
    const std::string fresh = jobs / "fresh.db";
    prompt.Script(IDNO);
    service.OnBrowseDatabase(fresh);
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_EQ(service.DatabasePath(), dbPath);
    EXPECT_EQ(prompt.Shown().back().text, "The file " + fresh + " does not exist.  Do you wish to create it?");

    prompt.Script(IDYES);
    service.OnBrowseDatabase(fresh);
    EXPECT_EQ(service.DatabasePath(), fresh);
    EXPECT_TRUE(service.QueueNames().empty());
    EXPECT_EQ(profile.GetProfileString("JobQ", "Database"), fresh);

    // A file that is no JobQueue database: the session log says why, and the last one stays open.
    const std::string text = JobFile("notes.db", "just some text, no database at all\n");
    service.OnBrowseDatabase(text);
    EXPECT_EQ(service.DatabasePath(), fresh);
    ASSERT_FALSE(logs.empty());
    EXPECT_EQ(logs.back(), "E:This does not appear to be a JobQueue database file (missing or incorrect Version table)");

    {
        platform::SqliteConnection other(jobs / "other.db");
        other.Execute("CREATE TABLE Version (DbId TEXT(10), Ver Float); INSERT INTO Version VALUES ('jobq', 1.1)");
    }
    service.OnBrowseDatabase(jobs / "other.db");
    EXPECT_EQ(prompt.Shown().back().text, "This does not appear to be a JobQueue database file (not a JobQ DbID)");
    EXPECT_EQ(service.DatabasePath(), fresh);
}

// ---- Runs ----

TEST_F(JobQueueServiceTest, EachRepetitionIsAnnouncedAndCountedThenTheNextRowRuns)
{
    const std::string a = JobFile("part.nc");
    const std::string b = JobFile("logo.BIN");
    MakeQueue("q", {{a, 3, 2, 1.2345, -0.0005, 0}, {b + "  ", 1, 0, -2.5, 0.5, 7}});
    service.OnExecute();
    EXPECT_EQ(Take(), Join({{"StartHostSession"}, JobStart(a, 2, "1234", "0", "0", "T:" + TempSentCopy(a))}));
    EXPECT_EQ(state.activeService, "JobQ");
    EXPECT_TRUE(service.Executing());
    EXPECT_FALSE(service.EditingEnabled());
    EXPECT_STREQ(service.ExecuteButtonText(), "&Cancel JobQueue");
    EXPECT_EQ(service.SentCounts(), (std::vector<int>{1, 0}));
    EXPECT_EQ(service.Status(), " Executing rep 1 of Job " + a + "...");
    EXPECT_EQ(state.jobStartTime, std::time_t{5000});

    for (int rep = 2; rep <= 3; ++rep) {
        service.OnPendantMessage(kAck + "E0" + kAck);
        EXPECT_EQ(Take(), Join({JobEnd(), JobStart(a, 2, "1234", "0", "0", "T:" + TempSentCopy(a))}));
        EXPECT_EQ(service.SentCounts()[0], rep);
        EXPECT_EQ(service.Status(), " Executing rep " + std::to_string(rep) + " of Job " + a + "...");
        EXPECT_EQ(state.activeService, "JobQ") << "held between the jobs of a run";
    }
    service.OnPendantMessage(kAck + "E6" + kAck);
    EXPECT_EQ(Take(), Join({JobEnd(), JobStart(b, 0, "-2500", "500", "7000", "F:" + TempSentCopy(b))}));
    EXPECT_EQ(service.FocusedRow(), 1);
    EXPECT_EQ(profile.GetProfileString("", "LastFileSent"), b);

    profile.WriteProfileString("", "OrgLastFileSent", "/elsewhere/other.nc");   // another host's job meanwhile
    service.OnPendantMessage(kAck + "E0" + kAck);
    EXPECT_EQ(Take(), Join({JobEnd(), kEndOfQueue}));
    EXPECT_FALSE(service.Executing());
    EXPECT_TRUE(service.EditingEnabled());
    EXPECT_STREQ(service.ExecuteButtonText(), "E&xecute this JobQueue");
    EXPECT_EQ(service.Status(), " Inactive...");
    EXPECT_EQ(state.activeService, "");
    EXPECT_EQ(history, (std::vector<std::string>{"0 " + a, "0 " + a, "6 " + a, "0 " + b}));
    EXPECT_EQ(std::count(pauses.begin(), pauses.end(), 2000), 4);
    EXPECT_FALSE(service.SentShown()) << "a run that reached its end leaves nothing to resume";

    service.OnPendantMessage(kAck + "E0" + kAck);   // no run: not ours
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(history.size(), 4u);
}

TEST_F(JobQueueServiceTest, MissingAndUnsafeRowsAreSkippedAsDone)
{
    const std::string good = JobFile("good.nc");
    const std::string control = JobFile("ctl\x01.nc");
    MakeQueue("q", {{jobs / "missing.nc", 2, 0, 0, 0, 0},
                    {control, 1, 0, 0, 0, 0},
                    {good, 1, 0, 1e12, 0, 0},
                    {good, 1, 0, 0, -1e308, 0},
                    {good, 1, 1, 0, 0, 0}});
    service.OnExecute();
    const auto events = Take();
    const std::vector<std::string> skipped = {"D:\ncls\n", "D:msg Please Stand By...\n"};
    EXPECT_EQ(events, Join({{"StartHostSession"}, skipped, skipped, skipped, skipped,
                            JobStart(good, 1, "0", "0", "0", "T:" + TempSentCopy(good))}));
    EXPECT_EQ(service.SentCounts(), (std::vector<int>{2, 1, 1, 1, 1}));
    EXPECT_EQ(pauses, (std::vector<int>{1500, 1500, 1500, 1500}));
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(), [](const std::string& l) { return l.find("skipped") != std::string::npos; }), 4);
    // The missing file leaves an error entry and a JobHistory row, as any job the queue passed over should.
    EXPECT_NE(std::find(logs.begin(), logs.end(),
                        "E:JobQueue entry 1 skipped: its job file " + jobs / "missing.nc" + " was not found"),
              logs.end());
    EXPECT_EQ(history, std::vector<std::string>{"N " + jobs / "missing.nc"});
}

TEST_F(JobQueueServiceTest, ARunOfMissingFilesEndsAndReleasesTheMachine)
{
    MakeQueue("q", {{jobs / "gone.nc", 1, 0, 0, 0, 0}});
    service.OnExecute();
    EXPECT_EQ(Take(), Join({{"StartHostSession", "D:\ncls\n", "D:msg Please Stand By...\n"}, kEndOfQueue}));
    EXPECT_EQ(service.Status(), " Inactive...");
    EXPECT_EQ(state.activeService, "");
    EXPECT_FALSE(service.Executing());
}

TEST_F(JobQueueServiceTest, StartingIsRefusedOrDoesNothingInTheseStates)
{
    MakeQueue("empty", {});
    service.OnExecute();
    EXPECT_EQ(Take(), std::vector<std::string>{"StartHostSession"});
    EXPECT_FALSE(service.Executing());

    state.activeService = "DNC";
    service.OnExecute();
    EXPECT_EQ(service.Status(), " Cannot start: DNC is active");
    state.activeService.clear();
    state.sleepModeActive = true;
    service.OnExecute();
    EXPECT_EQ(service.Status(), " Cannot start: sleep mode is active");
    state.sleepModeActive = false;
    control.executing = true;
    service.OnExecute();
    EXPECT_TRUE(Take().empty());
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_NE(prompt.Shown()[0].text.find("already be executing a job"), std::string::npos);
}

TEST_F(JobQueueServiceTest, CancelAbortsWithoutTheEndCommands)
{
    const std::string a = JobFile("a.nc");
    MakeQueue("q", {{a, 5, 0, 0, 0, 0}});
    service.OnExecute();
    Take();
    service.OnExecute();
    EXPECT_EQ(Take(), std::vector<std::string>{"AbortTransfer"});
    EXPECT_FALSE(service.Executing());
    EXPECT_EQ(service.Status(), " Inactive...");
    EXPECT_EQ(state.activeService, "");
    EXPECT_TRUE(service.EditingEnabled());
    EXPECT_FALSE(service.SentShown()) << "the operator's Cancel ends the run for good";
    service.OnExecute();
    EXPECT_EQ(service.SentCounts(), std::vector<int>{1});
}

TEST_F(JobQueueServiceTest, AnEStopCancelAllOrResetStopsTheRunAtItsRow)
{
    const std::string a = JobFile("a.nc");
    const std::string b = JobFile("b.nc");
    const struct {
        char code;
        const char* status;
    } cases[] = {{'4', " Stopped: EStop: Cancelled"}, {'5', " Stopped: User: Cancel All"},
                 {'R', " Stopped: MachineTool RESET"}};
    MakeQueue("q", {{a, 2, 0, 0, 0, 0}, {b, 1, 0, 0, 0, 0}});
    for (const auto& c : cases) {
        service.OnExecute();
        Take();
        service.OnPendantMessage(kAck + "E" + c.code + kAck);
        EXPECT_EQ(Take(), Join({JobEnd(), kEndOfQueue})) << c.code;
        EXPECT_EQ(service.Status(), c.status);
        EXPECT_EQ(service.FocusedRow(), 0);
        EXPECT_FALSE(service.Executing());
        EXPECT_EQ(state.activeService, "");
        EXPECT_EQ(history.back(), std::string(1, c.code) + " " + a);
    }
}

TEST_F(JobQueueServiceTest, ALostLinkStopsTheRunAndRecordsTheJobItCutOff)
{
    const std::string a = JobFile("a.nc");
    const std::string b = JobFile("b.nc");
    MakeQueue("q", {{a, 2, 0, 0, 0, 0}, {b, 1, 0, 0, 0, 0}});
    service.OnExecute();
    Take();
    const std::size_t recorded = history.size();
    service.OnLinkLost(true);
    EXPECT_TRUE(Take().empty()) << "nothing is sent over a lost link";
    EXPECT_FALSE(service.Executing());
    EXPECT_TRUE(service.EditingEnabled());
    EXPECT_EQ(service.Status(), " Stopped: Link Lost: Cut Off");
    EXPECT_EQ(state.activeService, "");
    ASSERT_EQ(history.size(), recorded + 1);
    EXPECT_EQ(history.back(), "L " + a);
    ASSERT_FALSE(logs.empty());
    EXPECT_EQ(logs.back(), "E:Stopped: Link Lost: Cut Off");
    // Once the link is back the pendant, left on "Please Stand By...", is told, once.
    service.OnLinkBack();
    EXPECT_EQ(Take(), (std::vector<std::string>{"D:\ncls\n", "D:msg ERROR:See session log\r",
                                                "D:ifexists host_terminate host_terminate\r", "D:kon\n",
                                                "D:-1 kdm_stroke\n"}));
    service.OnLinkBack();
    EXPECT_TRUE(Take().empty());

    // Idle, a lost link changes nothing; the next run starts as usual.
    service.OnLinkLost(true);
    EXPECT_EQ(history.size(), recorded + 1);
    service.OnExecute();
    EXPECT_TRUE(service.Executing());
}

// A job that reached the machine whole before the link was lost waits for its end: the end reported on the new
// link records it and the run goes on; a machine that comes back running nothing makes it a cut-off.
TEST_F(JobQueueServiceTest, AJobSentWholeBeforeALostLinkEndsAsTheMachineReportsIt)
{
    const std::string a = JobFile("a.nc");
    const std::string b = JobFile("b.nc");
    MakeQueue("q", {{a, 1, 0, 0, 0, 0}, {b, 1, 0, 0, 0, 0}});
    service.OnExecute();
    const std::size_t recorded = history.size();
    service.OnLinkLost(false);
    EXPECT_TRUE(service.Executing());
    EXPECT_TRUE(service.AwaitsEndAfterLoss());
    EXPECT_EQ(history.size(), recorded);
    service.OnPendantMessage("\x06" "E0\x06");
    ASSERT_EQ(history.size(), recorded + 1);
    EXPECT_EQ(history.back(), "0 " + a);
    EXPECT_FALSE(service.AwaitsEndAfterLoss());
    EXPECT_TRUE(service.Executing()) << "the run goes on with b";

    service.OnLinkLost(false);
    service.OnEndNeverReported();
    ASSERT_EQ(history.size(), recorded + 2);
    EXPECT_EQ(history.back(), "L " + b);
    EXPECT_FALSE(service.Executing());
    EXPECT_EQ(state.activeService, "");
}

// At the link's return the machine is asked whether it runs a job, and the queued job waited for across the loss
// ends by its answer: a finished job moves the run on; one cut off stops the run, to be run again; one given up
// because the machine could not be asked stops the run, whose next start asks at the pendant what became of it.
TEST_F(JobQueueServiceTest, AJobWaitedForAcrossALostLinkEndsByWhatTheMachineSaysOnceBack)
{
    using linkback::Ending;
    const std::string a = JobFile("a.nc");
    const std::string b = JobFile("b.nc");
    MakeQueue("q", {{a, 1, 0, 0, 0, 0}, {b, 1, 0, 0, 0, 0}});
    for (const linkback::Case& c : linkback::Cases()) {
        SCOPED_TRACE(c.name);
        history.clear();
        logs.clear();
        control.connected = true;
        control.executingAnswers.clear();
        CHostStreamParser parser{comtrell, HostStreamServices{nullptr, nullptr, nullptr, &service, nullptr, nullptr, {},
                                                              [this](const std::string& text) { logs.push_back(text); }}};
        service.OnExecute();
        ASSERT_TRUE(service.Executing());
        ASSERT_EQ(service.SentCounts()[0], 1) << "a runs";
        Take();
        linkback::LoseTheLinkAndComeBack(c, parser, control, [&] { return service.AwaitsEndAfterLoss(); });
        switch (c.ending) {
        case Ending::Waits:
            EXPECT_TRUE(history.empty());
            EXPECT_TRUE(service.AwaitsEndAfterLoss());
            EXPECT_EQ(state.activeService, "JobQ");
            service.OnPendantMessage(kAck + "E0" + kAck);
            EXPECT_EQ(history, std::vector<std::string>{"0 " + a});
            EXPECT_EQ(Take(), Join({JobEnd(), JobStart(b, 0, "0", "0", "0", "T:" + TempSentCopy(b))}));
            service.OnPendantMessage(kAck + "E0" + kAck);
            EXPECT_FALSE(service.Executing()) << "the run went on to its end";
            break;
        case Ending::CutOff:
            EXPECT_EQ(history, std::vector<std::string>{"L " + a});
            EXPECT_FALSE(service.Executing());
            Take();
            // Cut off: run again at the next start, without a question.
            service.OnExecute();
            EXPECT_EQ(Take(), Join({{"StartHostSession"}, JobStart(a, 0, "0", "0", "0", "T:" + TempSentCopy(a))}));
            service.OnExecute();   // the operator's Cancel ends it for good
            break;
        case Ending::GivenUp: {
            EXPECT_EQ(history, std::vector<std::string>{"G " + a});
            EXPECT_FALSE(service.Executing());
            const auto said = std::find_if(logs.begin(), logs.end(), [&](const std::string& line) {
                return line.starts_with("E:JobQueue: ") && line.find(a) != std::string::npos &&
                       line.find(linkback::kNoAnswerText) != std::string::npos;
            });
            EXPECT_NE(said, logs.end()) << ::testing::PrintToString(logs);
            Take();
            // It may have run to its end: the next start asks at the pendant.
            service.OnExecute();
            EXPECT_EQ(Take(), Join({{"StartHostSession"}, GivenUpQuestion("a.nc")}));
            service.OnExecute();
            break;
        }
        }
        EXPECT_FALSE(service.AwaitsEndAfterLoss());
        EXPECT_FALSE(service.Executing());
        EXPECT_EQ(state.activeService, "");
        Take();
    }
}

TEST_F(JobQueueServiceTest, AFailedSendEndsTheRunWithAnErrorEntry)
{
    const std::string a = JobFile("a.nc");
    MakeQueue("q", {{a, 2, 0, 0, 0, 0}});
    const struct {
        bool throws;
        short code;
        std::string status;
    } failures[] = {
        {false, 0, " Stopped: " + a + " could not be sent"},
        {true, comtrell::kErrNotConnected, " Stopped: the machine tool could not be reached"},
        {true, comtrell::kErrTranslate, " Stopped: the translator refused " + a},
    };
    profile.WriteProfileString("", "LastFileSent", "/earlier.nc");
    profile.WriteProfileString("", "OrgLastFileSent", "/earlier.nc");
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.status);
        control.sendAnswer = false;
        control.throwOnFile = failure.throws;
        control.throwCode = failure.code;
        service.OnExecute();
        EXPECT_FALSE(service.Executing());
        EXPECT_EQ(state.activeService, "");
        EXPECT_EQ(service.Status(), failure.status);
        ASSERT_FALSE(logs.empty());
        EXPECT_EQ(logs.back().rfind("E:Stopped: ", 0), 0u) << logs.back();
        const auto events = Take();
        EXPECT_TRUE(std::equal(kEndOfQueue.begin(), kEndOfQueue.end(), events.end() - 3));
        // DNC's replay sends what these name: never a file the machine did not get.
        EXPECT_EQ(profile.GetProfileString("", "LastFileSent"), "/earlier.nc");
        EXPECT_EQ(profile.GetProfileString("", "OrgLastFileSent"), "/earlier.nc");
    }
}

// However a run stops short of its end, the next start resumes at the first repetition not finished: a
// finished job is never sent again, and the "Sent" column shows how far it got meanwhile.
TEST_F(JobQueueServiceTest, AStoppedRunResumesAtTheFirstRepetitionNotFinished)
{
    const std::string a = JobFile("a.nc");
    const std::string b = JobFile("b.nc");
    const std::string c = JobFile("c.nc");
    const std::function<void()> nothing = [] {};
    const struct {
        const char* name;
        std::function<void()> beforeSecondRepetition;
        std::function<void()> stop;
        bool fromPendant;
    } stops[] = {
        {"lost link", nothing, [this] { service.OnLinkLost(true); }, false},
        {"send refused", [this] { control.sendAnswer = false; }, nothing, false},
        {"E-stop", nothing, [this] { service.OnPendantMessage(kAck + "E4" + kAck); }, true},
        {"machine reset", nothing, [this] { service.OnPendantMessage(kAck + "ER" + kAck); }, false},
    };
    MakeQueue("q", {{a, 1, 0, 0, 0, 0}, {b, 2, 0, 0, 0, 0}, {c, 1, 0, 0, 0, 0}});
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.name);
        ASSERT_FALSE(service.SentShown());
        service.OnExecute();
        service.OnPendantMessage(kAck + "E0" + kAck);   // a finished
        stop.beforeSecondRepetition();
        service.OnPendantMessage(kAck + "E0" + kAck);   // b's first repetition finished, the second sent
        stop.stop();
        control.sendAnswer = true;
        ASSERT_FALSE(service.Executing());
        EXPECT_TRUE(service.SentShown());
        EXPECT_EQ(service.SentCounts(), (std::vector<int>{1, 2, 0}));
        Take();

        if (stop.fromPendant) {
            service.SelectQueue(-1);
            EXPECT_FALSE(service.SentShown()) << "another queue shown";
            service.OnPendantMessage(kAck + "SQq" + kAck);   // reloads the database
            EXPECT_EQ(Take(), Join({{"D:\xAF", "StartHostSession"}, JobStart(b, 0, "0", "0", "0", "T:" + TempSentCopy(b))}));
        } else {
            service.OnExecute();
            EXPECT_EQ(Take(), Join({{"StartHostSession"}, JobStart(b, 0, "0", "0", "0", "T:" + TempSentCopy(b))}));
        }
        EXPECT_EQ(service.FocusedRow(), 1);
        EXPECT_EQ(service.SentCounts(), (std::vector<int>{1, 2, 0}));
        EXPECT_EQ(service.Status(), " Executing rep 2 of Job " + b + "...");
        EXPECT_NE(logs.back().find("JobQueue q resumed at entry 2, repetition 2 of 2"), std::string::npos)
            << logs.back();
        service.OnPendantMessage(kAck + "E0" + kAck);
        EXPECT_EQ(Take(), Join({JobEnd(), JobStart(c, 0, "0", "0", "0", "T:" + TempSentCopy(c))}));
        service.OnPendantMessage(kAck + "E0" + kAck);
        EXPECT_EQ(Take(), Join({JobEnd(), kEndOfQueue}));
        EXPECT_FALSE(service.SentShown());
    }
}

// Where a run stands outlives WorkHost: started again after a stop, or after it was ended under a run, it resumes
// the queue at the first repetition not finished instead of sending the finished jobs again.
TEST_F(JobQueueServiceTest, AStoppedRunResumesWhereItStoppedAfterWorkHostStartsAgain)
{
    const std::string a = JobFile("a.nc");
    const std::string b = JobFile("b.nc");
    const std::string c = JobFile("c.nc");
    MakeQueue("q", {{a, 1, 0, 0, 0, 0}, {b, 2, 0, 0, 0, 0}, {c, 1, 0, 0, 0, 0}});
    // One WorkHost after another on the same settings, each with its own state.
    const auto host = [this](WorkHostState& hostState) {
        return CJobQueueService::Services{
            comtrell, profile, hostState, prompt, [](const std::string&) { return false; },
            [](char, const std::string&) {}, [](const std::string&) {},
            [this](const std::string& text, bool error) { logs.push_back((error ? "E:" : "L:") + text); },
            [](const ComtrellError&) {}, [](std::chrono::milliseconds) {}, [] { return std::time_t{5000}; }, {}, {},
            {}, {}};
    };
    const struct {
        const char* name;
        std::function<void(CJobQueueService&)> stop;
    } stops[] = {
        {"lost link", [](CJobQueueService& run) { run.OnLinkLost(true); }},
        {"E-stop", [](CJobQueueService& run) { run.OnPendantMessage(kAck + "E4" + kAck); }},
        {"WorkHost ended under the run", [](CJobQueueService&) {}},
    };
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.name);
        WorkHostState firstState;
        CJobQueueService first{host(firstState)};
        first.Initialise();
        first.SelectQueue(0);
        first.OnExecute();
        first.OnPendantMessage(kAck + "E0" + kAck);   // a finished
        first.OnPendantMessage(kAck + "E0" + kAck);   // b's first repetition finished, the second sent
        stop.stop(first);

        WorkHostState laterState;
        CJobQueueService later{host(laterState)};
        later.Initialise();
        later.SelectQueue(0);
        EXPECT_TRUE(later.SentShown());
        Take();
        later.OnExecute();
        std::vector<std::string> started{"StartHostSession"};
        if (std::string(stop.name) == "WorkHost ended under the run") {
            // The machine had b when WorkHost ended: the pendant is asked first; here b runs again.
            EXPECT_EQ(Take(), Join({started, GivenUpQuestion("b.nc")}));
            later.OnPendantMessage("#43");
            started.clear();
        }
        EXPECT_EQ(Take(), Join({started, JobStart(b, 0, "0", "0", "0", "T:" + TempSentCopy(b))}));
        EXPECT_EQ(later.FocusedRow(), 1);
        EXPECT_NE(std::find_if(logs.begin(), logs.end(), [](const std::string& line) {
                      return line.find("JobQueue q resumed at entry 2, repetition 2 of 2") != std::string::npos;
                  }),
                  logs.end());
        later.OnPendantMessage(kAck + "E0" + kAck);
        later.OnPendantMessage(kAck + "E0" + kAck);
        EXPECT_FALSE(later.Executing());
        // A run that reached its end leaves nothing for the next start.
        WorkHostState thirdState;
        CJobQueueService third{host(thirdState)};
        third.Initialise();
        third.SelectQueue(0);
        EXPECT_FALSE(third.SentShown());
        Take();
    }
}

// WorkHost ended (a stop signal, or killed) while the machine had an entry: whether the machine finished it is
// known only at the machine. The resumed run asks at the pendant, sends nothing before the answer, and does what
// it says; the entry's given-up row is settled with the answer. A stop at the pendant leaves the question for the
// next start.
TEST_F(JobQueueServiceTest, AResumedRunWhoseEntryWasGivenUpAsksAtThePendantWhatBecameOfIt)
{
    const std::string a = JobFile("a.nc");
    const std::string b = JobFile("b.nc");
    const std::string c = JobFile("c.nc");
    MakeQueue("q", {{a, 1, 0, 0, 0, 0}, {b, 2, 0, 0, 0, 0}, {c, 1, 0, 0, 0, 0}});
    std::vector<std::string> rows;
    std::vector<std::string> settled;
    std::time_t clock = 5000;
    const auto host = [&](WorkHostState& hostState) {
        CJobQueueService::Services services{
            comtrell, profile, hostState, prompt, [](const std::string&) { return false; },
            [&](char code, const std::string& jobName) { rows.push_back(std::string(1, code) + " " + jobName); },
            [](const std::string&) {},
            [this](const std::string& text, bool error) { logs.push_back((error ? "E:" : "L:") + text); },
            [](const ComtrellError&) {}, [](std::chrono::milliseconds) {}, [&] { return clock; }, {}, {}, {}, {}};
        services.settleGivenUp = [&](char code, const std::string& jobName, std::time_t start) {
            settled.push_back(std::string(1, code) + " " + jobName + " " + std::to_string(start));
        };
        return services;
    };
    const struct {
        const char* name;
        bool killed;
        int key;
        std::vector<std::string> sentAfter;
        std::vector<std::string> settledAs;
    } cases[] = {
        {"stopped, run again", false, 43, JobStart(b, 0, "0", "0", "0", "T:" + TempSentCopy(b)), {"A " + b + " 5010"}},
        {"killed, run again", true, 43, JobStart(b, 0, "0", "0", "0", "T:" + TempSentCopy(b)), {"A " + b + " 5010"}},
        {"stopped, finished", false, 26, JobStart(b, 0, "0", "0", "0", "T:" + TempSentCopy(b)), {"F " + b + " 5010"}},
        {"killed, finished", true, 26, JobStart(b, 0, "0", "0", "0", "T:" + TempSentCopy(b)), {"F " + b + " 5010"}},
        {"stopped, stop at the pendant", false, 13, kEndOfQueue, {}},
    };
    for (const auto& cell : cases) {
        SCOPED_TRACE(cell.name);
        rows.clear();
        settled.clear();
        clock = 5000;
        WorkHostState firstState;
        CJobQueueService first{host(firstState)};
        first.Initialise();
        first.SelectQueue(0);
        first.OnExecute();
        clock = 5010;
        first.OnPendantMessage(kAck + "E0" + kAck);   // a finished; b's first repetition goes at 5010
        if (!cell.killed) {
            first.Shutdown();
            EXPECT_EQ(rows, (std::vector<std::string>{"0 " + a, "G " + b}));
        }

        WorkHostState laterState;
        CJobQueueService later{host(laterState)};
        later.Initialise();
        later.SelectQueue(0);
        Take();
        later.OnExecute();
        EXPECT_EQ(Take(), Join({{"StartHostSession"}, GivenUpQuestion("b.nc")}));
        EXPECT_EQ(later.Status(), " Waiting for a key at the pendant: did b.nc finish?");
        EXPECT_EQ(laterState.activeService, "JobQ");
        // The machine's own end codes and other keys do not answer it.
        later.OnPendantMessage(kAck + "E0" + kAck);
        later.OnPendantMessage("#12");
        EXPECT_EQ(Take(), GivenUpQuestion("b.nc"));
        later.OnPendantMessage("#" + std::to_string(cell.key));
        EXPECT_EQ(Take(), cell.sentAfter);
        EXPECT_EQ(settled, cell.settledAs);
        if (cell.key == 13) {
            EXPECT_FALSE(later.Executing());
            EXPECT_EQ(laterState.activeService, "");
            // Asked again at the next start.
            WorkHostState thirdState;
            CJobQueueService third{host(thirdState)};
            third.Initialise();
            third.SelectQueue(0);
            Take();
            third.OnExecute();
            EXPECT_EQ(Take(), Join({{"StartHostSession"}, GivenUpQuestion("b.nc")}));
            third.OnExecute();   // the operator's Cancel ends it for good
            Take();
            continue;
        }
        // Run again: b's second repetition is still to come after this one; finished: the next is b's second.
        EXPECT_EQ(later.SentCounts()[1], cell.key == 43 ? 1 : 2);
        later.OnPendantMessage(kAck + "E0" + kAck);
        if (cell.key == 43) {
            EXPECT_EQ(Take(), Join({JobEnd(), JobStart(b, 0, "0", "0", "0", "T:" + TempSentCopy(b))}));
            later.OnPendantMessage(kAck + "E0" + kAck);
        }
        EXPECT_EQ(Take(), Join({JobEnd(), JobStart(c, 0, "0", "0", "0", "T:" + TempSentCopy(c))}));
        later.OnPendantMessage(kAck + "E0" + kAck);
        EXPECT_FALSE(later.Executing());
        Take();
    }
}

// Two WorkHosts on one settings tree (started for RQ1 and RQ2 without workspaces), each running its own queue of
// one database, stopped in every way a run stops: each resumes its own queue where it stood and asks about its own
// entry given up, whatever the other did meanwhile (also when the other ran its queue to the end).
TEST_F(JobQueueServiceTest, TwoWorkHostsOnOneTreeResumeTheirOwnQueues)
{
    std::vector<std::string> entries;
    for (const char* name : {"a1.nc", "a2.nc", "a3.nc", "b1.nc", "b2.nc", "b3.nc"})
        entries.push_back(JobFile(name));
    MakeQueue("q1", {{entries[0], 1, 0, 0, 0, 0}, {entries[1], 1, 0, 0, 0, 0}, {entries[2], 1, 0, 0, 0, 0}});
    MakeQueue("q2", {{entries[3], 1, 0, 0, 0, 0}, {entries[4], 1, 0, 0, 0, 0}, {entries[5], 1, 0, 0, 0, 0}});
    // How a host's run ends before WorkHost starts again: the jobs whose end came, then the stop.
    enum class Stop { EndedUnderTheRun, LinkLost, EStop, RanToItsEnd };
    struct Run {
        int finished;
        Stop stop;
    };
    const struct {
        const char* name;
        Run rq1, rq2;
    } cases[] = {
        {"both ended under their runs (the PC shut down)", {1, Stop::EndedUnderTheRun}, {0, Stop::EndedUnderTheRun}},
        {"RQ1 ended under its run, RQ2 ran on to its end", {1, Stop::EndedUnderTheRun}, {3, Stop::RanToItsEnd}},
        {"RQ1 lost its link, RQ2 ended under its run", {2, Stop::LinkLost}, {1, Stop::EndedUnderTheRun}},
        {"RQ1 ran to its end, RQ2 stopped by an E-stop", {3, Stop::RanToItsEnd}, {1, Stop::EStop}},
    };
    const auto stop = [](CJobQueueService& run, const Run& how) {
        for (int job = 0; job < how.finished; ++job)
            run.OnPendantMessage(kAck + "E0" + kAck);
        switch (how.stop) {
        case Stop::EndedUnderTheRun: run.Shutdown(); break;
        case Stop::LinkLost: run.OnLinkLost(true); break;
        case Stop::EStop: run.OnPendantMessage(kAck + "E4" + kAck); break;
        case Stop::RanToItsEnd: break;
        }
    };
    for (const auto& cell : cases) {
        SCOPED_TRACE(cell.name);
        WorkHostState firstStates[2];
        CJobQueueService rq1{HostOn(firstStates[0], "RQ1")};
        CJobQueueService rq2{HostOn(firstStates[1], "RQ2")};
        rq1.Initialise();
        rq2.Initialise();
        rq1.SelectQueue(0);
        rq2.SelectQueue(1);
        rq1.OnExecute();
        rq2.OnExecute();
        // The PC's shutdown ends both; otherwise one stops while the other goes on.
        stop(rq1, cell.rq1);
        stop(rq2, cell.rq2);
        Take();

        WorkHostState laterStates[2];
        const struct {
            std::string connection;
            int queue;
            Run run;
            std::size_t firstEntry;
        } hosts[] = {{"RQ1", 0, cell.rq1, 0}, {"RQ2", 1, cell.rq2, 3}};
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(hosts[i].connection);
            CJobQueueService later{HostOn(laterStates[i], hosts[i].connection)};
            later.Initialise();
            later.SelectQueue(hosts[i].queue);
            const Run& run = hosts[i].run;
            const bool stopped = run.stop != Stop::RanToItsEnd;
            EXPECT_EQ(later.SentShown(), stopped);
            later.OnExecute();
            // Where it resumes, by an independent count: after the jobs whose end came, or anew after a run that
            // reached its end.
            const std::string expected = entries[hosts[i].firstEntry + (stopped ? run.finished : 0)];
            const std::string file = fs::path(expected).filename().string();
            if (run.stop == Stop::EndedUnderTheRun) {
                EXPECT_EQ(Take(), Join({{"StartHostSession"}, GivenUpQuestion(file)}));
                later.OnPendantMessage("#43");
                EXPECT_EQ(Take(), JobStart(expected, 0, "0", "0", "0", "T:" + TempSentCopy(expected)));
            } else {
                EXPECT_EQ(Take(), Join({{"StartHostSession"}, JobStart(expected, 0, "0", "0", "0", "T:" + TempSentCopy(expected))}));
            }
            later.OnExecute();   // the operator's Cancel: nothing is left for the next case
            Take();
        }
    }
}

// Settings of older hosts keep one stopped run for every WorkHost of the tree. A WorkHost without a run of its own
// reads it as before and takes it when it resumes it; another WorkHost that would resume the same run then starts
// anew and says why, and a WorkHost that has kept a run of its own (even one that reached its end) never looks at it.
TEST_F(JobQueueServiceTest, TheStoppedRunOlderHostsSharedIsResumedOnce)
{
    const std::string a = JobFile("a.nc");
    const std::string b = JobFile("b.nc");
    MakeQueue("q", {{a, 1, 0, 0, 0, 0}, {b, 1, 0, 0, 0, 0}});
    const std::string shared = dbPath + "\nq\n1\t1\t1\t" + a + "\n2\t0\t0\t" + b + "\n";
    profile.WriteProfileString("JobQ", CJobQueueService::kResumeValue, shared);
    WorkHostState states[3];
    CJobQueueService rq1{HostOn(states[0], "RQ1")};
    CJobQueueService rq2{HostOn(states[1], "RQ2")};
    for (CJobQueueService* run : {&rq1, &rq2}) {
        run->Initialise();
        run->SelectQueue(0);
        EXPECT_TRUE(run->SentShown());
    }
    Take();
    rq1.OnExecute();
    EXPECT_EQ(Take(), Join({{"StartHostSession"}, JobStart(b, 0, "0", "0", "0", "T:" + TempSentCopy(b))})) << "resumed at b";
    EXPECT_EQ(profile.GetProfileString("JobQ", CJobQueueService::kResumeValue), "") << "taken";
    logs.clear();
    rq2.OnExecute();
    EXPECT_EQ(Take(), Join({{"StartHostSession"}, JobStart(a, 0, "0", "0", "0", "T:" + TempSentCopy(a))})) << "anew";
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs[0].find("was resumed by another WorkHost meanwhile; this run starts with the first entry"),
              std::string::npos)
        << logs[0];
    rq1.OnExecute();
    rq2.OnExecute();

    // A WorkHost whose own run reached its end does not take up a shared run written after it.
    CJobQueueService rq1Again{HostOn(states[2], "RQ1")};
    rq1Again.Initialise();
    rq1Again.SelectQueue(0);
    rq1Again.OnExecute();
    rq1Again.OnPendantMessage(kAck + "E0" + kAck);
    rq1Again.OnPendantMessage(kAck + "E0" + kAck);
    ASSERT_FALSE(rq1Again.Executing());
    profile.WriteProfileString("JobQ", CJobQueueService::kResumeValue, shared);
    rq1Again.Initialise();
    rq1Again.SelectQueue(0);
    EXPECT_FALSE(rq1Again.SentShown());
    Take();
    rq1Again.OnExecute();
    EXPECT_EQ(Take(), Join({{"StartHostSession"}, JobStart(a, 0, "0", "0", "0", "T:" + TempSentCopy(a))}));
    EXPECT_EQ(profile.GetProfileString("JobQ", CJobQueueService::kResumeValue), shared) << "left to the others";
}

// A stored resume point that is no such thing is said in the log and the run starts from the first entry.
TEST_F(JobQueueServiceTest, AStoredResumePointThatCannotBeReadIsToldAndIgnored)
{
    const std::string a = JobFile("a.nc");
    MakeQueue("q", {{a, 1, 0, 0, 0, 0}});
    for (const std::string& stored : {std::string("only one line"), dbPath + "\nq\n1\t5000\t0\t" + a + "\n",
                                     dbPath + "\nq\nx\t1\t0\t" + a + "\n", dbPath + "\nq\n1\t1\t0\n"}) {
        profile.WriteProfileString("JobQ", CJobQueueService::kResumeValue, stored);
        logs.clear();
        service.Initialise();
        service.SelectQueue(0);
        EXPECT_FALSE(service.SentShown()) << stored;
        ASSERT_EQ(logs.size(), 1u) << stored;
        EXPECT_NE(logs[0].find("could not be read"), std::string::npos) << logs[0];
    }
}

// An entry whose repetition count no dialog could give (edited in the database) is skipped with a line in the
// log, once, and the run goes on.
TEST_F(JobQueueServiceTest, ARepetitionCountOutOfRangeSkipsTheEntryOnce)
{
    const std::string a = JobFile("a.nc");
    const std::string missing = jobs / "missing.nc";
    MakeQueue("q", {{missing, 5'000'000'000, 0, 0, 0, 0}, {a, 1, 0, 0, 0, 0}});
    service.OnExecute();
    EXPECT_EQ(service.FocusedRow(), 1) << "the first entry was passed over";
    service.OnPendantMessage(kAck + "E0" + kAck);
    EXPECT_FALSE(service.Executing());
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs[0].find("JobQueue entry 1 skipped: its repetition count 5000000000 is outside 1 to 999"),
              std::string::npos)
        << logs[0];
}

// The counts of a stopped run follow its entries through a reload; an entry changed meanwhile starts afresh.
TEST_F(JobQueueServiceTest, AStoppedRunsCountsFollowItsEntriesThroughAReload)
{
    const std::string a = JobFile("a.nc");
    const std::string b = JobFile("b.nc");
    MakeQueue("q", {{a, 1, 0, 0, 0, 0}, {b, 1, 0, 0, 0, 0}});
    service.OnExecute();
    service.OnPendantMessage(kAck + "E0" + kAck);
    service.OnLinkLost(true);
    ASSERT_EQ(service.SentCounts(), (std::vector<int>{1, 1}));

    // Another program gives the second entry another job file: the first keeps its count by its sequence and
    // file, the changed one starts from nothing.
    CJobQueueDb db;
    ASSERT_EQ(db.Open(dbPath), CJobQueueDb::OpenStatus::Valid);
    db.EditJob("q", 2, {JobFile("other.nc"), 1, 0, 0, 0, 0});
    db.Close();
    service.LoadQueue();
    EXPECT_EQ(service.SentCounts(), (std::vector<int>{1, 0}));
    EXPECT_TRUE(service.SentShown());
    Take();
    service.OnExecute();
    EXPECT_EQ(service.FocusedRow(), 1);
    EXPECT_EQ(Take(), Join({{"StartHostSession"}, JobStart(jobs / "other.nc", 0, "0", "0", "0",
                                                           "T:" + TempSentCopy(jobs / "other.nc"))}));
}

// What the pendant is sent for a queue request refused while `holder` has the machine.
std::vector<std::string> Busy(const std::string& holder)
{
    return {"D:\n", "D:cls\n", "D:msg Busy: " + holder + " is active\n", "D:-1 kdm_stroke\n"};
}

TEST_F(JobQueueServiceTest, ThePendantAsksForAQueueByNameInAnyLetterCase)
{
    const std::string a = JobFile("a.nc");
    MakeQueue("Brackets", {{a, 1, 3, 0, 0, 0}});
    service.SelectQueue(-1);
    service.OnPendantMessage(kAck + "SQbRACKETS" + kAck);
    EXPECT_EQ(Take(), Join({{"D:\xAF", "StartHostSession"}, JobStart(a, 3, "0", "0", "0", "T:" + TempSentCopy(a))}));
    EXPECT_TRUE(service.Executing());

    // During the run another request changes nothing; the pendant and the session log say why.
    service.OnPendantMessage(kAck + "SQBrackets");
    EXPECT_EQ(Take(), Busy("JobQ"));
    EXPECT_EQ(service.Status(), " Cannot start: JobQ is active");
    EXPECT_EQ(logs.back(), "E:JobQueue: the pendant's request for the queue Brackets was refused. Cannot start: JobQ "
                           "is active");
    EXPECT_TRUE(service.Executing());
    EXPECT_EQ(service.Rows().size(), 1u);
}

// The pendant's queue request opens the database the settings name at that moment, not the one named at start-up.
TEST_F(JobQueueServiceTest, ThePendantsRequestOpensTheDatabaseTheSettingsNameNow)
{
    const std::string a = JobFile("a.nc");
    const std::string other = jobs / "other.db";
    CJobQueueDb::Create(other);
    {
        CJobQueueDb db;
        ASSERT_EQ(db.Open(other), CJobQueueDb::OpenStatus::Valid);
        db.CreateQueue("night");
        db.AddJob("night", {a, 1, 0, 0, 0, 0});
    }
    profile.WriteProfileString("JobQ", "Database", other);
    service.OnPendantMessage(kAck + "SQnight" + kAck);
    EXPECT_EQ(service.DatabasePath(), other);
    EXPECT_TRUE(service.Executing());
    EXPECT_EQ(Take(), Join({{"D:\xAF", "StartHostSession"}, JobStart(a, 0, "0", "0", "0", "T:" + TempSentCopy(a))}));
}

TEST_F(JobQueueServiceTest, AnUnknownQueueIsAnsweredAndMessagesBecomeStatusTexts)
{
    MakeQueue("q", {});
    service.OnPendantMessage(kAck + "SQnone" + kAck);
    EXPECT_EQ(Take(), Join({{"D:\xAF", "S:\ncls\nmsg Queue not found!\n"}, kEndOfQueue}));
    EXPECT_EQ(pauses, std::vector<int>{1500});

    control.executing = true;
    service.OnPendantMessage(kAck + "SQq");
    EXPECT_EQ(Take(), std::vector<std::string>{"D:\xAF"});
    EXPECT_NE(service.Status().find("already be executing a job"), std::string::npos);
    EXPECT_TRUE(prompt.Shown().empty());

    control.executing = false;
    state.activeService = "Folderloop";
    service.OnPendantMessage(kAck + "SQq");
    EXPECT_EQ(Take(), Busy("Folderloop"));
    EXPECT_EQ(service.Status(), " Cannot start: Folderloop is active");
    EXPECT_EQ(logs.back(), "E:JobQueue: the pendant's request for the queue q was refused. Cannot start: Folderloop "
                           "is active");
}

TEST_F(JobQueueServiceTest, ACombinedRunWritesOneFileAndHandsItToDnc)
{
    profile.WriteProfileInt("JobQ", "CombineJobQs", 1);
    const std::string a = JobFile("a.nc", "A1\r\nA2\r\n");
    const std::string b = JobFile("b.nc", std::string(4500, 'b'));
    MakeQueue("q_1", {{a, 3, 9, 5, 5, 5}, {b, 2, 3, 1.2345, -0.0015, 2}, {jobs / "none.nc", 1, 1, 0, 0, 0}});
    service.OnExecute();
    // Offsets in thousandths are cut toward zero: -1.5 gives -1.
    EXPECT_EQ(ReadBytes(dnc / "Convert/q_1.CNC"),
              "A1\r\nA2\r\n"
              "G98 P145 D3\r\nG98 P1000 D1234\r\nG98 P1001 D-1\r\nG98 P1002 D2000\r\n" + std::string(4500, 'b') +
                  "G98 P145 D1\r\nG98 P1000 D0\r\nG98 P1001 D0\r\nG98 P1002 D0\r\n");
    EXPECT_EQ(startRequests, std::vector<std::string>{"Convert/q_1.CNC"});
    EXPECT_EQ(service.Status(), " Combined job will be executed via DNC...");
    EXPECT_FALSE(service.Executing());
    EXPECT_EQ(Take(), std::vector<std::string>{"StartHostSession"});

    MakeQueue("empty", {});
    service.OnExecute();
    EXPECT_EQ(ReadBytes(dnc / "Convert/empty.CNC"), "");
    EXPECT_EQ(startRequests.back(), "Convert/empty.CNC");
}

// Two WorkHosts on one DNC folder (two machines at one PC) combine queues of one name, one run while the other's
// combined job is still to be sent: each writes its own file in its machine's own Convert folder and hands DNC
// that one, whatever its connection is called.
TEST_F(JobQueueServiceTest, TwoWorkHostsOnOneDncFolderCombineIntoTheirOwnFiles)
{
    profile.WriteProfileInt("JobQ", "CombineJobQs", 1);
    const std::string ours = JobFile("ours.nc", std::string(40000, 'o'));
    const std::string theirs = JobFile("theirs.nc", std::string(24000, 't'));
    MakeQueue("q", {{ours, 1, 0, 0, 0, 0}});
    const std::string otherDb = jobs / "other.db";
    CJobQueueDb::Create(otherDb);
    {
        CJobQueueDb db;
        ASSERT_EQ(db.Open(otherDb), CJobQueueDb::OpenStatus::Valid);
        db.CreateQueue("q");
        db.AddJob("q", {theirs, 1, 0, 0, 0, 0});
    }
    const struct {
        const char* first;
        const char* second;
        const char* secondFolder;
    } cases[] = {{"RQ1", "RQ2", "RQ2"}, {"RQ1", "RQ:2", "RQ_2"}, {"Line 1", "..", "__"}};
    for (const auto& cell : cases) {
        SCOPED_TRACE(cell.second);
        state.connectionName = cell.first;
        WorkHostState otherState;
        otherState.connectionName = cell.second;
        std::vector<std::string> otherRequests;
        CJobQueueService other{CJobQueueService::Services{
            comtrell, profile, otherState, prompt, [](const std::string&) { return false; },
            [](char, const std::string&) {}, [&](const std::string& file) { otherRequests.push_back(file); },
            [](const std::string&, bool) {}, [](const ComtrellError&) {}, [](std::chrono::milliseconds) {},
            [] { return std::time_t{5000}; }, {}, {}, {}, {}}};
        other.Initialise();
        startRequests.clear();
        service.OnExecute();
        // The other machine's WorkHost opens its own database, whose queue has the same name.
        other.OnBrowseDatabase(otherDb);
        other.SelectQueue(0);
        other.OnExecute();
        const std::string own = "Convert/" + std::string(cell.first) + "/q.CNC";
        const std::string others = "Convert/" + std::string(cell.secondFolder) + "/q.CNC";
        EXPECT_EQ(startRequests, std::vector<std::string>{own});
        EXPECT_EQ(otherRequests, std::vector<std::string>{others});
        EXPECT_EQ(ReadBytes(dnc / own), ReadBytes(ours));
        EXPECT_EQ(ReadBytes(dnc / others), ReadBytes(theirs));
        EXPECT_FALSE(fs::exists(dnc / "Convert/q.CNC"));
    }
}

TEST_F(JobQueueServiceTest, ACombinedRunNeedsAFileNameAndAWritableFile)
{
    profile.WriteProfileInt("JobQ", "CombineJobQs", 1);
    MakeQueue("../escape", {});
    service.OnExecute();
    EXPECT_TRUE(startRequests.empty());
    EXPECT_FALSE(fs::exists(dnc / "escape.CNC"));
    EXPECT_EQ(service.Status().rfind(" Cannot combine", 0), 0u);

    WriteBytes(dnc / "Convert", "a file where the folder should be");
    MakeQueue("q", {});
    service.OnExecute();
    EXPECT_TRUE(startRequests.empty());
    ASSERT_FALSE(logs.empty());
    EXPECT_EQ(logs.back().rfind("E:Cannot create the combined JobQueue file", 0), 0u) << logs.back();
}

// Two stores (two WorkHosts, each with its own settings tree and JobQueue database) whose connections have one name
// combine queues of one name, with other entries, through one DNC folder. Whenever its DNC service takes the file it
// was handed, each machine is sent the concatenation its own queue gives, worked out here from the entries and the
// job files' bytes at its run: never the other's, nor a file the other is writing.
class CombinedStoresTest : public ::testing::Test {
protected:
    struct Entry {
        std::string file;
        int fixture;
        // Offsets in thousandths, each a multiple of 1/8 mm so that the offset itself is exact.
        int x, y, z;
    };
    struct Store {
        Store(const std::string& tree, const std::string& database, const std::string& dncFolder)
            : profile{tree, "WorkHost"}
        {
            state.connectionName = "RQ1";
            profile.WriteProfileString("JobQ", "Database", database);
            profile.WriteProfileInt("JobQ", "CombineJobQs", 1);
            profile.WriteProfileString("DNC", "Path", dncFolder);
            service.emplace(CJobQueueService::Services{
                control, profile, state, prompt, [](const std::string&) { return false; },
                [](char, const std::string&) {}, [this](const std::string& file) { requests.push_back(file); },
                [this](const std::string& text, bool) { logs += text + "\n"; }, [](const ComtrellError&) {},
                [](std::chrono::milliseconds) {}, [] { return std::time_t{5000}; }, {}, {}, {}, {}});
            service->Initialise();
            service->SelectQueue(0);
        }
        CAppProfile profile;
        WorkHostState state;
        QueueControl fake;
        CComtrell control{&fake};
        platform::ScriptedPrompt prompt;
        std::vector<std::string> requests;
        std::string logs;
        std::optional<CJobQueueService> service;
    };

    void SetUp() override
    {
        for (int i = 0; i < 2; ++i) {
            const std::string database = home / (i == 0 ? "a.db" : "b.db");
            CJobQueueDb::Create(database);
            CJobQueueDb db;
            ASSERT_EQ(db.Open(database), CJobQueueDb::OpenStatus::Valid);
            db.CreateQueue("Q");
            for (const Entry& entry : kEntries[i])
                db.AddJob("Q", {home / entry.file, 1, entry.fixture, entry.x / 1000.0, entry.y / 1000.0,
                                entry.z / 1000.0});
        }
    }
    std::unique_ptr<Store> MakeStore(int i)
    {
        return std::make_unique<Store>(std::string("Quorvanta\\WorkHost\\Workspaces\\") + (i == 0 ? "A" : "B"),
                                       home / (i == 0 ? "a.db" : "b.db"), dnc + "/");
    }
    // The bytes of store `i`'s job files for its run `n`: another length for each store, entry and run.
    std::string WriteJobs(int i, int n)
    {
        std::string combined;
        for (std::size_t e = 0; e < kEntries[i].size(); ++e) {
            const Entry& entry = kEntries[i][e];
            std::string bytes;
            for (std::size_t line = 0; line < 40 + 25 * e + 7 * static_cast<std::size_t>(n % 5) + 300 * i; ++line)
                bytes += fmt::format("{}{} X{} Y{}\r\n", i == 0 ? "A" : "B", n, line, e);
            WriteBytes(home / entry.file, bytes);
            if (e > 0)
                combined += fmt::format("G98 P145 D{}\r\nG98 P1000 D{}\r\nG98 P1001 D{}\r\nG98 P1002 D{}\r\n",
                                        entry.fixture, entry.x, entry.y, entry.z);
            combined += bytes;
        }
        return combined;
    }
    // What the DNC service of the store is sent: the file it was handed last, read now.
    std::string Taken(const Store& store) const
    {
        if (store.requests.empty())
            return "(nothing handed to DNC) " + store.logs;
        const fs::path relative = store.requests.back();
        EXPECT_FALSE(relative.is_absolute()) << relative;
        EXPECT_EQ(relative.string().rfind("Convert/RQ1/", 0), 0u) << relative;
        return ReadBytes(fs::path(dnc) / relative);
    }
    // A combined job told apart in a line: its length and its first and last lines.
    static std::string Summary(const std::string& job)
    {
        const auto firstEnd = job.find('\r');
        const auto lastStart = job.rfind('\n', job.size() < 2 ? 0 : job.size() - 2);
        return fmt::format("{} bytes, \"{}\" .. \"{}\"", job.size(), job.substr(0, firstEnd),
                           lastStart == std::string::npos ? std::string() : job.substr(lastStart + 1, 20));
    }
    // Nothing written aside is left once both stores are gone.
    void ExpectNothingAside() const
    {
        std::error_code error;
        for (const auto& entry : fs::recursive_directory_iterator(dnc + "/Convert", error))
            EXPECT_EQ(entry.path().filename().string().rfind(".~", 0), std::string::npos) << entry.path();
    }

    static inline const std::vector<Entry> kEntries[2] = {
        {{"a1.nc", 1, 0, 0, 0}, {"a2.nc", 4, 1500, -250, 12125}, {"a3.nc", 9, -3875, 0, 125}},
        {{"b1.nc", 2, 0, 0, 0}, {"b2.nc", 7, 250, 1125, -500}}};

    TempFolder home{true};
    const std::string dnc = home / "dnc";
};

TEST_F(CombinedStoresTest, EachMachineIsSentItsOwnCombinedQueueInEveryOrder)
{
    // Each store runs its queue (its job files written anew), then its DNC service takes the file, twice: every
    // interleaving of the two.
    const std::vector<std::string> orders = workhost_test::TwoStoreOrders();
    ASSERT_EQ(orders.size(), 70u);
    for (const std::string& order : orders) {
        SCOPED_TRACE("order " + order);
        fs::remove_all(dnc);
        std::unique_ptr<Store> stores[2] = {MakeStore(0), MakeStore(1)};
        std::string expected[2];
        int step[2] = {0, 0};
        for (const char who : order) {
            const int i = who == 'A' ? 0 : 1;
            Store& store = *stores[i];
            if (step[i] % 2 == 0) {
                expected[i] = WriteJobs(i, step[i] / 2);
                store.service->OnExecute();
                EXPECT_EQ(store.service->Status(), " Combined job will be executed via DNC...") << store.logs;
            } else {
                const std::string taken = Taken(store);
                EXPECT_TRUE(taken == expected[i]) << who << " took " << store.requests.back() << ": "
                                                  << Summary(taken) << " where its own is " << Summary(expected[i]);
            }
            ++step[i];
        }
        stores[0].reset();
        stores[1].reset();
        ExpectNothingAside();
    }
}

TEST_F(CombinedStoresTest, EachMachineIsSentItsOwnCombinedQueueWhileTheOtherCombinesAtTheSameTime)
{
    std::unique_ptr<Store> stores[2] = {MakeStore(0), MakeStore(1)};
    constexpr int kRuns = 150;
    std::atomic<int> wrong{0};
    std::string firstWrong[2];
    auto run = [&](int i) {
        Store& store = *stores[i];
        for (int n = 0; n < kRuns; ++n) {
            const std::string expected = WriteJobs(i, n);
            store.service->OnExecute();
            const std::string taken = Taken(store);
            if (taken == expected)
                continue;
            ++wrong;
            if (firstWrong[i].empty())
                firstWrong[i] = fmt::format("run {} took {}: {} where its own is {}", n, store.requests.back(),
                                            Summary(taken), Summary(expected));
        }
    };
    std::thread first([&] { run(0); });
    std::thread second([&] { run(1); });
    first.join();
    second.join();
    EXPECT_EQ(wrong.load(), 0) << firstWrong[0] << " / " << firstWrong[1];
    EXPECT_EQ(stores[0]->requests.size(), static_cast<std::size_t>(kRuns)) << stores[0]->logs;
    EXPECT_EQ(stores[1]->requests.size(), static_cast<std::size_t>(kRuns)) << stores[1]->logs;
    stores[0].reset();
    stores[1].reset();
    ExpectNothingAside();
}

}  // namespace
