// Folderloop over a recording control, fake timer, prompt and clocks, and temporary in- and out-box folders:
// Start's refusals and the in-box question, which files are ready, a job's exact sends, its end, the move to
// the out-box, stopping during and between jobs, and the failures that must stop Folderloop.

#include "CFolderloopService.h"
#include "CHostStreamParser.h"
#include "CJobHistoryDatabase.h"
#include "CRunningJobNotes.h"
#include "CSentCopy.h"

#include "CJobFileTypes.h"
#include "ComtrellError.h"
#include "FileBytes.h"
#include "LinkBackQuestion.h"
#include "RecordingComtrell.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <numeric>

namespace {

namespace fs = std::filesystem;

class FolderloopControl : public RecordingComtrell {
public:
    bool sendAnswer = true;
    bool throwOnSend = false;
    // The translator refuses the file itself.
    bool refuseTranslation = false;
    bool throwOnSession = false;

    bool SendTranslatedFile(const std::string& path) override
    {
        if (refuseTranslation)
            throw ComtrellError(comtrell::kErrTranslate, "The translator refused 1 command(s) of the HPGL plot");
        handedBytes.push_back(ReadBytes(path));
        return Job("translated " + Handed(path));
    }
    bool SendFile(const std::string& path, bool binary) override
    {
        handedBytes.push_back(ReadBytes(path));
        return Job(std::string(binary ? "binary " : "as is ") + Handed(path));
    }
    bool StartHostSession() override
    {
        if (throwOnSession)
            throw ComtrellError(-3, "Not connected");
        calls->push_back("StartHostSession");
        return true;
    }

    // The bytes of each file handed over, as they were then.
    std::vector<std::string> handedBytes;

    // A job goes out from its copy (the in-box file's, in a folder of its own in the out-box): named here by the
    // file it copies.
    static std::string Handed(const std::string& path) { return SentCopyName(path); }

private:
    bool Job(const std::string& what)
    {
        calls->push_back(what);
        if (throwOnSend)
            throw ComtrellError(-7, "Line dropped");
        return sendAnswer;
    }
};

class FakeTimer : public IHostTimer {
public:
    void Start(unsigned id, unsigned periodMs) override
    {
        armed = true;
        events.push_back("start " + std::to_string(id) + " " + std::to_string(periodMs));
    }
    void Stop(unsigned id) override
    {
        armed = false;
        events.push_back("stop " + std::to_string(id));
    }
    bool armed = false;
    std::vector<std::string> events;
};

class ScriptedPrompt : public platform::IPrompt {
public:
    int MessageBox(const std::string& text, const std::string&, unsigned) override
    {
        shown.push_back(text);
        return answer;
    }
    int answer = platform::IDOK;
    std::vector<std::string> shown;
};

class FolderloopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directory(inBox);
        fs::create_directory(outBox);
        MakeService();
    }

    void MakeService()
    {
        service = std::make_unique<CFolderloopService>(CFolderloopService::Services{
            comtrell, profile, state, timer, prompt,
            [](const std::string& path) {
                const std::string ext = CJobFileTypes::ExtensionOf(path);
                if (ext == "nc") return JobFileCnc;
                if (ext == "bin") return JobFileBinary;
                if (ext == "job") return JobFileNative;
                return JobFileUnknown;
            },
            [](const std::string& path) { return CJobFileTypes::ExtensionOf(path) == "bin"; },
            [this](const std::string& path) {
                prepared.push_back(path);
                // What the link does while the job converts aside.
                if (auto meanwhile = std::exchange(duringPrepare, nullptr))
                    meanwhile();
                return prepareAnswer.empty() ? path : prepareAnswer;
            },
            [this](char code, const std::string& jobName) {
                history.push_back(code);
                historyNames.push_back(jobName);
            },
            [this](const std::string& text) { statuses.push_back(text); },
            [this](const std::string& text) { button = text; },
            [this](const std::string& text) { logs.push_back(text); },
            [this](const std::string& text) { errors.push_back(text); },
            [this](const ComtrellError& failure) {
                logs.push_back("Connection Error " + std::to_string(failure.code) + " - " + failure.Description());
            },
            [this](std::chrono::milliseconds ms) { pauses.push_back(static_cast<int>(ms.count())); },
            [] { return std::time_t{5000}; },
            [this] { return steadyNow; },
            lease,
            settleTime,
            unleasedSettleTime});
        service->SetInBox(inBox);
        service->SetOutBox(outBox);
    }

    // A second WorkHost on the same in-box and out-box: another machine, with a workspace of its own.
    struct OtherHost {
        FolderloopControl control;
        CComtrell comtrell{&control};
        CAppProfile profile{"Quorvanta\\WorkHost\\Workspaces\\Line2", "WorkHost"};
        WorkHostState state;
        FakeTimer timer;
        ScriptedPrompt prompt;
        std::vector<std::string> rows, logs;
        std::unique_ptr<CFolderloopService> service;

        void End(char code) { service->OnPendantMessage(std::string("\x06" "E") + code + "\x06"); }
        std::size_t Handed(const std::string& call) const
        {
            return static_cast<std::size_t>(std::count(control.ownCalls.begin(), control.ownCalls.end(), call));
        }
    };
    void MakeOtherHost(OtherHost& other)
    {
        other.service = std::make_unique<CFolderloopService>(CFolderloopService::Services{
            other.comtrell, other.profile, other.state, other.timer, other.prompt,
            [](const std::string&) { return JobFileCnc; }, [](const std::string&) { return false; },
            [](const std::string& path) { return path; },
            [&other](char code, const std::string& jobName) { other.rows.push_back(jobName + "|" + code); },
            {}, {}, [&other](const std::string& text) { other.logs.push_back(text); },
            [&other](const std::string& text) { other.logs.push_back(text); }, [](const ComtrellError&) {},
            [](std::chrono::milliseconds) {}, [] { return std::time_t{5000}; }, [this] { return steadyNow; }, lease,
            settleTime, unleasedSettleTime});
        other.service->SetInBox(inBox);
        other.service->SetOutBox(outBox);
    }

    std::string Sent() const { return std::accumulate(control.sent.begin(), control.sent.end(), std::string()); }
    // The copy of an in-box file a job is sent from.
    std::string SentCopy(const std::string& name) const { return outBox + "<sent copy>/" + name; }
    // As if the job under way had ended: its notes, in the settings and beside the in-box, are gone.
    void ForgetJobUnderWay()
    {
        profile.WriteProfileString("Folderloop", "RunningJob", "");
        for (const auto& entry : fs::directory_iterator(inBox))
            if (entry.path().filename().string().starts_with(".UnderWay-"))
                fs::remove(entry.path());
    }
    std::string Status() const { return statuses.empty() ? std::string() : statuses.back(); }
    void Put(const std::string& name, const std::string& bytes = "G1 X1\n") const { WriteBytes(inBox + name, bytes); }
    static std::string Announce(const std::string& path)
    {
        return "\ncls\nmsg Please Stand By...\nifexists RW_PATH RW_PATH " + path + "\n\r" +
               "ifexists FOLDERLOOP_CYCLE_START FOLDERLOOP_CYCLE_START " + fs::path(path).filename().string() + "\n";
    }
    void Clear()
    {
        control.sent.clear();
        control.ownCalls.clear();
        pauses.clear();
    }

    TempFolder home{true};
    TempFolder root;
    std::string inBox = root / "in/";
    std::string outBox = root / "out/";
    FolderloopControl control;
    CComtrell comtrell{&control};
    CAppProfile profile{"Quorvanta", "WorkHost"};
    WorkHostState state;
    FakeTimer timer;
    ScriptedPrompt prompt;
    std::function<int(int)> lease;   // empty: the system's
    // Most cases here are about what happens to a ready file: it is ready as soon as it is closed.
    std::chrono::steady_clock::duration settleTime{};
    std::chrono::steady_clock::duration unleasedSettleTime{};
    std::chrono::steady_clock::time_point steadyNow{};
    std::unique_ptr<CFolderloopService> service;
    std::vector<std::string> prepared, statuses, logs, errors, historyNames;
    std::function<void()> duringPrepare;
    std::vector<char> history;
    std::vector<int> pauses;
    std::string prepareAnswer;
    std::string button;
};

