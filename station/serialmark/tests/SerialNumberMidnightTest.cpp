// Runs of several parts that cross midnight, a month's end, a year's end and a daylight-saving change: the
// numbers of the job file's Log are checked against a model of the rule computed here from each row's
// EventTime (the run's start), and no number stands in the Log twice. Time passes as the run waits, through the
// run's own pauses, so a run of five parts started a few seconds before midnight ends on the next day.

#include "EngravingRun.h"
#include "ScriptedPrompt.h"
#include "SerialmarkTestSupport.h"
#include "TempRegistryHome.h"

#include <MachineLoad.h>
#include <StationSimulator.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace serialmark {
namespace {

using namespace std::chrono_literals;
using platform::ScriptedPrompt;
using test::TempFolder;

// The process's time zone for the life of the object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ")) {
            m_old = old;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_old) {
            ::setenv("TZ", m_old->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> m_old;
};

// The station's clock: an instant that moves on only while the run pauses, `stretch` times as fast.
struct PausedClock {
    std::time_t start = 0;
    long long elapsedMs = 0;
    int stretch = 1;

    std::tm Now() const
    {
        const std::time_t now = start + static_cast<std::time_t>(elapsedMs / 1000);
        std::tm local{};
        ::localtime_r(&now, &local);
        return local;
    }
    void Pause(int milliseconds) { elapsedMs += static_cast<long long>(milliseconds) * stretch; }
};

std::time_t Utc(int year, int month, int day, int hour, int minute = 0)
{
    std::tm utc = test::Date(year, month, day, hour, minute);
    return ::timegm(&utc);
}

// What a rule makes, modelled independently of the station's composer: the text before the counter from the
// date, the counter's width and how it restarts.
struct RuleModel {
    const char* rule;
    std::string (*prefix)(int year, int month, int day);
    int width;
    bool daily;   // else monthly
};

char MonthLetterOf(int year, int month)
{
    return ((year - 1995) / 10 % 2 == 0 ? "NPQRSTUVWXYZ" : "ABCDEFGHJKLM")[month - 1];
}

std::string TwoDigits(int value)
{
    return std::string(1, static_cast<char>('0' + value / 10 % 10)) + static_cast<char>('0' + value % 10);
}

const RuleModel kRules[] = {
    {"SN%5X%1X%4X-%R4d",
     [](int y, int m, int d) { return "SN" + TwoDigits(y % 100) + MonthLetterOf(y, m) + TwoDigits(d) + "-"; }, 4,
     true},
    {"D%4X-%R3d", [](int, int, int d) { return "D" + TwoDigits(d) + "-"; }, 3, true},
    {"M%5X%1X-%r3d", [](int y, int m, int) { return "M" + TwoDigits(y % 100) + MonthLetterOf(y, m) + "-"; }, 3,
     false},
};

struct Boundary {
    const char* what;
    const char* zone;
    std::time_t instant;   // when the local date changes (or the clock jumps across midnight)
};

struct LoggedRow {
    std::string eventTime;
    std::string serial;
};

std::vector<LoggedRow> LoggedRows(const std::string& jobFile)
{
    platform::SqliteConnection db(jobFile);
    auto query = db.Prepare("SELECT EventTime, SerialNumber FROM Log ORDER BY rowid");
    std::vector<LoggedRow> rows;
    while (query.Step()) {
        rows.push_back({query.Text(0), query.Text(1)});
    }
    return rows;
}

class SerialNumberMidnightTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::WriteTestFont(data, "0123456789-ABCDEFGHIJKLMNOPQRSTUVWXYZ", "PU0,0;\nPD500,2000;\n");
        ASSERT_TRUE(simulator.Start());
        CConfigRegistry config;
        config.SetDefaultConnection("0009");
        config.SetType("0009", 2);
        config.SetIP("0009", "127.0.0.1");
        config.SetIPPort("0009", simulator.Port());
        simulator.With([](sim::StationController& c) {
            c.SetToolTimes(5, 5, 0);
            c.SetCompletion('0', 0ms);
        });
    }

    std::string JobFile() const { return data.File("Part.tsq"); }

    // A fresh job with `rule` whose Log ends with `lastSerial`, made at `lastTime` (local text).
    void MakeJob(const std::string& rule, const std::string& lastTime, const std::string& lastSerial)
    {
        std::filesystem::remove(JobFile());
        test::MakeDatabase(JobFile(), std::string(test::kCurrentLayout) +
                                          "INSERT INTO JobParameters VALUES (2.5, 0, 1, 10.0, 1, 10.0, 12.7);"
                                          "INSERT INTO SerialNumber VALUES (1, '" + rule +
                                          "', 0, 1.0, 1.0, 0.5, 'Left', 'Bottom', 'Left', 'FONT', 0);"
                                          "INSERT INTO TextItems VALUES (0, 'N-1', 0, 5.0, 0.0, 0.5, 'Left', "
                                          "'Bottom', 'Left', 'FONT', 0);"
                                          "INSERT INTO GraphicItems VALUES (0, 'logo.plt', 0, 0.0, 0.0, 1.0, "
                                          "'Left', 0);"
                                          "INSERT INTO Log VALUES ('" + lastTime + "', 'OP', '" + lastSerial +
                                          "', 0, 'Normal Completion');");
    }

    void SetGrid(int xReps, int yReps)
    {
        platform::SqliteConnection db(JobFile());
        db.Prepare("UPDATE JobParameters SET XReps = ?1, YReps = ?2").Bind(1, xReps).Bind(2, yReps).Step();
    }

    // One press of Engrave, polled as timer 105 does until the run is idle again.
    void RunGrid(PausedClock& clock, int xReps, int yReps)
    {
        SetGrid(xReps, yReps);
        bool timerRunning = false;
        StationSeams seams;
        seams.prompt = &prompt;
        seams.statusTimer = [&](bool start) { timerRunning = start; };
        seams.localTime = [&] { return clock.Now(); };
        seams.pause = [&](int milliseconds) { clock.Pause(milliseconds); };
        seams.link.clock = &linkClock;
        StationView view;
        EngravingRun run(std::move(seams), StationSetup{data.WithSeparator(), "7", "OP", "", false, ""}, view);
        run.Engrave({"Part", JobFile(), false});
        const auto limit = std::chrono::steady_clock::now() + platform::LoadScaled(60s);
        while (run.Running() && timerRunning && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(2ms);
            run.OnTimer();
        }
        ASSERT_FALSE(run.Running()) << view.status;
        EXPECT_EQ(view.status, " Idle...");
    }

    TempRegistryHome registry;
    TempFolder data;
    ScriptedPrompt prompt;
    test::SkippingClock linkClock;
    sim::StationSimulator simulator{{true, 0, 9600}};
};

