// The DNC service's dialogue with the pendant over a recording control, a temporary DNC folder and a fake
// JobHistory: every message form in and the exact bytes out, the session and ActiveService it leaves, the
// profile values of the job road, and the names from the machine that must stay inside the DNC folder.

#include "CDncService.h"

#include "CHostStreamParser.h"
#include "CHostWindowServices.h"
#include "CJobFileTypes.h"
#include "HostDataAck.h"
#include "LinkBackQuestion.h"

#include "FileBytes.h"
#include "RecordingComtrell.h"
#include "PollUntil.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <filesystem>
#include <memory>
#include <numeric>
#include <optional>

namespace {

namespace fs = std::filesystem;
using Origin = CDncService::Origin;

const std::string kAccept = "\xAF";

class DncControl : public RecordingComtrell {
public:
    std::vector<std::string> validated;
    std::vector<std::string> sentFiles;
    bool sendAnswer = true;
    bool proxAnswer = true;
    std::optional<ComtrellError> proxFailure;
    std::vector<double> proxArguments;

    bool ValidateJob(const std::string& path) override
    {
        validated.push_back(path);
        return true;
    }
    bool SendTranslatedFile(const std::string& path) override
    {
        sentFiles.push_back("translated " + SentCopyName(path));
        return sendAnswer;
    }
    bool SendFile(const std::string& path, bool) override
    {
        sentFiles.push_back("as is " + SentCopyName(path));
        return sendAnswer;
    }
    bool ProxRestart(const std::string& path, bool, double x, double y, double tolerance) override
    {
        sentFiles.push_back("restart " + path);
        proxArguments = {x, y, tolerance};
        if (proxFailure)
            throw *proxFailure;
        return proxAnswer;
    }
};

std::time_t LocalTime(int year, int month, int day, int hour, int minute)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

class DncServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"12.nc", "13.nc", "20.nc", "a.nc", "b.nc", "c.plt", "job.bin", "notes.txt"})
            WriteBytes(dnc / name, "G0 X1\n");
        fs::create_directory(dnc / "sub");
        WriteBytes(dnc / "sub/a.nc", std::string(3000, 'x'));
        const std::time_t changed = LocalTime(2026, 3, 4, 5, 6);
        const timeval times[2] = {{changed, 0}, {changed, 0}};
        ::utimes((dnc / "sub/a.nc").c_str(), times);
        MakeService();
    }

    // A new service, as a WorkHost started again finds it: what it knows it reads from the profile and the disk.
    void MakeService()
    {
        service = std::make_unique<CDncService>(CDncService::Services{
            comtrell, profile, state,
            [](const std::string& path) {
                const std::string ext = CJobFileTypes::ExtensionOf(path);
                if (ext == "nc") return JobFileCnc;
                if (ext == "plt") return JobFileHpgl;
                if (ext == "bin") return JobFileBinary;
                return JobFileUnknown;
            },
            [](const std::string& path) { return CJobFileTypes::ExtensionOf(path) == "bin"; },
            [this](const std::string& path) {
                prepared.push_back(path);
                // What the pendant or the link does while the job converts aside.
                if (auto meanwhile = std::exchange(duringPrepare, nullptr))
                    meanwhile();
                return prepareAnswer.empty() ? path : prepareAnswer;
            },
            [this](const std::string& path) { previews.push_back(path); },
            [this](char code, const std::string& jobName) {
                history.push_back(code);
                historyNames.push_back(jobName);
            },
            [this](const std::string&) { return lastRun; },
            [this](const std::string& text) { status = text; },
            [this](const std::string& text) { logs.push_back(text); },
            [this](const ComtrellError& failure) { logs.push_back(failure.what()); },
            [](const std::tm& local) {
                char text[16];
                std::strftime(text, sizeof text, "%d.%m.%y", &local);
                return std::string(text);
            },
            [this](std::chrono::milliseconds ms) { pauses.push_back(static_cast<int>(ms.count())); },
            [] { return std::time_t{1000}; },
            [this](bool shown) { elapsedShown = shown; }});
        service->SetDncFolder(dnc.Path());
    }

    std::string Msg(const std::string& text, Origin origin = Origin::Machine)
    {
        control.sent.clear();
        service->OnPendantMessage(text, origin);
        return std::accumulate(control.sent.begin(), control.sent.end(), std::string());
    }
    std::string Key(int key) { return Msg("#" + std::to_string(key)); }
    std::string Selected() const { return service->FileList().SelectedEntry()->display; }

    static std::string Page(std::initializer_list<std::string> displays, int offset)
    {
        std::string page = "\ncls\n";
        for (const auto& display : displays)
            page += "msg " + display + "\n";
        return page + std::to_string(offset) + " 0 getkey\n";
    }
    static std::string Browse(const std::string& page) { return kAccept + "\nkoff\ncls\n" + page; }

    TempFolder home{true};
    TempFolder dnc;
    DncControl control;
    CComtrell comtrell{&control};
    CAppProfile profile{"Quorvanta", "WorkHost"};
    WorkHostState state;
    std::vector<std::string> prepared, previews, logs;
    std::vector<char> history;
    std::vector<std::string> historyNames;
    std::vector<int> pauses;
    std::optional<CJobHistoryDatabase::LastRun> lastRun;
    std::string prepareAnswer;
    std::function<void()> duringPrepare;
    std::string status;
    bool elapsedShown = false;
    std::unique_ptr<CDncService> service;
};

// What the pendant is sent for a start refused because a job is in hand.
const std::string kBusy = "\ncls\nmsg Busy: a job is in progress\n-1 kdm_stroke\n";

const std::string kFirstPage = "\ncls\nmsg [SUB]     \nmsg 12        \nmsg 13        \nmsg 20        \n0 0 getkey\n";

TEST_F(DncServiceTest, MessagesOutsideASessionOnlyStartOne)
{
    EXPECT_EQ(Msg(kAck + "P12%"), "");
    EXPECT_EQ(Msg("#24"), "");
    EXPECT_EQ(Msg(kAck + "E0"), "");
    EXPECT_TRUE(control.ownCalls.empty());
    EXPECT_TRUE(history.empty());

    EXPECT_EQ(Msg(kAck + "S0"), Browse(kFirstPage));
    EXPECT_EQ(status, "Active");
    EXPECT_EQ(state.activeService, "DNC");
    EXPECT_TRUE(service->SessionActive());
    EXPECT_EQ(Msg(kAck + "P"), "");  // progress during a session: still nothing
    EXPECT_EQ(Msg("hello"), "");
    EXPECT_EQ(Msg("#"), "");

    // A new browse start ends the open session first.
    EXPECT_EQ(Msg(kAck + "S0" + kAck), "\nhost_terminate\n" + Browse(kFirstPage));
    EXPECT_EQ(pauses, (std::vector<int>{1000}));
}

TEST_F(DncServiceTest, BrowseIsRefusedWithAStatusAndASessionLogLineWhileAsleepOrBusy)
{
    state.sleepModeActive = true;
    EXPECT_EQ(Msg(kAck + "S0"), "");
    EXPECT_EQ(status, "Cannot start: sleep mode is active");
    state.sleepModeActive = false;
    state.activeService = "Folderloop";
    // The operator at the pendant is told why the browse does not open.
    EXPECT_EQ(Msg(kAck + "S0"), "\ncls\nmsg Busy: Folderloop is active\n-1 kdm_stroke\n");
    EXPECT_EQ(status, "Cannot start: Folderloop is active");
    EXPECT_EQ(state.activeService, "Folderloop");
    EXPECT_EQ(logs, (std::vector<std::string>{
                        "DNC: a start from the pendant was refused. Cannot start: sleep mode is active",
                        "DNC: a start from the pendant was refused. Cannot start: Folderloop is active"}));
}

TEST_F(DncServiceTest, GridAndWidthStartCodes)
{
    EXPECT_EQ(Msg(kAck + "S10304"),
              Browse(Page({"[SUB]     ", "12        ", "13        ", "20        ", "a         ", "b         ",
                           "c         ", "job       ", "", "", "", ""},
                          0)));
    control.sent.clear();
    EXPECT_EQ(Key(24), Page({"[SUB]     ", "12        ", "13        ", "20        ", "a         ", "b         ",
                             "c         ", "job       ", "", "", "", ""},
                            40));  // a row moves 4
    // Unreadable grids and widths keep the previous ones.
    Msg(kAck + "S10004");
    EXPECT_EQ(service->FileList().Rows(), 3);
    Msg(kAck + "S1x204");
    EXPECT_EQ(service->FileList().Columns(), 4);
    Msg(kAck + "S6020203");
    EXPECT_EQ(service->EntryWidth(), 10);
    EXPECT_EQ(service->FileList().PageSize(), 4);
    EXPECT_EQ(Msg(kAck + "S6010206"), "\nhost_terminate\n" + Browse(Page({"[SUB] ", "12    "}, 0)));
    EXPECT_EQ(logs.size(), 3u);
}