TEST_F(FolderloopTest, StartRefusesInOrder)
{
    fs::create_symlink(root / "in", root / "link");
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string status;
        std::string box;
    } cases[] = {
        {"asleep", [&] { state.sleepModeActive = true; state.activeService = "DNC"; },
         "Cannot start: sleep mode is active", ""},
        {"another service", [&] { state.activeService = "JobQ"; }, "Cannot start: JobQ is active", ""},
        {"control failure", [&] { control.throwOnSession = true; }, "Could not start Folderloop",
         "Could not start Folderloop"},
        {"no in-box", [&] { service->SetInBox(""); service->SetOutBox(""); }, "",
         "You must specify an InBox Folder in order to use Folderloop.\n\nFolderloop functions will be disabled."},
        {"no out-box", [&] { service->SetOutBox(""); }, "",
         "You must specify an OutBox Folder in order to use Folderloop\n\nFolderloop functions will be disabled."},
        {"same folder", [&] { service->SetOutBox(root / "in"); }, "", "same"},
        {"same folder through a link", [&] { service->SetOutBox(root / "link"); }, "", "same"},
        {"same missing folder spelled twice", [&] { service->SetInBox(root / "x/./y"); service->SetOutBox(root / "x/y/"); },
         "", "same"},
    };
    const std::string same = "You cannot have the same folder specified for both the InBox and OutBox Folders\n\n"
                             "Folderloop functions will be disabled.";
    for (const Case& c : cases) {
        state = {};
        control.throwOnSession = false;
        MakeService();
        statuses.clear();
        prompt.shown.clear();
        c.arrange();
        EXPECT_FALSE(service->Start(CFolderloopService::Origin::Operator)) << c.name;
        EXPECT_FALSE(service->IsRunning()) << c.name;
        EXPECT_EQ(Status(), c.status) << c.name;
        const std::string box = c.box == "same" ? same : c.box;
        EXPECT_EQ(prompt.shown, box.empty() ? std::vector<std::string>{} : std::vector<std::string>{box}) << c.name;
        EXPECT_FALSE(timer.armed) << c.name;
    }
}

TEST_F(FolderloopTest, TheInBoxQuestion)
{
    struct Case {
        int answer;
        bool started;
        std::vector<std::string> left;
        std::string status;
    } cases[] = {
        {platform::IDYES, true, {"empty.nc", "notes.txt"}, "Active..."},
        {platform::IDNO, true, {"a.nc", "b.nc", "empty.nc", "notes.txt"}, "Executing Job " + inBox + "a.nc..."},
        {platform::IDCANCEL, false, {"a.nc", "b.nc", "empty.nc", "notes.txt"}, "Start aborted by user..."},
    };
    for (const Case& c : cases) {
        for (const auto& entry : fs::directory_iterator(inBox))
            fs::remove(entry.path());
        Put("a.nc");
        Put("b.nc");
        Put("empty.nc", "");
        Put("notes.txt");
        state = {};
        // A new WorkHost on these settings, after the job of the case before had ended.
        ForgetJobUnderWay();
        MakeService();
        prompt.answer = c.answer;
        prompt.shown.clear();
        EXPECT_EQ(service->Start(CFolderloopService::Origin::Operator), c.started);
        EXPECT_EQ(prompt.shown,
                  std::vector<std::string>{
                      "There are already files in the InBox Folder.  Would you like to delete them?"});
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(inBox))
            if (!entry.path().filename().string().starts_with(".UnderWay-"))   // the note of the job under way
                left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, c.left) << c.answer;
        EXPECT_EQ(Status(), c.status);
    }
}

TEST_F(FolderloopTest, AnUnattendedStartKeepsTheFilesWithoutAsking)
{
    Put("a.nc");
    service->Start();
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_TRUE(service->IsRunning());
    EXPECT_EQ(Status(), "Executing Job " + inBox + "a.nc...");
}

TEST_F(FolderloopTest, OnlyReadyFilesRunAndTheFirstInOrder)
{
    Put("empty.nc", "");
    Put("noextension");
    Put("unknown.xyz");
    Put("trailing.");
    Put("line\nfeed.nc");
    fs::create_directory(inBox + "folder.nc");
    fs::create_symlink(root / "elsewhere.nc", inBox + "link.nc");
    WriteBytes(root / "elsewhere.nc", "G1 X1\n");
    const int writer = ::open((inBox + "open.nc").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "G1", 2), 2);
    EXPECT_EQ(service->FindReadyFile(), "");
    ASSERT_EQ(logs.size(), 1u);   // the name with a line feed, logged once
    EXPECT_NE(logs[0].find("1 file name(s)"), std::string::npos) << logs[0];

    Put("z.NC");
    Put("B.job");
    EXPECT_EQ(service->FindReadyFile(), inBox + "B.job");
    fs::remove(inBox + "B.job");
    EXPECT_EQ(service->FindReadyFile(), inBox + "z.NC");
    ::close(writer);
    EXPECT_EQ(service->FindReadyFile(), inBox + "open.nc");
    EXPECT_EQ(logs.size(), 1u);
}

// Closed is not finished: a program that opens, appends and closes again leaves the file closed between its
// blocks. A file runs only once it has stood unchanged (size and time) for the settle time, whether or not a
// lease can be had; without one (another account's file, as a share's server writes it) the wait is long
// enough for the pauses of a network copy.
TEST_F(FolderloopTest, AFileMustStandStillForTheSettleTimeLeaseOrNot)
{
    settleTime = CFolderloopService::kSteadyTime;
    unleasedSettleTime = CFolderloopService::kUnleasedSettleTime;
    for (const bool withLease : {true, false}) {
        SCOPED_TRACE(withLease);
        const auto settle = withLease ? settleTime : unleasedSettleTime;
        const auto almost = settle - std::chrono::milliseconds(1);
        lease = withLease ? std::function<int(int)>() : [](int) { return EACCES; };
        MakeService();
        Put("a.nc");
        EXPECT_EQ(service->FindReadyFile(), "");
        steadyNow += almost;
        EXPECT_EQ(service->FindReadyFile(), "");
        Put("a.nc", "G1 X1\nG1 X2\n");   // another block: the wait begins again
        steadyNow += std::chrono::milliseconds(1000);
        EXPECT_EQ(service->FindReadyFile(), "");
        steadyNow += almost;
        EXPECT_EQ(service->FindReadyFile(), "");
        steadyNow += std::chrono::milliseconds(1);
        EXPECT_EQ(service->FindReadyFile(), inBox + "a.nc");
        // The files already waiting when the operator starts count as soon as nobody writes them.
        Put("b.nc");
        EXPECT_EQ(service->FindReadyFile(CFolderloopService::Readiness::Closed), inBox + "a.nc");
        fs::remove(inBox + "a.nc");
        EXPECT_EQ(service->FindReadyFile(CFolderloopService::Readiness::Closed), withLease ? inBox + "b.nc" : "");
        fs::remove(inBox + "b.nc");
    }
}

