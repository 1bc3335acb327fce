// Every serial number is issued once: stations sharing one job file, clocks that differ or are set back, and
// rules that make a number again. The runs are previews that log their rows, so no controller is needed.

#include "ScriptedPrompt.h"
#include "SerialmarkStation.h"
#include "SerialmarkTestSupport.h"
#include "TempRegistryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace serialmark {
namespace {

using platform::IDNO;
using platform::IDYES;
using platform::ScriptedPrompt;
using test::Date;
using test::TempFolder;

constexpr const char* kDuplicateStart = "WARNING: TSQ has encountered a duplicate serial number!";

std::vector<std::string> LoggedNumbers(const std::string& jobFile)
{
    platform::SqliteConnection db(jobFile);
    auto query = db.Prepare("SELECT SerialNumber FROM Log ORDER BY rowid");
    std::vector<std::string> numbers;
    while (query.Step()) {
        numbers.push_back(query.Text(0));
    }
    return numbers;
}

bool AllDifferent(std::vector<std::string> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    return std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end();
}

// A data folder with the job "Part": a serial-number item (its rule given per test) engraved first, a text and
// a logo, in a font of the characters the numbers use; each test gives the Log's rows.
class SerialNumberOnceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::WriteTestFont(data, "0123456789SNLM-", "PU0,0;\nPD500,2000;\n");
    }

    void MakeJob(const std::string& rule, const std::string& logRows)
    {
        test::MakeDatabase(JobFile(), std::string(test::kCurrentLayout) +
                                          "INSERT INTO JobParameters VALUES (2.5, 0, 1, 0.0, 1, 0.0, 12.7);"
                                          "INSERT INTO SerialNumber VALUES (1, '" + rule +
                                          "', 0, 1.0, 1.0, 0.5, 'Left', 'Bottom', 'Left', 'FONT', 0);"
                                          "INSERT INTO TextItems VALUES (0, 'N-1', 0, 5.0, 0.0, 0.5, 'Left', 'Bottom', "
                                          "'Left', 'FONT', 0);"
                                          "INSERT INTO GraphicItems VALUES (0, 'logo.plt', 0, 0.0, 0.0, 1.0, 'Left', 0);" +
                                          logRows);
    }

    std::string JobFile() const { return data.File("Part.tsq"); }

    // A station of its own on the data folder; `now` gives its clock, `pump` runs in its message pump.
    std::unique_ptr<SerialmarkStation> MakeStation(ScriptedPrompt& prompt, std::function<std::tm()> now,
                                                   std::function<void()> pump = {}, const std::string& job = "Part")
    {
        StationSeams seams;
        seams.prompt = &prompt;
        seams.localTime = std::move(now);
        seams.pause = [](int) {};
        seams.pumpOne = std::move(pump);
        seams.showPreview = [this](const std::string&) { ++previews; };
        auto station = std::make_unique<SerialmarkStation>(
            std::move(seams), StationSetup{data.WithSeparator(), "7", "OP", "", true, ""});
        station->LoadJobList();
        station->SelectJob(job);
        return station;
    }

    TempRegistryHome registry;
    TempFolder data;
    int previews = 0;
};

// Station B runs a whole part while station A lays out the text of its number: A's number was decided and
// written first.
TEST_F(SerialNumberOnceTest, ASecondStationRunningInsideTheFirstsPartTakesTheNextNumber)
{
    MakeJob("SN-%4d", "INSERT INTO Log VALUES ('2026-12-15 08:00:00', 'OP', 'SN-0041', 0, 'Normal Completion');");
    ScriptedPrompt promptA;
    ScriptedPrompt promptB;
    auto clock = [] { return Date(2026, 12, 15, 10, 30); };
    auto stationB = MakeStation(promptB, clock);
    bool bRan = false;
    SerialmarkStation* a = nullptr;
    auto stationA = MakeStation(promptA, clock, [&] {
        // The first character of A's number is being laid out.
        if (!bRan && a->Program().find("ZO1008") != std::string::npos) {
            bRan = true;
            stationB->OnPreview();
        }
    });
    a = stationA.get();
    stationA->OnPreview();
    ASSERT_TRUE(bRan);
    EXPECT_EQ(stationA->FirstSerial(), "SN-0042");
    EXPECT_EQ(stationB->FirstSerial(), "SN-0043");
    EXPECT_EQ(LoggedNumbers(JobFile()), (std::vector<std::string>{"SN-0041", "SN-0042", "SN-0043"}));
    EXPECT_TRUE(promptA.Shown().empty()) << promptA.ShownTexts().front();
    EXPECT_TRUE(promptB.Shown().empty()) << promptB.ShownTexts().front();
}