TEST_F(DncServiceTest, PagesOfBlanksAndOfNoEntry)
{
    TempFolder empty;
    service->SetDncFolder(empty.Path());
    EXPECT_EQ(Msg(kAck + "S0"), Browse(Page({"", "", "", ""}, 0)));
    service->EndSession();
    EXPECT_EQ(Msg(kAck + "S6020200"), Browse(Page({"", "", "", ""}, 0)));  // width 00 kept at 10
    service->EndSession();
    control.sent.clear();
    service->SendPage();
    EXPECT_EQ(control.sent.size(), 3u);
    EXPECT_EQ(control.sent[1], "msg No DNC Files...\n");
    EXPECT_EQ(control.sent[2], "0 0 getkey\n");
}

TEST_F(DncServiceTest, MovesAndTypeAhead)
{
    Msg(kAck + "S0");
    const struct {
        int key;
        std::string selected;
        int offset;
    } steps[] = {
        {26, "12        ", 10}, {26, "13        ", 20}, {26, "20        ", 30},  // slot 4 gives 30
        {1, "12        ", 0},   {1, "13        ", 0},                            // same key: the next one
        {2, "20        ", 0},   {1, "12        ", 0},                            // another key: from the top
        {154, "job       ", 30}, {143, "[SUB]     ", 0}, {15, "[SUB]     ", 0},
        {40, "[SUB]     ", 0},  {77, "[SUB]     ", 0},
    };
    for (const auto& step : steps) {
        const std::string sent = Key(step.key);
        EXPECT_EQ(Selected(), step.selected) << step.key;
        EXPECT_TRUE(sent.ends_with(" " + std::string("0 getkey\n")) &&
                    sent.ends_with(std::to_string(step.offset) + " 0 getkey\n"))
            << step.key << ": " << sent;
    }
}

TEST_F(DncServiceTest, InformationScreens)
{
    Msg(kAck + "S0");
    Key(12);  // into [SUB]
    ASSERT_EQ(Selected(), "[..]      ");
    Key(26);
    ASSERT_EQ(Selected(), "a         ");
    EXPECT_EQ(Key(12), "\n\ncls\nmsg a.nc (2K)\n0 1 pos\nmsg 03/04/2026 05:06\n99 99 getkey\n");
    EXPECT_EQ(Key(129), "\n\ncls\n0 msg_info a.nc\n1 msg_info 3000\n2 msg_info 04.03.26 05:06\n99 99 getkey\n");
    lastRun = CJobHistoryDatabase::LastRun{"2026-05-06 07:08:09", "25:01:02"};
    EXPECT_EQ(Key(129), "\n\ncls\n0 msg_info a.nc\n1 msg_info 3000\n2 msg_info 04.03.26 05:06\n"
                        "3 msg_info 06.05.26 07:08\n4 msg_info 25:01:02\n99 99 getkey\n");
    lastRun = CJobHistoryDatabase::LastRun{"not a date", "00:00:05"};
    EXPECT_EQ(Key(129), "\n\ncls\n0 msg_info a.nc\n1 msg_info 3000\n2 msg_info 04.03.26 05:06\n"
                        "4 msg_info 00:00:05\n99 99 getkey\n");
    EXPECT_TRUE(previews.empty());
    profile.WriteProfileInt("", "ShowVQWithFileInfo", 1);
    Key(12);
    EXPECT_EQ(previews, (std::vector<std::string>{dnc.Path() + "/sub/a.nc"}));

    fs::remove(dnc / "sub/a.nc");
    EXPECT_EQ(Key(12), "\n\ncls\nmsg Could not open file\n" + Page({"[..]      ", "a         ", "", ""}, 10));
    EXPECT_EQ(pauses.back(), 1500);
}

TEST_F(DncServiceTest, PathKeysOnAFileInASubfolder)
{
    Msg(kAck + "S0");
    Key(12);
    Key(26);
    const std::string path = dnc.Path() + "/sub/a.nc";
    EXPECT_EQ(Key(96), "ifexists RW_PATH RW_PATH " + path + "\n\r");
    EXPECT_EQ(Key(98), "ifexists QUERY_RESULT QUERY_RESULT " + path + "\n");
    EXPECT_EQ(Key(99), "ifexists BROWSE_RESULT BROWSE_RESULT sub/a.nc" + std::string(245 - path.size(), ' ') +
                           "\n\nhost_terminate\n");
    EXPECT_FALSE(service->SessionActive());
    EXPECT_EQ(state.activeService, "");
    EXPECT_EQ(status, "Inactive...");
}

TEST_F(DncServiceTest, ResumeReopensWhereTheOperatorLeft)
{
    Msg(kAck + "S0");
    Key(12);
    Key(26);
    EXPECT_EQ(Key(141), "\nhost_terminate\n");
    EXPECT_EQ(Msg(kAck + "S0"), Browse(Page({"a         ", "", "", ""}, 0)));
    EXPECT_EQ(Selected(), "a         ");
    EXPECT_EQ(Key(13), "\nhost_terminate\n");
    EXPECT_EQ(Msg(kAck + "S0"), Browse(kFirstPage));
}

TEST_F(DncServiceTest, AJobFromThePendantRunsAndRepeats)
{
    Msg(kAck + "S0");
    Key(26);
    Key(26);
    Key(26);
    Key(26);  // a.nc
    const std::string path = dnc.Path() + "/a.nc";
    EXPECT_EQ(Key(43), "\n\ncls\nmsg Validating Job...\n");
    EXPECT_EQ(control.validated, (std::vector<std::string>{path}));
    EXPECT_EQ(profile.GetProfileString("", "OrgLastFileSent"), path);

    ASSERT_TRUE(service->TakePendingValidation());
    EXPECT_EQ(Msg(kAck + "SX" + kAck, Origin::Host),
              "\ncls\nmsg Please Stand By...\nifexists RW_PATH RW_PATH " + path +
                  "\n\rifexists DNC_CYCLE_START DNC_CYCLE_START a.nc(1)\n\r");
    EXPECT_EQ(control.sentFiles, (std::vector<std::string>{"translated " + TempSentCopy(path)}));
    EXPECT_EQ(status, "Executing Job " + path + "...");
    EXPECT_EQ(state.jobStartTime, std::time_t{1000});
    EXPECT_TRUE(elapsedShown);

    profile.WriteProfileString("", "OrgLastFileSent", "/elsewhere/other.nc");   // another host's job meanwhile
    const std::string page = Msg(kAck + "E0" + kAck);
    EXPECT_EQ(page, Page({"12        ", "13        ", "20        ", "a         "}, 30));
    EXPECT_EQ(history, (std::vector<char>{'0'}));
    EXPECT_EQ(historyNames, (std::vector<std::string>{path}));
    EXPECT_EQ(profile.GetProfileInt("DNC", "JobReps", 9), 1u);
    EXPECT_EQ(status, "Active...");
    EXPECT_FALSE(elapsedShown);

    // The same file again announces repetition 2; another file starts again at 1.
    Key(43);
    EXPECT_NE(Msg(kAck + "SX" + kAck, Origin::Host).find("a.nc(2)"), std::string::npos);
    Msg(kAck + "E3");
    EXPECT_FALSE(service->SessionActive());
    EXPECT_EQ(Msg(kAck + "S0"), Browse(Page({"a         ", "b         ", "c         ", "job       "}, 0)));
    Key(26);
    Key(43);
    EXPECT_NE(Msg(kAck + "SX" + kAck, Origin::Host).find("b.nc(1)"), std::string::npos);
}

