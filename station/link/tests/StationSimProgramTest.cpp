// stationsim as a person starts it: the device on its first line, mapped to COM1, and both builds of the link
// talking to it through the real port map and serial port.
#include "CControllerLink.h"
#include "LinkTestSupport.h"
#include "MachineLoad.h"

#include <PortMap.h>
#include <ScriptedPrompt.h>
#include <TempRegistryHome.h>

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

// Passed to posix_spawn, so the program starts with the test process's environment.
extern char** environ;

namespace station {
namespace {

using namespace std::chrono_literals;

// The program with its standard input and output on pipes; stopped and reaped when the object goes.
class RunningProgram {
public:
    // The child's standard input is the read end of `input` and its standard output the write end
    // of `output`; the parent keeps the other two ends. If a pipe cannot be made, m_pid stays -1
    // and Started() is false.
    explicit RunningProgram(std::vector<std::string> arguments)
    {
        int input[2];
        int output[2];
        if (::pipe(input) != 0 || ::pipe(output) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        // The child closes the parent's ends, so closing m_input in the destructor ends the
        // child's input.
        posix_spawn_file_actions_addclose(&actions, input[1]);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        m_input = input[1];
        m_output = output[0];
    }

    // Standard input is closed first. Then the child gets SIGTERM and waitpid reaps it, so no
    // zombie remains; its output is closed last.
    ~RunningProgram()
    {
        if (m_input >= 0)
            ::close(m_input);
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
        if (m_output >= 0)
            ::close(m_output);
    }

    bool Started() const { return m_pid > 0; }

    // The next line of its output (without the LF); empty when none comes within the limit.
    std::string ReadLine(std::chrono::milliseconds limit)
    {
        // The limit is stretched by LoadScaled, so a busy machine gets longer.
        const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(limit);
        for (;;) {
            // Lines already buffered are handed out before anything more is read. One read can
            // bring several lines, and the rest waits in m_buffered for later calls.
            const std::size_t end = m_buffered.find('\n');
            if (end != std::string::npos) {
                std::string line = m_buffered.substr(0, end);
                m_buffered.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd entry{m_output, POLLIN, 0};
            // Empty on a spent deadline, a poll error or timeout, or end of output; a partial line
            // without LF stays buffered.
            if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0)
                return {};
            char chunk[256];
            const ssize_t n = ::read(m_output, chunk, sizeof chunk);
            if (n <= 0)
                return {};
            m_buffered.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // Reads output lines until one equals `line`.
    bool WaitForLine(const std::string& line, std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(limit);
        // Each ReadLine waits at most 100 ms. Lines that differ are dropped, and the whole wait is
        // bounded by the load-scaled deadline.
        while (std::chrono::steady_clock::now() < deadline)
            if (ReadLine(100ms) == line)
                return true;
        return false;
    }

    // Sends the line with its LF; the write's result is ignored.
    void Command(const std::string& line) { (void)!::write(m_input, (line + "\n").data(), line.size() + 1); }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    std::string m_buffered;
};

// The program prints its pseudo-terminal device as its first line. Mapping that device to port 1
// lets both links open "COM1" through the real port map.
TEST(StationSimProgramTest, BothBuildsOfTheLinkTalkToTheProgramOnCom1)
{
    TempRegistryHome home;
    RunningProgram program({STATIONSIM, "--baud=19200", "--parity=none"});
    ASSERT_TRUE(program.Started());
    const std::string device = program.ReadLine(10s);
    // rfind at position 0 returns 0 only when the line starts with "/dev/pts/".
    ASSERT_EQ(device.rfind("/dev/pts/", 0), 0u) << device;
    ASSERT_TRUE(platform::PortMap().SetDevicePath(1, device));

    platform::ScriptedPrompt prompt;
    test::HurriedClock clock;
    LinkEnvironment environment;
    environment.prompt = &prompt;
    environment.clock = &clock;
    {
        MotionpanelControllerLink motionpanel(environment);
        EXPECT_TRUE(motionpanel.EchoTest("COM1", 19200, 0));
    }
    EXPECT_TRUE(program.WaitForLine("echoed 64 bytes", 10s));

    program.Command("status 0x8000 0x00");
    SerialmarkControllerLink serialmark(environment);
    ASSERT_TRUE(serialmark.OpenSerial("COM1", 19200, 0));
    // The command reaches the program on its own thread: ask until its answer shows.
    int status = -1;
    const auto deadline = std::chrono::steady_clock::now() + platform::LoadScaled(10s);
    // Asks again until the answer is 2 or the load-scaled 10 s run out; status starts at -1, so it
    // asks at least once.
    while (status != 2 && std::chrono::steady_clock::now() < deadline)
        status = serialmark.QueryStatus();
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(program.WaitForLine("status word asked: 0x8000", 10s));
    // No prompt shown means neither link put up a message.
    EXPECT_TRUE(prompt.Shown().empty());
}

}  // namespace
}  // namespace station
