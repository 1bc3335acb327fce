// The main window's logic against a fake control: connecting and the offline path, RunWatch's arguments,
// host results, machine resets, sleep and wake-up, Go Online/Offline, Exit, Program Settings and JobHistory.

#include "CWorkHostDlg.h"

#include "CDncService.h"
#include "CJobQueueDb.h"
#include "CJobQueueService.h"

#include "FileBytes.h"
#include "RecordingComtrell.h"
#include "ScriptedPrompt.h"
#include "SqliteConnection.h"
#include "TempFolder.h"
#include "MachineLoad.h"
#include "PollUntil.h"

#include <Registry.h>

#include <gtest/gtest.h>

#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class HostControl : public RecordingComtrell {
public:
    std::vector<std::string> events;
    bool connectResult = true;
    bool connectThrows = false;
    bool connected = false;
    std::string defaultConnection;
    short mode = 2;

    bool Connect(const std::string& name) override {
        events.push_back("Connect(" + name + ")");
        if (connectThrows)
            throw ComtrellError(comtrell::kErrConnectFailed, "Could not connect");
        connected = connectResult;
        return connectResult;
    }
    bool IsConnected() override { return connected; }
    void Disconnect() override { events.push_back("Disconnect"); connected = false; }
    void SetOnline(long online) override { events.push_back("SetOnline(" + std::to_string(online) + ")"); }
    std::string GetDefaultConnection() override { return defaultConnection; }
    short GetControllerMode() override { return mode; }
    bool WaitForKey(short key, long limit) override {
        events.push_back("WaitForKey(" + std::to_string(key) + "," + std::to_string(limit) + ")");
        return true;
    }
    bool failCapture = false;
    bool SetInputCapture(const std::string& path) override {
        events.push_back("SetInputCapture(" + path + ")");
        if (failCapture)
            throw ComtrellError(comtrell::kErrCapture, "Capture file cannot be opened");
        return true;
    }
    bool SetOutputCapture(const std::string& path) override { events.push_back("SetOutputCapture(" + path + ")"); return true; }
    void SetProjectFile(const std::string& path) override { events.push_back("SetProjectFile(" + path + ")"); }
    bool sendAnswer = true;
    bool SendFile(const std::string&, bool) override { return sendAnswer; }
};

struct Shell : ITrayShell {
    std::string tip;
    TrayIconHandle icon = 0;
    bool NotifyIcon(TrayOperation operation, const TrayIconRecord& record) override {
        icon = operation == TrayOperation::Delete ? 0 : record.icon;
        tip = record.tip;
        return true;
    }
};

struct Resources : ITrayResources {
    std::string String(unsigned) const override { return {}; }
    TrayIconHandle Icon(unsigned id) const override { return id; }
};

struct Timer : IHostTimer {
    bool running = false;
    int starts = 0;
    void Start(unsigned id, unsigned period) override {
        EXPECT_EQ(id, 0x694u);
        EXPECT_EQ(period, 5000u);
        running = true;
        ++starts;
    }
    void Stop(unsigned) override { running = false; }
};

struct Services : NoHostWindowServices {
    std::vector<std::string> calls;
    void PendantMessage(const std::string& text) override { calls.push_back("Pendant(" + text + ")"); }
    void EndDncSession() override { calls.push_back("EndDncSession"); }
    bool TakeDncValidation() override { return std::exchange(validationPending, false); }
    bool validationPending = false;
    void FinishDigitize() override { calls.push_back("FinishDigitize"); }
    void ShutdownFolderloop() override { calls.push_back("ShutdownFolderloop"); }
};

struct SettingsDialog : IProgramSettingsDialog {
    ProgramSettingsValues shown;
    std::function<void(ProgramSettingsValues&)> edit;
    bool Run(ProgramSettingsValues& values) override {
        shown = values;
        edit(values);
        return true;
    }
};

class WorkHostDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        errorLog.SetPath(home / "early.txt");
        fs::create_directories(bin);
    }

    std::string LogText() { return ReadBytes(log.Path()); }

    // A RunWatch that writes its arguments, one a line, beside itself.
    void InstallRunWatchStub()
    {
        const std::string script = bin + "/RunWatch";
        WriteBytes(script, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$(dirname \"$0\")/args.tmp\"\n"
                           "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
        ::chmod(script.c_str(), 0755);
    }

    std::string WaitForRunWatchArguments()
    {
        const std::string path = bin + "/args.txt";
        platform::PollUntil([&] { return fs::exists(path); }, platform::LoadScaled(20s), 10ms);
        std::string text = ReadBytes(path);
        fs::remove(path);
        return text;
    }

    TempFolder home{true};
    const std::string bin = home / "bin";
    CAppProfile profile{"Quorvanta", "WorkHost"};
    CJobFileTypes fileTypes;
    CErrorLog errorLog;
    CSessionLog log{errorLog, home.Path()};
    Shell shell;
    Resources resources;
    CTrayIcon tray{145, shell, resources};
    WorkHostState state;
    CJobPreparer preparer{{profile, fileTypes, log, state, {}, {}}};
    Services services;
    Timer timer;
    platform::ScriptedPrompt prompt;
    bool quit = false;
    std::time_t clock = 1'800'000'000;
    CWorkHostDlg dlg{{control, profile, fileTypes, log, tray, resources, state, preparer, services, timer, prompt,
                      [](std::chrono::milliseconds) {}, [this] { quit = true; }, bin, [this] { return clock; }}};
    HostControl fake;
    CComtrell control{&fake};
};

TEST_F(WorkHostDlgTest, ASuccessfulConnectClearsTheLogThenWritesTheStampedEntriesAndStartsTheTimer)
{
    state.workspaceName = "Line2";
    EXPECT_TRUE(dlg.Connect("RQ1"));
    EXPECT_EQ(log.Path(), home / "WorkHost_RQ1_Log.txt");
    EXPECT_EQ(shell.tip, "WorkHost-RQ1-Line2");
    EXPECT_EQ(shell.icon, 128u);
    EXPECT_TRUE(timer.running);
    EXPECT_EQ(dlg.ControllerMode(), 2);
    const std::string text = LogText();
    EXPECT_EQ(text.find("Attempting"), std::string::npos) << "the log was not cleared";
    const auto established = text.find("Connection established: RQ1");
    ASSERT_NE(established, std::string::npos);
    EXPECT_LT(established, text.find("Project file: Default"));
    EXPECT_LT(text.find("Project file: Default"), text.find("WorkSpace: Line2"));
    EXPECT_EQ(state.connectionName, "RQ1");
}

TEST_F(WorkHostDlgTest, AMachineThatIsOffLeavesWorkHostListeningWithoutTimer)
{
    fake.connectResult = false;
    EXPECT_FALSE(dlg.Connect("RQ1"));
    EXPECT_EQ(shell.tip, "WorkHost - Offline (Listening to RQ1)");
    EXPECT_EQ(shell.icon, 129u);
    EXPECT_FALSE(timer.running);
    EXPECT_NE(LogText().find("Attempting to connect to RQ1..."), std::string::npos);
    EXPECT_NE(LogText().find("...WorkHost is currently OffLine"), std::string::npos);
}

TEST_F(WorkHostDlgTest, ASecondWorkHostOnAConnectionInUseSaysSoAndEndsWithoutTouchingItsLog)
{
    ASSERT_TRUE(dlg.Connect("RQ1"));
    const std::string before = LogText();

    CErrorLog secondErrorLog;
    secondErrorLog.SetPath(home / "second-early.txt");
    CSessionLog secondLog{secondErrorLog, home.Path()};
    platform::ScriptedPrompt secondPrompt;
    bool secondQuit = false;
    HostControl secondFake;
    CComtrell secondControl{&secondFake};
    WorkHostState secondState;
    CWorkHostDlg second{{secondControl, profile, fileTypes, secondLog, tray, resources, secondState, preparer, services,
                         timer, secondPrompt, [](std::chrono::milliseconds) {}, [&] { secondQuit = true; }, bin,
                         [this] { return clock; }}};
    // Also a WorkHost started with another runtime folder (another login's session, a service manager).
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const bool hadRuntime = runtime != nullptr;
    const std::string ownRuntime = runtime ? runtime : "";
    TempFolder otherRuntime;
    ::chmod(otherRuntime.Path().c_str(), 0700);
    for (const std::string& folder : {ownRuntime, otherRuntime.Path()}) {
        for (const char* name : {"RQ1", "rq1"}) {
            SCOPED_TRACE(testing::Message() << name << " with the runtime folder " << folder);
            ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
            secondQuit = false;
            const bool connected = second.Connect(name);
            if (hadRuntime)
                ::setenv("XDG_RUNTIME_DIR", ownRuntime.c_str(), 1);
            else
                ::unsetenv("XDG_RUNTIME_DIR");
            EXPECT_FALSE(connected);
            EXPECT_TRUE(secondQuit);
            ASSERT_FALSE(secondPrompt.Shown().empty());
            EXPECT_NE(secondPrompt.Shown().back().text.find("WorkHost is already running on the connection"),
                      std::string::npos);
        }
    }
    EXPECT_EQ(LogText(), before);
    EXPECT_TRUE(secondLog.Path().empty() || secondLog.Path() != log.Path());
    EXPECT_FALSE(fs::exists(home / "second-early.txt"));

    // Another connection is free.
    EXPECT_TRUE(second.Connect("RQ2"));
}

// A WorkHost killed while a job is under way writes no row for it: the next one on the connection says so in
// its session log, once, and writes the job's row as given up, under the name its service gave the job as it took
// it (a queued job is named before the machine has it). A job whose row was written, or that the control never
// took, leaves nothing to tell.
TEST_F(WorkHostDlgTest, AJobUnderWayWhenWorkHostEndedIsToldAndRecordedAtTheNextStart)
{
    profile.WriteProfileString("", "Database", home / "jobs.db");
    dlg.OpenJobHistory();
    ASSERT_TRUE(dlg.JobHistory().IsOpen());
    const struct {
        const char* name;
        const char* service;
        std::string taken;   // the name the service gave the job it took (empty: none)
        std::function<void(CWorkHostDlg&, CComtrell&)> run;
        std::string told;    // the job named at the next start (empty: nothing told)
    } cases[] = {
        {"killed under the job", "DNC", "", [](CWorkHostDlg&, CComtrell& sent) { sent.SendTranslatedFile("/jobs/part.nc"); },
         "/jobs/part.nc"},
        {"killed under a queued job", "JobQ", "/jobs/queued.nc",
         [](CWorkHostDlg&, CComtrell& sent) { sent.SendTranslatedFile("/jobs/queued.nc"); }, "/jobs/queued.nc"},
        {"the job recorded", "DNC", "",
         [](CWorkHostDlg& first, CComtrell& sent) {
             sent.SendTranslatedFile("/jobs/part.nc");
             first.AddJobHistory('0', "/jobs/part.nc");
         },
         ""},
        {"the job not taken", "DNC", "",
         [this](CWorkHostDlg&, CComtrell& sent) {
             fake.sendAnswer = false;
             sent.SendFile("/jobs/part.nc", true);
             fake.sendAnswer = true;
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.JobHistory().Connection()->Execute("DELETE FROM JobHistory");
        {
            CComtrell firstControl{&fake};
            WorkHostState firstState;
            CWorkHostDlg first{{firstControl, profile, fileTypes, log, tray, resources, firstState, preparer, services,
                                timer, prompt, [](std::chrono::milliseconds) {}, [] {}, bin, [this] { return clock; }}};
            ASSERT_TRUE(first.Connect("RQ5"));
            firstState.activeService = c.service;
            firstState.jobStartTime = clock - 90;
            firstState.jobName = c.taken;
            // The last job the machine took: a queued job is named there only once the machine has it.
            profile.WriteProfileString("", "OrgLastFileSent", "/jobs/part.nc");
            c.run(first, firstControl);
        }
        ASSERT_TRUE(dlg.Connect("RQ5"));
        const auto told = [&](const std::string& job) {
            return LogText().find("WorkHost ended while job " + job + " of " + c.service + " was under way (sent ");
        };
        auto statement = dlg.JobHistory().Connection()->PrepareOnce("SELECT JobName, TotalTime, JobStatus FROM JobHistory");
        std::vector<std::string> rows;
        while (statement.Step())
            rows.push_back(statement.Text(0) + "|" + statement.Text(1) + "|" + statement.Text(2));
        if (c.told.empty()) {
            EXPECT_EQ(LogText().find("WorkHost ended while job"), std::string::npos) << LogText();
            EXPECT_TRUE(rows.empty());
        } else {
            EXPECT_NE(told(c.told), std::string::npos) << LogText();
            EXPECT_EQ(rows, std::vector<std::string>{c.told + "|00:01:30|Given Up: End Not Reported"});
        }
        // Told once: the next start is silent.
        dlg.Connect("RQ6");
        ASSERT_TRUE(dlg.Connect("RQ5"));
        EXPECT_EQ(LogText().find("WorkHost ended while job"), std::string::npos) << LogText();
        dlg.Connect("RQ7");   // gives RQ5 free for the next case
    }
}

// A control that takes a job as a slow line does and never comes to its end: it tells the test, through a pipe,
// the file it is sending from, then sends on until its process is killed.
class EndlessSendControl : public FakeComtrell {
public:
    explicit EndlessSendControl(int tell) : m_tell(tell) {}
    bool SendFile(const std::string& path, bool) override { return SendOn(path); }
    bool SendTranslatedFile(const std::string& path) override { return SendOn(path); }

private:
    bool SendOn(const std::string& path)
    {
        const std::string line = path + "\n";
        [[maybe_unused]] const ssize_t told = ::write(m_tell, line.data(), line.size());
        for (;;)
            ::pause();
    }
    int m_tell;
};

// A WorkHost in a process of its own, under a job its machine is still receiving. `run` starts the job on the
// control it is given. The test learns the file the control sends from, and kills the process as `kill -9`
// does, or lets it send on.
class HostUnderAJob {
public:
    explicit HostUnderAJob(const std::function<void(CComtrell&)>& run)
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ends[0]);
            try {
                EndlessSendControl control(ends[1]);
                CComtrell comtrell{&control};
                run(comtrell);
            } catch (...) {
            }
            ::_exit(3);   // nothing was handed to the control
        }
        ::close(ends[1]);
        m_told = ends[0];
    }
    ~HostUnderAJob()
    {
        Kill();
        if (m_told >= 0)
            ::close(m_told);
    }
    HostUnderAJob(const HostUnderAJob&) = delete;
    HostUnderAJob& operator=(const HostUnderAJob&) = delete;

    // The file the control sends from; empty when the job did not reach the control in time.
    std::string Sending()
    {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(20s);
        char c = 0;
        while (m_told >= 0 && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{m_told, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0)
                continue;
            if (::read(m_told, &c, 1) != 1)
                break;
            if (c == '\n')
                return line;
            line += c;
        }
        return {};
    }
    void Kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_told = -1;
};