// Two stations on two threads engrave at once from one job file, and both with two spindles' numbers.
TEST_F(SerialNumberOnceTest, TwoWritersAtOnceOnOneJobFileIssueEveryNumberOnce)
{
    MakeJob("SN-%4d", "INSERT INTO Log VALUES ('2026-12-15 08:00:00', 'OP', 'SN-0041', 0, 'Normal Completion');");
    constexpr int kParts = 15;
    ScriptedPrompt prompts[2];
    std::vector<std::string> issued[2];
    auto run = [&](int which) {
        auto station = MakeStation(prompts[which], [] { return Date(2026, 12, 15, 10, 30); },
                                   [] { std::this_thread::yield(); });
        for (int part = 0; part < kParts; ++part) {
            station->OnPreview();
            issued[which].push_back(station->FirstSerial());
        }
    };
    std::thread first(run, 0);
    std::thread second(run, 1);
    first.join();
    second.join();
    EXPECT_TRUE(prompts[0].Shown().empty()) << prompts[0].ShownTexts().front();
    EXPECT_TRUE(prompts[1].Shown().empty()) << prompts[1].ShownTexts().front();
    std::vector<std::string> all = issued[0];
    all.insert(all.end(), issued[1].begin(), issued[1].end());
    EXPECT_TRUE(AllDifferent(all));
    const auto logged = LoggedNumbers(JobFile());
    ASSERT_EQ(logged.size(), 1u + 2 * kParts);
    EXPECT_TRUE(AllDifferent(logged));
    EXPECT_EQ(logged.back(), "SN-" + std::to_string(41 + 2 * kParts).insert(0, 2, '0'));
}