// A job whose conversion lost part of it waits on the pendant, the loss in view, until the operator presses a key:
// an end key ends the session and the job does not run; any other key runs it. A job whose conversion lost
// nothing, or whose loss is another job's, goes on at once.
TEST_F(DncServiceTest, AJobWhoseConversionLostPartOfItWaitsForTheOperatorsKey)
{
    const std::string path = dnc.Path() + "/c.plt";
    const std::string converted = dnc.Path() + "/cplt.trj";
    WriteBytes(converted, "start_plot 1\n");
    prepareAnswer = converted;
    const std::string lost = "Entities skipped: INSERT 4, TEXT 1\nThe drawing's units are inches";
    // Beneath the preparation's own anomaly line, which is not sent again.
    const std::string waiting = "msg Entities skipped: INSERT 4, TEXT 1\n99 99 getkey\n";
    const auto lose = [&] { duringPrepare = [&] { state.conversionLoss = {path, lost}; }; };

    struct Case {
        const char* name;
        int key;
        bool runs;
    };
    for (const Case& c : {Case{"an end key", 13, false}, Case{"the other end key", 14, false},
                          Case{"a run key", 43, true}, Case{"a digit", 5, true}}) {
        SCOPED_TRACE(c.name);
        control.validated.clear();
        history.clear();
        logs.clear();
        lose();
        EXPECT_EQ(Msg(kAck + "S3c.plt" + kAck), kAccept + waiting);
        EXPECT_TRUE(control.validated.empty());
        EXPECT_EQ(state.activeService, "DNC");
        ASSERT_FALSE(logs.empty());
        EXPECT_NE(logs.back().find(path), std::string::npos) << logs.back();
        EXPECT_NE(logs.back().find(lost), std::string::npos) << logs.back();
        // The job waiting is the one in hand: another start is refused.
        EXPECT_EQ(Msg(kAck + "S3a.nc" + kAck), kBusy);

        const std::string answer = Key(c.key);
        if (c.runs) {
            EXPECT_EQ(answer, "\ncls\nmsg Validating Job...\n");
            EXPECT_EQ(control.validated, std::vector<std::string>{converted});
            EXPECT_EQ(profile.GetProfileString("", "LastFileSent"), converted);
            ASSERT_TRUE(service->TakePendingValidation());
            Msg(kAck + "SX" + kAck, Origin::Host);
            Msg(kAck + "E0" + kAck);
            EXPECT_EQ(history, std::vector<char>{'0'});
        } else {
            EXPECT_EQ(answer, "\nhost_terminate\n");
            EXPECT_TRUE(control.validated.empty());
            EXPECT_TRUE(history.empty()) << "a job that never ran has no row";
            EXPECT_NE(logs.back().find("was not run"), std::string::npos) << logs.back();
        }
        EXPECT_FALSE(service->SessionActive());
        EXPECT_EQ(state.activeService, "");
    }

    // The loss of another job holds nothing up.
    state.conversionLoss = {dnc.Path() + "/b.nc", lost};
    EXPECT_EQ(Msg(kAck + "S3c.plt" + kAck), kAccept + "\ncls\nmsg Validating Job...\n");
}

TEST_F(DncServiceTest, BinaryJobsGoUnvalidatedAndFailedSendsEndTheSession)
{
    Msg(kAck + "S0");
    Key(154);
    ASSERT_EQ(Selected(), "job       ");
    const std::string path = dnc.Path() + "/job.bin";
    const std::string sent = Key(43);
    EXPECT_TRUE(control.validated.empty());
    EXPECT_EQ(control.sentFiles, (std::vector<std::string>{"as is " + TempSentCopy(path)}));
    EXPECT_NE(sent.find("DNC_CYCLE_START job.bin(1)"), std::string::npos);

    Msg(kAck + "E0");
    control.sendAnswer = false;
    EXPECT_TRUE(Key(43).ends_with(".bin(2)\n\r\ncls\nmsg File Access Error\n\nhost_terminate\n"));
    EXPECT_FALSE(service->SessionActive());
    EXPECT_EQ(state.activeService, "");
    EXPECT_NE(logs.back().find("An error occured while translating " + path), std::string::npos);
}

TEST_F(DncServiceTest, ReplayConvertsAgainAndResendSendsTheConvertedFile)
{
    EXPECT_EQ(Msg(kAck + "S2"), kAccept + "\ncls\nmsg Replay Buffer Empty\nifexists host_terminate host_terminate\n"
                                          "kon\n-1 kdm_stroke\n");
    EXPECT_EQ(Msg(kAck + "S4 1,2,3"), Msg(kAck + "S2"));
    EXPECT_FALSE(service->SessionActive());

    const std::string chosen = dnc.Path() + "/c.plt";
    WriteBytes(dnc / "c.trj", "converted");
    prepareAnswer = dnc.Path() + "/c.trj";
    profile.WriteProfileString("", "OrgLastFileSent", chosen);
    EXPECT_EQ(Msg(kAck + "S2"), kAccept + "\ncls\nmsg Validating Job...\n");
    EXPECT_EQ(prepared, (std::vector<std::string>{chosen}));
    EXPECT_EQ(profile.GetProfileString("", "LastFileSent"), prepareAnswer);
    EXPECT_TRUE(service->SingleJob());

    service->TakePendingValidation();
    EXPECT_NE(Msg(kAck + "SX" + kAck, Origin::Host).find("RW_PATH " + prepareAnswer + "\n\rifexists "
                                                         "DNC_CYCLE_START DNC_CYCLE_START c.plt(1)"),
              std::string::npos);
    Msg(kAck + "E0");
    EXPECT_FALSE(service->SessionActive());  // a single job ends its session

    EXPECT_NE(Msg(kAck + "SX").find("c.plt(2)"), std::string::npos);
    EXPECT_EQ(prepared.size(), 1u);
    EXPECT_EQ(control.sentFiles.back(), "translated " + TempSentCopy(prepareAnswer));
}

TEST_F(DncServiceTest, NamesFromTheMachineStayInsideTheDncFolder)
{
    const struct {
        std::string name;
        bool runs;
    } cases[] = {
        {"sub/a.nc", true},
        {"sub\\a.nc", true},
        {"  a.nc  ", true},
        {"../a.nc", false},
        {"sub\\..\\..\\a.nc", false},
        {"/etc/passwd", false},
        {"a\nb.nc", false},
        {"missing.nc", false},
        {"", false},
    };
    for (const auto& c : cases) {
        control.validated.clear();
        const std::string sent = Msg(kAck + "S3" + c.name + kAck);
        EXPECT_EQ(control.validated.size(), c.runs ? 1u : 0u) << c.name;
        if (!c.runs) {
            EXPECT_EQ(sent, kAccept + "\ncls\nmsg File not found!\n\nhost_terminate\n") << c.name;
            EXPECT_EQ(state.activeService, "");
        }
        service->EndSession();
    }
    EXPECT_EQ(logs.size(), 5u);  // every refused name but the missing file
    EXPECT_EQ(Msg(kAck + "SYa.nc" + kAck, Origin::Host), "\ncls\nmsg Validating Job...\n");
}