// A WorkHost killed (kill -9, a crash, the power) while its machine still receives a job leaves the copy the job
// was sent from in the temporary folder, which every WorkHost of the machine shares: a job as large as the job
// itself, each time. The next start of a WorkHost removes what the killed one left, but never the copy a live
// WorkHost sends from, nor anything else in the temporary folder. Every service that sends from such a copy: DNC
// (translated and as it is) and JobQueue.
TEST_F(WorkHostDlgTest, TheJobCopyOfAWorkHostKilledMidSendIsRemovedAtTheNextStartButNotALiveOnes)
{
    TempFolder jobs;
    TempFolder temporary;
    const std::optional<std::string> oldTemporary =
        std::getenv("TMPDIR") ? std::optional<std::string>(std::getenv("TMPDIR")) : std::nullopt;
    ::setenv("TMPDIR", temporary.Path().c_str(), 1);
    const auto restore = [&] {
        if (oldTemporary)
            ::setenv("TMPDIR", oldTemporary->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    };
    struct RestoreTemporary {
        std::function<void()> restore;
        ~RestoreTemporary() { restore(); }
    } restoreTemporary{restore};

    WriteBytes(jobs / "part.nc", std::string(40000, 'x') + "\n");
    WriteBytes(jobs / "logo.bin", std::string(30000, 'y'));
    const std::string queues = jobs / "queues.db";
    CJobQueueDb::Create(queues);
    {
        CJobQueueDb db;
        ASSERT_EQ(db.Open(queues), CJobQueueDb::OpenStatus::Valid);
        db.CreateQueue("line");
        db.AddJob("line", {jobs / "part.nc", 1, 1, 0, 0, 0});
        db.CreateQueue("logos");
        db.AddJob("logos", {jobs / "logo.bin", 1, 1, 0, 0, 0});
    }
    // What others keep in the temporary folder: another program's files, a Folderloop copy of an out-box that is
    // this folder (settled by Folderloop's own start), and a link that bears a copy's name.
    const std::map<std::string, std::string> others = {
        {temporary / "other-program/.Sending-keep/part.nc", "mine\n"},
        {temporary / "part.nc", "mine too\n"},
        {temporary / ".Sending-noted/part.nc", "noted\n"},
        {jobs / "linked/part.nc", "linked\n"},
    };
    for (const auto& [path, bytes] : others) {
        fs::create_directories(fs::path(path).parent_path());
        WriteBytes(path, bytes);
    }
    fs::create_directory_symlink(jobs / "linked", temporary / ".WorkHost-Sending-link");
    const auto othersKept = [&] {
        for (const auto& [path, bytes] : others)
            EXPECT_EQ(ReadBytes(path), bytes) << path;
    };

    const auto dncJob = [&](const std::string& name) {
        return [&, name](CComtrell& control) {
            WorkHostState hostState;
            CDncService dnc{{control, profile, hostState,
                             [](const std::string& path) {
                                 return CJobFileTypes::ExtensionOf(path) == "bin" ? JobFileBinary : JobFileCnc;
                             },
                             [](const std::string& path) { return CJobFileTypes::ExtensionOf(path) == "bin"; },
                             [](const std::string& path) { return path; }, {}, [](char, const std::string&) {},
                             [](const std::string&) { return std::nullopt; }, [](const std::string&) {},
                             [](const std::string&) {}, [](const ComtrellError&) {},
                             [](const std::tm&) { return std::string(); }, [](std::chrono::milliseconds) {},
                             [] { return std::time(nullptr); }, [](bool) {}}};
            dnc.SetDncFolder(jobs.Path());
            dnc.OnPendantMessage("\x06" "S3" + name + "\x06", CDncService::Origin::Machine);
            if (dnc.TakePendingValidation())
                dnc.OnPendantMessage("\x06" "SX\x06", CDncService::Origin::Host);
        };
    };
    // Each host on a machine of its own: no run it resumes asks about another's job.
    int machines = 0;
    const auto queuedJob = [&](const std::string& queue) {
        return [&, queue](CComtrell& control) {
            WorkHostState hostState;
            hostState.connectionName = "RQ" + std::to_string(10 + machines);
            platform::ScriptedPrompt noPrompt;
            CJobQueueService jobQueue{{control, profile, hostState, noPrompt,
                                       [](const std::string& path) { return CJobFileTypes::ExtensionOf(path) == "bin"; },
                                       [](char, const std::string&) {}, [](const std::string&) {},
                                       [](const std::string&, bool) {}, [](const ComtrellError&) {},
                                       [](std::chrono::milliseconds) {}, [] { return std::time(nullptr); }, {}, {}, {},
                                       {}}};
            profile.WriteProfileString("JobQ", "Database", queues);
            jobQueue.Initialise();
            const std::vector<std::string>& names = jobQueue.QueueNames();
            jobQueue.SelectQueue(static_cast<int>(std::find(names.begin(), names.end(), queue) - names.begin()));
            jobQueue.OnExecute();
        };
    };
    // The folders in the temporary folder that hold a copy of a job.
    const auto copiesLeft = [&] {
        std::vector<std::string> copies;
        for (const auto& entry : fs::recursive_directory_iterator(temporary.Path()))
            if (entry.is_regular_file() && !others.contains(entry.path().string()))
                copies.push_back(entry.path().parent_path().string());
        std::sort(copies.begin(), copies.end());
        return copies;
    };

    const struct {
        const char* name;
        std::function<void(CComtrell&)> run;
        std::string job;
    } cases[] = {
        {"DNC, translated", dncJob("part.nc"), jobs / "part.nc"},
        {"DNC, as it is", dncJob("logo.bin"), jobs / "logo.bin"},
        {"JobQueue, translated", queuedJob("line"), jobs / "part.nc"},
        {"JobQueue, as it is", queuedJob("logos"), jobs / "logo.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& folder : copiesLeft())   // a case before that failed
            fs::remove_all(folder);
        ++machines;
        HostUnderAJob killed(c.run);
        const std::string killedCopy = killed.Sending();
        ASSERT_FALSE(killedCopy.empty()) << "the job did not reach the control";
        EXPECT_EQ(ReadBytes(killedCopy), ReadBytes(c.job));
        EXPECT_EQ(fs::path(killedCopy).parent_path().parent_path(), temporary.Path());
        killed.Kill();
        // Another WorkHost of the machine (another connection) is under a job of its own.
        ++machines;
        HostUnderAJob live(c.run);
        const std::string liveCopy = live.Sending();
        ASSERT_FALSE(liveCopy.empty()) << "the job did not reach the control";
        const std::string liveFolder = fs::path(liveCopy).parent_path().string();
        const std::string killedFolder = fs::path(killedCopy).parent_path().string();
        EXPECT_EQ(copiesLeft(), (std::vector<std::string>{std::min(liveFolder, killedFolder),
                                                          std::max(liveFolder, killedFolder)}));

        // The killed WorkHost starts again.
        ASSERT_TRUE(dlg.Connect("RQ1"));
        EXPECT_EQ(copiesLeft(), std::vector<std::string>{liveFolder}) << "the live host's copy stays, the killed one's goes";
        EXPECT_EQ(ReadBytes(liveCopy), ReadBytes(c.job));
        othersKept();
        EXPECT_TRUE(fs::is_symlink(temporary / ".WorkHost-Sending-link"));

        // Once that one is killed too, the next start removes its copy as well.
        live.Kill();
        ASSERT_TRUE(dlg.Connect("RQ1"));
        EXPECT_TRUE(copiesLeft().empty());
        othersKept();
    }
}

TEST_F(WorkHostDlgTest, NoConnectionNameAndNoDefaultEndsTheProgram)
{
    EXPECT_FALSE(dlg.Connect(""));
    EXPECT_TRUE(quit);
    EXPECT_NE(ReadBytes(home / "early.txt").find("Connection name is empty."), std::string::npos);

    fake.defaultConnection = "RQ7";
    quit = false;
    EXPECT_TRUE(dlg.Connect(""));
    EXPECT_FALSE(quit);
    EXPECT_EQ(state.connectionName, "RQ7");
}

TEST_F(WorkHostDlgTest, AMissingRunWatchIsLoggedAndLeavesTheTimerOff)
{
    profile.WriteProfileInt("", "ShowRunWatch", 1);
    EXPECT_TRUE(dlg.Connect("RQ1"));
    EXPECT_FALSE(timer.running);
    EXPECT_NE(LogText().find("ERROR: Failed to launch RunWatch"), std::string::npos);
}

TEST_F(WorkHostDlgTest, ACaptureFailureIsShownAndLeavesTheTimerOff)
{
    profile.WriteProfileInt("Settings", "CaptureInput", 1);
    profile.WriteProfileString("Settings", "CaptureInputFile", "/nowhere/in.cap");
    fake.failCapture = true;
    EXPECT_TRUE(dlg.Connect("RQ1")) << "the connection stays up";
    EXPECT_FALSE(timer.running);
    const std::string text = LogText();
    EXPECT_NE(text.find("Capture file cannot be opened"), std::string::npos);
    EXPECT_NE(text.find("Attempting to connect to RQ1..."), std::string::npos) << "the log was not cleared";
}

TEST_F(WorkHostDlgTest, RunWatchGetsItsArgumentsAndARestartTakesTheMachinesStoredMode)
{
    InstallRunWatchStub();
    profile.WriteProfileInt("", "ShowRunWatch", 1);
    state.workspaceName = "Line 2";
    EXPECT_TRUE(dlg.Connect("RQ1"));
    EXPECT_EQ(WaitForRunWatchArguments(), "/C=RQ1\n/W=Line 2\n/Minimize\n");
    EXPECT_NE(LogText().find("RunWatch launched."), std::string::npos);

    const std::string linkKeeper = "Software\\Quorvanta\\LinkKeeper";
    platform::RegSetString(platform::HKEY_CURRENT_USER, linkKeeper + "\\A", "MachineID", "rq1");
    platform::RegSetDword(platform::HKEY_CURRENT_USER, linkKeeper + "\\A", "RW_Minimized", 0);
    platform::RegSetString(platform::HKEY_CURRENT_USER, linkKeeper + "\\B", "MachineID", "RQ1");
    platform::RegSetDword(platform::HKEY_CURRENT_USER, linkKeeper + "\\B", "RW_Minimized", 1);
    EXPECT_TRUE(dlg.RestartRunWatch(-1));
    EXPECT_EQ(WaitForRunWatchArguments(), "/C=RQ1\n/W=Line 2\n");
    dlg.OnCommand(CWorkHostDlg::kCmdRunWatch);
    EXPECT_EQ(WaitForRunWatchArguments(), "/C=RQ1\n/W=Line 2\n");
}

TEST_F(WorkHostDlgTest, HostResultsGoToTheDncServiceAfterTheKeyWaitOnFailure)
{
    services.validationPending = true;
    dlg.OnHostResult(0, "");
    EXPECT_EQ(services.calls, std::vector<std::string>{"Pendant(\x06SX\x06)"});
    services.calls.clear();
    services.validationPending = true;
    log.SetSessionLogFile("RQ1");
    profile.WriteProfileString("", "LastFileSent", "/jobs/part.nc");
    dlg.OnHostResult(3, "Bad");
    EXPECT_NE(LogText().find("The machine refused the job /jobs/part.nc at its validation (result 3): Bad"),
              std::string::npos)
        << LogText();
    EXPECT_EQ(fake.sent, (std::vector<std::string>{"\ncls\n msg Bad\n", "0 1 POS\n msg Press Any Key...\n",
                                                   "99 99 getkey\n", "\ncls\n", "msg Please Stand By...\n"}));
    EXPECT_EQ(fake.events, std::vector<std::string>{"WaitForKey(35,2147483647)"});
    EXPECT_EQ(services.calls, std::vector<std::string>{"Pendant(\x06" "E1\x06)"});
}

TEST_F(WorkHostDlgTest, ALateValidationResultIsLoggedAndDropped)
{
    log.SetSessionLogFile("RQ1");
    for (short result : {0, 3}) {
        dlg.OnHostResult(result, "Bad");
        EXPECT_TRUE(services.calls.empty()) << result;
        EXPECT_TRUE(fake.sent.empty()) << result;
        EXPECT_TRUE(fake.events.empty()) << result;
    }
    EXPECT_NE(LogText().find("Validation result 3 with no job waiting for it: dropped"), std::string::npos);
}

// The control's event comes when a lost link is back: that is no reset of the machine (the host stream says
// when there was one), and the log does not claim one.
TEST_F(WorkHostDlgTest, TheLinkBackLogsTheConnectionAndStartsTheTimer)
{
    state.connectionName = "RQ1";
    log.SetSessionLogFile("RQ1");
    dlg.OnMachineReset();
    EXPECT_NE(LogText().find("Connection established: RQ1"), std::string::npos);
    EXPECT_EQ(LogText().find("Reset Detected"), std::string::npos);
    EXPECT_EQ(shell.tip, "WorkHost - RQ1");
    EXPECT_TRUE(timer.running);
}

TEST_F(WorkHostDlgTest, SleepAndWakeRequestsFollowTheServiceAndSleepState)
{
    ASSERT_TRUE(dlg.Connect("RQ1"));
    fake.events.clear();
    state.activeService = "DNC";
    dlg.OnSleepRequest();
    EXPECT_FALSE(state.sleepModeActive) << "a service holds the machine";
    dlg.OnWakeupRequest();
    EXPECT_TRUE(fake.events.empty()) << "awake already";

    state.activeService.clear();
    dlg.OnSleepRequest();
    EXPECT_TRUE(state.sleepModeActive);
    EXPECT_EQ(shell.tip, "WorkHost - Sleep Mode Active");
    EXPECT_EQ(services.calls, (std::vector<std::string>{"EndDncSession", "FinishDigitize"}));
    EXPECT_FALSE(fake.connected);

    fake.connectResult = false;
    dlg.OnWakeupRequest();
    EXPECT_TRUE(state.sleepModeActive) << "a failed wake stays asleep";
    EXPECT_EQ(shell.tip, "WorkHost - Offline (Listening to RQ1)");
    fake.connectResult = true;
    dlg.OnWakeupRequest();
    EXPECT_FALSE(state.sleepModeActive);
    EXPECT_EQ(shell.tip, "WorkHost - RQ1");
}

TEST_F(WorkHostDlgTest, BroadcastsActOnlyWhenTheyNameThisConnection)
{
    ASSERT_TRUE(dlg.Connect("RQ1"));
    dlg.OnSleepBroadcast();
    EXPECT_FALSE(state.sleepModeActive) << "no SleepConn";
    platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "SleepConn", "RQ2");
    dlg.OnSleepBroadcast();
    EXPECT_FALSE(state.sleepModeActive);
    platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "SleepConn", "rq1");
    dlg.OnSleepBroadcast();
    EXPECT_TRUE(state.sleepModeActive);
    platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "WakeupConn", "Rq1");
    dlg.OnWakeupBroadcast();
    EXPECT_FALSE(state.sleepModeActive);
}