// The Log's last row is the one added last, whatever the time it carries.
TEST_F(SerialNumberOnceTest, ClocksSetBackOrRunningAheadDoNotRepeatANumber)
{
    struct Case {
        const char* what;
        std::string logRows;
        std::vector<std::tm> times;   // this station's clock at each part
        std::vector<std::string> numbers;
    };
    const std::string old = "INSERT INTO Log VALUES ('2026-12-15 08:00:00', 'OP', 'SN-0041', 0, 'Normal Completion');";
    const std::vector<Case> cases = {
        {"the clock set back an hour after the first part", old,
         {Date(2026, 12, 15, 2, 30), Date(2026, 12, 15, 1, 35), Date(2026, 12, 15, 1, 36), Date(2026, 12, 15, 1, 37)},
         {"SN-0042", "SN-0043", "SN-0044", "SN-0045"}},
        {"a row from a station whose clock runs ten minutes ahead",
         old + "INSERT INTO Log VALUES ('2026-12-15 10:40:00', 'B', 'SN-0042', 0, 'Normal Completion');",
         {Date(2026, 12, 15, 10, 30), Date(2026, 12, 15, 10, 31), Date(2026, 12, 15, 10, 32)},
         {"SN-0043", "SN-0044", "SN-0045"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(JobFile());
        MakeJob("SN-%4d", c.logRows);
        ScriptedPrompt prompt;
        std::size_t part = 0;
        auto station = MakeStation(prompt, [&] { return c.times[std::min(part, c.times.size() - 1)]; });
        std::vector<std::string> numbers;
        for (part = 0; part < c.times.size(); ++part) {
            station->OnPreview();
            numbers.push_back(station->FirstSerial());
        }
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_TRUE(prompt.Shown().empty()) << prompt.ShownTexts().front();
    }
}

// A rule that restarts daily or monthly counts on from the last number made for the run's date or month, wherever
// it stands in the Log: two stations share the job, one of them still before midnight (or a month's end).
TEST_F(SerialNumberOnceTest, ANumberCountsOnFromTheLastOneMadeForItsDateNotFromTheLastRow)
{
    struct Case {
        const char* what;
        const char* rule;
        std::string logRows;
        std::tm now;
        const char* number;
    };
    const std::string aroundMidnight =
        "INSERT INTO Log VALUES ('2026-12-16 23:59:50', 'A', 'SN16-0042', 0, 'Normal Completion');"
        "INSERT INTO Log VALUES ('2026-12-17 00:00:02', 'B', 'SN17-0000', 0, 'Normal Completion');"
        "INSERT INTO Log VALUES ('2026-12-16 23:59:50', 'A', 'SN16-0043', 0, 'Normal Completion');"
        "INSERT INTO Log VALUES ('2026-12-17 00:00:02', 'B', 'SN17-0001', 0, 'Normal Completion');";
    const std::vector<Case> cases = {
        {"the station before midnight, after the other's row of the next day", "SN%4X-%R4d", aroundMidnight,
         Date(2026, 12, 16, 23, 59, 58), "SN16-0044"},
        {"the station after midnight, after the other's row of the day before", "SN%4X-%R4d",
         aroundMidnight + "INSERT INTO Log VALUES ('2026-12-16 23:59:50', 'A', 'SN16-0044', 0, 'Normal Completion');",
         Date(2026, 12, 17, 0, 0, 9), "SN17-0002"},
        {"the first number of a day, after the other station's rows of the next day", "SN%4X-%R4d",
         "INSERT INTO Log VALUES ('2026-12-15 17:00:00', 'A', 'SN15-0009', 0, 'Normal Completion');"
         "INSERT INTO Log VALUES ('2026-12-17 00:01:00', 'B', 'SN17-0000', 0, 'Normal Completion');",
         Date(2026, 12, 16, 23, 58), "SN16-0000"},
        {"a daily reset that the number's text does not hold", "SN-%R4d",
         "INSERT INTO Log VALUES ('2026-12-16 23:59:50', 'A', 'SN-0042', 0, 'Normal Completion');"
         "INSERT INTO Log VALUES ('2026-12-17 00:00:02', 'B', 'SN-0000', 0, 'Normal Completion');",
         Date(2026, 12, 16, 23, 59, 55), "SN-0043"},
        {"a monthly reset across a month's end", "SN%1X-%r3d",
         "INSERT INTO Log VALUES ('2026-11-30 23:59:00', 'A', 'SNL-007', 0, 'Normal Completion');"
         "INSERT INTO Log VALUES ('2026-12-01 00:00:30', 'B', 'SNM-000', 0, 'Normal Completion');"
         "INSERT INTO Log VALUES ('2026-12-01 00:00:30', 'B', 'SNM-001', 0, 'Normal Completion');",
         Date(2026, 11, 30, 23, 59, 40), "SNL-008"},
        {"a counter that never restarts goes on from the last row", "SN%4X-%4d",
         "INSERT INTO Log VALUES ('2026-12-16 23:59:50', 'A', 'SN16-0042', 0, 'Normal Completion');"
         "INSERT INTO Log VALUES ('2026-12-17 00:00:02', 'B', 'SN17-0043', 0, 'Normal Completion');",
         Date(2026, 12, 16, 23, 59, 55), "SN16-0044"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(JobFile());
        MakeJob(c.rule, c.logRows);
        ScriptedPrompt prompt;
        auto station = MakeStation(prompt, [&] { return c.now; });
        station->OnPreview();
        EXPECT_EQ(station->FirstSerial(), c.number);
        EXPECT_TRUE(prompt.Shown().empty()) << prompt.ShownTexts().front();
        EXPECT_TRUE(AllDifferent(LoggedNumbers(JobFile())));
    }
}

// A daily reset in a rule that does not hold the day makes yesterday's numbers again: the operator decides.
TEST_F(SerialNumberOnceTest, ANumberTheLogHoldsIsEngravedAgainOnlyWhenTheOperatorSaysSo)
{
    MakeJob("SN-%R4d", "INSERT INTO Log VALUES ('2026-12-14 09:00:00', 'OP', 'SN-0000', 0, 'Normal Completion');"
                       "INSERT INTO Log VALUES ('2026-12-14 10:00:00', 'OP', 'SN-0001', 0, 'Normal Completion');");
    ScriptedPrompt prompt{IDNO, platform::IDOK, IDYES};
    auto station = MakeStation(prompt, [] { return Date(2026, 12, 15, 7, 0); });

    station->OnPreview();
    ASSERT_EQ(prompt.Shown().size(), 2u);
    EXPECT_TRUE(prompt.Shown()[0].text.starts_with(kDuplicateStart)) << prompt.Shown()[0].text;
    EXPECT_NE(prompt.Shown()[0].text.find("SN-0000"), std::string::npos);
    EXPECT_EQ(prompt.Shown()[0].style & platform::MB_TYPEMASK, platform::MB_YESNO);
    // The way on: the next Engrave would propose the same number.
    EXPECT_TRUE(prompt.Shown()[1].text.starts_with("SN-0000 was not engraved")) << prompt.Shown()[1].text;
    EXPECT_NE(prompt.Shown()[1].text.find("Override"), std::string::npos) << prompt.Shown()[1].text;
    EXPECT_EQ(previews, 0) << "refused: nothing is shown or sent";
    EXPECT_EQ(LoggedNumbers(JobFile()).size(), 2u);
    EXPECT_FALSE(station->Running());

    station->OnPreview();
    ASSERT_EQ(prompt.Shown().size(), 3u);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(station->FirstSerial(), "SN-0000");
    EXPECT_EQ(LoggedNumbers(JobFile()), (std::vector<std::string>{"SN-0000", "SN-0001", "SN-0000"}));
    EXPECT_EQ(station->View().lastSerial, " SN-0000");
}

// The sample job resets its counter daily; its numbers hold the day, so no day repeats another's.
TEST_F(SerialNumberOnceTest, TheSampleJobsNumbersStayUniqueOverSeveralDays)
{
    namespace fs = std::filesystem;
    fs::copy(fs::path(SERIALMARK_SAMPLE_JOB).parent_path(), data.Path(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    ScriptedPrompt prompt;
    std::tm now = Date(2026, 12, 15, 8, 0);
    auto station = MakeStation(prompt, [&] { return now; }, {}, "Sample");
    std::vector<std::string> numbers;
    for (const int day : {15, 15, 16, 16, 16, 17, 18}) {
        now = Date(2026, 12, day, 8, 0);
        station->OnPreview();
        numbers.push_back(station->FirstSerial());
    }
    EXPECT_TRUE(prompt.Shown().empty()) << prompt.ShownTexts().front();
    EXPECT_TRUE(AllDifferent(numbers)) << ::testing::PrintToString(numbers);
    EXPECT_EQ(numbers[2].substr(0, 7), "SN26M16");
}

}  // namespace
}  // namespace serialmark
