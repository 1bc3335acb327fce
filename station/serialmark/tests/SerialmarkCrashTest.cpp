// Serial numbers survive a crash: a test-only program engraves one part against the simulated controller and is
// killed (SIGKILL, by its pid) at points of the run. After each kill the job file is sound, every number whose
// stream reached the controller has its Log row, and the next run composes a number no row holds.

#include "SerialmarkTestSupport.h"
#include "TempRegistryHome.h"
#include "MachineLoad.h"
#include "PollUntil.h"

#include <SqliteConnection.h>
#include <StationSimulator.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace serialmark {
namespace {

using namespace std::chrono_literals;

// One run of the engraving program, its standard output in a file.
class EngraveRun {
public:
    // Starts the engraving program at once with the data folder, the job "Part" and the
    // controller's device path as its arguments.
    EngraveRun(const std::string& dataDir, const std::string& device, std::string output) : m_output(std::move(output))
    {
        std::vector<std::string> args{SERIALMARK_ENGRAVE_ONCE, dataDir, "Part", device};
        std::vector<char*> argv;
        for (auto& arg : args) {
            // The argv entries point into the strings of `args`, which stay alive until
            // posix_spawn has copied them.
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard output goes to `m_output`, truncated, so Number() reads only this run's lines.
        posix_spawn_file_actions_addopen(&actions, 1, m_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // When the spawn fails, m_pid stays -1: Started() is false, and Kill() and Wait() do
        // nothing.
        if (posix_spawn(&m_pid, SERIALMARK_ENGRAVE_ONCE, &actions, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }

    // A failed ASSERT leaves the scope early; the destructor then kills and reaps the program, so
    // no engraving run outlives its test step.
    ~EngraveRun() { Kill(); }

    bool Started() const { return m_pid > 0; }

    void Kill()
    {
        // waitpid reaps the killed child. Resetting m_pid makes a second Kill(), from the
        // destructor, a no-op.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

    // Waits for the program to end by itself; its exit code, or -1 when it had to be killed.
    int Wait(std::chrono::seconds limit)
    {
        int status = 0;
        // Checks every 20 ms without blocking. The limit is stretched by LoadScaled, and `status`
        // is only filled once waitpid returns this pid.
        if (m_pid > 0 && platform::PollUntil([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; },
                                             platform::LoadScaled(limit), 20ms)) {
            m_pid = -1;
            // A program ended by a signal has no exit code and also yields -1.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        // Not ended within the limit: it is killed and reaped, and the caller sees -1.
        Kill();
        return -1;
    }

    // The number it announced when its stream began; empty before that.
    std::string Number() const
    {
        // Read after the program is dead, the file holds everything it printed before the kill.
        std::ifstream in(m_output);
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("engraving ")) {
                // For the line "engraving SN-0042", skipping the ten characters of "engraving "
                // leaves "SN-0042".
                return line.substr(10);
            }
        }
        // Empty when the kill came before the announcement.
        return {};
    }

private:
    std::string m_output;
    pid_t m_pid = -1;
};

// The job file as a second program sees it, waiting as the stations do for a lock another holds.
std::unique_ptr<platform::SqliteConnection> OpenShared(const std::string& jobFile)
{
    auto db = std::make_unique<platform::SqliteConnection>(jobFile);
    // A query waits up to five seconds for a lock instead of failing at once.
    db->SetBusyTimeout(5s);
    return db;
}

std::vector<std::string> LoggedNumbers(const std::string& jobFile)
{
    auto db = OpenShared(jobFile);
    // rowid order follows insertion, so the oldest row, SN-0041, comes first.
    auto query = db->Prepare("SELECT SerialNumber FROM Log ORDER BY rowid");
    std::vector<std::string> numbers;
    while (query.Step()) {
        numbers.push_back(query.Text(0));
    }
    return numbers;
}

int OpenRows(const std::string& jobFile)
{
    auto db = OpenShared(jobFile);
    // The status text must match the stored value exactly. The first kill point waits for such a
    // row.
    auto query = db->Prepare("SELECT COUNT(*) FROM Log WHERE Status = 'No EndOfJob Detectd'");
    // A failed step counts as no open rows.
    return query.Step() ? static_cast<int>(query.Int(0)) : 0;
}

std::string IntegrityCheck(const std::string& jobFile)
{
    auto db = OpenShared(jobFile);
    auto query = db->Prepare("PRAGMA integrity_check");
    // A sound file answers the single row "ok". "no answer" makes the expectation fail rather than
    // pass on silence.
    return query.Step() ? query.Text(0) : std::string("no answer");
}

class SerialmarkCrashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The glyphs cover every character that the serial format and the text item use.
        test::WriteTestFont(data, "0123456789SN-", "PU0,0;\nPD500,2000;\nPD900,0;\nPD100,1000;\n");
        test::SetSerialDefaultConnection();
    }

    void MakeJob()
    {
        // Each kill point starts from a fresh job whose only Log row is SN-0041.
        std::filesystem::remove(JobFile());
        // The long text item makes the stream large enough for the byte-count kill points to fall
        // inside it.
        test::MakeDatabase(JobFile(), std::string(test::kCurrentLayout) +
            "INSERT INTO JobParameters VALUES (2.5, 0, 1, 0.0, 1, 0.0, 12.7);"
            "INSERT INTO SerialNumber VALUES (1, 'SN-%4d', 0, 1.0, 1.0, 0.5, 'Left', 'Bottom', 'Left', 'FONT', 0);"
            "INSERT INTO TextItems VALUES (0, 'SN-0123456789-0123456789', 0, 1.0, 3.0, 0.5, 'Left', 'Bottom', "
            "'Left', 'FONT', 0);"
            "INSERT INTO GraphicItems VALUES (0, 'logo.plt', 0, 0.0, 0.0, 1.0, 'Left', 0);"
            "INSERT INTO Log VALUES ('2026-12-01 08:00:00', 'OP', 'SN-0041', 0, 'OLD');");
    }

    std::string JobFile() const { return data.File("Part.tsq"); }
    std::string Output(const std::string& name) const { return data.File(name + ".out"); }

    // Holds the temporary registry home that SetUp's default serial connection is written into.
    TempRegistryHome registry;
    test::TempFolder data;
};

TEST_F(SerialmarkCrashTest, NumbersAreNeverReusedAfterAKill)
{
    // How many bytes a whole part sends, from a run that is not killed.
    std::size_t wholeStream = 0;
    {
        MakeJob();
        // A serial controller at 19200 baud, as the default connection expects.
        sim::StationSimulator simulator{{false, 0, 19200}};
        ASSERT_TRUE(simulator.Start());
        EngraveRun run(data.WithSeparator(), simulator.DevicePath(), Output("whole"));
        ASSERT_TRUE(run.Started());
        ASSERT_EQ(run.Wait(60s), 0);
        // Bytes the whole uncut run sent; the "half the stream" point compares against this.
        wholeStream = simulator.With([](sim::StationController& c) { return c.Received().size(); });
        // Over 1000 bytes, so half the stream lies well inside the part.
        ASSERT_GT(wholeStream, 1000u);
    }

    using Check = std::function<bool(sim::StationSimulator&)>;
    // Takes a copy of all bytes received so far, under the simulator's lock.
    const auto received = [](sim::StationSimulator& s) {
        return s.With([](sim::StationController& c) { return c.Received(); });
    };
    struct KillPoint {
        const char* name;
        Check reached;
        bool toolTimesHang;   // the controller never answers the tool-time query: the kill lands inside it
    };
    // The points follow the run's order: row written, stream begun, half sent, stream ended, tool
    // times asked.
    const std::vector<KillPoint> points{
        {"once its Log row is visible", [this](sim::StationSimulator&) { return OpenRows(JobFile()) > 0; }, false},
        {"after the controller received the first byte of the stream",
         [&](sim::StationSimulator& s) { return received(s).find("start_plot") != std::string::npos; }, false},
        {"half the stream", [&](sim::StationSimulator& s) { return received(s).size() >= wholeStream / 2; }, false},
        {"after end_plot", [&](sim::StationSimulator& s) { return received(s).find("end_plot\r") != std::string::npos; },
         false},
        {"during the tool-time dialogue",
         [&](sim::StationSimulator& s) { return received(s).find("\rupload_tool_time\r") != std::string::npos; }, true},
    };
    for (const KillPoint& point : points) {
        SCOPED_TRACE(point.name);
        MakeJob();
        // A new simulator for each point, so its received bytes are only this run's.
        sim::StationSimulator simulator{{false, 0, 19200}};
        ASSERT_TRUE(simulator.Start());
        // Set before the spawn, so the program is stuck waiting for the tool-time answer when it
        // is killed.
        simulator.With([&](sim::StationController& c) { c.Faults().noHash = point.toolTimesHang; });
        std::string killedNumber;
        {
            EngraveRun run(data.WithSeparator(), simulator.DevicePath(), Output("killed"));
            ASSERT_TRUE(run.Started());
            // Polling every millisecond kills the run as close to its point as possible.
            ASSERT_TRUE(platform::PollUntil([&] { return point.reached(simulator); }, platform::LoadScaled(30s), 1ms))
                << "the run never got there";
            run.Kill();
            // Read after Kill(), when the output file can no longer change.
            killedNumber = run.Number();
        }
        EXPECT_EQ(IntegrityCheck(JobFile()), "ok");
        const std::vector<std::string> logged = LoggedNumbers(JobFile());
        // The row is required only when the stream began. The first kill point may land before any
        // byte was sent.
        if (received(simulator).find("start_plot") != std::string::npos) {
            ASSERT_FALSE(killedNumber.empty()) << "the stream began after the number was announced";
            EXPECT_NE(std::find(logged.begin(), logged.end(), killedNumber), logged.end())
                << killedNumber << " reached the controller without its row";
        }

        // Cleared so the following run ends by itself within Wait's limit.
        simulator.With([](sim::StationController& c) { c.Faults().noHash = false; });
        EngraveRun next(data.WithSeparator(), simulator.DevicePath(), Output("next"));
        ASSERT_TRUE(next.Started());
        EXPECT_EQ(next.Wait(60s), 0);
        const std::string nextNumber = next.Number();
        ASSERT_FALSE(nextNumber.empty());
        // The new number must differ from every logged number, including the killed run's.
        EXPECT_EQ(std::find(logged.begin(), logged.end(), nextNumber), logged.end())
            << nextNumber << " was composed again after the kill";
        const std::vector<std::string> after = LoggedNumbers(JobFile());
        // Exactly one row for the new number: the run wrote it once and nothing copied it.
        EXPECT_EQ(std::count(after.begin(), after.end(), nextNumber), 1);
        EXPECT_EQ(IntegrityCheck(JobFile()), "ok");
    }
}

}  // namespace
}  // namespace serialmark