TEST_F(WorkHostDlgTest, GoOfflineSleepsEvenWhileAServiceHoldsTheMachineAndGoOnlineWakes)
{
    ASSERT_TRUE(dlg.Connect("RQ1"));
    state.activeService = "Folderloop";
    EXPECT_EQ(dlg.GoOnlineText(), "Go &Offline");
    dlg.OnCommand(CWorkHostDlg::kCmdGoOnline);
    EXPECT_TRUE(state.sleepModeActive);
    EXPECT_EQ(dlg.GoOnlineText(), "Go &Online");
    dlg.OnCommand(CWorkHostDlg::kCmdGoOnline);
    EXPECT_FALSE(state.sleepModeActive);
    EXPECT_TRUE(fake.connected);
}

TEST_F(WorkHostDlgTest, ExitAsksThenSendsTheModeTextDisconnectsAndLogsTheEnd)
{
    struct Case {
        short mode;
        std::vector<std::string> sent;
    };
    const Case cases[] = {{2, {"\nCNC\n"}}, {3, {"\nHPGL\n"}}, {-1, {}}};
    for (const Case& c : cases) {
        fake.mode = c.mode;
        fake.sent.clear();
        quit = false;
        ASSERT_TRUE(dlg.Connect("RQ1"));
        if (c.mode == -1)
            fake.mode = 2;  // read, but the window keeps what it read at connect
        prompt.Script(platform::IDNO);
        EXPECT_FALSE(dlg.OnExit());
        EXPECT_TRUE(fake.connected);
        prompt.Script(platform::IDYES);
        EXPECT_TRUE(dlg.OnExit());
        EXPECT_EQ(fake.sent, c.sent) << c.mode;
        EXPECT_FALSE(fake.connected);
        EXPECT_TRUE(quit);
        EXPECT_EQ(shell.icon, 0u);
        EXPECT_NE(LogText().find("Shut down complete.\r\n" + std::string(116, '-')), std::string::npos);
    }
}