// Checks the Log against the model: each number is made for its row's date and counts on from the row before,
// or restarts when that row's date lies on another day (month), and no number stands twice.
void ExpectTheLogFollowsTheRule(const std::vector<LoggedRow>& rows, const RuleModel& model)
{
    std::set<std::string> seen;
    std::optional<std::tm> previousDate;
    long previousCounter = 0;
    long modulus = 1;
    for (int i = 0; i < model.width; ++i) {
        modulus *= 10;
    }
    for (const LoggedRow& row : rows) {
        SCOPED_TRACE(row.eventTime + " " + row.serial);
        EXPECT_TRUE(seen.insert(row.serial).second) << "a number the Log holds already";
        int year = 0, month = 0, day = 0;
        ASSERT_EQ(std::sscanf(row.eventTime.c_str(), "%d-%d-%d", &year, &month, &day), 3);
        const std::string prefix = model.prefix(year, month, day);
        ASSERT_EQ(row.serial.size(), prefix.size() + static_cast<std::size_t>(model.width));
        EXPECT_EQ(row.serial.substr(0, prefix.size()), prefix) << "the date elements are not the row's date";
        const long counter = std::stol(row.serial.substr(prefix.size()));
        if (previousDate) {
            const bool restarts = model.daily ? (previousDate->tm_mon != month - 1 || previousDate->tm_mday != day)
                                              : previousDate->tm_mon != month - 1;
            EXPECT_EQ(counter, restarts ? 0 : (previousCounter + 1) % modulus);
        }
        previousDate = test::Date(year, month, day);
        previousCounter = counter;
    }
}