// A file of 0 bytes is no job: refused on the pendant and in the log, never announced or handed to the control, and
// no row, however it comes to be empty: as it is chosen, emptied while it was validated, or converted to nothing.
TEST_F(DncServiceTest, AnEmptyJobIsRefusedAndNeverSent)
{
    const std::string refused = "\ncls\nmsg File is empty!\n\nhost_terminate\n";
    WriteBytes(dnc / "empty.nc", "");
    WriteBytes(dnc / "empty.bin", "");
    WriteBytes(dnc / "converted.trj", "");
    const struct {
        std::string name;
        std::function<std::string()> start;
        std::string pendant;
        std::string refusedFile;
    } cases[] = {
        {"empty as chosen", [&] { return Msg(kAck + "S3empty.nc" + kAck); }, kAccept + refused, dnc / "empty.nc"},
        {"a binary job empty as chosen", [&] { return Msg(kAck + "S3empty.bin" + kAck); }, kAccept + refused,
         dnc / "empty.bin"},
        {"emptied while it was validated",
         [&] {
             Msg(kAck + "S3a.nc" + kAck);
             WriteBytes(dnc / "a.nc", "");
             return Msg(kAck + "SX" + kAck, Origin::Host);
         },
         "\ncls\nmsg Please Stand By...\n" + refused, dnc / "a.nc"},
        {"converted to nothing",
         [&] {
             prepareAnswer = dnc / "converted.trj";
             Msg(kAck + "S3c.plt" + kAck);
             return Msg(kAck + "SX" + kAck, Origin::Host);
         },
         "\ncls\nmsg Please Stand By...\n" + refused, dnc / "converted.trj"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logs.clear();
        pauses.clear();
        EXPECT_EQ(c.start(), c.pendant);
        EXPECT_TRUE(control.sentFiles.empty());
        EXPECT_TRUE(history.empty());
        EXPECT_FALSE(state.jobStartTime);
        EXPECT_FALSE(service->SessionActive());
        EXPECT_EQ(state.activeService, "");
        EXPECT_EQ(logs, std::vector<std::string>{"DNC: " + c.refusedFile + " was not sent: the file is empty (0 bytes)"});
        EXPECT_EQ(pauses, (std::vector<int>{1500, 1000}));
        prepareAnswer.clear();
    }
}

TEST_F(DncServiceTest, JobStartsFromTheMachineKeepToOneSource)
{
    profile.WriteProfileString("", "LastFileSent", dnc.Path() + "/a.nc");
    profile.WriteProfileString("", "OrgLastFileSent", dnc.Path() + "/a.nc");
    for (const std::string code : {"2", "3a.nc", "4 1,2,3", "X", "Ya.nc"}) {
        state.activeService = "JobQ";
        logs.clear();
        // The pendant is told why its job does not come.
        EXPECT_EQ(Msg(kAck + "S" + code), "\ncls\nmsg Busy: JobQ is active\n-1 kdm_stroke\n") << code;
        EXPECT_EQ(status, "Cannot start: JobQ is active");
        EXPECT_EQ(logs, std::vector<std::string>{"DNC: a start from the pendant was refused. Cannot start: JobQ is active"});
        state.activeService.clear();
        state.sleepModeActive = true;
        EXPECT_EQ(Msg(kAck + "S" + code), "") << code;
        EXPECT_EQ(status, "Cannot start: sleep mode is active");
        state.sleepModeActive = false;
    }
    // The host's own validated job goes whoever asks.
    state.activeService = "DNC";
    EXPECT_NE(Msg(kAck + "SX" + kAck, Origin::Host).find("a.nc(1)"), std::string::npos);
}

// Key 43 runs a folder of sheets only: the parent entry, the host's Convert folder (and a machine's folder in it)
// and a folder without job files are refused on the pendant with its error text, the session and its page go on,
// and nothing is sent.
TEST_F(DncServiceTest, Key43RunsOnlyAFolderOfSheets)
{
    fs::create_directories(dnc / "Convert/RQ1");
    WriteBytes(dnc / "Convert/x.nc", "G0 X1\n");
    WriteBytes(dnc / "Convert/RQ1/part.nc", "G0 X1\n");
    fs::create_directories(dnc / "notes/deeper");
    WriteBytes(dnc / "notes/readme.txt", "text\n");
    WriteBytes(dnc / "notes/deeper/y.nc", "G0 X1\n");
    const struct {
        const char* name;
        std::vector<int> keys;
        std::string selected;
    } refusals[] = {
        {"the Convert folder", {}, "[CONVERT] "},
        {"a machine's folder in the Convert folder", {12, 26}, "[RQ1]     "},
        {"a folder without job files of its own", {26}, "[NOTES]   "},
        {"the parent entry", {26, 26, 12}, "[..]      "},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        Msg(kAck + "S0");
        for (int key : refusal.keys)
            Key(key);
        ASSERT_EQ(Selected(), refusal.selected);
        const std::size_t logged = logs.size();
        const std::string sent = Key(43);
        EXPECT_EQ(sent.rfind("\n\ncls\nmsg ERROR:See session log\r\ncls\n", 0), 0u) << sent;
        EXPECT_TRUE(sent.ends_with(" 0 getkey\n")) << "the page again";
        EXPECT_EQ(Selected(), refusal.selected);
        EXPECT_TRUE(service->SessionActive());
        EXPECT_FALSE(service->MultiSheet());
        EXPECT_TRUE(control.validated.empty());
        EXPECT_EQ(logs.size(), logged + 1);
        EXPECT_EQ(pauses.back(), 1500);
        service->EndSession();
    }
    for (const char* folder : {"", "/Convert", "/notes", "/sub"})
        EXPECT_FALSE(fs::exists(dnc.Path() + folder + "/CONTROL.KCF")) << folder;

    Msg(kAck + "S0");
    Key(26);
    Key(26);
    ASSERT_EQ(Selected(), "[SUB]     ");
    Key(43);
    EXPECT_TRUE(service->MultiSheet());
    EXPECT_EQ(control.validated, (std::vector<std::string>{dnc / "sub/a.nc"}));
}

// However a single-job start ends (refused, failed, answered), the browse session after it is a session of its own:
// its job leaves it open, and a folder run goes from sheet to sheet, each recorded.
TEST_F(DncServiceTest, NothingOfASingleJobStartReachesTheNextSession)
{
    fs::create_directory(dnc / "run");
    for (const char* name : {"a.nc", "b.nc"})
        WriteBytes(dnc / ("run/" + std::string(name)), "G0 X1\n");
    profile.WriteProfileString("", "LastFileSent", dnc.Path() + "/a.nc");
    const struct {
        const char* name;
        std::function<void()> start;
    } starts[] = {
        {"a named file that is missing", [&] { Msg(kAck + "S3nothere.nc" + kAck); }},
        {"a named file that fails its conversion",
         [&] {
             prepareAnswer = "ERROR: Failed to parse the hpgl file.";
             Msg(kAck + "S3c.plt" + kAck);
             prepareAnswer.clear();
         }},
        {"a replay whose file is gone",
         [&] {
             profile.WriteProfileString("", "OrgLastFileSent", dnc.Path() + "/gone.nc");
             Msg(kAck + "S2");
         }},
        {"a restart the control refuses",
         [&] {
             control.proxAnswer = false;
             Msg(kAck + "S41,2,3");
             control.proxAnswer = true;
         }},
        {"a named file whose validation was refused",
         [&] {
             Msg(kAck + "S3a.nc" + kAck);
             Msg(kAck + "E1" + kAck, Origin::Host);
         }},
        {"a browse started for one job that was left with key 13",
         [&] {
             Msg(kAck + "S5");
             Key(13);
         }},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.name);
        start.start();
        ASSERT_FALSE(service->SessionActive());
        EXPECT_FALSE(service->SingleJob());
        EXPECT_EQ(state.activeService, "");

        // A browse session: its job ends normally and the session goes on with the page.
        Msg(kAck + "S0");
        ASSERT_EQ(Selected(), "[RUN]     ");
        Key(26);
        Key(26);
        ASSERT_EQ(Selected(), "12        ");
        Key(43);
        Msg(kAck + "SX" + kAck, Origin::Host);
        EXPECT_EQ(Msg(kAck + "E0"), Page({"[RUN]     ", "[SUB]     ", "12        ", "13        "}, 20));
        EXPECT_TRUE(service->SessionActive());

        // A folder run: the first sheet's end records it and sends the second.
        Key(143);
        ASSERT_EQ(Selected(), "[RUN]     ");
        Key(43);
        ASSERT_TRUE(service->MultiSheet());
        Msg(kAck + "SX" + kAck, Origin::Host);
        Msg(kAck + "E0");
        EXPECT_EQ(control.validated.back(), dnc / "run/b.nc");
        EXPECT_NE(ReadBytes(dnc / "run/CONTROL.KCF").find(dnc / "run/a.nc=1"), std::string::npos);
        service->EndSession();
        fs::remove(dnc / "run/CONTROL.KCF");
    }
}

// The host window's messages reach the service as the host's own; the validation it waits for is taken once.
TEST_F(DncServiceTest, TheHostWindowReachesTheServiceAsTheHost)
{
    CHostWindowServices host;
    EXPECT_FALSE(host.TakeDncValidation()) << "no service yet";
    host.PendantMessage(kAck + "SYa.nc" + kAck);
    EXPECT_TRUE(control.sent.empty());
    EXPECT_FALSE(host.HasServiceWindow(1066));

    host.SetDnc(service.get());
    state.activeService = "JobQ";   // JobQueue holds the machine while it hands its combined file over
    control.sent.clear();
    host.PendantMessage(kAck + "SYa.nc" + kAck);
    EXPECT_EQ(std::accumulate(control.sent.begin(), control.sent.end(), std::string()),
              "\ncls\nmsg Validating Job...\n");
    EXPECT_TRUE(host.TakeDncValidation());
    EXPECT_FALSE(host.TakeDncValidation());
    host.EndDncSession();
    EXPECT_FALSE(service->SessionActive());
    EXPECT_TRUE(state.activeService.empty());

    int shown = 0;
    host.SetServiceWindow(1066, [&] { ++shown; });
    EXPECT_TRUE(host.HasServiceWindow(1066));
    host.ShowServiceWindow(1066);
    host.ShowServiceWindow(1068);
    EXPECT_EQ(shown, 1);
}

