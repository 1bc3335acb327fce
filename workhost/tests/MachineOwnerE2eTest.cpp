// Which service holds the machine, end to end over TCP against the simulated machine, with every service of the
// host in the stream parser: DNC, Folderloop, JobQueue and digitizing, each against every event that can come
// while it holds the machine (the link lost before, during or after the job's transfer, a machine reset, the
// machine's own end, a start or browse from the pendant, a JobHistory write the database refuses, a project file
// that cannot take the machine's table height, a conversion that lost part of the drawing). Each cell checks the
// JobHistory rows, the files, and who holds the machine afterwards. The job sources also meet the events of a
// shop's stops: WorkHost ended under the job, a full disk where the database is when WorkHost stops, and
// (Folderloop) an in-box file another account writes in blocks. Folderloop also meets the seams of its in-box:
// a second WorkHost (the machine beside, its own workspace) on the same in-box, a file posted again in place while
// it runs, and a program of WorkHost's own account that appends to its file with pauses. Every job source meets a
// CAM program that posts its job again in place while the machine still receives it (copied over it, or truncated
// and written again), with the job sent as it stands and through the control's translator.
// And the seams of a shop with two machines at one PC: another WorkHost on the same database and on the same
// project and DNC folder, a project changed between two runs of a job, and a queue resumed after WorkHost ended
// while the machine finished its entry.

#include "CDigitizeService.h"
#include "CDncService.h"
#include "CFolderloopService.h"
#include "CHostStreamParser.h"
#include "CJobHistoryBacklog.h"
#include "CJobHistoryDatabase.h"
#include "CJobQueueDb.h"
#include "CJobQueueService.h"
#include "DncHostBinding.h"
#include "FileBytes.h"
#include "FolderloopHostBinding.h"
#include "RecordingComtrell.h"
#include "SqliteConnection.h"
#include "WorkHostE2eFixture.h"

#include <Registry.h>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <tuple>
#include <utility>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

enum class Service { Dnc, Folderloop, JobQueue, Digitize };
enum class Event {
    LostBefore,
    LostDuring,
    LostAfter,
    Reset,
    MachineEnd,
    PendantStart,
    HistoryRefused,
    ProjectUnwritable,
    ConversionLost,
    EndedMidJob,
    DiskFullAtTheStop,
    GrowingFileOfAnotherAccount,
    // The seams of an in-box that is shared or written again: a second WorkHost (another machine, another
    // workspace) on it, a file posted again in place while it runs, a program of WorkHost's own account that
    // appends to its file with pauses.
    TwoHostsOnOneInBox,
    RepostedWhileItRuns,
    SlowAppenderOfOwnAccount,
    // The seams of two machines at one PC, and of a run that meets the one before it.
    TwoHostsOneDatabase,
    TwoHostsOneConvertFolder,
    ProjectChangedBetweenRuns,
    QueueResumedAfterEntryFinished,
    // A multi-sheet run whose sheet the operator finished by a restart near a point before going on.
    SheetRestartedNearAPoint,
    // The job's file posted again in place (same file, new bytes) while the machine receives it: copied over it as
    // `cp` does, or truncated and written in two strokes as a post-processor does; sent as it stands or translated.
    CopiedOverWhileSent,
    CopiedOverWhileSentTranslated,
    TruncatedAndWrittenWhileSent,
    TruncatedAndWrittenWhileSentTranslated,
    // Two WorkHosts of one settings tree (two connections, no workspaces) whose queues both run when the PC is
    // shut down.
    TwoHostsOneTree,
};

bool RepostedWhileSent(Event event)
{
    return event == Event::CopiedOverWhileSent || event == Event::CopiedOverWhileSentTranslated ||
           event == Event::TruncatedAndWrittenWhileSent || event == Event::TruncatedAndWrittenWhileSentTranslated;
}