// A network copy that pauses a few seconds between its blocks: without a lease, the file runs only once it has
// kept still for ten seconds, not after the first pause.
TEST_F(FolderloopTest, WithoutALeaseAFileMustKeepStillForTenSeconds)
{
    lease = [](int) { return EACCES; };
    settleTime = CFolderloopService::kSteadyTime;
    unleasedSettleTime = CFolderloopService::kUnleasedSettleTime;
    EXPECT_EQ(CFolderloopService::kUnleasedSettleTime, std::chrono::seconds(10));
    MakeService();
    std::string bytes;
    for (int block = 0; block < 5; ++block) {
        bytes += std::string(839, 'x') + "\n";
        Put("a.nc", bytes);
        EXPECT_EQ(service->FindReadyFile(), "") << block;
        steadyNow += std::chrono::seconds(3);
        EXPECT_EQ(service->FindReadyFile(), "") << block;
    }
    steadyNow += std::chrono::milliseconds(6999);
    EXPECT_EQ(service->FindReadyFile(), "");
    steadyNow += std::chrono::milliseconds(1);
    EXPECT_EQ(service->FindReadyFile(), inBox + "a.nc");
}

// Looked at again just before it is sent: a file that changed while it was prepared (converted) is not sent; it
// runs once it has stood still again, whole.
TEST_F(FolderloopTest, AFileThatChangesWhileItIsPreparedIsNotSent)
{
    Put("a.nc", "G1 X1\n");
    duringPrepare = [&] { Put("a.nc", "G1 X1\nG1 X2\n"); };
    ASSERT_TRUE(service->Start(CFolderloopService::Origin::Unattended));
    EXPECT_EQ(control.ownCalls, (std::vector<std::string>{"StartHostSession", "AbortTransfer"}));
    EXPECT_EQ(Sent().find("RW_PATH"), std::string::npos) << Sent();
    EXPECT_TRUE(history.empty());
    EXPECT_EQ(state.activeService, "");
    EXPECT_FALSE(state.jobStartTime.has_value());
    EXPECT_TRUE(timer.armed);
    EXPECT_EQ(Status(), "Active...");
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs.back().find(inBox + "a.nc changed while it was prepared: it was not sent"), std::string::npos)
        << logs.back();
    EXPECT_TRUE(fs::exists(inBox + "a.nc"));

    Clear();
    service->OnTimer(CFolderloopService::kTimerId);
    EXPECT_EQ(control.ownCalls, std::vector<std::string>{"translated " + SentCopy("a.nc")});
    service->OnPendantMessage("\x06" "E0\x06");
    EXPECT_EQ(history, std::vector<char>{'0'});
    EXPECT_EQ(ReadBytes(outBox + "a.nc"), "G1 X1\nG1 X2\n");
}

// A file that grows while its job runs was still being written: the row says so (not a normal completion), the
// log and the pendant name it, what ran goes to the out-box, and the file waits in the in-box for the operator's
// next start instead of running again from its beginning by itself.
TEST_F(FolderloopTest, AFileStillWrittenWhileItsJobRunsIsRecordedSoAndNotRunAgainByItself)
{
    Put("a.nc", "G1 X1\n");
    ASSERT_TRUE(service->Start(CFolderloopService::Origin::Unattended));
    Put("a.nc", "G1 X1\nG1 X2\n");
    Clear();
    service->OnPendantMessage("\x06" "E0\x06");

    EXPECT_EQ(history, std::vector<char>{CJobHistoryDatabase::kStillWrittenCode});
    EXPECT_EQ(CJobHistoryDatabase::StatusText(history[0]), "File Still Being Written");
    EXPECT_EQ(historyNames, std::vector<std::string>{inBox + "a.nc"});
    EXPECT_NE(Sent().find("msg !a.nc was still being written.See session log\r"), std::string::npos) << Sent();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(inBox + "a.nc was still being written while its job ran (6 bytes when it was sent, 12 "
                             "now; the machine reported: Normal Completion)"),
              std::string::npos)
        << errors[0];
    EXPECT_EQ(ReadBytes(outBox + "a.nc"), "G1 X1\n");
    EXPECT_EQ(ReadBytes(inBox + "a.nc"), "G1 X1\nG1 X2\n");
    EXPECT_EQ(state.activeService, "");
    EXPECT_EQ(Status(), "Active...");
    EXPECT_EQ(std::count(control.ownCalls.begin(), control.ownCalls.end(), "translated " + SentCopy("a.nc")), 0);

    // However long it keeps still, the watch does not run it again by itself.
    steadyNow += std::chrono::hours(1);
    service->OnTimer(CFolderloopService::kTimerId);
    EXPECT_EQ(service->FindReadyFile(), "");
    EXPECT_EQ(std::count(control.ownCalls.begin(), control.ownCalls.end(), "translated " + SentCopy("a.nc")), 0);

    // The operator's next start asks about it with any other file waiting; "No" runs it, whole.
    service->Stop();
    prompt.answer = platform::IDNO;
    ASSERT_TRUE(service->Start(CFolderloopService::Origin::Operator));
    EXPECT_EQ(prompt.shown,
              std::vector<std::string>{"There are already files in the InBox Folder.  Would you like to delete them?"});
    EXPECT_EQ(std::count(control.ownCalls.begin(), control.ownCalls.end(), "translated " + SentCopy("a.nc")), 1);
    service->OnPendantMessage("\x06" "E0\x06");
    EXPECT_EQ(history, (std::vector<char>{CJobHistoryDatabase::kStillWrittenCode, '0'}));
    EXPECT_EQ(ReadBytes(outBox + "a.nc"), "G1 X1\nG1 X2\n");
}