// Multi-sheet runs: every job file of a folder once, by exact path, each announced with "sheet"; a run broken off
// goes on where it stopped.
class DncSheetsTest : public DncServiceTest {
protected:
    void SetUp() override
    {
        DncServiceTest::SetUp();
        fs::create_directory(dnc / "run");
        for (const char* name : {"a.nc", "A.nc", "b.nc", "c.plt", "README", "notes.txt"})
            WriteBytes(fs::path(dnc.Path()) / "run" / name, "G0 X1\n");
        Msg(kAck + "S0");
        ASSERT_EQ(Selected(), "[RUN]     ");
    }
    // Runs the validated sheet and answers its end code; what the service sent for both.
    std::string Finish(const std::string& endCode)
    {
        std::string sent = Msg(kAck + "SX" + kAck, Origin::Host);
        return sent + Msg(kAck + "E" + endCode);
    }
    std::string Run(const char* name) const { return (fs::path(dnc.Path()) / "run" / name).string(); }
    // A browse with the run's folder selected (past the Convert folder, which lists first once there is one).
    void BrowseToTheRun()
    {
        Msg(kAck + "S0");
        for (int entry = 0; entry < 3 && Selected() != "[RUN]     "; ++entry)
            Key(26);
        ASSERT_EQ(Selected(), "[RUN]     ");
    }
    std::string Control() const { return dnc / "run/CONTROL.KCF"; }
};

TEST_F(DncSheetsTest, EveryJobFileOfTheFolderRunsOnceThenTheRunEnds)
{
    EXPECT_EQ(Key(43), "\n\ncls\nmsg Validating Job...\n");
    EXPECT_TRUE(service->MultiSheet());
    EXPECT_EQ(Selected(), "a.nc      ") << "the sheet stands first on the page, with its extension suffix";
    std::string sent;
    for (const char* sheet : {"A.nc", "a.nc", "b.nc", "c.plt"}) {
        ASSERT_EQ(control.validated.back(), Run(sheet));
        const std::string text = Finish("0");
        EXPECT_EQ(text.find("\ncls\nmsg Please Stand By...\nsheet\nifexists RW_PATH RW_PATH " + Run(sheet) + "\n\r"), 0u)
            << sheet;
        sent += text;
    }
    EXPECT_EQ(control.sentFiles,
              (std::vector<std::string>{"translated " + TempSentCopy(Run("A.nc")), "translated " + TempSentCopy(Run("a.nc")),
                                        "translated " + TempSentCopy(Run("b.nc")),
                                        "translated " + TempSentCopy(Run("c.plt"))}));
    EXPECT_EQ(control.validated.size(), 4u) << "README and notes.txt are no sheets";
    EXPECT_EQ(sent.substr(sent.size() - 28), "\nhost_terminate\n\nEND_SHEETS\n");
    EXPECT_FALSE(fs::exists(Control()));
    EXPECT_FALSE(service->SessionActive());
    EXPECT_FALSE(service->MultiSheet());
    EXPECT_EQ(history, (std::vector<char>{'0', '0', '0', '0'}));
}

TEST_F(DncSheetsTest, AFailedSheetKeepsTheRecordAndTheRunGoesOnFromThere)
{
    Key(43);
    Finish("0");   // A.nc
    // The sheet, and beneath the section older hosts read, what its file was when it was cut.
    EXPECT_EQ(ReadBytes(Control()).rfind("[Files]\r\nDirName=" + Run("") + "\r\n" + Run("A.nc") + "=1\r\n[Stamps]\r\n" +
                                         Run("A.nc") + "=6 ", 0),
              0u);
    EXPECT_NE(Finish("3").find("\nhost_terminate\n"), std::string::npos);   // a.nc fails
    EXPECT_FALSE(service->SessionActive());
    EXPECT_EQ(service->ResumePath(), dnc / "run");
    EXPECT_TRUE(fs::exists(Control()));

    // The next browse shows the run's folder selected; 43 goes on with the sheet that failed.
    Msg(kAck + "S0");
    EXPECT_EQ(Selected(), "[RUN]     ");
    Key(43);
    EXPECT_EQ(control.validated.back(), Run("a.nc"));
    Finish("0");
    EXPECT_EQ(control.validated.back(), Run("b.nc"));
}

TEST_F(DncSheetsTest, AConvertedSheetIsRecordedUnderItsOwnPathAndNoRunDirOpensTheFolder)
{
    for (const char* name : {"a.nc", "A.nc", "b.nc"})
        fs::remove(fs::path(dnc.Path()) / "run" / name);
    fs::create_directory(dnc / "Convert");
    prepareAnswer = dnc / "Convert/cplt.trj";
    WriteBytes(prepareAnswer, "start_plot\n");
    Key(43);
    EXPECT_EQ(prepared, (std::vector<std::string>{Run("c.plt")}));
    const std::string sent = Finish("0");
    EXPECT_NE(sent.find("RW_PATH " + prepareAnswer + "\n\r"), std::string::npos);
    EXPECT_NE(sent.find("DNC_CYCLE_START c.plt(1)"), std::string::npos);
    EXPECT_EQ(sent.substr(sent.size() - 12), "\nEND_SHEETS\n") << "sent once, then the run ends";
    EXPECT_EQ(control.sentFiles.size(), 1u);

    profile.WriteProfileInt("", "NoRunDir", 1);
    Msg(kAck + "S0");
    Key(26);   // past the Convert folder
    ASSERT_EQ(Selected(), "[RUN]     ");
    Key(43);
    EXPECT_EQ(service->FileList().ShownFolder(), Run(""));
    EXPECT_FALSE(service->MultiSheet());
}

// A sheet of a run broken off (a broken tool) that the operator finished by a restart near a point counts as cut:
// going on with the run never cuts it again, wherever the run broke (its first, a middle or its last sheet, a
// converted one) and also when WorkHost was started again between the break and the restart. A restart the
// machine did not finish leaves the sheet to the run, and a sheet whose file changed after its restart is sent
// again.
TEST_F(DncSheetsTest, ASheetFinishedByARestartNearAPointIsNotCutAgain)
{
    const std::vector<std::string> sheets = {"A.nc", "a.nc", "b.nc", "c.plt"};
    const std::string converted = dnc / "Convert/cplt.trj";
    fs::create_directory(dnc / "Convert");
    WriteBytes(converted, "start_plot\n");
    struct Case {
        std::size_t broken;
        char restartEnd;
        bool convertedSheet;
        bool hostStartedAgain;
        bool changedAfterRestart;
    };
    const std::vector<Case> cases = {
        {0, '0', false, false, false}, {1, '0', false, false, false}, {2, '0', false, true, false},
        {3, '0', true, false, false},  {3, '0', true, true, false},   {0, '0', false, true, false},
        {1, '6', false, false, false}, {3, '3', true, false, false},  {2, '0', false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "broken at " << sheets[c.broken] << ", restart ended " << c.restartEnd
                                        << (c.convertedSheet ? ", converted" : "")
                                        << (c.hostStartedAgain ? ", WorkHost started again" : "")
                                        << (c.changedAfterRestart ? ", changed after the restart" : ""));
        fs::remove(Control());
        for (const std::string& sheet : sheets)
            WriteBytes(Run(sheet.c_str()), "G0 X1\n");
        prepareAnswer.clear();
        BrowseToTheRun();
        Key(43);
        for (std::size_t sheet = 0; sheet < c.broken; ++sheet) {
            if (c.convertedSheet && sheet + 1 == c.broken)
                prepareAnswer = converted;   // the next sheet is converted before it is sent
            Finish("0");
        }
        ASSERT_FALSE(prepared.empty());
        ASSERT_EQ(prepared.back(), Run(sheets[c.broken].c_str()));
        Finish("6");   // the tool broke
        ASSERT_FALSE(service->SessionActive());
        prepareAnswer.clear();

        if (c.hostStartedAgain)
            MakeService();
        control.sentFiles.clear();
        logs.clear();
        Msg(kAck + "S41,2,3");
        const std::string restarted = c.convertedSheet ? converted : Run(sheets[c.broken].c_str());
        ASSERT_EQ(control.sentFiles, std::vector<std::string>{"restart " + restarted});
        Msg(kAck + "E" + std::string(1, c.restartEnd));
        const bool finished = c.restartEnd == '0';
        EXPECT_EQ(logs.size() == 1 && logs[0].find("was finished by a restart near a point") != std::string::npos,
                  finished);
        if (c.changedAfterRestart)
            WriteBytes(Run(sheets[c.broken].c_str()), "G0 X1\nG0 Y2\n");

        // Going on with the run: every sheet not yet cut, each once, then the run ends.
        prepared.clear();
        BrowseToTheRun();
        std::string sent = Key(43);
        for (std::size_t turn = 0; service->MultiSheet() && turn <= sheets.size(); ++turn)
            sent += Finish("0");
        const bool again = !finished || c.changedAfterRestart;
        const std::vector<std::string> expected = [&] {
            std::vector<std::string> rest;
            for (std::size_t sheet = again ? c.broken : c.broken + 1; sheet < sheets.size(); ++sheet)
                rest.push_back(Run(sheets[sheet].c_str()));
            return rest;
        }();
        EXPECT_EQ(prepared, expected);
        EXPECT_TRUE(sent.ends_with("\nEND_SHEETS\n"));
        EXPECT_FALSE(fs::exists(Control()));
    }
}