TEST_F(WorkHostDlgTest, ProgramSettingsAppliesTheDialogsValues)
{
    platform::RegSetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "HPGLExtension", "plt");
    profile.WriteProfileString("", "ProjectFile", "/old.qva");
    fake.events.clear();
    SettingsDialog dialog;
    const std::string project = home / "new.qva";
    WriteBytes(project, "[DXF]\n");
    dialog.edit = [&](ProgramSettingsValues& v) {
        v.hpglExtension = "plt hgl";
        v.tarvoExtension = "trj";
        v.projectFile = project;
        v.database = home / "history";
        v.captureInputFile = "/tmp/in.cap";
    };
    dlg.ProgramSettings(dialog);
    EXPECT_EQ(dialog.shown.hpglExtension, "plt");
    EXPECT_EQ(dialog.shown.projectFile, "/old.qva");
    EXPECT_EQ(platform::RegGetString(platform::HKEY_CURRENT_USER, "Software\\Quorvanta", "HPGLExtension"), "plt hgl");
    EXPECT_EQ(fileTypes.GetFileType("hgl"), JobFileHpgl);
    EXPECT_EQ(fileTypes.GetFileType("dxf"), JobFileDxf) << "file types loaded with the new project";
    EXPECT_EQ(profile.GetProfileString("", "ProjectFile"), project);
    EXPECT_TRUE(dlg.JobHistory().IsOpen());
    EXPECT_TRUE(fs::exists(home / "history.db"));
    EXPECT_EQ(fake.events, (std::vector<std::string>{"SetProjectFile(" + project + ")", "SetInputCapture()",
                                                     "SetInputCapture(/tmp/in.cap)", "SetOutputCapture()"}));
}