bool Translated(Event event)
{
    return event == Event::CopiedOverWhileSentTranslated || event == Event::TruncatedAndWrittenWhileSentTranslated;
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

const char* Name(Service service)
{
    switch (service) {
    case Service::Dnc: return "Dnc";
    case Service::Folderloop: return "Folderloop";
    case Service::JobQueue: return "JobQueue";
    case Service::Digitize: return "Digitize";
    }
    return "";
}

const char* Name(Event event)
{
    switch (event) {
    case Event::LostBefore: return "LinkLostBeforeTheTransfer";
    case Event::LostDuring: return "LinkLostDuringTheTransfer";
    case Event::LostAfter: return "LinkLostAfterTheTransfer";
    case Event::Reset: return "MachineReset";
    case Event::MachineEnd: return "MachineEnd";
    case Event::PendantStart: return "PendantStartAndBrowse";
    case Event::HistoryRefused: return "JobHistoryWriteRefused";
    case Event::ProjectUnwritable: return "ProjectFileCannotBeWritten";
    case Event::ConversionLost: return "ConversionLostGeometry";
    case Event::EndedMidJob: return "WorkHostEndedMidJob";
    case Event::DiskFullAtTheStop: return "DiskFullAtTheStop";
    case Event::GrowingFileOfAnotherAccount: return "GrowingInBoxFileOfAnotherAccount";
    case Event::TwoHostsOnOneInBox: return "TwoWorkHostsOnOneInBox";
    case Event::RepostedWhileItRuns: return "FilePostedAgainWhileItRuns";
    case Event::SlowAppenderOfOwnAccount: return "SlowAppenderOfOwnAccount";
    case Event::TwoHostsOneDatabase: return "AnotherWorkHostKeepsRowsForTheSameDatabase";
    case Event::TwoHostsOneConvertFolder: return "AnotherMachinesHeightMidConversion";
    case Event::ProjectChangedBetweenRuns: return "ProjectChangedBetweenTwoRuns";
    case Event::QueueResumedAfterEntryFinished: return "QueueResumedAfterItsEntryFinished";
    case Event::SheetRestartedNearAPoint: return "SheetOfARunFinishedByARestartNearAPoint";
    case Event::CopiedOverWhileSent: return "CopiedOverWhileSent";
    case Event::CopiedOverWhileSentTranslated: return "CopiedOverWhileSentTranslated";
    case Event::TruncatedAndWrittenWhileSent: return "TruncatedAndWrittenWhileSent";
    case Event::TruncatedAndWrittenWhileSentTranslated: return "TruncatedAndWrittenWhileSentTranslated";
    case Event::TwoHostsOneTree: return "TwoWorkHostsOnOneSettingsTreeStoppedUnderTheirQueues";
    }
    return "";
}

// The events of Folderloop's in-box, which have a cell of their own.
bool IsInBoxSeam(Event event)
{
    return event == Event::TwoHostsOnOneInBox || event == Event::RepostedWhileItRuns ||
           event == Event::SlowAppenderOfOwnAccount;
}

// How each job ends, as the operator reads it in JobHistory.
std::string ExpectedStatus(Event event)
{
    switch (event) {
    case Event::LostDuring: return "Link Lost: Cut Off";
    case Event::Reset: return "MachineTool RESET";
    case Event::MachineEnd: return "Power Fail: Cancelled";
    case Event::EndedMidJob: return "Given Up: End Not Reported";
    default: return "Normal Completion";
    }
}

// A second WorkHost, for the machine beside: its own simulated machine on loopback TCP, its own control,
// workspace ("Line2"), state and Folderloop, watching the first host's in-box and out-box. Its JobHistory rows are
// kept in a list.
struct SecondHost : IComtrellEvents {
    SecondHost(ComtrellTestRig& rig, const CJobFileTypes& types, const std::string& inBox, const std::string& outBox,
               const std::string& registryKey = "Quorvanta\\WorkHost\\Workspaces\\Line2")
        : profile(registryKey, "WorkHost")
    {
        state.connectionName = "RQ2";
        EXPECT_TRUE(simulator.Start());
        rig.AddConnection("0003", "RQ2", 2, "Network", simulator.Port());
        target = targets.Register();
        raw.SetPoster(&poster, target);
        raw.SetMessagePump(&pump);
        raw.SetEventSink(this);
        raw.SetTimeout(5000);
        const auto keep = [this](const std::string& text) { logs.push_back(text); };
        folderloop = std::make_unique<CFolderloopService>(CFolderloopService::Services{
            control, profile, state, timer, prompt, [&types](const std::string& path) { return types.TypeOfFile(path); },
            [&types](const std::string& path) { return types.IsBinaryFile(path); },
            [](const std::string& path) { return path; },
            [this](char code, const std::string& jobName) {
                rows.push_back(jobName + "|" + CJobHistoryDatabase::StatusText(code));
            },
            {}, {}, keep, keep, [keep](const ComtrellError& failure) { keep(failure.Description()); },
            [](std::chrono::milliseconds) {}, [] { return std::time(nullptr); },
            [] { return std::chrono::steady_clock::now(); }, {}, 300ms, 2500ms});
        folderloop->SetInBox(inBox);
        folderloop->SetOutBox(outBox);
        StartJobQueue();
    }
    // The JobQueue service as a WorkHost started (again) makes it, and the stream that reaches it.
    void StartJobQueue()
    {
        const auto keep = [this](const std::string& text) { logs.push_back(text); };
        queue = std::make_unique<CJobQueueService>(CJobQueueService::Services{
            control, profile, state, prompt, [](const std::string&) { return false; },
            [this](char code, const std::string& jobName) {
                rows.push_back(jobName + "|" + CJobHistoryDatabase::StatusText(code));
            },
            [](const std::string&) {}, [keep](const std::string& text, bool) { keep(text); },
            [keep](const ComtrellError& failure) { keep(failure.Description()); }, [](std::chrono::milliseconds) {},
            [] { return std::time(nullptr); }, [] { return std::nullopt; }, [](CJobQueueDb::Job&) { return false; },
            {}, [this](char code, const std::string& jobName, std::time_t) {
                rows.push_back(jobName + "|settled " + CJobHistoryDatabase::StatusText(code));
            }});
        queue->Initialise();
        parser = std::make_unique<CHostStreamParser>(
            control, HostStreamServices{nullptr, nullptr, folderloop.get(), queue.get(), nullptr, nullptr,
                                        [] { return std::string(); }, {}});
    }
    ~SecondHost() override
    {
        raw.Disconnect();
        simulator.Stop();
    }
    void DataReceived(short flags, long count) override { parser->OnDataReceived(flags, count); }
    void LinkLost(const std::string&, bool transferCutOff) override { parser->OnLinkLost(transferCutOff); }
    void MachineReset() override {}
    void HostResult(short, const std::string&) override {}
    void SleepRequest() override {}
    void WakeupRequest() override {}
    // Its share of the test's loop: its events and its Folderloop's timer.
    void Turn()
    {
        pump.PumpFor(1ms);
        if (timer.armed[CFolderloopService::kTimerId])
            folderloop->OnTimer(CFolderloopService::kTimerId);
    }

    sim::RqMachineSimulator simulator{{true, 0, 115200}};
    platform::PostTargets targets;
    platform::FifoPoster poster{targets};
    platform::PostTargetId target = platform::kNoPostTarget;
    ComtrellControl raw;
    platform::FifoMessagePump pump{poster, [this](const platform::PostedMessage& m) {
                                       if (m.message == ComtrellControl::kEventMessage)
                                           raw.DeliverEvents();
                                   }};
    CComtrell control{&raw};
    CAppProfile profile;
    WorkHostState state;
    ArmedTimer timer;
    platform::ScriptedPrompt prompt{platform::IDNO};
    std::vector<std::string> rows, logs;
    std::unique_ptr<CFolderloopService> folderloop;
    std::unique_ptr<CJobQueueService> queue;
    std::unique_ptr<CHostStreamParser> parser;
};

class MachineOwnerE2eTest : public WorkHostE2eFixture<::testing::TestWithParam<std::tuple<Service, Event>>> {
protected:
    // A paced line keeps a job of some size in transfer for seconds.
    MachineOwnerE2eTest() : WorkHostE2eFixture(WorkHostE2eOptions{{true, 0, 115200}, PlotConverter(), 200ms}) {}

    void SetUp() override
    {
        fs::create_directories(inBox);
        fs::create_directories(outBox);
        fs::create_directories(dncFolder);
        fs::create_directories(queueFolder);
        fs::create_directories(digitizeFolder);
        rig.AddConnection("0002", "RQ1", 2, "Network", rig.simulator.Port());
        using namespace platform;
        RegSetString(HKEY_CURRENT_USER, "Software\\Quorvanta", "TarvoExtension", "job");
        RegSetString(HKEY_CURRENT_USER, "Software\\Quorvanta", "HPGLExtension", "plt");
        RegSetString(HKEY_CURRENT_USER, "Software\\Quorvanta", "CNCExtension", "nc");
        if (Translated(TheEvent())) {
            rig.control.SetTranslator([](const std::string& job, JobFileType) { return Translation(job); });
            RegSetDword(HKEY_CURRENT_USER, "Control Panel\\Motionpanel\\RQ", "UseTranslator", 1);
        }
        // The plots are mirrored about the table: the machine reports 12.5, the project holds another height.
        WriteBytes(project, kProject);
        profile.WriteProfileString("", "ProjectFile", project);
        profile.WriteProfileString("", "Database", home + "/JobHistory.db");
        profile.WriteProfileString("DNC", "Path", dncFolder);
        profile.WriteProfileString("Digitize", "Path", digitizeFolder);
        fileTypes.Load(std::nullopt);
        folderloop.SetInBox(inBox);
        folderloop.SetOutBox(outBox);
        folderloop.SetRefreshInterval(1);
        dnc.SetDncFolder(dncFolder);
        digitize.LoadFolder();
        WriteBytes(dncFolder + "other.job", "G1 X9\n");

        CJobQueueDb::Create(queues);
        CJobQueueDb db;
        ASSERT_EQ(db.Open(queues), CJobQueueDb::OpenStatus::Valid);
        db.CreateQueue("Line");
        db.AddJob("Line", {queueFolder + JobName(), 1, 1, 0, 0, 0});
        db.Close();
        profile.WriteProfileString("JobQ", "Database", queues);

        services.SetDnc(&dnc);
        services.SetShutdownFolderloop([this] { folderloop.Shutdown(); });
        services.SetShutdownJobQueue([this] { queue.Shutdown(); });
        sink.parser = &parser;
        sink.dlg = &dlg;
        rig.control.SetEventSink(&sink);
        dlg.OnInitDialog(nullptr);
        queue.Initialise();
        ASSERT_TRUE(dlg.Connect("RQ1"));
    }
    void TearDown() override
    {
        if (fileSizeLimit)
            ::setrlimit(RLIMIT_FSIZE, &*fileSizeLimit);
        if (writer.joinable())
            writer.join();
        services.SetShutdownFolderloop({});
        services.SetShutdownJobQueue({});
        services.SetDnc(nullptr);
        rig.control.Disconnect();
    }

    Service TheService() const { return std::get<0>(GetParam()); }
    Event TheEvent() const { return std::get<1>(GetParam()); }

    bool Until(const std::function<bool()>& condition, std::chrono::milliseconds limit = 20s)
    {
        const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(limit);
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            rig.pump.PumpFor(10ms);
            if (timer.armed[CFolderloopService::kTimerId])
                dlg.Guarded([&] { folderloop.OnTimer(CFolderloopService::kTimerId); });
        }
        return true;
    }
    template <typename F>
    auto Machine(F&& f)
    {
        return rig.simulator.With(std::forward<F>(f));
    }
    bool Executing()
    {
        return Machine([](const sim::RqMachine& m) { return m.IsExecuting(); });
    }
    std::size_t JobsReceived()
    {
        return Machine([](const sim::RqMachine& m) { return m.Jobs().size(); });
    }
    bool MachineReceived(const std::string& text)
    {
        return Machine([&](const sim::RqMachine& m) { return m.ReceivedText().find(text) != std::string::npos; });
    }

    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        auto statement =
            dlg.JobHistory().Connection()->PrepareOnce("SELECT JobName, JobStatus FROM JobHistory ORDER BY rowid");
        while (statement.Step())
            rows.push_back(statement.Text(0) + "|" + statement.Text(1));
        return rows;
    }

    void DropLink()
    {
        rig.simulator.DropConnection();
        ASSERT_TRUE(Until([&] { return shell.tip == "WorkHost - Offline (Listening to RQ1)"; }, 10s));
    }
    void LinkBack()
    {
        ASSERT_TRUE(Until([&] { return shell.tip == "WorkHost - RQ1" && rig.control.IsConnected(); }, 20s));
    }

    // The service prepares its job, and the event is one of its conversion: the job is a plot.
    bool Converted() const
    {
        return (TheService() == Service::Dnc || TheService() == Service::Folderloop) &&
               (TheEvent() == Event::ProjectUnwritable || TheEvent() == Event::ConversionLost ||
                TheEvent() == Event::TwoHostsOneConvertFolder || TheEvent() == Event::ProjectChangedBetweenRuns);
    }

    // Every row the cell ends with, as the operator reads them.
    std::vector<std::string> ExpectedRows() const
    {
        const std::string own = JobPath() + "|" + ExpectedStatus(TheEvent());
        switch (TheEvent()) {
        case Event::TwoHostsOneDatabase: return {own, std::string(kOtherHostsJob) + "|Normal Completion"};
        case Event::ProjectChangedBetweenRuns: return {own, own};
        case Event::QueueResumedAfterEntryFinished: return {JobPath() + "|Given Up: Finished, Said at Pendant"};
        default: return {own};
        }
    }

    // The second machine's WorkHost on this PC: its own machine (another table height), the same settings, DNC
    // folder and project.
    struct OtherHost {
        WorkHostState state;
        RecordingComtrell fake;
        CComtrell control{&fake};
        ConverterFunctions converters;
        std::unique_ptr<CJobPreparer> preparer;
    };
    std::unique_ptr<OtherHost> MakeOtherHost(CSessionLog& otherLog)
    {
        auto other = std::make_unique<OtherHost>();
        other->state.connectionName = "RQ2";
        other->fake.prejobTable = "TABLE_HI_Y 1200\n\x04";
        other->converters.convertHpgl = [](const std::string&, const std::string& output, const std::string&, double,
                                           std::string&) {
            WriteBytes(output, "start_plot 2\n");
            return 0;
        };
        other->preparer = std::make_unique<CJobPreparer>(CJobPreparer::Services{
            profile, fileTypes, otherLog, other->state, other->converters, noPause});
        return other;
    }
    std::string JobName() const
    {
        return Translated(TheEvent()) ? "part.nc" : Converted() ? "part.plt" : "part.job";
    }
    // The name the machine is sent the job under.
    std::string SentName() const { return Converted() ? "partplt.trj" : JobName(); }
    // The control's translator, as the machine receives a translated job.
    static std::string Translation(const std::string& job) { return "(translated)\n" + job; }

    // A plot converter that mirrors nothing itself: it says which table height it was given and, for the
    // conversion that loses part of the plot, gives 8 and what was lost.
    ConverterFunctions PlotConverter()
    {
        ConverterFunctions stub;
        stub.convertHpgl = [this](const std::string&, const std::string& output, const std::string& projectFile,
                                  double tableHeight, std::string& lost) {
            tableHeights.push_back(tableHeight);
            // The tool of pen 1 as the project names it when the plot is converted.
            const std::string projectText = ReadBytes(projectFile);
            const std::size_t tool = projectText.find("Tool=");
            const std::string toolChange =
                tool == std::string::npos ? "" : projectText.substr(tool + 5, 1) + " tool_change\n";
            WriteBytes(output, "start_plot 1\n1 lang\n" + toolChange + "0 0 AC\n1 PD\n10 0 AC\n1 PU\n");
            if (auto during = std::exchange(duringConversion, {}))
                during();
            if (TheEvent() != Event::ConversionLost)
                return 0;
            lost = kLost;
            return 8;
        };
        return stub;
    }

    // The file the service runs, as its JobHistory row names it.
    std::string JobPath() const
    {
        switch (TheService()) {
        case Service::Dnc: return dncFolder + JobName();
        case Service::Folderloop: return inBox + JobName();
        case Service::JobQueue: return queueFolder + JobName();
        case Service::Digitize: return digitizeFolder + "PARTDIG.job";
        }
        return {};
    }

    // The service asks for its job (Folderloop: it watches and the file arrives).
    void StartJob(const std::string& bytes)
    {
        switch (TheService()) {
        case Service::Dnc:
            WriteBytes(JobPath(), bytes);
            Machine([&](sim::RqMachine& m) { m.SendPendant("\x06" "S3" + JobName() + "\x06"); });
            break;
        case Service::Folderloop:
            if (!folderloop.IsRunning()) {
                ASSERT_TRUE(folderloop.Start(CFolderloopService::Origin::Operator));
            }
            WriteBytes(JobPath(), bytes);
            break;
        case Service::JobQueue:
            WriteBytes(JobPath(), bytes);
            Machine([](sim::RqMachine& m) { m.SendPendant("\x06" "SQLine\x06"); });
            break;
        case Service::Digitize:
            break;
        }
    }

    // Another program takes the database while the job runs: the job ends, its row waits, the machine is free.
    void EndTheJobWhileTheDatabaseIsHeld(const std::string& job)
    {
        Machine([](sim::RqMachine& m) { m.SetJobRunTime(1s); });
        StartJob(job);
        ASSERT_TRUE(Until([&] { return Executing(); }));
        locker = std::make_unique<platform::SqliteConnection>(home + "/JobHistory.db");
        locker->Execute("BEGIN EXCLUSIVE");
        ASSERT_TRUE(Until([&] { return !dlg.JobHistoryBacklog().Empty() && state.activeService.empty(); }));
    }

    // The job service's cell: the event comes while its job is asked for, travels or runs.
    void RunJobCell()
    {
        const std::string job = "G1 X1\nG1 Y1\n";
        const std::string holder = TheService() == Service::Dnc ? "DNC"
                                   : TheService() == Service::JobQueue ? "JobQ"
                                                                       : "Folderloop";
        switch (TheEvent()) {
        case Event::LostBefore:
            // The link goes while the service holds nothing yet on the wire (DNC: the pendant browses).
            if (TheService() == Service::Dnc) {
                Machine([](sim::RqMachine& m) { m.SendPendant("\x06" "S0"); });
                ASSERT_TRUE(Until([&] { return dnc.SessionActive(); }));
            } else if (TheService() == Service::Folderloop) {
                ASSERT_TRUE(folderloop.Start(CFolderloopService::Origin::Operator));
            }
            DropLink();
            EXPECT_EQ(state.activeService, "");
            EXPECT_FALSE(dnc.SessionActive());
            LinkBack();
            StartJob(job);
            break;
        case Event::LostDuring:
            StartJob(std::string(300000, 'x') + "\n");
            ASSERT_TRUE(Until([&] {
                return Machine([](const sim::RqMachine& m) {
                    return m.PartialJob() && m.PartialJob()->data.size() > 2000;
                });
            }));
            DropLink();
            LinkBack();
            break;
        case Event::LostAfter:
            Machine([](sim::RqMachine& m) { m.SetJobRunTime(3s); });
            StartJob(job);
            // As the host hears it: the answer comes after the machine's receipts for the job's last bytes.
            ASSERT_TRUE(Until([&] { return rig.control.IsExecuting(); }));
            DropLink();
            // Nobody else may take the machine while the job's end is awaited.
            EXPECT_EQ(state.activeService, holder);
            LinkBack();
            break;
        case Event::Reset:
            Machine([](sim::RqMachine& m) { m.SetJobRunTime(60s); });
            StartJob(job);
            ASSERT_TRUE(Until([&] { return Executing(); }));
            Machine([](sim::RqMachine& m) { m.SendReset("RQ boot\r\n"); });
            break;
        case Event::MachineEnd:
            Machine([](sim::RqMachine& m) { m.SetNextEndCode('3'); });
            StartJob(job);
            break;
        case Event::PendantStart:
            Machine([](sim::RqMachine& m) { m.SetJobRunTime(2s); });
            StartJob(job);
            ASSERT_TRUE(Until([&] { return Executing(); }));
            Machine([](sim::RqMachine& m) {
                m.SendPendant("\x06" "S0");
                m.SendPendant("\x06" "S3other.job\x06");
            });
            ASSERT_TRUE(Until([&] { return MachineReceived("msg Busy: "); }));
            EXPECT_EQ(state.activeService, holder);
            break;
        case Event::HistoryRefused:
            // The job's end goes on without its row: the session ends and the machine is free.
            EndTheJobWhileTheDatabaseIsHeld(job);
            EXPECT_NE(ReadBytes(log.Path()).find("the row of job " + JobPath()), std::string::npos);
            locker.reset();
            // The next start writes the kept row.
            dlg.CloseJobHistory();
            dlg.OpenJobHistory();
            EXPECT_TRUE(dlg.JobHistoryBacklog().Empty());
            break;
        case Event::ProjectUnwritable: {
            // The disk is full for the project file: its save fails, and the job runs for the machine's height.
            // (The limit leaves room for the settings' store and the session log.)
            WriteBytes(project, kProject + std::string(3'000'000, ';') + "\n");
            const std::string before = ReadBytes(project);
            rlimit limit{};
            ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
            fileSizeLimit = limit;
            limit.rlim_cur = 2'000'000;
            std::signal(SIGXFSZ, SIG_IGN);
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
            StartJob(job);
            ASSERT_TRUE(Until([&] { return Rows().size() >= 1; }, 30s)) << ReadBytes(log.Path());
            ::setrlimit(RLIMIT_FSIZE, &*fileSizeLimit);
            fileSizeLimit.reset();
            EXPECT_EQ(ReadBytes(project), before);
            const bool prepared = TheService() != Service::JobQueue;
            EXPECT_EQ(ReadBytes(log.Path()).find("could not be written into the project file: Error on file " +
                                                 project) != std::string::npos,
                      prepared);
            EXPECT_EQ(tableHeights, Converted() ? std::vector<double>{12.5} : std::vector<double>{});
            break;
        }
        case Event::ConversionLost:
            StartJob(job);
            if (TheService() == Service::Dnc) {
                // Started from the pendant, it waits there, its loss in view, for the operator's key.
                ASSERT_TRUE(Until([&] { return MachineReceived("msg " + std::string(kLost) + "\n"); }));
                Until([] { return false; }, 300ms);
                EXPECT_EQ(Machine([](const sim::RqMachine& m) {
                              return Occurrences(m.ReceivedText(), "msg !Anomalies detected.See session log");
                          }),
                          1u);
                EXPECT_EQ(JobsReceived(), 0u);
                EXPECT_EQ(state.activeService, "DNC");
                Machine([](sim::RqMachine& m) { m.SendPendant("#43"); });
            }
            ASSERT_TRUE(Until([&] { return Rows().size() >= 1 && state.activeService.empty(); }, 30s));
            if (Converted()) {
                // Folderloop runs it as ever; every service's session log names the job and its loss at the end.
                EXPECT_NE(ReadBytes(log.Path()).find("Job " + JobPath() + " ended (Normal Completion); its "
                                                     "conversion lost:\r\n" + kLost),
                          std::string::npos)
                    << ReadBytes(log.Path());
            }
            break;
        case Event::EndedMidJob:
            // A stop signal or a close under a job the machine runs: the job gets its row with its own name.
            Machine([](sim::RqMachine& m) { m.SetJobRunTime(60s); });
            StartJob(job);
            ASSERT_TRUE(Until([&] { return Executing(); }));
            dlg.OnEndSession();
            EXPECT_EQ(ReadBytes(log.Path()).find("WorkHost ended while job"), std::string::npos);
            dlg.OpenJobHistory();
            break;
        case Event::DiskFullAtTheStop: {
            // The database's disk is full: the database refuses the row (its lock stands in for the full disk, as
            // a folder does for the file beside it), the row goes to the second place, the stop cannot write it
            // either and names it, and the next start writes it.
            const std::string database = home + "/JobHistory.db";
            fs::create_directories(CJobHistoryBacklog::FileFor(database) + "/full");
            EndTheJobWhileTheDatabaseIsHeld(job);
            const std::string second = CJobHistoryBacklog::FallbackFileFor(database, home);
            EXPECT_EQ(dlg.JobHistoryBacklog().File(), second);
            dlg.OnEndSession();
            EXPECT_NE(ReadBytes(second).find("part.job"), std::string::npos);
            const std::string logText = ReadBytes(log.Path());
            EXPECT_NE(logText.find("rows could not be written before this stop"), std::string::npos) << logText;
            EXPECT_NE(logText.find(JobPath() + " (Normal Completion, ended "), std::string::npos) << logText;
            locker.reset();
            fs::remove_all(CJobHistoryBacklog::FileFor(database));
            dlg.OpenJobHistory();
            EXPECT_TRUE(dlg.JobHistoryBacklog().Empty());
            EXPECT_FALSE(fs::exists(second));
            break;
        }
        case Event::GrowingFileOfAnotherAccount: {
            // A share's server writes the file as another account, in blocks with pauses: no lease can be had on
            // it, and it runs once, whole, after it has kept still.
            if (::geteuid() != 0)
                GTEST_SKIP() << "a file of another account needs root to make";
            ASSERT_TRUE(folderloop.Start(CFolderloopService::Origin::Operator));
            const std::string block = std::string(839, 'x') + "\n";
            const int fd = ::open(JobPath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::fchown(fd, 65534, 65534), 0);
            ASSERT_EQ(::write(fd, block.data(), block.size()), static_cast<ssize_t>(block.size()));
            ::close(fd);
            writer = std::thread([path = JobPath(), block] {
                for (int i = 1; i < 5; ++i) {
                    std::this_thread::sleep_for(400ms);
                    const int appender = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
                    if (appender < 0)
                        return;
                    [[maybe_unused]] const ssize_t n = ::write(appender, block.data(), block.size());
                    ::close(appender);
                }
            });
            ASSERT_TRUE(Until([&] { return Rows().size() >= 1 && state.activeService.empty(); }, 30s));
            writer.join();
            Machine([&](const sim::RqMachine& m) {
                ASSERT_EQ(m.Jobs().size(), 1u);
                EXPECT_EQ(m.Jobs()[0].data.size(), 5 * block.size());
            });
            break;
        }
        case Event::TwoHostsOneDatabase: {
            // Another program holds the database while this machine's job ends and the other machine's WorkHost
            // keeps its row too; both stop; the lock goes, and the next start writes both rows, once.
            const std::string database = home + "/JobHistory.db";
            EndTheJobWhileTheDatabaseIsHeld(job);
            CJobHistoryBacklog other;
            std::string error;
            other.Attach(CJobHistoryBacklog::FileFor(database), CJobHistoryBacklog::FallbackFileFor(database, home),
                         error);
            ASSERT_TRUE(other.Add({kOtherHostsJob, std::time(nullptr) - 5, std::time(nullptr), '0', std::nullopt},
                                  error))
                << error;
            ASSERT_TRUE(other.Save(error)) << error;
            dlg.OnEndSession();
            locker.reset();
            dlg.OpenJobHistory();
            EXPECT_TRUE(dlg.JobHistoryBacklog().Empty());
            break;
        }
        case Event::TwoHostsOneConvertFolder: {
            // The other machine, of another table height, starts a plot of its own while this one's converts: its
            // height goes into the shared project, and this machine's job is run whole all the same.
            CErrorLog otherErrors;
            CSessionLog otherLog{otherErrors, home};
            const std::unique_ptr<OtherHost> other = MakeOtherHost(otherLog);
            WriteBytes(dncFolder + "small.plt", "IN;PU0,0;PD10,0;\n");
            std::string otherJob;
            duringConversion = [&] { otherJob = other->preparer->PrepareJob(dncFolder + "small.plt", other->control); };
            StartJob(job);
            ASSERT_TRUE(Until([&] { return Rows().size() >= 1 && state.activeService.empty(); }, 30s));
            EXPECT_EQ(otherJob, dncFolder + "Convert/RQ2/Y1200/smallplt.trj");
            EXPECT_TRUE(fs::exists(otherJob));
            Machine([](const sim::RqMachine& m) {
                ASSERT_EQ(m.Jobs().size(), 1u);
                EXPECT_EQ(m.Jobs()[0].data.rfind("start_plot 1\n", 0), 0u);
            });
            break;
        }
        case Event::ProjectChangedBetweenRuns: {
            // Pen 1's tool changes in the project between two runs of the plot: the second run cuts with the new
            // tool, although the plot itself did not change.
            WriteBytes(project, kProject + "[Pen1]\nTool=7\n");
            StartJob(job);
            ASSERT_TRUE(Until([&] { return Rows().size() >= 1 && state.activeService.empty(); }, 30s));
            // Only the pen changes: the table height the first run wrote into the project stays.
            std::string changed = ReadBytes(project);
            ASSERT_NE(changed.find("Tool=7"), std::string::npos);
            changed.replace(changed.find("Tool=7"), 6, "Tool=9");
            WriteBytes(project, changed);
            Machine([&](sim::RqMachine& m) { m.SendPendant("\x06" "S3" + JobName() + "\x06"); });
            ASSERT_TRUE(Until([&] { return Rows().size() >= 2 && state.activeService.empty(); }, 30s));
            Machine([](const sim::RqMachine& m) {
                ASSERT_EQ(m.Jobs().size(), 2u);
                EXPECT_NE(m.Jobs()[0].data.find("7 tool_change\n"), std::string::npos);
                EXPECT_NE(m.Jobs()[1].data.find("9 tool_change\n"), std::string::npos) << m.Jobs()[1].data;
            });
            break;
        }
        case Event::QueueResumedAfterEntryFinished: {
            // WorkHost is stopped while the machine runs the queue's entry, and the machine finishes it meanwhile.
            // The resumed queue asks at the pendant; the operator says it finished, and it is not cut again.
            Machine([](sim::RqMachine& m) { m.SetJobRunTime(1s); });
            StartJob(job);
            ASSERT_TRUE(Until([&] { return Executing(); }));
            dlg.OnEndSession();
            // The next start.
            queue.Initialise();
            dlg.OpenJobHistory();
            ASSERT_TRUE(dlg.Connect("RQ1"));
            ASSERT_TRUE(Until([&] { return rig.control.IsConnected() && !Executing(); }));
            Machine([](sim::RqMachine& m) { m.SendPendant("\x06" "SQLine\x06"); });
            ASSERT_TRUE(Until([&] { return MachineReceived("msg part.job: end not reported\n"); }));
            EXPECT_EQ(state.activeService, "JobQ");
            Machine([](sim::RqMachine& m) { m.SendPendant("#" + std::to_string(CJobQueueService::kGoOnKey)); });
            ASSERT_TRUE(Until([&] { return state.activeService.empty(); }));
            EXPECT_EQ(JobsReceived(), 1u);
            break;
        }
        default:
            break;  // the other events have no step in this cell
        }
        const std::vector<std::string> expected = ExpectedRows();
        ASSERT_TRUE(Until([&] { return Rows().size() >= expected.size() && state.activeService.empty(); }, 30s))
            << "rows: " << Rows().size() << ", held by: " << state.activeService;
        // Nothing comes after: no second row, nobody left holding the machine.
        Until([] { return false; }, 500ms);
        EXPECT_EQ(Rows(), expected);
        EXPECT_EQ(state.activeService, "");
        EXPECT_FALSE(dnc.SessionActive());
        EXPECT_FALSE(queue.Executing());
        // Only the service's own job reached the machine.
        Machine([&](const sim::RqMachine& m) {
            for (const sim::RqJob& received : m.Jobs())
                EXPECT_EQ(received.name, SentName());
        });
        if (TheService() == Service::Folderloop) {
            const bool setAside = TheEvent() == Event::LostDuring || TheEvent() == Event::EndedMidJob;
            const std::string moved = (setAside ? outBox + "NotRun/" : outBox) + JobName();
            EXPECT_TRUE(fs::exists(moved)) << moved;
            EXPECT_FALSE(fs::exists(inBox + JobName()));
        } else {
            EXPECT_TRUE(fs::exists(JobPath()));
        }
    }

    // The digitize cell: the event comes while the run is opened, streams or has ended.
    void RunDigitizeCell()
    {
        const std::string program = std::string(3000, 'y') + "\n";
        bool written = false;
        const auto start = [&] { Machine([](sim::RqMachine& m) { m.SendDigitizeStart('0', "PART"); }); };
        const auto stream = [&] {
            Machine([&](sim::RqMachine& m) { m.SendDigitizeData(program, 256); });
            ASSERT_TRUE(Until([&] { return digitize.IsCapturing() && digitize.Buffer().Size() == program.size(); }));
        };
        const auto end = [&] {
            Machine([](sim::RqMachine& m) { m.SendDigitizeEnd(); });
            ASSERT_TRUE(Until([&] { return !digitize.IsCapturing(); }));
        };
        start();
        ASSERT_TRUE(Until([&] { return digitize.IsCapturing(); }));
        EXPECT_EQ(state.activeService, "Digitize");
        switch (TheEvent()) {
        case Event::LostBefore:
            DropLink();
            LinkBack();
            // Nothing came before the loss: no file, and the log gives the loss as the cause.
            EXPECT_NE(ReadBytes(log.Path()).find("PARTDIG.job ended by the lost link to the machine"),
                      std::string::npos);
            break;
        case Event::LostDuring: {
            stream();
            DropLink();
            LinkBack();
            // What came before the loss is kept, the pendant is told, and what the machine still sends for the run
            // on the new link is counted and named.
            written = true;
            ASSERT_TRUE(Until([&] { return MachineReceived("msg ERROR:See session log"); }));
            Machine([](sim::RqMachine& m) {
                m.SendDigitizeData("G1 X9\n", 256);
                m.SendDigitizeEnd();
            });
            const std::string told = "PARTDIG.job had been cut by the lost link: the 6 bytes (1 lines) the machine "
                                     "sent for it afterwards were dropped";
            ASSERT_TRUE(Until([&] { return ReadBytes(log.Path()).find(told) != std::string::npos; }));
            const std::string logText = ReadBytes(log.Path());
            EXPECT_NE(logText.find("PARTDIG.job was cut by the lost link to the machine before its end marker: the "
                                   "3001 bytes that came before the loss are written"),
                      std::string::npos);
            EXPECT_EQ(logText.find("reset or sleep"), std::string::npos);
            break;
        }
        case Event::LostAfter:
            stream();
            end();
            DropLink();
            LinkBack();
            written = true;
            break;
        case Event::Reset:
            stream();
            Machine([](sim::RqMachine& m) { m.SendReset("RQ boot\r\n"); });
            ASSERT_TRUE(Until([&] { return !digitize.IsCapturing(); }));
            break;
        case Event::MachineEnd:
            stream();
            end();
            written = true;
            break;
        case Event::PendantStart:
            // A second run and a DNC start are refused on the pendant; the open run goes on into its own file.
            Machine([](sim::RqMachine& m) {
                m.SendDigitizeStart('0', "SECOND");
                m.SendPendant("\x06" "S3other.job\x06");
            });
            ASSERT_TRUE(Until([&] {
                return MachineReceived("msg Busy: a digitize run is in progress") &&
                       MachineReceived("msg Busy: Digitize is active");
            }));
            EXPECT_EQ(state.activeService, "Digitize");
            stream();
            end();
            written = true;
            break;
        case Event::HistoryRefused:
            locker = std::make_unique<platform::SqliteConnection>(home + "/JobHistory.db");
            locker->Execute("BEGIN EXCLUSIVE");
            stream();
            end();
            locker.reset();
            written = true;
            break;
        case Event::ProjectUnwritable:
        case Event::ConversionLost:
            // Nothing of a digitize run is prepared or converted.
            stream();
            end();
            written = true;
            break;
        default:
            break;  // the other events have no step in this cell
        }
        EXPECT_EQ(state.activeService, "");
        EXPECT_FALSE(digitize.IsCapturing());
        if (written)
            EXPECT_EQ(ReadBytes(JobPath()), program);
        else
            EXPECT_FALSE(fs::exists(JobPath()));
        EXPECT_FALSE(fs::exists(digitizeFolder + "SECONDDIG.job"));
        EXPECT_EQ(JobsReceived(), 0u);
        EXPECT_TRUE(Rows().empty());
    }

    const std::string inBox = home + "/in/";
    const std::string outBox = home + "/out/";
    const std::string dncFolder = home + "/dnc/";
    const std::string queueFolder = home + "/queued/";
    const std::string digitizeFolder = home + "/digitized/";
    const std::string queues = home + "/queues.db";
    const std::string project = home + "/machine.qva";
    static constexpr const char* kLost = "Entities skipped: INSERT 4, TEXT 1";
    static constexpr const char* kOtherHostsJob = "/line2/B-1.job";
    // Runs once, inside the next plot conversion.
    std::function<void()> duringConversion;
    const std::string kProject = "[CADImporter]\nInvertY=1\n[Machine_Settings]\nYHigh=600\n";
    std::vector<double> tableHeights;
    std::optional<rlimit> fileSizeLimit;
    CFolderloopService folderloop{[this] {
        CFolderloopService::Services bound = BindFolderloopService(FolderloopHost{
            control, profile, state, fileTypes, preparer, log, dlg, timer, prompt, noPause, {}, {}});
        bound.settleTime = 300ms;
        bound.unleasedSettleTime = 2500ms;
        bound.pause = [this](std::chrono::milliseconds time) {
            if (folderloopPause)
                folderloopPause(time);
        };
        // As for an account without the right to leases of others' files: another account's file has none.
        bound.readLease = [](int fd) {
            struct stat info {};
            if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid())
                return EACCES;
            if (::fcntl(fd, F_SETLEASE, F_RDLCK) != 0)
                return errno;
            ::fcntl(fd, F_SETLEASE, F_UNLCK);
            return 0;
        };
        return bound;
    }()};
    CPreviewLauncher preview{home, [](const std::string&) {}};
    CDncService dnc{BindDncService(DncHost{control, profile, state, fileTypes, preparer, log, dlg, preview, noPause,
                                           [](const std::string&) {}, [](bool) {}})};
    CJobQueueService queue{CJobQueueService::Services{
        control, profile, state, prompt, [this](const std::string& path) { return fileTypes.IsBinaryFile(path); },
        [this](char code, const std::string& jobName) { dlg.AddJobHistory(code, jobName); },
        [this](const std::string& file) { dlg.SendStartRequest(file); },
        [this](const std::string& text, bool error) { log.LogEntry(text, error, true); },
        [this](const ComtrellError& failure) { log.LogDispatchError(failure); }, noPause,
        [] { return std::time(nullptr); }, [] { return std::nullopt; }, [](CJobQueueDb::Job&) { return false; }, {},
        [this](char code, const std::string& jobName, std::time_t start) {
            dlg.SettleGivenUpJob(code, jobName, start);
        }}};
    CDigitizeService digitize{BindDigitizeService(DigitizeHost{control, profile, state, log, [](const std::string&) {},
                                                               {}, timer, noPause})};
    CHostStreamParser parser{control, HostStreamServices{&digitize, &dnc, &folderloop, &queue, nullptr, &dlg,
                                                         [this] { return dncFolder; }, {}}};
    std::unique_ptr<platform::SqliteConnection> locker;
    std::thread writer;
    // What happens while Folderloop pauses (the fixture's pauses take no time).
    std::function<void(std::chrono::milliseconds)> folderloopPause;

    // The in-box seams: each file runs once, on one machine, and what ran is what the out-box and the row tell.
    void RunInBoxSeamCell()
    {
        switch (TheEvent()) {
        case Event::TwoHostsOnOneInBox: TwoHostsOnOneInBox(); break;
        case Event::RepostedWhileItRuns: RepostedWhileItRuns(); break;
        case Event::SlowAppenderOfOwnAccount: SlowAppenderOfOwnAccount(); break;
        default: break;
        }
        EXPECT_EQ(state.activeService, "");
        const std::string logText = ReadBytes(log.Path());
        EXPECT_EQ(logText.find("replaced"), std::string::npos) << logText;
    }

    void TwoHostsOnOneInBox()
    {
        SecondHost second(rig, fileTypes, inBox, outBox);
        ASSERT_TRUE(second.control.Connect("RQ2"));
        ASSERT_TRUE(folderloop.Start(CFolderloopService::Origin::Operator));
        ASSERT_TRUE(second.folderloop->Start(CFolderloopService::Origin::Operator));
        for (sim::RqMachineSimulator* machine : {&rig.simulator, &second.simulator})
            machine->With([](sim::RqMachine& m) { m.SetJobRunTime(1s); });
        const std::vector<std::string> names{"a.job", "b.job", "c.job"};
        for (const std::string& name : names)
            WriteBytes(inBox + name, "G1 X1\n(" + name + ")\n");
        // The second host takes its turn inside the loop's condition.
        const auto bothDone = [&] {
            second.Turn();
            return Rows().size() + second.rows.size() >= names.size() && state.activeService.empty() &&
                   second.state.activeService.empty() && fs::is_empty(inBox);
        };
        ASSERT_TRUE(Until(bothDone, 30s)) << "rows here " << Rows().size() << ", there " << second.rows.size();
        Until([&] { second.Turn(); return false; }, 600ms);   // nothing more comes

        std::vector<std::string> rows = Rows();
        rows.insert(rows.end(), second.rows.begin(), second.rows.end());
        std::sort(rows.begin(), rows.end());
        std::vector<std::string> ran;
        for (sim::RqMachineSimulator* machine : {&rig.simulator, &second.simulator})
            machine->With([&](const sim::RqMachine& m) {
                for (const sim::RqJob& job : m.Jobs())
                    ran.push_back(job.name);
            });
        std::sort(ran.begin(), ran.end());
        EXPECT_EQ(ran, names) << "each file on one machine, once";
        std::vector<std::string> expectedRows;
        for (const std::string& name : names) {
            expectedRows.push_back(inBox + name + "|Normal Completion");
            EXPECT_EQ(ReadBytes(outBox + name), "G1 X1\n(" + name + ")\n");
        }
        EXPECT_EQ(rows, expectedRows);
        EXPECT_TRUE(second.prompt.Shown().empty());
        for (const std::string& line : second.logs)
            EXPECT_EQ(line.find("replaced"), std::string::npos) << line;
    }

    void RepostedWhileItRuns()
    {
        // A job long enough to be on the line for seconds; the CAM program writes its new version over it, in
        // place, while it travels.
        const std::string first = std::string(20000, 'x') + "\n";
        const std::string second = "G1 X9\n";
        StartJob(first);
        ASSERT_TRUE(Until([&] {
            return Machine([](const sim::RqMachine& m) { return m.PartialJob() && m.PartialJob()->data.size() > 2000; });
        }));
        WriteBytes(JobPath(), second);
        ASSERT_TRUE(Until([&] { return Rows().size() >= 1 && state.activeService.empty(); }, 30s));
        Until([] { return false; }, 600ms);   // the new version is not run by itself

        EXPECT_EQ(Rows(), std::vector<std::string>{JobPath() + "|Normal Completion"});
        Machine([&](const sim::RqMachine& m) {
            ASSERT_EQ(m.Jobs().size(), 1u);
            EXPECT_TRUE(m.Jobs()[0].data == first) << "the machine had the first version whole, not "
                                                   << m.Jobs()[0].data.size() << " bytes";
        });
        EXPECT_TRUE(ReadBytes(outBox + JobName()) == first) << ReadBytes(outBox + JobName()).size() << " bytes";
        EXPECT_EQ(ReadBytes(JobPath()), second);
        EXPECT_NE(ReadBytes(log.Path()).find(JobPath() + " was written again in place while its job was under way"),
                  std::string::npos);
    }

    // A folder of two sheets: the tool breaks on the first (the machine ends it with code 6), the operator
    // finishes it by a restart near a point, then goes on with the run. Each sheet is cut to its end once: the
    // first whole until the break and from the point on, the second whole; the run ends and leaves no record.
    void RunSheetRestartCell()
    {
        const std::string sheets = dncFolder + "sheets/";
        fs::create_directories(sheets);
        const std::string sheet = "start_plot 1\n1 lang\n0 0 AC\n1 PD\n10 0 AC\n10 10 AC\n1 PU\n";
        for (const char* name : {"S1.job", "S2.job"})
            WriteBytes(sheets + name, sheet + "(" + name + ")\n");
        const auto pageAt = [&](const std::string& selected) {
            return Until([&] {
                return Machine([&](const sim::RqMachine& m) {
                    return m.Pendant().WaitingForKey() && m.Pendant().SelectedEntry() == selected;
                });
            });
        };
        const auto runTheFolder = [&] {
            Machine([](sim::RqMachine& m) { m.SendPendant("\x06" "S0"); });
            ASSERT_TRUE(pageAt("[SHEETS]  "));
            Machine([](sim::RqMachine& m) { m.SendPendant("#43"); });
        };

        Machine([](sim::RqMachine& m) { m.SetNextEndCode('6'); });
        runTheFolder();
        ASSERT_TRUE(Until([&] { return Rows().size() == 1 && state.activeService.empty(); }, 30s));
        EXPECT_TRUE(fs::exists(sheets + "CONTROL.KCF"));

        Machine([](sim::RqMachine& m) { m.SendPendant("\x06" "S410,0,0.5"); });
        ASSERT_TRUE(Until([&] { return Rows().size() == 2 && state.activeService.empty(); }, 30s));

        runTheFolder();
        ASSERT_TRUE(Until([&] {
            return Machine([](const sim::RqMachine& m) { return m.Pendant().SheetRunsEnded() == 1; }) &&
                   state.activeService.empty();
        }, 30s));
        Until([] { return false; }, 500ms);   // nothing more comes

        EXPECT_EQ(Rows(), (std::vector<std::string>{sheets + "S1.job|" + CJobHistoryDatabase::StatusText('6'),
                                                    sheets + "S1.job|Normal Completion",
                                                    sheets + "S2.job|Normal Completion"}));
        Machine([&](const sim::RqMachine& m) {
            ASSERT_EQ(m.Jobs().size(), 3u);
            EXPECT_EQ(m.Jobs()[0].data, ReadBytes(sheets + "S1.job"));
            // From the point on: the moves after (10, 0), not the first one.
            EXPECT_TRUE(m.Jobs()[1].data.ends_with("10 10 AC\n1 PU\n(S1.job)\n")) << m.Jobs()[1].data;
            EXPECT_EQ(m.Jobs()[1].data.find("\n0 0 AC\n"), std::string::npos) << m.Jobs()[1].data;
            EXPECT_EQ(m.Jobs()[2].data, ReadBytes(sheets + "S2.job")) << "the first sheet is not cut again";
            EXPECT_EQ(m.Pendant().Sheets(), 2);
        });
        EXPECT_FALSE(fs::exists(sheets + "CONTROL.KCF"));
        EXPECT_EQ(state.activeService, "");
        EXPECT_FALSE(dnc.SessionActive());
    }

    // A CAM program posts the job again in place while the machine is still receiving it (a corrected version
    // of another length): the machine receives exactly one version, whole, and it is the one the row and the log
    // name; the new version waits in its file.
    void RepostedWhileSentCell()
    {
        const auto version = [](const char* name, int lines) {
            std::string text;
            for (int i = 0; i < lines; ++i)
                text += fmt::format("G1 X{} Y{} ({} line {:05d})\n", i % 97, i % 89, name, i);
            return text;
        };
        const std::string first = version("V1", 900);
        const std::string second = version("V2", 1350);
        StartJob(first);
        ASSERT_TRUE(Until([&] {
            return Machine([](const sim::RqMachine& m) { return m.PartialJob() && m.PartialJob()->data.size() > 2000; });
        }));
        struct stat before {};
        ASSERT_EQ(::stat(JobPath().c_str(), &before), 0);
        if (TheEvent() == Event::CopiedOverWhileSent || TheEvent() == Event::CopiedOverWhileSentTranslated) {
            WriteBytes(home + "/corrected.tmp", second);
            fs::copy_file(home + "/corrected.tmp", JobPath(), fs::copy_options::overwrite_existing);
        } else {
            const int fd = ::open(JobPath().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            const std::size_t half = second.size() / 2;
            ASSERT_EQ(::write(fd, second.data(), half), static_cast<ssize_t>(half));
            Until([] { return false; }, 100ms);
            ASSERT_EQ(::write(fd, second.data() + half, second.size() - half),
                      static_cast<ssize_t>(second.size() - half));
            ::close(fd);
        }
        struct stat after {};
        ASSERT_EQ(::stat(JobPath().c_str(), &after), 0);
        ASSERT_EQ(after.st_ino, before.st_ino) << "posted again in place";
        ASSERT_TRUE(Machine([](const sim::RqMachine& m) { return m.Jobs().empty(); })) << "still on its way";
        ASSERT_TRUE(Until([&] { return Rows().size() >= 1 && state.activeService.empty(); }, 60s))
            << ReadBytes(log.Path());
        Until([] { return false; }, 600ms);   // the new version is not run by itself

        EXPECT_EQ(Rows(), std::vector<std::string>{JobPath() + "|Normal Completion"});
        const std::string expected = Translated(TheEvent()) ? Translation(first) : first;
        Machine([&](const sim::RqMachine& m) {
            ASSERT_EQ(m.Jobs().size(), 1u);
            EXPECT_EQ(m.Jobs()[0].name, JobName());
            EXPECT_TRUE(m.Jobs()[0].data == expected)
                << "the machine had " << m.Jobs()[0].data.size() << " bytes, not the first version's "
                << expected.size() << "; V2 from byte " << m.Jobs()[0].data.find("(V2");
        });
        EXPECT_EQ(ReadBytes(JobPath()), second);
        if (TheService() == Service::Folderloop) {
            EXPECT_TRUE(ReadBytes(outBox + JobName()) == first);
        }
        EXPECT_NE(ReadBytes(log.Path()).find(JobPath() + " was written again"), std::string::npos)
            << ReadBytes(log.Path());
        EXPECT_EQ(state.activeService, "");
    }

    // Two WorkHosts on this tree, for RQ1 and RQ2, each running a queue of two entries of one database: the first
    // entry of each is cut, the second is on the machine when the PC shuts down. Started again, each asks at its
    // own pendant about its own second entry, and neither cuts its first entry again.
    void RunTwoHostsOneTreeCell()
    {
        SecondHost second(rig, fileTypes, inBox, outBox, "Quorvanta");
        ASSERT_TRUE(second.control.Connect("RQ2"));
        const std::vector<std::string> ours{queueFolder + "a1.job", queueFolder + "a2.job"};
        const std::vector<std::string> theirs{queueFolder + "b1.job", queueFolder + "b2.job"};
        {
            CJobQueueDb db;
            ASSERT_EQ(db.Open(queues), CJobQueueDb::OpenStatus::Valid);
            db.CreateQueue("Line1");
            db.CreateQueue("Line2");
            for (std::size_t i = 0; i < 2; ++i) {
                WriteBytes(ours[i], "G1 X" + std::to_string(i + 1) + "\n");
                WriteBytes(theirs[i], "G1 Y" + std::to_string(i + 1) + "\n");
                db.AddJob("Line1", {ours[i], 1, 1, 0, 0, 0});
                db.AddJob("Line2", {theirs[i], 1, 1, 0, 0, 0});
            }
        }
        queue.Initialise();
        second.queue->Initialise();
        for (sim::RqMachineSimulator* machine : {&rig.simulator, &second.simulator})
            machine->With([](sim::RqMachine& m) { m.SetJobRunTime(1500ms); });
        Machine([](sim::RqMachine& m) { m.SendPendant("\x06" "SQLine1\x06"); });
        second.simulator.With([](sim::RqMachine& m) { m.SendPendant("\x06" "SQLine2\x06"); });
        const auto jobsOn = [](sim::RqMachineSimulator& machine) {
            return machine.With([](const sim::RqMachine& m) { return m.Jobs().size(); });
        };
        const auto secondExecuting = [&] {
            return second.simulator.With([](const sim::RqMachine& m) { return m.IsExecuting(); });
        };
        ASSERT_TRUE(Until([&] {
            second.Turn();
            return jobsOn(rig.simulator) == 2 && jobsOn(second.simulator) == 2 && Executing() && secondExecuting();
        }, 30s));

        // The PC shuts down: both WorkHosts end under their second entries; the machines finish them.
        dlg.OnEndSession();
        second.queue->Shutdown();

        // Both start again on the same tree, each for its own connection.
        queue.Initialise();
        dlg.OpenJobHistory();
        ASSERT_TRUE(dlg.Connect("RQ1"));
        second.StartJobQueue();
        ASSERT_TRUE(Until([&] {
            second.Turn();
            return rig.control.IsConnected() && !Executing() && !secondExecuting();
        }, 30s)) << "executing here " << Executing() << ", there " << secondExecuting();
        Machine([](sim::RqMachine& m) { m.SendPendant("\x06" "SQLine1\x06"); });
        second.simulator.With([](sim::RqMachine& m) { m.SendPendant("\x06" "SQLine2\x06"); });
        const auto asked = [](sim::RqMachineSimulator& machine, const std::string& file) {
            return machine.With([&](const sim::RqMachine& m) {
                return m.ReceivedText().find("msg " + file + ": end not reported\n") != std::string::npos;
            });
        };
        ASSERT_TRUE(Until([&] {
            second.Turn();
            return asked(rig.simulator, "a2.job") && asked(second.simulator, "b2.job");
        }, 30s));
        EXPECT_FALSE(asked(rig.simulator, "b2.job"));
        EXPECT_FALSE(asked(second.simulator, "a2.job"));
        // Each operator says it finished.
        for (sim::RqMachineSimulator* machine : {&rig.simulator, &second.simulator})
            machine->With([](sim::RqMachine& m) { m.SendPendant("#" + std::to_string(CJobQueueService::kGoOnKey)); });
        ASSERT_TRUE(Until([&] {
            second.Turn();
            return state.activeService.empty() && second.state.activeService.empty() && !queue.Executing() &&
                   !second.queue->Executing();
        }, 30s));
        Until([&] { second.Turn(); return false; }, 500ms);   // nothing more comes

        for (auto [machine, files] : {std::pair{&rig.simulator, ours}, std::pair{&second.simulator, theirs}}) {
            machine->With([&](const sim::RqMachine& m) {
                ASSERT_EQ(m.Jobs().size(), 2u) << "no entry cut twice";
                EXPECT_EQ(m.Jobs()[0].data, ReadBytes(files[0]));
                EXPECT_EQ(m.Jobs()[1].data, ReadBytes(files[1]));
            });
        }
        EXPECT_EQ(Rows(), (std::vector<std::string>{ours[0] + "|Normal Completion",
                                                    ours[1] + "|Given Up: Finished, Said at Pendant"}));
        EXPECT_EQ(second.rows, (std::vector<std::string>{theirs[0] + "|Normal Completion",
                                                         theirs[1] + "|" + CJobHistoryDatabase::StatusText(
                                                                               CJobHistoryDatabase::kGivenUpCode),
                                                         theirs[1] + "|settled Given Up: Finished, Said at Pendant"}));
    }

    void SlowAppenderOfOwnAccount()
    {
        // The post-processor writes a block and closes the file, and its next block comes only after the settle
        // time: the first part runs, and the next block lands while the job's end is recorded.
        const std::string block = "G1 X1\nG1 Y1\n";
        const auto append = [&] {
            const int fd = ::open(JobPath().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, block.data(), block.size()), static_cast<ssize_t>(block.size()));
            ::close(fd);
        };
        bool appended = false;
        folderloopPause = [&](std::chrono::milliseconds time) {
            if (time == 2000ms && !std::exchange(appended, true))
                append();
        };
        StartJob(block);
        ASSERT_TRUE(Until([&] { return Rows().size() >= 1 && state.activeService.empty(); }, 30s));
        append();   // and it goes on after that; the file stays for the operator
        Until([] { return false; }, 600ms);

        ASSERT_TRUE(appended);
        EXPECT_EQ(Rows(), std::vector<std::string>{JobPath() + "|File Still Being Written"});
        Machine([&](const sim::RqMachine& m) {
            ASSERT_EQ(m.Jobs().size(), 1u);
            EXPECT_EQ(m.Jobs()[0].data, block);
        });
        EXPECT_EQ(ReadBytes(outBox + JobName()), block);
        EXPECT_EQ(ReadBytes(JobPath()), block + block + block);
        EXPECT_NE(ReadBytes(log.Path()).find(JobPath() + " was still being written while its job ran"),
                  std::string::npos);
    }
};