// A restart near a point of a job outside any open run records nothing: no run's folder (no control file), or a
// control file that names another folder (copied with its folder).
TEST_F(DncSheetsTest, ARestartOutsideAnOpenRunRecordsNothing)
{
    const std::string copied = "[Files]\r\nDirName=/elsewhere/run/\r\n";
    for (const bool withCopiedRecord : {false, true}) {
        if (withCopiedRecord)
            WriteBytes(Control(), copied);
        profile.WriteProfileString("", "LastFileSent", Run("b.nc"));
        profile.WriteProfileString("", "OrgLastFileSent", Run("b.nc"));
        Msg(kAck + "S41,2,3");
        Msg(kAck + "E0");
        EXPECT_EQ(ReadBytes(Control()), withCopiedRecord ? copied : "");
        EXPECT_EQ(fs::exists(Control()), withCopiedRecord);
    }
}

// A sheet recorded as cut whose file is not the one that was cut any more (a corrected nest posted under the same
// names after a broken run) is sent again, and the log says why; the same contents under new times, new rights or
// a new inode are the same sheet. A record without stamps (an older host's, or one written by hand) is taken as
// it always was.
TEST_F(DncSheetsTest, ARecordedSheetWhoseFileChangedIsSentAgain)
{
    const std::string original = "G0 X1\n";
    struct Case {
        const char* name;
        std::function<void(const std::string&)> change;
        bool changed;
        bool stampless = false;
    };
    const auto keepTimes = [](const std::string& path, const std::function<void()>& write) {
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        write();
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    const std::vector<Case> cases = {
        {"nothing", [](const std::string&) {}, false},
        {"the same bytes written again", [&](const std::string& path) { WriteBytes(path, original); }, false},
        {"touched", [](const std::string& path) { ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), nullptr, 0), 0); },
         false},
        {"other rights",
         [](const std::string& path) { fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write); },
         false},
        {"a copy of itself renamed over it",
         [&](const std::string& path) {
             WriteBytes(path + ".new", original);
             fs::rename(path + ".new", path);
         },
         false},
        {"longer", [](const std::string& path) { WriteBytes(path, "G0 X1\nG0 Y2\n"); }, true},
        {"other bytes of the same size, its times kept (cp -p, an unzip)",
         [&](const std::string& path) { keepTimes(path, [&] { WriteBytes(path, "G0 X2\n"); }); }, true},
        {"other bytes of the same size renamed over it",
         [&](const std::string& path) {
             WriteBytes(path + ".new", "G0 X2\n");
             fs::rename(path + ".new", path);
         },
         true},
        {"other bytes, recorded without stamps", [](const std::string& path) { WriteBytes(path, "G0 X1\nG0 Y2\n"); },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Control());
        for (const char* name : {"a.nc", "A.nc", "b.nc", "c.plt"})
            WriteBytes(Run(name), original);
        Msg(kAck + "S0");
        Key(43);
        Finish("0");   // A.nc is cut
        Finish("3");   // a.nc fails
        if (c.stampless)
            WriteBytes(Control(), "[Files]\r\nDirName=" + Run("") + "\r\n" + Run("A.nc") + "=1\r\n");
        // The file's clock moves on, so that a change keeps no time of the one cut by chance.
        const std::string probe = dnc / "probe";
        struct stat cut {};
        ASSERT_EQ(::stat(Run("A.nc").c_str(), &cut), 0);
        ASSERT_TRUE(platform::PollUntil(
            [&] {
                WriteBytes(probe, "x");
                struct stat now {};
                return ::stat(probe.c_str(), &now) == 0 &&
                       (now.st_ctim.tv_sec != cut.st_ctim.tv_sec || now.st_ctim.tv_nsec != cut.st_ctim.tv_nsec);
            },
            std::chrono::seconds(10)));
        c.change(Run("A.nc"));

        logs.clear();
        prepared.clear();
        Msg(kAck + "S0");
        Key(43);
        ASSERT_FALSE(prepared.empty());
        EXPECT_EQ(prepared.front(), Run(c.changed ? "A.nc" : "a.nc"));
        const std::string told = Run("A.nc") + " was cut in this run and its file has changed since";
        EXPECT_EQ(std::any_of(logs.begin(), logs.end(),
                              [&](const std::string& line) { return line.find(told) != std::string::npos; }),
                  c.changed);
        service->EndSession();
    }
}

// A record written elsewhere: the section in any case, keys of another letter case are other files, a value
// below 0 is not sent, names may hold "=" and blanks.
TEST_F(DncServiceTest, TheControlFileComparesSheetPathsExactly)
{
    const std::string path = dnc / "CONTROL.KCF";
    WriteBytes(path, "[other]\r\n/x/a.nc=1\r\n[FILES]\r\n dirname = /x/ \r\n/x/a.nc=1\r\n/x/b=c .nc=1\r\n"
                     "/x/d.nc=-1\r\n/x/e.nc=yes\r\n");
    CSheetControlFile record;
    record.Load(path);
    EXPECT_EQ(record.DirName(), "/x/");
    const std::vector<std::pair<std::string, bool>> cases = {
        {"/x/a.nc", true}, {"/x/A.nc", false}, {"/x/b=c .nc", true}, {"/x/d.nc", false}, {"/x/e.nc", false}};
    for (const auto& [sheet, sent] : cases)
        EXPECT_EQ(record.IsSent(sheet), sent) << sheet;
    record.MarkSent("/x/A.nc");
    ASSERT_TRUE(record.Save());
    CSheetControlFile again;
    again.Load(path);
    EXPECT_TRUE(again.IsSent("/x/A.nc"));
    EXPECT_TRUE(again.IsSent("/x/b=c .nc"));

    CSheetControlFile absent;
    absent.Load(dnc / "none/CONTROL.KCF");
    EXPECT_EQ(absent.DirName(), "INVALID");
    EXPECT_FALSE(absent.Save()) << "its folder does not exist";
}

TEST_F(DncServiceTest, AFolderWithoutUnsentSheetsEndsTheRunAtOnce)
{
    fs::create_directory(dnc / "empty");
    WriteBytes(dnc / "empty/CONTROL.KCF", "[FILES]\r\nDirName=elsewhere\r\n");
    Msg(kAck + "S0");
    control.sent.clear();
    service->NextSheet(dnc / "empty");
    EXPECT_EQ(std::accumulate(control.sent.begin(), control.sent.end(), std::string()),
              "\nhost_terminate\n\nEND_SHEETS\n");
    EXPECT_FALSE(fs::exists(dnc / "empty/CONTROL.KCF"));
    EXPECT_TRUE(state.activeService.empty());
}

TEST_F(DncServiceTest, ElapsedJobTimeRunsFromTheJobStart)
{
    EXPECT_FALSE(service->ElapsedJobTime());
    state.jobStartTime = 1000 - (26 * 3600 + 62);
    EXPECT_EQ(service->ElapsedJobTime(), "26:01:02") << "hours are not wrapped";
    state.jobStartTime = 1010;
    EXPECT_EQ(service->ElapsedJobTime(), "00:00:00");
}