// A job whose conversion lost part of it is named with what it lost when it ends, by whichever service ran it, at
// each run of it; the end of another job says nothing of it.
TEST_F(WorkHostDlgTest, TheEndOfAJobWhoseConversionLostPartOfItNamesWhatWasLost)
{
    log.SetSessionLogFile("RQ1");
    const std::string lost = "Entities skipped: INSERT 4, TEXT 1";
    state.conversionLoss = {"/jobs/part.dxf", lost};
    dlg.AddJobHistory('0', "/jobs/other.nc");
    EXPECT_EQ(LogText().find("its conversion lost"), std::string::npos);
    dlg.AddJobHistory('0', "/jobs/part.dxf");
    dlg.AddJobHistory('6', "/jobs/part.dxf");
    const std::string text = LogText();
    const std::string first = "Job /jobs/part.dxf ended (Normal Completion); its conversion lost:\r\n" + lost;
    EXPECT_NE(text.find(first), std::string::npos) << text;
    EXPECT_NE(text.find("Job /jobs/part.dxf ended (User: Cancelled); its conversion lost:\r\n" + lost),
              std::string::npos)
        << text;
}

TEST_F(WorkHostDlgTest, JobHistoryRowsTakeTheSentFileAndTheMachineTimeOfTheRowJustWritten)
{
    profile.WriteProfileString("", "Database", home / "jobs.db");
    dlg.OpenJobHistory();
    ASSERT_TRUE(dlg.JobHistory().IsOpen());
    EXPECT_TRUE(prompt.Shown().empty()) << "a new file has the column already";

    profile.WriteProfileString("", "OrgLastFileSent", "/jobs/another.trj");   // another host's job, not this one
    state.jobStartTime = clock - 90000;
    dlg.AddJobHistory('0', "/jobs/o'brien.trj");
    EXPECT_FALSE(state.jobStartTime) << "the start time belongs to this row only";
    dlg.UpdateMachineTime("JOB_TIME 3725.9\n\x04");
    const auto last = dlg.LookupLastRun("/jobs/o'brien.trj");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->totalTime, "25:00:00");
    auto* db = dlg.JobHistory().Connection();
    auto statement = db->PrepareOnce("SELECT MachineTime, JobStatus FROM JobHistory");
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.Text(0), "01:02:05");
    EXPECT_EQ(statement.Text(1), "Normal Completion");
}

// The system's clock stepped while a job ran (a time server's correction, back or forward): the row's duration is
// the time the job ran by the steady clock, and its stop is never before its start. A start not taken by this
// WorkHost's own clock (named to it) stops at the clock's time, but not before it started.
TEST_F(WorkHostDlgTest, AClockStepWhileAJobRunsNeverPutsItsStopBeforeItsStart)
{
    profile.WriteProfileString("", "Database", home / "jobs.db");
    dlg.OpenJobHistory();
    ASSERT_TRUE(dlg.JobHistory().IsOpen());
    const struct {
        bool sentHere;
        long long step;
    } cases[] = {{true, -3600}, {true, -5}, {true, 7200}, {false, -600}};
    for (const auto& c : cases) {
        const std::time_t sent = clock;
        if (c.sentHere)
            state.JobSent(sent);
        else
            state.jobStartTime = sent;
        clock += c.step;
        dlg.AddJobHistory('0', "/jobs/part.nc");
        clock = sent + 100;
    }
    auto statement = dlg.JobHistory().Connection()->PrepareOnce(
        "SELECT StartTime, StopTime, TotalTime FROM JobHistory ORDER BY rowid");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        ASSERT_TRUE(statement.Step());
        EXPECT_EQ(statement.Text(1), statement.Text(0));
        EXPECT_EQ(statement.Text(2), "00:00:00");
    }
}

// A row the database refuses (another program holds it past the wait, a full disk) never holds up the job's end:
// the log names the job, the row waits with the machine time that follows it, and it is written before the next
// row once the database takes rows again.
TEST_F(WorkHostDlgTest, ARefusedJobHistoryRowIsKeptNamedInTheLogAndWrittenBeforeTheNext)
{
    log.SetSessionLogFile("RQ1");
    const std::string path = home / "jobs.db";
    profile.WriteProfileString("", "Database", path);
    CWorkHostDlg host{{control, profile, fileTypes, log, tray, resources, state, preparer, services, timer, prompt,
                       [](std::chrono::milliseconds) {}, [] {}, bin, [this] { return clock; },
                       std::chrono::milliseconds(50)}};
    host.OpenJobHistory();
    ASSERT_TRUE(host.JobHistory().IsOpen());
    {
        platform::SqliteConnection locker(path);
        locker.Execute("BEGIN EXCLUSIVE");
        state.jobStartTime = clock - 30;
        EXPECT_NO_THROW(host.AddJobHistory('0', "/jobs/held.nc"));
        EXPECT_FALSE(state.jobStartTime);
        host.UpdateMachineTime("JOB_TIME 25\n\x04");
    }
    ASSERT_EQ(host.JobHistoryBacklog().Rows().size(), 1u);
    EXPECT_NE(LogText().find("JobHistory Error: the row of job /jobs/held.nc (Normal Completion) could not be written"),
              std::string::npos)
        << LogText();
    EXPECT_TRUE(fs::exists(CJobHistoryBacklog::FileFor(path)));

    host.AddJobHistory('6', "/jobs/next.nc");
    EXPECT_TRUE(host.JobHistoryBacklog().Empty());
    EXPECT_FALSE(fs::exists(CJobHistoryBacklog::FileFor(path)));
    auto statement = host.JobHistory().Connection()->PrepareOnce(
        "SELECT JobName, TotalTime, COALESCE(MachineTime, ''), JobStatus FROM JobHistory ORDER BY rowid");
    std::vector<std::string> rows;
    while (statement.Step())
        rows.push_back(statement.Text(0) + "|" + statement.Text(1) + "|" + statement.Text(2) + "|" + statement.Text(3));
    EXPECT_EQ(rows, (std::vector<std::string>{"/jobs/held.nc|00:00:30|00:00:25|Normal Completion",
                                              "/jobs/next.nc|00:00:00||User: Cancelled"}));
}

