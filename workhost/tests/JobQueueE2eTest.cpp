// JobQueue runs end to end against the simulated RQ machine: the real control and host stream parser, the DNC
// service bound to the host, a JobQueue database and the JobHistory file on disk. The machine's pendant asks
// for a queue; entry by entry, the machine receives each job after its fixture and offset lines, runs it and
// reports its end, and the Job History view lists the three rows newest first.

#include "CHostStreamParser.h"
#include "CHostWindowServices.h"
#include "CJobHistoryView.h"
#include "CJobQueueService.h"
#include "CWorkHostDlg.h"
#include "ComtrellTestRig.h"
#include "DncHostBinding.h"
#include "FileBytes.h"
#include "HostWindowDoubles.h"
#include "ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Runs while the members are being built, from the initializer of the profile reference, so the
// database path and DNC path are written, and the dnc folder exists, before the preparer, dialog
// and DNC service declared later are built from this profile; it returns the same object it was
// given.
CAppProfile& PreparedProfile(CAppProfile& profile, const std::string& home)
{
    profile.WriteProfileString("", "Database", home + "/JobHistory.db");
    profile.WriteProfileString("DNC", "Path", home + "/dnc/");
    fs::create_directories(home + "/dnc");
    return profile;
}

// The queue is built in SetUp, from job files that the member initializers have already written;
// the DNC service, queue service and Job History view all share one profile, state and control.
class JobQueueE2eTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.AddConnection("0002", "RQ1", 1, rig.simulator.DevicePath(), 0);
        // Each job runs for only 100 ms, so three runs fit well within the tests' limits.
        rig.simulator.With([](sim::RqMachine& m) { m.SetJobRunTime(100ms); });
        // The expected lines in the first test show each entry as path, run count, fixture and
        // three offsets: first runs twice on fixture 2 with offsets that go out as 1234, -500 and
        // 0, and second runs once on fixture 3 with 0, 0 and 2500.
        CJobQueueDb::Create(queues);
        CJobQueueDb db;
        ASSERT_EQ(db.Open(queues), CJobQueueDb::OpenStatus::Valid);
        db.CreateQueue("Line2");
        db.AddJob("Line2", {first, 2, 2, 1.2345, -0.5, 0});
        db.AddJob("Line2", {second, 1, 3, 0, 0, 2.5});
        db.Close();
        // The queue service finds this database through this profile entry.
        profile.WriteProfileString("JobQ", "Database", queues);

        // services is declared before dnc, so it outlives dnc; TearDown clears this pointer before
        // dnc is destroyed.
        services.SetDnc(&dnc);
        dnc.SetDncFolder(home + "/dnc/");
        streamServices.machineTime = &dlg;
        streamServices.dnc = &dnc;
        streamServices.jobQueue = &queue;
        streamServices.jobHistory = &view;
        // The parser is built only after every service pointer it needs is set, which is why it is
        // held through a unique_ptr and not as a plain member.
        parser = std::make_unique<CHostStreamParser>(control, streamServices);
        sink.parser = parser.get();
        sink.dlg = &dlg;
        rig.control.SetEventSink(&sink);

        dlg.OnInitDialog(nullptr);
        queue.Initialise();
        view.SetShown(true);
        // The view reads the same JobHistory connection the dialog writes to, so rows added during
        // the run show up in it.
        view.SetDatabase(dlg.JobHistory().Connection());
        ASSERT_TRUE(dlg.Connect("RQ1"));
    }
    void TearDown() override { services.SetDnc(nullptr); }

    // Pumps the control's events for up to 10 s until the text appears anywhere in everything the
    // machine has received so far.
    bool MachineReceived(const std::string& text)
    {
        return rig.PumpUntil([&] {
            bool arrived = false;
            rig.simulator.With([&](sim::RqMachine& m) { arrived = m.ReceivedText().find(text) != std::string::npos; });
            return arrived;
        }, 10s);
    }

    ComtrellTestRig rig;
    const std::string home = rig.home.Path();
    CAppProfile profileStore{"Quorvanta", "WorkHost"};
    CAppProfile& profile = PreparedProfile(profileStore, home);
    const std::string first = rig.WriteFile("first.nc", "G0 X1 Y1\nG1 X2\n");
    const std::string second = rig.WriteFile("second.nc", "G0 X5\nM30\n");
    const std::string queues = home + "/queues.db";
    WorkHostState state;
    CJobFileTypes fileTypes;
    CErrorLog errorLog;
    CSessionLog log{errorLog, home};
    NullShell shell;
    Icons icons;
    CTrayIcon tray{145, shell, icons};
    // Waits return at once, so the hosts run without real delays.
    std::function<void(std::chrono::milliseconds)> pause = [](std::chrono::milliseconds) {};
    CJobPreparer preparer{{profile, fileTypes, log, state, {}, pause}};
    CHostWindowServices services;
    NoTimer timer;
    platform::ScriptedPrompt prompt;
    CComtrell control{&rig.control};
    CWorkHostDlg dlg{{control, profile, fileTypes, log, tray, icons, state, preparer, services, timer, prompt, pause,
                      [] {}, home, [] { return std::time(nullptr); }}};
    CPreviewLauncher preview{home, [](const std::string&) {}};
    CDncService dnc{BindDncService(DncHost{control, profile, state, fileTypes, preparer, log, dlg, preview, pause,
                                           [](const std::string&) {}, [](bool) {}})};
    // The queue records history and sends start requests through the dialog, and logs through the
    // session log.
    CJobQueueService queue{CJobQueueService::Services{
        control, profile, state, prompt, [this](const std::string& path) { return fileTypes.IsBinaryFile(path); },
        [this](char code, const std::string& jobName) { dlg.AddJobHistory(code, jobName); }, [this](const std::string& file) { dlg.SendStartRequest(file); },
        [this](const std::string& text, bool) { log.LogEntry(text, false, true); },
        [this](const ComtrellError& failure) { log.LogDispatchError(failure); }, pause,
        [] { return std::time(nullptr); }, [] { return std::nullopt; }, [](CJobQueueDb::Job&) { return false; }, {}, {}}};
    // Formats local time as, for example, "20240102 030405": 15 characters, well within the
    // 32-byte buffer.
    CJobHistoryView view{prompt, [](const std::tm& local) {
                             char text[32];
                             std::strftime(text, sizeof text, "%Y%m%d %H%M%S", &local);
                             return std::string(text);
                         }};
    HostStreamServices streamServices;
    std::unique_ptr<CHostStreamParser> parser;
    HostSink sink;
};