TEST_F(DncServiceTest, RestartNearAPoint)
{
    profile.WriteProfileString("", "LastFileSent", dnc.Path() + "/a.nc");
    // A point or a tolerance no job could hold is refused before anything is sent.
    for (const char* numbers : {"1.5,2", "1,x,2", "inf,0,1", "0,nan,1", "1e300,0,1", "1000001,0,1", "0,-1e7,1",
                                "1,2,-0.5", "1,2,1e400", "0x10,0,1", "1,2,", "1 2,3,4", "--1,2,3"}) {
        EXPECT_EQ(Msg(kAck + "S4" + numbers), kAccept + "\ncls\nmsg Invalid Start Code\n-1 kdm_stroke\n") << numbers;
        EXPECT_TRUE(control.sentFiles.empty()) << numbers;
        EXPECT_FALSE(service->SessionActive()) << numbers;
    }
    EXPECT_EQ(Msg(kAck + "S4+1000000,-1000000,1e6"),
              kAccept + "\ncls\nmsg Please Stand By...\nifexists DNC_CYCLE_START DNC_CYCLE_START a.nc(1)\n\r");
    EXPECT_EQ(control.proxArguments, (std::vector<double>{1e6, -1e6, 1e6})) << "a job's whole range is taken";
    service->EndSession();

    EXPECT_EQ(Msg(kAck + "S4 1.5, -2,0" + kAck),
              kAccept + "\ncls\nmsg Please Stand By...\nifexists DNC_CYCLE_START DNC_CYCLE_START a.nc(1)\n\r");
    EXPECT_EQ(control.proxArguments, (std::vector<double>{1.5, -2, 0}));
    EXPECT_TRUE(service->SessionActive());
    EXPECT_EQ(status, "ProxRestart Job " + dnc.Path() + "/a.nc...");
    EXPECT_EQ(Msg(kAck + "E0"), "\nhost_terminate\n");

    control.proxAnswer = false;
    EXPECT_TRUE(Msg(kAck + "S41,2,3").ends_with("\rcls msg Cannot Prox Restart \nmsg Please run job first\r"
                                                 "\nhost_terminate\n"));
    profile.WriteProfileString("", "LastFileSent", dnc.Path() + "/job.bin");
    EXPECT_TRUE(Msg(kAck + "S41,2,3").ends_with("cls\nmsg Cannot Prox Restart\nmsg Binary File!\n\nhost_terminate\n"));
    EXPECT_EQ(state.activeService, "");

    // A restart the translator refuses is a failed send: logged, shown at the pendant (a readable file: no file
    // access error), and the session ends.
    profile.WriteProfileString("", "LastFileSent", dnc.Path() + "/a.nc");
    control.proxFailure = ComtrellError(comtrell::kErrTranslate, "line 3: unknown G code");
    logs.clear();
    EXPECT_TRUE(Msg(kAck + "S41,2,3").ends_with("\ncls\nmsg ERROR:See session log\n\nhost_terminate\n"));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "An error occured while translating " + dnc.Path() + "/a.nc\n(9) line 3: unknown G code");
    EXPECT_FALSE(service->SessionActive());
    EXPECT_EQ(state.activeService, "");
    // A file the translator refused is no last job: a re-send or replay does not send it again.
    EXPECT_EQ(profile.GetProfileString("", "LastFileSent"), "");
    EXPECT_EQ(profile.GetProfileString("", "OrgLastFileSent"), "");
}

// A lost link ends the session at once: nothing goes into the gone link and nothing is waited for, while the
// end of a session on a live link keeps the machine's pause before host_terminate.
TEST_F(DncServiceTest, ALostLinkEndsTheSessionWithoutWaiting)
{
    const struct {
        const char* name;
        std::function<void()> start;
        std::vector<char> recorded;
    } sessions[] = {
        {"a job in flight",
         [&] {
             Msg(kAck + "S3a.nc" + kAck);
             Msg(kAck + "SX" + kAck, Origin::Host);
             ASSERT_TRUE(state.jobStartTime);
         },
         {CJobHistoryDatabase::kLinkLostCode}},
        {"a browse", [&] { Msg(kAck + "S0"); }, {}},
    };
    for (const auto& session : sessions) {
        SCOPED_TRACE(session.name);
        history.clear();
        state.jobStartTime.reset();   // the host's JobHistory ends a job's time; this fake does not
        session.start();
        ASSERT_TRUE(service->SessionActive());
        pauses.clear();
        control.sent.clear();
        service->OnLinkLost(true);
        EXPECT_TRUE(pauses.empty());
        EXPECT_TRUE(control.sent.empty());
        EXPECT_EQ(history, session.recorded);
        EXPECT_FALSE(service->SessionActive());
        EXPECT_EQ(state.activeService, "");
    }

    Msg(kAck + "S0");
    pauses.clear();
    control.sent.clear();
    service->EndSession();
    EXPECT_EQ(pauses, (std::vector<int>{1000}));
    EXPECT_EQ(control.sent, (std::vector<std::string>{"\nhost_terminate\n"}));
}

TEST_F(DncServiceTest, ResetAndFolderChoice)
{
    state.activeService = "Folderloop";
    service->OnResetDnc();
    EXPECT_EQ(status, "Cannot reset: Folderloop is active");
    state.activeService.clear();
    control.sent.clear();
    service->OnResetDnc();
    EXPECT_EQ(control.sent, (std::vector<std::string>{"\nhost_terminate\n"}));

    Msg(kAck + "S0");
    EXPECT_FALSE(service->ChooseDncFolder("/elsewhere"));
    service->EndSession();
    EXPECT_TRUE(service->ChooseDncFolder(dnc.Path() + "/sub"));
    EXPECT_EQ(profile.GetProfileString("DNC", "Path"), dnc.Path() + "/sub");
}

}  // namespace

namespace {

// One job at a time: a second start while the first converts, waits for its validation or runs is refused on the
// pendant and in the session log, and the first job is sent and recorded as if nothing had come.
TEST_F(DncServiceTest, AStartWhileAJobIsInHandIsRefusedAndTheFirstJobGoesOn)
{
    enum class Phase { Converting, Validating, Running };
    const std::string a = dnc.Path() + "/a.nc";
    for (const Phase phase : {Phase::Converting, Phase::Validating, Phase::Running}) {
        for (const std::string& second : {kAck + "S3b.nc" + kAck, kAck + "S0", kAck + "S5", kAck + "S4" + "1,2,3",
                                          kAck + "S1" + "0303"}) {
            SCOPED_TRACE(testing::Message() << "phase " << static_cast<int>(phase) << ", " << second.substr(1));
            history.clear();
            historyNames.clear();
            control.validated.clear();
            control.sentFiles.clear();
            logs.clear();
            state.jobStartTime.reset();
            std::string refusal;
            const auto refuse = [&] {
                const std::size_t before = control.sent.size();
                service->OnPendantMessage(second, Origin::Machine);
                refusal = std::accumulate(control.sent.begin() + static_cast<std::ptrdiff_t>(before),
                                          control.sent.end(), std::string());
            };
            if (phase == Phase::Converting)
                duringPrepare = refuse;
            Msg(kAck + "S3a.nc" + kAck);
            if (phase == Phase::Validating)
                refuse();
            Msg(kAck + "SX" + kAck, Origin::Host);
            if (phase == Phase::Running)
                refuse();
            EXPECT_EQ(refusal, kBusy);
            EXPECT_EQ(control.validated, std::vector<std::string>{a});
            EXPECT_EQ(control.sentFiles, std::vector<std::string>{"translated " + TempSentCopy(a)});
            ASSERT_FALSE(logs.empty());
            EXPECT_NE(logs.front().find("refused: the job a.nc is still being prepared, sent or run"),
                      std::string::npos) << logs.front();
            Msg(kAck + "E0" + kAck);
            EXPECT_EQ(historyNames, std::vector<std::string>{a});
            EXPECT_EQ(history, std::vector<char>{'0'});
            EXPECT_FALSE(service->SessionActive());
            EXPECT_EQ(state.activeService, "");
        }
    }
}

// A link lost while the job converts ends the session at once; the job is then neither validated nor sent, and
// the session log says why.
TEST_F(DncServiceTest, ALinkLostWhileTheJobConvertsStopsItBeforeItIsValidated)
{
    duringPrepare = [&] { service->OnLinkLost(true); };
    Msg(kAck + "S3a.nc" + kAck);
    EXPECT_TRUE(control.validated.empty());
    EXPECT_TRUE(control.sentFiles.empty());
    EXPECT_FALSE(service->SessionActive());
    EXPECT_EQ(state.activeService, "");
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs.back().find("a.nc was not sent"), std::string::npos) << logs.back();
    // The pendant may start again at once.
    Msg(kAck + "S3b.nc" + kAck);
    EXPECT_EQ(control.validated, std::vector<std::string>{dnc.Path() + "/b.nc"});
}