// A row that waits is never only in memory or only in a log that the next start empties: each stop tries it again
// and keeps it in a file, and each start tries it and names it in its log, after the log was emptied, until it is
// written.
TEST_F(WorkHostDlgTest, AWaitingRowIsTriedAtEveryStopAndStartAndNamedInTheLogUntilItIsWritten)
{
    const std::string path = home / "jobs.db";
    profile.WriteProfileString("", "Database", path);
    // One WorkHost, started and connected.
    struct Host {
        HostControl fake;
        CComtrell control{&fake};
        WorkHostState state;
        std::unique_ptr<CWorkHostDlg> dlg;
    };
    const auto start = [&](Host& host) {
        host.dlg = std::make_unique<CWorkHostDlg>(CWorkHostDlg::Services{
            host.control, profile, fileTypes, log, tray, resources, host.state, preparer, services, timer, prompt,
            [](std::chrono::milliseconds) {}, [] {}, bin, [this] { return clock; }, std::chrono::milliseconds(50)});
        host.dlg->OnInitDialog(nullptr);
        return host.dlg->Connect("RQ1");
    };
    const std::string named = "/jobs/held.nc (Normal Completion, ended ";
    auto locker = std::make_unique<platform::SqliteConnection>(path);
    {
        Host host;
        ASSERT_TRUE(start(host));
        CWorkHostDlg* first = host.dlg.get();
        ASSERT_TRUE(first->JobHistory().IsOpen());
        // Another program writes: the database can be read, and takes no row.
        locker->Execute("BEGIN IMMEDIATE");
        host.state.jobStartTime = clock - 30;
        first->AddJobHistory('0', "/jobs/held.nc");
        ASSERT_EQ(first->JobHistoryBacklog().Rows().size(), 1u);
        first->OnEndSession();
        EXPECT_NE(LogText().find("rows could not be written before this stop"), std::string::npos) << LogText();
        EXPECT_NE(LogText().find(named), std::string::npos) << LogText();
    }
    EXPECT_TRUE(fs::exists(CJobHistoryBacklog::FileFor(path)));

    // The next start: the database still refuses; its log, emptied by the connect, names the row again.
    {
        Host next;
        ASSERT_TRUE(start(next));
        const std::string text = LogText();
        EXPECT_NE(text.find("Connection established: RQ1"), std::string::npos) << text;
        const std::size_t told = text.find("JobHistory: rows of earlier jobs are not in the database yet: 1 row(s) "
                                           "wait in " + CJobHistoryBacklog::FileFor(path) + ":");
        ASSERT_NE(told, std::string::npos) << text;
        EXPECT_NE(text.find(named, told), std::string::npos) << text;
        // The stop writes it once the database takes rows.
        locker.reset();
        next.dlg->OnEndSession();
    }
    EXPECT_FALSE(fs::exists(CJobHistoryBacklog::FileFor(path)));
    CJobHistoryDatabase database;
    ASSERT_TRUE(database.Open(path, CJobHistoryDatabase::Creator::JobHost).opened);
    auto rows = database.Connection()->PrepareOnce("SELECT JobName, TotalTime, JobStatus FROM JobHistory");
    ASSERT_TRUE(rows.Step());
    EXPECT_EQ(rows.Text(0) + "|" + rows.Text(1) + "|" + rows.Text(2), "/jobs/held.nc|00:00:30|Normal Completion");
    EXPECT_FALSE(rows.Step());
}

// A WorkHost started while another program holds the database locked does not stop recording: its rows wait in the
// backlog, with their machine time, and are written as soon as the database can be opened (at the next row, or at
// the stop).
TEST_F(WorkHostDlgTest, AWorkHostStartedWhileTheDatabaseIsLockedWritesItsRowsOnceTheLockGoes)
{
    log.SetSessionLogFile("RQ1");
    for (const bool atTheStop : {false, true}) {
        SCOPED_TRACE(atTheStop ? "written at the stop" : "written with the next row");
        const std::string path = home / (atTheStop ? "stop.db" : "row.db");
        {
            CJobHistoryDatabase created;
            ASSERT_TRUE(created.Open(path, CJobHistoryDatabase::Creator::JobHost).opened);
        }
        profile.WriteProfileString("", "Database", path);
        CWorkHostDlg host{{control, profile, fileTypes, log, tray, resources, state, preparer, services, timer, prompt,
                           [](std::chrono::milliseconds) {}, [] {}, bin, [this] { return clock; },
                           std::chrono::milliseconds(50)}};
        auto locker = std::make_unique<platform::SqliteConnection>(path);
        locker->Execute("BEGIN EXCLUSIVE");
        host.OpenJobHistory();
        EXPECT_FALSE(host.JobHistory().IsOpen());
        EXPECT_NE(LogText().find("The rows of finished jobs are kept in " + CJobHistoryBacklog::FileFor(path) +
                                 " and written once the database can be opened."),
                  std::string::npos)
            << LogText();
        state.jobStartTime = clock - 30;
        host.AddJobHistory('0', "/jobs/first.nc");
        host.UpdateMachineTime("JOB_TIME 25\n\x04");
        EXPECT_EQ(host.JobHistoryBacklog().Rows().size(), 1u);
        EXPECT_TRUE(fs::exists(CJobHistoryBacklog::FileFor(path)));
        locker.reset();
        if (atTheStop)
            host.CloseJobHistory();
        else
            host.AddJobHistory('6', "/jobs/second.nc");
        EXPECT_FALSE(fs::exists(CJobHistoryBacklog::FileFor(path)));
        CJobHistoryDatabase database;
        ASSERT_TRUE(database.Open(path, CJobHistoryDatabase::Creator::JobHost).opened);
        auto statement = database.Connection()->PrepareOnce(
            "SELECT JobName, TotalTime, COALESCE(MachineTime, ''), JobStatus FROM JobHistory ORDER BY rowid");
        std::vector<std::string> rows;
        while (statement.Step())
            rows.push_back(statement.Text(0) + "|" + statement.Text(1) + "|" + statement.Text(2) + "|" +
                           statement.Text(3));
        std::vector<std::string> expected{"/jobs/first.nc|00:00:30|00:00:25|Normal Completion"};
        if (!atTheStop)
            expected.push_back("/jobs/second.nc|00:00:00||User: Cancelled");
        EXPECT_EQ(rows, expected);
    }
}

// The operator's word on a job given up (run again, or finished at the machine) goes into that job's row; where
// there is no such row (WorkHost was killed before the machine had the job), a row of its own says it.
TEST_F(WorkHostDlgTest, TheWordOnAGivenUpJobSettlesItsRow)
{
    profile.WriteProfileString("", "Database", home / "jobs.db");
    dlg.OpenJobHistory();
    ASSERT_TRUE(dlg.JobHistory().IsOpen());
    state.jobStartTime = clock - 30;
    dlg.AddJobHistory(CJobHistoryDatabase::kGivenUpCode, "/jobs/b.nc");
    state.jobStartTime = clock - 20;
    dlg.AddJobHistory('0', "/jobs/c.nc");
    dlg.SettleGivenUpJob(CJobHistoryDatabase::kGivenUpFinishedCode, "/jobs/b.nc", clock - 30);
    dlg.SettleGivenUpJob(CJobHistoryDatabase::kGivenUpRunAgainCode, "/jobs/d.nc", clock - 10);
    auto statement =
        dlg.JobHistory().Connection()->PrepareOnce("SELECT JobName, JobStatus FROM JobHistory ORDER BY rowid");
    std::vector<std::string> rows;
    while (statement.Step())
        rows.push_back(statement.Text(0) + "|" + statement.Text(1));
    EXPECT_EQ(rows, (std::vector<std::string>{"/jobs/b.nc|Given Up: Finished, Said at Pendant",
                                              "/jobs/c.nc|Normal Completion", "/jobs/d.nc|Given Up: Run Again"}));
}