TEST_F(SerialNumberMidnightTest, RunsAcrossADateChangeNeverLogANumberTwice)
{
    const Boundary boundaries[] = {
        {"midnight", "Europe/Berlin", Utc(2026, 12, 16, 23)},
        {"the end of a month", "Europe/Berlin", Utc(2027, 1, 31, 23)},
        {"the end of a year", "Europe/Berlin", Utc(2026, 12, 31, 23)},
        {"summer time starting at midnight (00:00 becomes 01:00)", "America/Sao_Paulo", Utc(2018, 11, 4, 3)},
        {"summer time ending at midnight (00:00 becomes 23:00 again)", "America/Sao_Paulo", Utc(2019, 2, 17, 2)},
    };
    // Seconds before the boundary at which the first run starts, and how fast time passes while the run waits.
    const int leads[] = {31, 11, 3};
    const int stretches[] = {5, 12};
    unsigned seed = 7;
    auto pick = [&seed](int count) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(count));
    };
    int sequence = 0;
    std::size_t shownBefore = 0;
    for (const Boundary& boundary : boundaries) {
        ScopedTimeZone zone(boundary.zone);
        for (const int lead : leads) {
            const int stretch = stretches[sequence % 2];
            const RuleModel& model = kRules[sequence % 3];
            ++sequence;
            SCOPED_TRACE(std::string(boundary.what) + ", rule " + model.rule + ", first run " +
                         std::to_string(lead) + " s before, time x" + std::to_string(stretch));
            PausedClock clock{boundary.instant - lead, 0, stretch};
            // The Log ends with a number made earlier on the day before the boundary.
            std::time_t earlier = boundary.instant - 3 * 3600;
            std::tm before{};
            ::localtime_r(&earlier, &before);
            const std::string counter = model.width == 4 ? "0041" : "041";
            MakeJob(model.rule, CJobDatabase::FormatEventTime(before),
                    model.prefix(before.tm_year + 1900, before.tm_mon + 1, before.tm_mday) + counter);
            // Two or three runs one after another, each of 1 to 5 parts in X and 1 or 2 rows in Y.
            const int runs = 2 + pick(2);
            for (int r = 0; r < runs; ++r) {
                RunGrid(clock, 1 + pick(5), 1 + pick(2));
                clock.elapsedMs += 1000 * pick(20);
            }
            const auto shown = prompt.ShownTexts();
            EXPECT_EQ(shown.size(), shownBefore) << shown.back();
            shownBefore = shown.size();
            const auto rows = LoggedRows(JobFile());
            EXPECT_GT(rows.size(), static_cast<std::size_t>(runs));
            ExpectTheLogFollowsTheRule(rows, model);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

// A station of the shared job: its own controller and its clock, set `offset` seconds off the true time.
struct SharingStation {
    std::string user;
    int offset = 0;
    std::unique_ptr<sim::StationSimulator> machine = std::make_unique<sim::StationSimulator>(
        sim::StationSimulatorOptions{true, 0, 9600});
    ScriptedPrompt prompt;
    test::SkippingClock linkClock;
    StationView view;
    bool timerRunning = false;
    std::function<std::tm()> clock;
    std::unique_ptr<EngravingRun> run;
    int runsLeft = 0;
    std::set<std::string> startTimes;   // the EventTime of each run it started
};

struct LoggedRowOf {
    std::string eventTime;
    std::string user;
    std::string serial;
};

std::vector<LoggedRowOf> LoggedRowsWithUser(const std::string& jobFile)
{
    platform::SqliteConnection db(jobFile);
    auto query = db.Prepare("SELECT EventTime, UserID, SerialNumber FROM Log ORDER BY rowid");
    std::vector<LoggedRowOf> rows;
    while (query.Step()) {
        rows.push_back({query.Text(0), query.Text(1), query.Text(2)});
    }
    return rows;
}

// Checks the Log of several stations against the model: each number is made for the date its station engraved
// it on (its row's EventTime, the start of one of that station's runs), no number stands twice, and the numbers
// made for one date (month) count 0, 1, 2, ... in the order they were logged; the first date's count goes on
// from the job's old row.
void ExpectEachDateCountsOnOnce(const std::vector<LoggedRowOf>& rows, const RuleModel& model,
                                const std::map<std::string, const SharingStation*>& stations)
{
    std::set<std::string> seen;
    std::map<std::string, long> lastOfPeriod;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LoggedRowOf& row = rows[i];
        SCOPED_TRACE(row.user + " " + row.eventTime + " " + row.serial);
        EXPECT_TRUE(seen.insert(row.serial).second) << "a number issued twice";
        int year = 0, month = 0, day = 0;
        ASSERT_EQ(std::sscanf(row.eventTime.c_str(), "%d-%d-%d", &year, &month, &day), 3);
        if (i > 0) {
            const auto station = stations.find(row.user);
            ASSERT_NE(station, stations.end());
            EXPECT_EQ(station->second->startTimes.count(row.eventTime), 1u) << "not a start of this station's runs";
        }
        const std::string prefix = model.prefix(year, month, day);
        ASSERT_EQ(row.serial.size(), prefix.size() + static_cast<std::size_t>(model.width));
        EXPECT_EQ(row.serial.substr(0, prefix.size()), prefix) << "not the format of the date it was engraved on";
        const long counter = std::stol(row.serial.substr(prefix.size()));
        const std::string period = row.eventTime.substr(0, model.daily ? 10 : 7);
        const auto last = lastOfPeriod.find(period);
        if (i > 0) {
            EXPECT_EQ(counter, last == lastOfPeriod.end() ? 0 : last->second + 1);
        }
        lastOfPeriod[period] = counter;
    }
}

// Two and three stations engrave from one job file at once, their runs interleaved part by part, around a date
// change; their clocks differ by up to a few minutes, so for a while one station's parts are made for the day
// (month, year) before while the other's are made for the day after.
TEST_F(SerialNumberMidnightTest, StationsSharingAJobFileAcrossADateChangeIssueEveryNumberOnce)
{
    const Boundary boundaries[] = {
        {"midnight", "Europe/Berlin", Utc(2026, 12, 16, 23)},
        {"the end of a month", "Europe/Berlin", Utc(2027, 1, 31, 23)},
        {"the end of a year", "Europe/Berlin", Utc(2026, 12, 31, 23)},
    };
    // The stations' clocks, in seconds off the true time.
    const std::vector<std::vector<int>> clockSets = {{0, 70}, {-150, 4, 165}};
    unsigned seed = 11;
    auto pick = [&seed](int count) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(count));
    };
    int sequence = 0;
    for (const Boundary& boundary : boundaries) {
        ScopedTimeZone zone(boundary.zone);
        for (const auto& offsets : clockSets) {
            const RuleModel& model = kRules[sequence % 3];
            ++sequence;
            SCOPED_TRACE(std::string(boundary.what) + ", rule " + model.rule + ", " +
                         std::to_string(offsets.size()) + " stations");
            // The true time starts a minute before the boundary and passes 12 times as fast while a run waits.
            PausedClock trueTime{boundary.instant - 60, 0, 12};
            std::time_t earlier = boundary.instant - 3 * 3600;
            std::tm before{};
            ::localtime_r(&earlier, &before);
            MakeJob(model.rule, CJobDatabase::FormatEventTime(before),
                    model.prefix(before.tm_year + 1900, before.tm_mon + 1, before.tm_mday) +
                        std::string(static_cast<std::size_t>(model.width) - 2, '0') + "41");

            std::vector<std::unique_ptr<SharingStation>> stations;
            std::map<std::string, const SharingStation*> byUser;
            for (std::size_t i = 0; i < offsets.size(); ++i) {
                auto station = std::make_unique<SharingStation>();
                station->user = std::string(1, static_cast<char>('A' + i));
                station->offset = offsets[i];
                station->runsLeft = 3;
                ASSERT_TRUE(station->machine->Start());
                station->machine->With([](sim::StationController& c) {
                    c.SetToolTimes(5, 5, 0);
                    c.SetCompletion('0', 0ms);
                });
                SharingStation& s = *station;
                StationSeams seams;
                seams.prompt = &s.prompt;
                seams.statusTimer = [&s](bool start) { s.timerRunning = start; };
                s.clock = [&s, &trueTime] {
                    PausedClock own = trueTime;
                    own.start += s.offset;
                    return own.Now();
                };
                seams.localTime = s.clock;
                seams.pause = [&trueTime](int milliseconds) { trueTime.Pause(milliseconds); };
                seams.link.clock = &s.linkClock;
                s.run = std::make_unique<EngravingRun>(
                    std::move(seams), StationSetup{data.WithSeparator(), s.user, s.user, "", false, ""}, s.view);
                byUser[s.user] = &s;
                stations.push_back(std::move(station));
            }

            const auto limit = std::chrono::steady_clock::now() + platform::LoadScaled(120s);
            for (;;) {
                std::vector<SharingStation*> busy;
                for (auto& station : stations) {
                    if (station->run->Running() || station->runsLeft > 0) {
                        busy.push_back(station.get());
                    }
                }
                if (busy.empty() || std::chrono::steady_clock::now() > limit) {
                    break;
                }
                SharingStation& s = *busy[static_cast<std::size_t>(pick(static_cast<int>(busy.size())))];
                if (!s.run->Running()) {
                    // The next run of this station: 1 to 4 parts in X, 1 or 2 rows in Y, after a pause of up to
                    // 20 s; it talks to its own controller.
                    trueTime.elapsedMs += 1000 * pick(21);
                    SetGrid(1 + pick(4), 1 + pick(2));
                    CConfigRegistry().SetIPPort("0009", s.machine->Port());
                    s.startTimes.insert(CJobDatabase::FormatEventTime(s.clock()));
                    --s.runsLeft;
                    s.run->Engrave({"Part", JobFile(), false});
                } else if (s.timerRunning) {
                    std::this_thread::sleep_for(1ms);
                    s.run->OnTimer();
                }
            }
            for (auto& station : stations) {
                SCOPED_TRACE("station " + station->user);
                EXPECT_FALSE(station->run->Running()) << station->view.status;
                EXPECT_EQ(station->view.status, " Idle...");
                EXPECT_TRUE(station->prompt.Shown().empty()) << station->prompt.ShownTexts().front();
            }
            const auto rows = LoggedRowsWithUser(JobFile());
            EXPECT_GE(rows.size(), 1 + 3 * offsets.size());
            ExpectEachDateCountsOnOnce(rows, model, byUser);
            if (HasFatalFailure()) {
                return;
            }
        }
    }
}

}  // namespace
}  // namespace serialmark