// Once the link is back, the session log says what the lost link did to the job in hand, as it stood then: one
// that waited for the operator's key, was being validated or prepared was never sent; only one cut off on its way
// is said to have been lost before the machine had it whole.
TEST_F(DncServiceTest, TheLogSaysWhatALostLinkDidToTheJobInHand)
{
    const std::string plot = dnc.Path() + "/c.plt";
    const struct {
        const char* name;
        std::function<void()> start;
        std::string said;
    } stages[] = {
        {"waiting for its key",
         [&] {
             prepareAnswer = dnc.Path() + "/cplt.trj";
             WriteBytes(prepareAnswer, "start_plot 1\n");
             duringPrepare = [&] { state.conversionLoss = {plot, "Entities skipped: INSERT 4"}; };
             Msg(kAck + "S3c.plt" + kAck);
             service->OnLinkLost(true);
         },
         plot + " was not sent: it waited for the operator's key at the pendant (its conversion lost part of it) "
                "when the link to the machine was lost"},
        {"being validated",
         [&] {
             Msg(kAck + "S3a.nc" + kAck);
             service->OnLinkLost(true);
         },
         dnc.Path() + "/a.nc was not sent: it was being validated when the link to the machine was lost"},
        {"being prepared",
         [&] {
             duringPrepare = [&] { service->OnLinkLost(true); };
             Msg(kAck + "S3a.nc" + kAck);
         },
         dnc.Path() + "/a.nc was not sent: the link to the machine was lost while it was prepared"},
        {"cut off on its way",
         [&] {
             Msg(kAck + "S3a.nc" + kAck);
             Msg(kAck + "SX" + kAck, Origin::Host);
             service->OnLinkLost(true);
         },
         dnc.Path() + "/a.nc did not run: the link to the machine was lost before the machine had it whole"},
    };
    for (const auto& stage : stages) {
        SCOPED_TRACE(stage.name);
        logs.clear();
        prepareAnswer.clear();
        state.conversionLoss = {};
        state.jobStartTime.reset();
        stage.start();
        EXPECT_FALSE(service->SessionActive());
        service->OnLinkBack();
        ASSERT_FALSE(logs.empty());
        EXPECT_EQ(logs.back(), "DNC: " + stage.said);
        for (const std::string& line : logs) {
            if (std::string(stage.name) != "cut off on its way") {
                EXPECT_EQ(line.find("before the machine had it whole"), std::string::npos) << line;
            }
        }
    }
}

// A job that reached the machine whole waits across the lost link for the end the machine reports; only a
// machine that comes back running nothing, or a session that ends meanwhile, makes it a cut-off.
TEST_F(DncServiceTest, AJobSentWholeBeforeALostLinkIsRecordedByItsReportedEnd)
{
    const struct {
        const char* name;
        std::function<void()> after;
        char recorded;
    } endings[] = {
        {"the machine reports its end", [&] { Msg(kAck + "E3" + kAck); }, '3'},
        {"the machine runs nothing once back", [&] { service->OnEndNeverReported(); },
         CJobHistoryDatabase::kLinkLostCode},
        {"the session ends meanwhile", [&] { service->EndSession(); }, CJobHistoryDatabase::kLinkLostCode},
    };
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.name);
        history.clear();
        Msg(kAck + "S3a.nc" + kAck);
        Msg(kAck + "SX" + kAck, Origin::Host);
        ASSERT_TRUE(state.jobStartTime);
        service->OnLinkLost(false);
        EXPECT_TRUE(history.empty());
        EXPECT_TRUE(service->AwaitsEndAfterLoss());
        EXPECT_EQ(state.activeService, "DNC");
        EXPECT_EQ(Msg(kAck + "S0"), kBusy);
        ending.after();
        EXPECT_EQ(history, std::vector<char>{ending.recorded});
        EXPECT_FALSE(service->AwaitsEndAfterLoss());
        EXPECT_FALSE(service->SessionActive());
        EXPECT_EQ(state.activeService, "");
        // Nothing waits any more: a late end code records nothing twice.
        Msg(kAck + "E0" + kAck);
        EXPECT_EQ(history.size(), 1u);
        state.jobStartTime.reset();
    }
}

// At the link's return the machine is asked whether it runs a job, and the job waited for across the loss ends by
// its answer; a machine that cannot be asked never leaves it waited for in silence.
TEST_F(DncServiceTest, AJobWaitedForAcrossALostLinkEndsByWhatTheMachineSaysOnceBack)
{
    using linkback::Ending;
    for (const linkback::Case& c : linkback::Cases()) {
        SCOPED_TRACE(c.name);
        history.clear();
        logs.clear();
        state.jobStartTime.reset();
        CHostStreamParser parser{comtrell, HostStreamServices{nullptr, service.get(), nullptr, nullptr, nullptr, nullptr,
                                                              {}, [this](const std::string& text) { logs.push_back(text); }}};
        Msg(kAck + "S3a.nc" + kAck);
        Msg(kAck + "SX" + kAck, Origin::Host);
        ASSERT_TRUE(state.jobStartTime);
        linkback::LoseTheLinkAndComeBack(c, parser, control, [&] { return service->AwaitsEndAfterLoss(); });
        switch (c.ending) {
        case Ending::Waits:
            EXPECT_TRUE(history.empty());
            EXPECT_TRUE(service->AwaitsEndAfterLoss());
            EXPECT_EQ(state.activeService, "DNC");
            Msg(kAck + "E0" + kAck);
            EXPECT_EQ(history, std::vector<char>{'0'});
            break;
        case Ending::CutOff:
            EXPECT_EQ(history, std::vector<char>{CJobHistoryDatabase::kLinkLostCode});
            break;
        case Ending::GivenUp: {
            EXPECT_EQ(history, std::vector<char>{CJobHistoryDatabase::kGivenUpCode});
            const auto said = std::find_if(logs.begin(), logs.end(), [](const std::string& line) {
                return line.starts_with("DNC: ") && line.find("a.nc") != std::string::npos &&
                       line.find(linkback::kNoAnswerText) != std::string::npos;
            });
            EXPECT_NE(said, logs.end()) << ::testing::PrintToString(logs);
            break;
        }
        }
        EXPECT_FALSE(service->AwaitsEndAfterLoss());
        EXPECT_FALSE(service->SessionActive());
        EXPECT_EQ(state.activeService, "");
        // Nothing waits any more: a late end code records nothing twice.
        Msg(kAck + "E0" + kAck);
        EXPECT_EQ(history.size(), 1u);
    }
}

// A job the machine took whose end never came is not lost when its session ends without it: its row says it was
// given up. A job that was never sent leaves no row.
TEST_F(DncServiceTest, ASessionEndedUnderAJobTheMachineTookRecordsItAsGivenUp)
{
    const struct {
        const char* name;
        std::function<void()> start;
        std::vector<char> recorded;
    } cases[] = {
        {"sent, then the session ends",
         [&] {
             Msg(kAck + "S3a.nc" + kAck);
             Msg(kAck + "SX" + kAck, Origin::Host);
         },
         {CJobHistoryDatabase::kGivenUpCode}},
        {"still waiting for its validation", [&] { Msg(kAck + "S3a.nc" + kAck); }, {}},
        {"a restart of a binary job, refused",
         [&] {
             profile.WriteProfileString("", "LastFileSent", dnc.Path() + "/job.bin");
             Msg(kAck + "S41,2,3");
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        history.clear();
        state.jobStartTime.reset();
        c.start();
        service->EndSession();
        EXPECT_EQ(history, c.recorded);
        EXPECT_FALSE(state.jobStartTime.has_value() && c.recorded.empty()) << "a job time left running";
        EXPECT_EQ(state.activeService, "");
    }
}

}  // namespace