// The given-up row still waits for the database (another program held it when WorkHost ended): the word goes into
// the waiting row, and the database gets that one row.
TEST_F(WorkHostDlgTest, TheWordOnAGivenUpJobWhoseRowWaitsGoesIntoTheWaitingRow)
{
    const std::string path = home / "jobs.db";
    profile.WriteProfileString("", "Database", path);
    CWorkHostDlg host{{control, profile, fileTypes, log, tray, resources, state, preparer, services, timer, prompt,
                       [](std::chrono::milliseconds) {}, [] {}, bin, [this] { return clock; },
                       std::chrono::milliseconds(50)}};
    host.OpenJobHistory();
    ASSERT_TRUE(host.JobHistory().IsOpen());
    {
        platform::SqliteConnection locker(path);
        locker.Execute("BEGIN EXCLUSIVE");
        state.jobStartTime = clock - 30;
        host.AddJobHistory(CJobHistoryDatabase::kGivenUpCode, "/jobs/b.nc");
        host.SettleGivenUpJob(CJobHistoryDatabase::kGivenUpRunAgainCode, "/jobs/b.nc", clock - 30);
        ASSERT_EQ(host.JobHistoryBacklog().Rows().size(), 1u);
    }
    host.CloseJobHistory();
    platform::SqliteConnection database(path);
    auto statement = database.PrepareOnce("SELECT JobName, JobStatus FROM JobHistory");
    std::vector<std::string> rows;
    while (statement.Step())
        rows.push_back(statement.Text(0) + "|" + statement.Text(1));
    EXPECT_EQ(rows, std::vector<std::string>{"/jobs/b.nc|Given Up: Run Again"});
}

// A queued job skipped for its missing file never ran: the machine time that follows is the job's before it.
TEST_F(WorkHostDlgTest, TheMachineTimeAfterASkippedJobGoesToTheJobThatRan)
{
    profile.WriteProfileString("", "Database", home / "jobs.db");
    dlg.OpenJobHistory();
    ASSERT_TRUE(dlg.JobHistory().IsOpen());
    dlg.AddJobHistory('0', "ran.trj");
    dlg.AddJobHistory(CJobHistoryDatabase::kFileMissingCode, "missing.trj");
    dlg.UpdateMachineTime("JOB_TIME 65\n\x04");
    auto statement = dlg.JobHistory().Connection()->PrepareOnce(
        "SELECT JobName, COALESCE(MachineTime, ''), JobStatus FROM JobHistory ORDER BY JobName");
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.Text(0) + "|" + statement.Text(1) + "|" + statement.Text(2),
              "missing.trj||File Not Found: Skipped");
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.Text(0) + "|" + statement.Text(1) + "|" + statement.Text(2),
              "ran.trj|00:01:05|Normal Completion");
}

// A machine time that is no time a row can hold leaves the row's MachineTime empty, with a line in the log.
TEST_F(WorkHostDlgTest, AMachineTimeOutOfRangeIsRefusedAndLogged)
{
    log.SetSessionLogFile("RQ1");
    profile.WriteProfileString("", "Database", home / "jobs.db");
    dlg.OpenJobHistory();
    ASSERT_TRUE(dlg.JobHistory().IsOpen());
    dlg.AddJobHistory('0', "part.trj");
    const struct {
        const char* table;
        const char* logged;
    } cases[] = {
        {"JOB_TIME 1e300\n\x04", "The machine's JOB_TIME \"1e300\" was refused: it lies outside 0 to 3599999"},
        {"JOB_TIME -5\n\x04", "The machine's JOB_TIME \"-5\" was refused"},
        {"JOB_TIME nan\n\x04", "The machine's JOB_TIME \"nan\" was refused: it is not a number"},
        {"JOB_TIME inf\n\x04", "The machine's JOB_TIME \"inf\" was refused: it is not a number"},
        {"JOB_TIME 3600000\n\x04", "The machine's JOB_TIME \"3600000\" was refused"},
        {"JOB_TIME\n\x04", "The machine's job time table could not be read (code 105)"},
    };
    for (const auto& c : cases) {
        dlg.UpdateMachineTime(c.table);
        auto statement = dlg.JobHistory().Connection()->PrepareOnce("SELECT COALESCE(MachineTime, '') FROM JobHistory");
        ASSERT_TRUE(statement.Step());
        EXPECT_EQ(statement.Text(0), "") << c.table;
        EXPECT_NE(LogText().find(c.logged), std::string::npos) << c.table << LogText();
    }
    dlg.UpdateMachineTime("JOB_TIME 3599999\n\x04");
    auto statement = dlg.JobHistory().Connection()->PrepareOnce("SELECT MachineTime FROM JobHistory");
    ASSERT_TRUE(statement.Step());
    EXPECT_EQ(statement.Text(0), "999:59:59");
}

TEST_F(WorkHostDlgTest, ADatabaseThatIsNoDatabaseIsLoggedAndWorkHostRunsOn)
{
    log.SetSessionLogFile("RQ1");
    WriteBytes(home / "jobs.mdb", std::string(4096, 'x'));
    profile.WriteProfileString("", "Database", home / "jobs.mdb");
    dlg.OpenJobHistory();
    EXPECT_FALSE(dlg.JobHistory().IsOpen());
    EXPECT_NE(LogText().find("Log File Open Error: \r\n"), std::string::npos);
    EXPECT_NE(LogText().find("Logging of job files will be disabled."), std::string::npos);
    dlg.AddJobHistory('0', "part.trj");  // nothing, no failure
}

TEST_F(WorkHostDlgTest, AnOldTableGetsItsMachineTimeColumnWithTheMessageOnce)
{
    {
        CJobHistoryDatabase old;
        ASSERT_TRUE(old.Open(home / "old.db", CJobHistoryDatabase::Creator::StationSettings).opened);
    }
    profile.WriteProfileString("", "Database", home / "old.db");
    dlg.OpenJobHistory();
    dlg.CloseJobHistory();
    dlg.OpenJobHistory();
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_EQ(prompt.Shown()[0].text,
              "Old format JobHistory Database has been modified to reflect new structure (MachineTime field added)");
}

TEST(WorkHostDlgPaths, TheDatabaseSettingGetsDbUnlessItEndsDbOrMdb)
{
    EXPECT_EQ(CWorkHostDlg::JobHistoryPath("/h/jobs"), "/h/jobs.db");
    EXPECT_EQ(CWorkHostDlg::JobHistoryPath("/h/jobs.db"), "/h/jobs.db");
    EXPECT_EQ(CWorkHostDlg::JobHistoryPath("/h/jobs.MDB"), "/h/jobs.MDB");
}

}  // namespace