// A writer that appends with pauses may go on while the job's end is recorded (the pauses of the end): the file
// grew under its job all the same, and the row, the log and the file's place all say so, instead of a normal
// completion with the rest held without a word.
TEST_F(FolderloopTest, AFileThatGrowsWhileTheJobsEndIsRecordedIsStillBeingWritten)
{
    Put("a.nc", "G1 X1\n");
    MakeService();
    ASSERT_TRUE(service->Start(CFolderloopService::Origin::Unattended));
    // The service's pause, once the machine has reported the end.
    service.reset();
    bool appended = false;
    const auto appendDuringTheEnd = [&] {
        if (!std::exchange(appended, true))
            Put("a.nc", "G1 X1\nG1 X2\n");
    };
    service = std::make_unique<CFolderloopService>(CFolderloopService::Services{
        comtrell, profile, state, timer, prompt, [](const std::string&) { return JobFileCnc; },
        [](const std::string&) { return false; }, [](const std::string& path) { return path; },
        [this](char code, const std::string& jobName) {
            history.push_back(code);
            historyNames.push_back(jobName);
        },
        [this](const std::string& text) { statuses.push_back(text); }, {},
        [this](const std::string& text) { logs.push_back(text); },
        [this](const std::string& text) { errors.push_back(text); }, [](const ComtrellError&) {},
        [&](std::chrono::milliseconds) { appendDuringTheEnd(); }, [] { return std::time_t{5000}; },
        [this] { return steadyNow; }, lease, settleTime, unleasedSettleTime});
    service->SetInBox(inBox);
    service->SetOutBox(outBox);
    state = {};
    ForgetJobUnderWay();
    ASSERT_TRUE(service->Start(CFolderloopService::Origin::Unattended));
    service->OnPendantMessage("\x06" "E0\x06");

    ASSERT_TRUE(appended);
    EXPECT_EQ(history, std::vector<char>{CJobHistoryDatabase::kStillWrittenCode});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(inBox + "a.nc was still being written while its job ran (6 bytes when it was sent, 12 "
                             "now; the machine reported: Normal Completion)"),
              std::string::npos)
        << errors[0];
    EXPECT_EQ(ReadBytes(outBox + "a.nc"), "G1 X1\n");
    EXPECT_EQ(ReadBytes(inBox + "a.nc"), "G1 X1\nG1 X2\n");
    steadyNow += std::chrono::hours(1);
    EXPECT_EQ(service->FindReadyFile(), "") << "held for the operator's next start";
}

// A CAM program posts the file again, in place, while its first version runs: the machine had the first version
// whole, the out-box gets that version, the row says what the machine reported, the log says what happened, and
// the new version waits in the in-box for the operator's next start. Bytes written into the in-box file after the
// job was sent never reach the machine: it is sent from a copy made as it went.
TEST_F(FolderloopTest, AFilePostedAgainInPlaceWhileItRunsLeavesTheVersionThatRanInTheOutBox)
{
    Put("a.nc", "G1 X1\nG1 Y1\n");
    ASSERT_TRUE(service->Start(CFolderloopService::Origin::Unattended));
    Put("a.nc", "G0 Z5\n");   // the new version, shorter, over the same file
    EXPECT_EQ(control.handedBytes, std::vector<std::string>{"G1 X1\nG1 Y1\n"});
    service->OnPendantMessage("\x06" "E0\x06");

    EXPECT_EQ(history, std::vector<char>{'0'});
    EXPECT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(ReadBytes(outBox + "a.nc"), "G1 X1\nG1 Y1\n");
    EXPECT_EQ(ReadBytes(inBox + "a.nc"), "G0 Z5\n");
    const auto told = std::find_if(logs.begin(), logs.end(), [&](const std::string& line) {
        return line.find(inBox + "a.nc was written again in place while its job was under way") != std::string::npos;
    });
    EXPECT_NE(told, logs.end());
    for (const std::string& line : logs)
        EXPECT_EQ(line.find("replaced or removed"), std::string::npos) << line;
    // Nothing of the copy is left beside the out-box's files.
    for (const auto& entry : fs::directory_iterator(outBox))
        EXPECT_EQ(entry.path().filename().string().rfind(".Sending-", 0), std::string::npos) << entry.path();
    steadyNow += std::chrono::hours(1);
    EXPECT_EQ(service->FindReadyFile(), "");
}