TEST_P(MachineOwnerE2eTest, OneServiceHoldsTheMachineAndEveryJobGetsItsRowAndItsFile)
{
    if (TheService() == Service::Digitize)
        RunDigitizeCell();
    else if (RepostedWhileSent(TheEvent()))
        RepostedWhileSentCell();
    else if (IsInBoxSeam(TheEvent()))
        RunInBoxSeamCell();
    else if (TheEvent() == Event::SheetRestartedNearAPoint)
        RunSheetRestartCell();
    else if (TheEvent() == Event::TwoHostsOneTree)
        RunTwoHostsOneTreeCell();
    else
        RunJobCell();
    EXPECT_TRUE(prompt.Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    ServicesAndEvents, MachineOwnerE2eTest,
    ::testing::Combine(::testing::Values(Service::Dnc, Service::Folderloop, Service::JobQueue, Service::Digitize),
                       ::testing::Values(Event::LostBefore, Event::LostDuring, Event::LostAfter, Event::Reset,
                                         Event::MachineEnd, Event::PendantStart, Event::HistoryRefused,
                                         Event::ProjectUnwritable, Event::ConversionLost)),
    [](const auto& info) {
        return std::string(Name(std::get<0>(info.param))) + "_" + Name(std::get<1>(info.param));
    });

INSTANTIATE_TEST_SUITE_P(
    JobSourcesAndStops, MachineOwnerE2eTest,
    ::testing::Combine(::testing::Values(Service::Dnc, Service::Folderloop, Service::JobQueue),
                       ::testing::Values(Event::EndedMidJob, Event::DiskFullAtTheStop)),
    [](const auto& info) {
        return std::string(Name(std::get<0>(info.param))) + "_" + Name(std::get<1>(info.param));
    });

// The seams of two machines at one PC and of one run meeting the one before it.
INSTANTIATE_TEST_SUITE_P(
    TwoMachinesOnePc, MachineOwnerE2eTest,
    ::testing::Values(std::tuple{Service::Dnc, Event::TwoHostsOneDatabase},
                      std::tuple{Service::Folderloop, Event::TwoHostsOneDatabase},
                      std::tuple{Service::JobQueue, Event::TwoHostsOneDatabase},
                      std::tuple{Service::Dnc, Event::TwoHostsOneConvertFolder},
                      std::tuple{Service::Folderloop, Event::TwoHostsOneConvertFolder},
                      std::tuple{Service::Dnc, Event::ProjectChangedBetweenRuns},
                      std::tuple{Service::JobQueue, Event::QueueResumedAfterEntryFinished},
                      std::tuple{Service::Dnc, Event::SheetRestartedNearAPoint},
                      std::tuple{Service::JobQueue, Event::TwoHostsOneTree}),
    [](const auto& info) {
        return std::string(Name(std::get<0>(info.param))) + "_" + Name(std::get<1>(info.param));
    });

INSTANTIATE_TEST_SUITE_P(
    InBoxFiles, MachineOwnerE2eTest,
    ::testing::Combine(::testing::Values(Service::Folderloop), ::testing::Values(Event::GrowingFileOfAnotherAccount)),
    [](const auto& info) {
        return std::string(Name(std::get<0>(info.param))) + "_" + Name(std::get<1>(info.param));
    });

// Every job source, its job sent as it stands and translated, meets a post in place while the job travels.
INSTANTIATE_TEST_SUITE_P(
    RepostedWhileSent, MachineOwnerE2eTest,
    ::testing::Combine(::testing::Values(Service::Dnc, Service::Folderloop, Service::JobQueue),
                       ::testing::Values(Event::CopiedOverWhileSent, Event::CopiedOverWhileSentTranslated,
                                         Event::TruncatedAndWrittenWhileSent,
                                         Event::TruncatedAndWrittenWhileSentTranslated)),
    [](const auto& info) {
        return std::string(Name(std::get<0>(info.param))) + "_" + Name(std::get<1>(info.param));
    });

INSTANTIATE_TEST_SUITE_P(
    InBoxSeams, MachineOwnerE2eTest,
    ::testing::Combine(::testing::Values(Service::Folderloop),
                       ::testing::Values(Event::TwoHostsOnOneInBox, Event::RepostedWhileItRuns,
                                         Event::SlowAppenderOfOwnAccount)),
    [](const auto& info) {
        return std::string(Name(std::get<0>(info.param))) + "_" + Name(std::get<1>(info.param));
    });

}  // namespace