TEST_F(JobQueueE2eTest, ThePendantRunsAQueueAndTheViewListsItsJobs)
{
    // The pendant names the queue in lower case, and the queue "Line2" in the database is the one
    // that runs.
    rig.simulator.With([](sim::RqMachine& m) { m.SendPendant("\x06SQline2\x06"); });
    // Three rows: the first entry's two runs and the second's one; the queue must also have
    // stopped executing.
    ASSERT_TRUE(rig.PumpUntil([&] { return view.Rows().size() == 3 && !queue.Executing(); }, 30s))
        << "rows " << view.Rows().size() << ", status" << queue.Status();
    // The expected status starts with a space.
    EXPECT_EQ(queue.Status(), " Inactive...");
    EXPECT_EQ(state.activeService, "");

    // The end-of-queue commands may still be on their way.
    const std::string endOfQueue = "\nifexists host_terminate host_terminate\nkon\n-1 kdm_stroke\n";
    // The end-of-queue commands can arrive after the queue reports it is inactive, so the test
    // waits for them before reading the machine's text.
    ASSERT_TRUE(MachineReceived(endOfQueue));
    rig.simulator.With([&](sim::RqMachine& m) {
        ASSERT_EQ(m.Jobs().size(), 3u);
        EXPECT_EQ(m.Jobs()[0].data, ReadBytes(first));
        EXPECT_EQ(m.Jobs()[1].data, ReadBytes(first));
        EXPECT_EQ(m.Jobs()[2].data, ReadBytes(second));
        const std::string& text = m.ReceivedText();
        const std::string firstLines = "\ncls\nmsg Please Stand By...\nifexists RW_PATH RW_PATH " + first +
                                       "\n\rifexists set_fixture 2 set_fixture\n"
                                       "ifexists Q_CYCLE_START Q_CYCLE_START first.nc\n\r1234 1000 set_port\r"
                                       "-500 1001 set_port\r0 1002 set_port\r";
        const std::string secondLines = "\ncls\nmsg Please Stand By...\nifexists RW_PATH RW_PATH " + second +
                                        "\n\rifexists set_fixture 3 set_fixture\n"
                                        "ifexists Q_CYCLE_START Q_CYCLE_START second.nc\n\r0 1000 set_port\r"
                                        "0 1001 set_port\r2500 1002 set_port\r";
        // Each search starts after the previous match, so the checks prove the order: first entry,
        // first entry again, second entry, then the end-of-queue commands.
        const auto once = text.find(firstLines);
        ASSERT_NE(once, std::string::npos) << text;
        const auto twice = text.find(firstLines, once + 1);
        ASSERT_NE(twice, std::string::npos);
        const auto last = text.find(secondLines, twice + 1);
        ASSERT_NE(last, std::string::npos);
        EXPECT_NE(text.find(endOfQueue, last), std::string::npos);
    });
    // The machine's time comes after the end code: the view shows it when it comes, without a refresh by hand.
    ASSERT_TRUE(rig.PumpUntil([&] { return view.Rows().size() == 3 && !view.Rows()[0].machineTime.empty(); }, 10s))
        << "the newest row's machine time is not shown";
    const auto& rows = view.Rows();
    // Newest first: the second entry's row, then the two runs of the first.
    EXPECT_EQ(rows[0].jobName, second);
    EXPECT_EQ(rows[1].jobName, first);
    EXPECT_EQ(rows[2].jobName, first);
    EXPECT_EQ(rows[0].machineTime, "00:00:12");
    EXPECT_EQ(rows[0].status, "Normal Completion");
}