// What stands under the job's name at its end is named as it is: a new file that took the name runs next, a
// file removed is said to be removed; the out-box gets the file that ran either way.
TEST_F(FolderloopTest, TheLogSaysWhetherTheJobsFileWasReplacedOrRemoved)
{
    const struct {
        const char* name;
        std::function<void()> meanwhile;
        std::string said;
        bool newFileRunsNext;
    } cases[] = {
        {"replaced", [&] { fs::remove(inBox + "a.nc"); Put("a.nc", "G0 Z9\n"); },
         inBox + "a.nc was replaced by a new file of that name while its job was under way", true},
        {"removed", [&] { fs::remove(inBox + "a.nc"); }, inBox + "a.nc was removed from the InBox while its job was "
                                                                  "under way; the file that was sent went to " + outBox + "a.nc",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logs.clear();
        control.ownCalls.clear();
        state = {};
        Put("a.nc", "G1 X1\n");
        MakeService();
        ASSERT_TRUE(service->Start(CFolderloopService::Origin::Unattended));
        c.meanwhile();
        service->OnPendantMessage("\x06" "E0\x06");
        EXPECT_EQ(ReadBytes(outBox + "a.nc"), "G1 X1\n");
        const auto told = std::find_if(logs.begin(), logs.end(), [&](const std::string& line) {
            return line.find(c.said) != std::string::npos;
        });
        EXPECT_NE(told, logs.end()) << (logs.empty() ? "" : logs.back());
        EXPECT_EQ(std::count(control.ownCalls.begin(), control.ownCalls.end(), "translated " + SentCopy("a.nc")),
                  c.newFileRunsNext ? 2 : 1);
        if (c.newFileRunsNext)
            service->OnPendantMessage("\x06" "E0\x06");
        fs::remove(outBox + "a.nc");
    }
}

// Two WorkHosts, one per machine, each with its own workspace, watch one in-box: each file runs on one machine
// only. A file the other WorkHost holds is left to it (the log says so once), is not asked about or deleted at
// an operator's start, and a file that host ran and moved away is not run again here.
TEST_F(FolderloopTest, TwoWorkHostsOnOneInBoxRunEachFileOnce)
{
    OtherHost other;
    MakeOtherHost(other);
    Put("a.nc", "A\n");
    ASSERT_TRUE(service->Start(CFolderloopService::Origin::Unattended));
    ASSERT_EQ(control.ownCalls.back(), "translated " + SentCopy("a.nc"));

    // The other host's operator starts it: a.nc is this host's job, neither asked about nor deleted.
    other.prompt.answer = platform::IDYES;
    ASSERT_TRUE(other.service->Start(CFolderloopService::Origin::Operator));
    EXPECT_TRUE(other.prompt.shown.empty());
    EXPECT_TRUE(fs::exists(inBox + "a.nc"));
    EXPECT_EQ(other.Handed("translated " + SentCopy("a.nc")), 0u);
    // A file it found ready just before this host claimed it is not run there either.
    other.service->RunJob(inBox + "a.nc");
    EXPECT_EQ(other.Handed("translated " + SentCopy("a.nc")), 0u);
    EXPECT_EQ(other.state.activeService, "");
    EXPECT_EQ(std::count_if(other.logs.begin(), other.logs.end(),
                            [&](const std::string& line) {
                                return line.find(inBox + "a.nc is held by another WorkHost") != std::string::npos;
                            }),
              1)
        << "said once";

    Put("b.nc", "B\n");
    Put("c.nc", "C\n");
    other.service->OnTimer(CFolderloopService::kTimerId);   // the other host takes b.nc
    EXPECT_EQ(other.Handed("translated " + SentCopy("b.nc")), 1u);
    service->OnPendantMessage("\x06" "E0\x06");              // a.nc ends here, c.nc follows
    other.End('0');                                          // b.nc ends there; c.nc is this host's
    other.service->OnTimer(CFolderloopService::kTimerId);
    service->OnPendantMessage("\x06" "E0\x06");
    // A stale choice of a file this host has run and moved: nothing is sent.
    other.service->RunJob(inBox + "a.nc");

    EXPECT_EQ(historyNames, (std::vector<std::string>{inBox + "a.nc", inBox + "c.nc"}));
    EXPECT_EQ(history, (std::vector<char>{'0', '0'}));
    EXPECT_EQ(other.rows, std::vector<std::string>{inBox + "b.nc|0"});
    EXPECT_EQ(std::count_if(other.control.ownCalls.begin(), other.control.ownCalls.end(),
                            [](const std::string& call) { return call.starts_with("translated "); }),
              1)
        << "one job there";
    for (const char* name : {"a.nc", "b.nc", "c.nc"})
        EXPECT_EQ(ReadBytes(outBox + name), std::string(1, static_cast<char>(std::toupper(name[0]))) + "\n");
    EXPECT_TRUE(fs::is_empty(inBox));
    for (const auto* lines : {&logs, &other.logs})
        for (const std::string& line : *lines)
            EXPECT_EQ(line.find("replaced"), std::string::npos) << line;
}

// A WorkHost ended under its job (killed) leaves its note of the job: another WorkHost on the in-box, with a
// workspace of its own or on the same settings tree, does not run that file again (the log says why), and its
// start does not set aside a file the first host still runs; the ended host's next start sets its file aside.
TEST_F(FolderloopTest, AJobOfAWorkHostEndedUnderItIsNotRunAgainByAnother)
{
    // OwnStore: the other WorkHost keeps its settings in a store of its own (another account's, another settings
    // folder), under the same tree as this one: it reads none of this host's settings.
    enum class Other { OwnWorkspace, SameTree, InBoxThroughALink, OwnStore };
    TempFolder otherStore;
    for (const Other kind : {Other::OwnWorkspace, Other::SameTree, Other::InBoxThroughALink, Other::OwnStore}) {
        const bool sameTree = kind == Other::SameTree || kind == Other::OwnStore;
        const auto asOther = [&](const std::function<void()>& call) {
            if (kind != Other::OwnStore)
                return call();
            ::setenv("CNCSUITE_HOME", otherStore.Path().c_str(), 1);
            call();
            ::setenv("CNCSUITE_HOME", home.Path().c_str(), 1);
        };
        SCOPED_TRACE(static_cast<int>(kind));
        fs::remove_all(inBox);
        fs::remove_all(outBox);
        fs::create_directory(inBox);
        fs::create_directory(outBox);
        state = {};
        state.connectionName = "RQ1";
        OtherHost other;
        if (sameTree)
            other.profile.SetRegistryKey("Quorvanta");
        other.state.connectionName = "RQ2";
        asOther([&] { MakeOtherHost(other); });
        if (kind == Other::InBoxThroughALink) {
            fs::remove(root / "link");
            fs::create_directory_symlink(root / "in", root / "link");
            other.service->SetInBox(root / "link");
        }
        Put("a.nc", "A\n");
        MakeService();
        ASSERT_TRUE(service->Start(CFolderloopService::Origin::Unattended));
        ASSERT_EQ(control.ownCalls.back(), "translated " + SentCopy("a.nc"));
        asOther([&] { ASSERT_TRUE(other.service->Start(CFolderloopService::Origin::Operator)); });
        EXPECT_TRUE(fs::exists(inBox + "a.nc")) << "the other host's start set aside a job under way here";

        service.reset();   // killed under its job: its lock goes, its note stays
        Put("b.nc", "B\n");
        asOther([&] { other.service->OnTimer(CFolderloopService::kTimerId); });
        EXPECT_EQ(other.Handed("translated " + SentCopy("a.nc")), 0u);
        EXPECT_EQ(other.Handed("translated " + SentCopy("b.nc")), 1u);
        asOther([&] { other.End('0'); });
        const auto told = std::find_if(other.logs.begin(), other.logs.end(), [&](const std::string& line) {
            const std::string otherInBox = kind == Other::InBoxThroughALink ? root / "link/" : inBox;
            return line.find(otherInBox + "a.nc was under way on another WorkHost watching this InBox when that "
                                          "WorkHost ended") != std::string::npos;
        });
        EXPECT_NE(told, other.logs.end());

        // The ended host's next start sets its job's file aside; nobody runs it.
        state = {};
        state.connectionName = "RQ1";
        MakeService();
        ASSERT_TRUE(service->Start(CFolderloopService::Origin::Unattended));
        EXPECT_TRUE(fs::exists(outBox + "NotRun/a.nc"));
        EXPECT_FALSE(fs::exists(inBox + "a.nc"));
        asOther([&] { other.service->OnTimer(CFolderloopService::kTimerId); });
        EXPECT_EQ(other.Handed("translated " + SentCopy("a.nc")), 0u);
        EXPECT_EQ(ReadBytes(outBox + "b.nc"), "B\n");
        service.reset();
    }
}

// A WorkHost killed under its job finds at its next start what stands under the job's name: the same file is set
// aside as a job that may have run; a file of other contents posted there while it was down is a new job and runs,
// the version that was under way going aside instead. The copies its jobs were sent from are removed once settled,
// and a stray copy with them, but not a copy a live WorkHost sends from.
TEST_F(FolderloopTest, AtTheNextStartAFilePostedUnderTheNameOfTheJobUnderWayRunsIfItDiffers)
{
    const auto copiesLeft = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(outBox))
            if (entry.path().filename().string().starts_with(".Sending-"))
                names.push_back(entry.path().filename().string());
        return names;
    };
    const struct {
        const char* name;
        std::optional<std::string> postedWhileDown;   // none: the file is left as it was
        bool runs;
    } cases[] = {
        {"left as it was", std::nullopt, false},
        {"the same bytes posted again", std::string("A1\n"), false},
        {"a corrected version", std::string("A2 corrected\n"), true},
        {"a corrected version of the same length", std::string("A9\n"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(inBox);
        fs::remove_all(outBox);
        fs::create_directory(inBox);
        fs::create_directory(outBox);
        state = {};
        Put("a.nc", "A1\n");
        MakeService();
        ASSERT_TRUE(service->Start(CFolderloopService::Origin::Unattended));
        ASSERT_EQ(control.handedBytes.back(), "A1\n");
        // Killed under its job: its notes and the copy it sent from stay (the service's own end removes the copy).
        const auto note =
            CRunningJobNotes::ReadInBoxNote(CRunningJobNotes::InBoxNoteFile(inBox, profile, state.connectionName));
        ASSERT_TRUE(note);
        EXPECT_EQ(note->path, inBox + "a.nc");
        const std::string sentBytes = ReadBytes(note->sentCopy);
        service.reset();
        fs::create_directories(fs::path(note->sentCopy).parent_path());
        WriteBytes(note->sentCopy, sentBytes);
        if (c.postedWhileDown)
            Put("a.nc", *c.postedWhileDown);
        // A copy of unknown origin nobody holds, and one a live WorkHost sends from.
        fs::create_directories(outBox + ".Sending-stray");
        WriteBytes(outBox + ".Sending-stray/x.nc", "X\n");
        const int liveFile = ::open((inBox + "a.nc").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(liveFile, 0);
        CSentCopy live;
        std::string why;
        ASSERT_TRUE(live.Make(liveFile, 1, 0644, outBox, "z.nc", why)) << why;
        ::close(liveFile);

        state = {};
        logs.clear();
        const std::size_t handed = control.handedBytes.size();
        MakeService();
        ASSERT_TRUE(service->Start(CFolderloopService::Origin::Unattended));
        EXPECT_EQ(ReadBytes(outBox + "NotRun/a.nc"), "A1\n") << "the version that was under way goes aside";
        if (c.runs) {
            ASSERT_EQ(control.handedBytes.size(), handed + 1);
            EXPECT_EQ(control.handedBytes.back(), *c.postedWhileDown);
            EXPECT_NE(std::find_if(logs.begin(), logs.end(),
                                   [&](const std::string& line) {
                                       return line.find(inBox + "a.nc was under way when WorkHost ended, and a file "
                                                        "of other contents was posted under its name since: the "
                                                        "new file runs") != std::string::npos;
                                   }),
                      logs.end());
            service->OnPendantMessage("\x06" "E0\x06");
            EXPECT_EQ(ReadBytes(outBox + "a.nc"), *c.postedWhileDown);
        } else {
            EXPECT_EQ(control.handedBytes.size(), handed) << "nothing runs by itself";
        }
        EXPECT_FALSE(fs::exists(inBox + "a.nc"));
        EXPECT_EQ(copiesLeft(), std::vector<std::string>{fs::path(live.Path()).parent_path().filename().string()});
        live.Discard();
        service.reset();
    }
}

TEST_F(FolderloopTest, RunJobSendsAndHandsTheFileToTheControl)
{
    struct Case {
        std::string name;
        std::string preparedAs;
        std::string handed;
    } cases[] = {
        {"a.nc", "", "translated " + SentCopy("a.nc")},
        {"p.bin", "", "binary " + SentCopy("p.bin")},
        // A converted job goes out from a copy of its own.
        {"c.nc", root / "converted/C.JOB", "translated " + TempSentCopy(root / "converted/C.JOB")},
    };
    fs::create_directories(root / "converted");
    WriteBytes(root / "converted/C.JOB", "G1 X2\n");
    for (const Case& c : cases) {
        Put(c.name);
        state = {};
        Clear();
        prepared.clear();
        prepareAnswer = c.preparedAs;
        service->RunJob(inBox + c.name + "  ");
        const std::string sentPath = c.preparedAs.empty() ? inBox + c.name : c.preparedAs;
        EXPECT_EQ(prepared, std::vector<std::string>{inBox + c.name});
        EXPECT_EQ(profile.GetProfileString("", "OrgLastFileSent"), inBox + c.name);
        EXPECT_EQ(state.jobStartTime, std::time_t{5000});
        EXPECT_EQ(Sent(), Announce(sentPath));
        EXPECT_EQ(Status(), "Executing Job " + sentPath + "...");
        EXPECT_EQ(state.activeService, "Folderloop");
        EXPECT_EQ(control.ownCalls, std::vector<std::string>{c.handed});
    }
}

TEST_F(FolderloopTest, AJobsEndMovesTheFileAndRunsTheNext)
{
    Put("a.nc", "first");
    Put("b.nc", "second");
    WriteBytes(outBox + "a.nc", "an older a");
    ASSERT_TRUE(service->Start(CFolderloopService::Origin::Unattended));
    EXPECT_EQ(button, "&Stop Folderlooping");
    Clear();
    // Another host on the same settings sent a job meanwhile: this job's row and move keep to this job.
    profile.WriteProfileString("", "OrgLastFileSent", "/elsewhere/other.nc");
    service->OnPendantMessage("\x06" "E0\x06");
    EXPECT_EQ(control.ownCalls, (std::vector<std::string>{"AbortTransfer", "translated " + SentCopy("b.nc")}));
    EXPECT_EQ(Sent(), "ifexists host_terminate host_terminate\n" + Announce(inBox + "b.nc"));
    EXPECT_EQ(pauses, (std::vector<int>{2000, 500}));
    EXPECT_EQ(history, std::vector<char>{'0'});
    EXPECT_EQ(historyNames, std::vector<std::string>{inBox + "a.nc"});
    EXPECT_EQ(ReadBytes(outBox + "a.nc"), "first");
    EXPECT_FALSE(fs::exists(inBox + "a.nc"));
    EXPECT_EQ(state.activeService, "Folderloop");

    Clear();
    service->OnPendantMessage("\x06" "E3\x06");   // any other end code goes on
    EXPECT_EQ(profile.GetProfileString("", "OrgLastFileSent"), outBox + "b.nc");
    EXPECT_EQ(Status(), "Active...");
    EXPECT_TRUE(timer.armed);
    EXPECT_EQ(timer.events.back(), "start 1683 1000");
    EXPECT_EQ(state.activeService, "");
    EXPECT_TRUE(fs::is_empty(inBox));
}

TEST_F(FolderloopTest, StopDuringAJobStopsAfterIt)
{
    Put("a.nc");
    Put("b.nc");
    ASSERT_TRUE(service->Start(CFolderloopService::Origin::Unattended));
    service->Stop();
    EXPECT_EQ(Status(), "Executing...will stop after current job finishes...");
    EXPECT_TRUE(service->IsRunning());
    service->OnPendantMessage("\x06" "E0\x06");
    EXPECT_EQ(statuses[statuses.size() - 2], "Job Complete");
    EXPECT_EQ(Status(), "Inactive...");
    EXPECT_EQ(button, "&Start Folderlooping");
    EXPECT_FALSE(service->IsRunning());
    EXPECT_FALSE(timer.armed);
    EXPECT_EQ(history, std::vector<char>{'0'});
    EXPECT_TRUE(fs::exists(outBox + "a.nc"));
    EXPECT_TRUE(fs::exists(inBox + "b.nc"));

    ASSERT_TRUE(service->Start(CFolderloopService::Origin::Unattended));
    service->OnPendantMessage("\x06" "E0\x06");
    EXPECT_EQ(Status(), "Active...");
    service->Stop();   // between jobs: at once
    EXPECT_EQ(Status(), "Inactive...");
    EXPECT_FALSE(service->IsRunning());
    EXPECT_FALSE(timer.armed);
}

TEST_F(FolderloopTest, EndCodesThatAreNotItsOwnAreIgnored)
{
    Put("a.nc");
    ASSERT_TRUE(service->Start(CFolderloopService::Origin::Unattended));
    state.activeService = "DNC";
    service->OnPendantMessage("\x06" "E0\x06");
    service->OnPendantMessage("\x06" "E");
    state.activeService = "Folderloop";
    service->OnPendantMessage("\x06S0\x06");
    service->OnPendantMessage("E0");
    EXPECT_TRUE(history.empty());
    EXPECT_TRUE(fs::exists(inBox + "a.nc"));

    MakeService();   // not running
    state.activeService = "Folderloop";
    service->OnPendantMessage("\x06" "E0\x06");
    EXPECT_TRUE(history.empty());
    EXPECT_EQ(state.activeService, "Folderloop");
}

TEST_F(FolderloopTest, EStopAndCancelAllStopFolderloop)
{
    const std::pair<char, std::string> cases[] = {{'4', "Stopped: the machine reported an E-Stop (code 4)"},
                                                  {'5', "Stopped: the machine reported Cancel All (code 5)"}};
    for (const auto& [code, status] : cases) {
        history.clear();
        Put("a.nc");
        Put("b.nc");
        MakeService();
        ASSERT_TRUE(service->Start(CFolderloopService::Origin::Unattended));
        Clear();
        service->OnPendantMessage(std::string("\x06" "E") + code + "\x06");
        EXPECT_EQ(history, std::vector<char>{code});
        EXPECT_EQ(Status(), status);
        EXPECT_FALSE(service->IsRunning());
        EXPECT_FALSE(timer.armed);
        EXPECT_TRUE(fs::exists(outBox + "a.nc"));
        EXPECT_TRUE(fs::exists(inBox + "b.nc"));   // nothing more was sent
        EXPECT_EQ(control.ownCalls, std::vector<std::string>{"AbortTransfer"});
        fs::remove(inBox + "b.nc");
    }
}

TEST_F(FolderloopTest, AFailedSendFreesTheMachineAndStops)
{
    const std::function<void()> failures[] = {[&] { control.sendAnswer = false; },
                                              [&] { control.throwOnSend = true; }};
    for (const auto& fail : failures) {
        control.sendAnswer = true;
        control.throwOnSend = false;
        errors.clear();
        Put("a.nc");
        MakeService();
        fail();
        Clear();
        service->Start(CFolderloopService::Origin::Unattended);
        EXPECT_EQ(state.activeService, "");
        EXPECT_FALSE(state.jobStartTime.has_value());
        EXPECT_FALSE(service->IsRunning());
        EXPECT_FALSE(timer.armed);
        EXPECT_TRUE(fs::exists(inBox + "a.nc"));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].starts_with("An error occured while translating " + inBox + "a.nc\n")) << errors[0];
        EXPECT_EQ(control.ownCalls.back(), "AbortTransfer");
    }
}