// The machine's table height differs from the (absent) project's, so preparing the handed-over file empties
// the Convert folder it lies in: the combined file must survive that.
TEST_F(JobQueueE2eTest, ACombinedQueueIsHandedToDncAndTheMachineRunsItAsOneJob)
{
    // With CombineJobQs set, the queue is handed to DNC as one file; the expected text puts the
    // second entry's fixture 3 and its offsets 0, 0 and 2500 as G98 lines for parameters 1000 to
    // 1002 between the two jobs' bytes.
    profile.WriteProfileInt("JobQ", "CombineJobQs", 1);
    rig.simulator.With([](sim::RqMachine& m) { m.SendPendant("\x06SQline2\x06"); });
    const std::string combined = ReadBytes(first) + "G98 P145 D3\r\nG98 P1000 D0\r\nG98 P1001 D0\r\n"
                                 "G98 P1002 D2500\r\n" + ReadBytes(second);
    ASSERT_TRUE(rig.PumpUntil([&] {
        bool ran = false;
        rig.simulator.With([&](sim::RqMachine& m) { ran = !m.Jobs().empty(); });
        return ran;
    }, 30s)) << "status" << queue.Status();
    rig.simulator.With([&](sim::RqMachine& m) {
        // Exactly one job reaches the machine: the combined file, not the entries one by one.
        ASSERT_EQ(m.Jobs().size(), 1u);
        EXPECT_EQ(m.Jobs()[0].data, combined);
    });
}

// Another store's WorkHost, whose machine has this one's name, holds its combined job of the same queue name until it
// is sent: this machine still runs its own queue, sent from where it was written, and the other's file stays whole.
TEST_F(JobQueueE2eTest, ACombinedQueueWhoseNameAnotherWorkHostHoldsRunsFromWhereItWasWritten)
{
    profile.WriteProfileInt("JobQ", "CombineJobQs", 1);
    // This path is where another WorkHost with a machine named RQ1 keeps its combined queue named
    // Line2.
    const std::string theirs = home + "/dnc/Convert/RQ1/Line2.CNC";
    fs::create_directories(fs::path(theirs).parent_path());
    WriteBytes(theirs, "the other machine's queue\r\n");
    const int held = ::open(theirs.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // A shared lock stands for that WorkHost holding its file until it is sent; the lock lasts
    // until close at the end of the test.
    ASSERT_EQ(::flock(held, LOCK_SH), 0);
    rig.simulator.With([](sim::RqMachine& m) { m.SendPendant("\x06SQline2\x06"); });
    const std::string combined = ReadBytes(first) + "G98 P145 D3\r\nG98 P1000 D0\r\nG98 P1001 D0\r\n"
                                 "G98 P1002 D2500\r\n" + ReadBytes(second);
    ASSERT_TRUE(rig.PumpUntil([&] {
        bool ran = false;
        rig.simulator.With([&](sim::RqMachine& m) { ran = !m.Jobs().empty(); });
        return ran;
    }, 30s)) << "status" << queue.Status() << "\n" << ReadBytes(log.Path());
    rig.simulator.With([&](sim::RqMachine& m) {
        ASSERT_EQ(m.Jobs().size(), 1u);
        EXPECT_EQ(m.Jobs()[0].data, combined);
    });
    // The other WorkHost's file keeps its bytes: this machine's combined job was sent from where
    // it was written, without overwriting that file.
    EXPECT_EQ(ReadBytes(theirs), "the other machine's queue\r\n");
    ::close(held);
}

}  // namespace