// A job that did not run goes aside into the out-box's NotRun folder, neither among the finished jobs nor back
// in the in-box to run again by itself, and the watch goes on with the next file: a file the translator refuses
// (the pendant is released, the session log says why) and a job a lost link cut off (its row says so).
TEST_F(FolderloopTest, AJobThatDidNotRunGoesAsideAndTheWatchGoesOn)
{
    const struct {
        const char* name;
        std::function<void()> fail;
        std::function<void()> after;
        std::vector<char> recorded;
    } cases[] = {
        {"refused by the translator", [&] { control.refuseTranslation = true; }, [] {}, {}},
        {"cut off in transfer", [] {}, [&] { service->OnLinkLost(true); }, {CJobHistoryDatabase::kLinkLostCode}},
        {"its end never reported", [] {},
         [&] {
             service->OnLinkLost(false);
             EXPECT_TRUE(service->AwaitsEndAfterLoss());
             EXPECT_EQ(state.activeService, "Folderloop");
             service->OnEndNeverReported();
         },
         {CJobHistoryDatabase::kLinkLostCode}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        control.refuseTranslation = false;
        history.clear();
        logs.clear();
        Put("a.nc");
        MakeService();
        c.fail();
        ASSERT_TRUE(service->Start(CFolderloopService::Origin::Unattended));
        c.after();
        EXPECT_EQ(history, c.recorded);
        EXPECT_TRUE(fs::exists(outBox + "NotRun/a.nc"));
        EXPECT_FALSE(fs::exists(outBox + "a.nc"));
        EXPECT_FALSE(fs::exists(inBox + "a.nc"));
        EXPECT_TRUE(service->IsRunning());
        EXPECT_TRUE(timer.armed);
        EXPECT_EQ(state.activeService, "");
        ASSERT_FALSE(logs.empty());
        EXPECT_NE(logs.back().find("did not run"), std::string::npos) << logs.back();
        fs::remove_all(outBox + "NotRun");
    }
}

// At the link's return the machine is asked whether it runs a job, and the job waited for across the loss ends by
// its answer: a finished job goes to the out-box; one cut off, or given up because the machine could not be asked,
// goes aside, and the watch goes on. None is left waited for in silence.
TEST_F(FolderloopTest, AJobWaitedForAcrossALostLinkEndsByWhatTheMachineSaysOnceBack)
{
    using linkback::Ending;
    for (const linkback::Case& c : linkback::Cases()) {
        SCOPED_TRACE(c.name);
        history.clear();
        logs.clear();
        state = {};
        fs::remove_all(outBox);
        fs::create_directory(outBox);
        control.connected = true;
        control.executingAnswers.clear();
        Put("a.nc");
        MakeService();
        CHostStreamParser parser{comtrell, HostStreamServices{nullptr, nullptr, service.get(), nullptr, nullptr, nullptr,
                                                              {}, [this](const std::string& text) { logs.push_back(text); }}};
        ASSERT_TRUE(service->Start(CFolderloopService::Origin::Unattended));
        ASSERT_TRUE(state.jobStartTime);
        linkback::LoseTheLinkAndComeBack(c, parser, control, [&] { return service->AwaitsEndAfterLoss(); });
        switch (c.ending) {
        case Ending::Waits:
            EXPECT_TRUE(history.empty());
            EXPECT_TRUE(service->AwaitsEndAfterLoss());
            EXPECT_EQ(state.activeService, "Folderloop");
            service->OnPendantMessage("\x06" "E0\x06");
            EXPECT_EQ(history, std::vector<char>{'0'});
            EXPECT_TRUE(fs::exists(outBox + "a.nc"));
            break;
        case Ending::CutOff:
            EXPECT_EQ(history, std::vector<char>{CJobHistoryDatabase::kLinkLostCode});
            EXPECT_TRUE(fs::exists(outBox + "NotRun/a.nc"));
            break;
        case Ending::GivenUp: {
            EXPECT_EQ(history, std::vector<char>{CJobHistoryDatabase::kGivenUpCode});
            EXPECT_TRUE(fs::exists(outBox + "NotRun/a.nc"));
            const auto said = std::find_if(logs.begin(), logs.end(), [&](const std::string& line) {
                return line.starts_with("Folderloop: " + inBox + "a.nc") &&
                       line.find(linkback::kNoAnswerText) != std::string::npos;
            });
            EXPECT_NE(said, logs.end()) << ::testing::PrintToString(logs);
            break;
        }
        }
        EXPECT_FALSE(service->AwaitsEndAfterLoss());
        EXPECT_FALSE(fs::exists(inBox + "a.nc"));
        EXPECT_EQ(state.activeService, "");
        EXPECT_TRUE(service->IsRunning()) << "the watch goes on";
    }
}

// WorkHost ends under a job the machine has: a stop (a signal, a close) records it as given up and sets its file
// aside; a kill leaves that to the next start, which sets the file aside before its in-box question, so that "No"
// does not run again a job that ran. A file whose job never reached the machine runs after the restart.
TEST_F(FolderloopTest, AJobUnderWayWhenWorkHostEndsIsRecordedAndNotRunAgainByItself)
{
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "stopped");
        history.clear();
        historyNames.clear();
        logs.clear();
        prompt.shown.clear();
        state = {};
        Put("a.nc");
        MakeService();
        ASSERT_TRUE(service->Start(CFolderloopService::Origin::Unattended));
        ASSERT_EQ(state.activeService, "Folderloop");
        EXPECT_EQ(state.jobName, inBox + "a.nc");
        if (!killed) {
            service->Shutdown();
            EXPECT_EQ(history, std::vector<char>{CJobHistoryDatabase::kGivenUpCode});
            EXPECT_EQ(historyNames, std::vector<std::string>{inBox + "a.nc"});
            EXPECT_FALSE(timer.armed);
        }
        // The next WorkHost on these settings.
        state = {};
        Put("b.nc");
        MakeService();
        prompt.answer = platform::IDNO;
        ASSERT_TRUE(service->Start(CFolderloopService::Origin::Operator));
        EXPECT_TRUE(fs::exists(outBox + "NotRun/a.nc"));
        EXPECT_FALSE(fs::exists(inBox + "a.nc"));
        EXPECT_EQ(prompt.shown,
                  std::vector<std::string>{"There are already files in the InBox Folder.  Would you like to delete them?"});
        EXPECT_EQ(Status(), "Executing Job " + inBox + "b.nc...");
        EXPECT_EQ(history.size(), killed ? 0u : 1u) << "a killed host's row comes from the host window's note";
        const auto told = std::find_if(logs.begin(), logs.end(), [&](const std::string& line) {
            return line.find(inBox + "a.nc was under way when WorkHost ended") != std::string::npos;
        });
        EXPECT_NE(told, logs.end());
        service->OnPendantMessage("\x06" "E0\x06");
        fs::remove_all(outBox);
        fs::create_directory(outBox);
    }
}

// A link lost while the job is prepared cut nothing off, since nothing was sent: no row, the file stays in the
// in-box, and the watch waits for the machine to run it then.
TEST_F(FolderloopTest, ALinkLostWhileTheJobIsPreparedLeavesItInTheInBoxForLater)
{
    Put("a.nc");
    duringPrepare = [&] {
        control.connected = false;
        service->OnLinkLost(false);
    };
    ASSERT_TRUE(service->Start(CFolderloopService::Origin::Unattended));
    EXPECT_TRUE(history.empty());
    EXPECT_FALSE(service->AwaitsEndAfterLoss());
    EXPECT_TRUE(fs::exists(inBox + "a.nc"));
    EXPECT_EQ(state.activeService, "");
    EXPECT_FALSE(state.jobStartTime.has_value());
    EXPECT_TRUE(service->IsRunning());
    EXPECT_TRUE(timer.armed);
    EXPECT_EQ(Status(), "Waiting for the machine...");
    EXPECT_EQ(Sent(), "") << "nothing is sent over a lost link";
}

TEST_F(FolderloopTest, AFileThatCannotBeMovedStopsFolderloop)
{
    Put("a.nc");
    ASSERT_TRUE(service->Start(CFolderloopService::Origin::Unattended));
    fs::remove_all(outBox);
    service->OnPendantMessage("\x06" "E0\x06");
    EXPECT_FALSE(service->IsRunning());
    EXPECT_TRUE(fs::exists(inBox + "a.nc"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(inBox + "a.nc"), std::string::npos) << errors[0];
    EXPECT_EQ(profile.GetProfileString("", "OrgLastFileSent"), inBox + "a.nc");
}

TEST_F(FolderloopTest, APreparationErrorMovesTheFileAndPollingGoesOn)
{
    Put("a.nc");
    prepareAnswer = "ERROR: could not convert";
    ASSERT_TRUE(service->Start(CFolderloopService::Origin::Unattended));
    EXPECT_EQ(Sent(), "");
    EXPECT_TRUE(fs::exists(outBox + "a.nc"));
    EXPECT_EQ(Status(), "Active...");
    EXPECT_TRUE(timer.armed);
    EXPECT_EQ(state.activeService, "");
}

TEST_F(FolderloopTest, TheTimerStep)
{
    ASSERT_TRUE(service->Start(CFolderloopService::Origin::Unattended));
    EXPECT_EQ(timer.events.front(), "start 1683 1000");   // nothing stored: every second
    control.executing = true;
    statuses.clear();
    service->OnTimer(CFolderloopService::kTimerId);
    EXPECT_EQ(statuses, (std::vector<std::string>{"Machine Tool busy (executing a job)...", "Active..."}));
    EXPECT_EQ(pauses, std::vector<int>{1500});
    control.executing = false;
    Put("a.nc");
    service->OnTimer(0x694);   // another timer
    EXPECT_TRUE(fs::exists(inBox + "a.nc"));
    EXPECT_EQ(state.activeService, "");
    service->OnTimer(CFolderloopService::kTimerId);
    EXPECT_EQ(state.activeService, "Folderloop");

    service->SetRefreshInterval(0);
    EXPECT_EQ(profile.GetProfileInt("Folderloop", "RefreshInterval", -1), 1);
    service->SetRefreshInterval(7);
    EXPECT_EQ(service->TimerPeriodMs(), 7000u);
}

TEST_F(FolderloopTest, ShutdownEmptiesTheOutBoxOfFilesOnly)
{
    WriteBytes(outBox + "done.nc", "x");
    fs::create_directory(outBox + "keep");
    service->Shutdown();
    EXPECT_TRUE(fs::exists(outBox + "done.nc"));
    service->SetEmptyOnExit(true);
    service->Shutdown();
    EXPECT_FALSE(fs::exists(outBox + "done.nc"));
    EXPECT_TRUE(fs::is_directory(outBox + "keep"));
    EXPECT_TRUE(fs::is_directory(outBox));
}

TEST_F(FolderloopTest, SettingsComeFromTheProfile)
{
    profile.WriteProfileString("Folderloop", "InBox", "/a/");
    profile.WriteProfileString("Folderloop", "OutBox", "/b/");
    profile.WriteProfileInt("Folderloop", "RefreshInterval", 0);
    profile.WriteProfileInt("Folderloop", "AutoStart", 1);
    profile.WriteProfileInt("Folderloop", "EmptyOnExit", 1);
    service->LoadSettings();
    EXPECT_EQ(service->InBox(), "/a/");
    EXPECT_EQ(service->OutBox(), "/b/");
    EXPECT_EQ(service->TimerPeriodMs(), 1000u);
    EXPECT_TRUE(service->AutoStart());
    EXPECT_TRUE(service->EmptyOnExit());
    service->SetInBox("/c");
    EXPECT_EQ(profile.GetProfileString("Folderloop", "InBox"), "/c/");
}

}  // namespace
