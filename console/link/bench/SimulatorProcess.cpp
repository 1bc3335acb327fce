/*
 * Runs the simulator as a child process. Start spawns it with standard output on a pipe, then
 * reads the first line it prints as the device path. Stop sends SIGTERM and reaps the child, and
 * the destructor calls it as well.
 */
#include "SimulatorProcess.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

namespace {

constexpr int kStartTimeoutMs = 5000;

}  // namespace

SimulatorProcess::~SimulatorProcess()
{
    Stop();
}

bool SimulatorProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                             std::string& error)
{
    int output[2];
    // O_CLOEXEC keeps the pipe out of the child except for the dup2 copy on standard output.
    if (::pipe2(output, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    // Its greeting on standard error would land in the middle of the figures.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = ::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (spawned != 0) {
        // Reset so that Stop finds no child to signal.
        m_pid = -1;
        ::close(output[0]);
        error = program + ": " + std::strerror(spawned);
        return false;
    }
    // The parent's write end is already closed, so a child that exits early shows as end of file
    // here rather than a wait for the time-out.
    const bool read = ReadDevicePath(output[0], error);
    ::close(output[0]);
    // A child that printed no usable path may still be running, so it is ended and reaped.
    if (!read)
        Stop();
    return read;
}

bool SimulatorProcess::ReadDevicePath(int fd, std::string& error)
{
    m_devicePath.clear();
    for (;;) {
        pollfd entry{fd, POLLIN, 0};
        // Each byte must come within 5 s of the previous one; the path ends at the first newline,
        // and an empty first line counts as failure.
        if (::poll(&entry, 1, kStartTimeoutMs) <= 0) {
            error = "the simulator printed no device path";
            return false;
        }
        char c;
        if (::read(fd, &c, 1) != 1) {
            error = "the simulator ended before printing its device path";
            return false;
        }
        if (c == '\n')
            return !m_devicePath.empty();
        m_devicePath += c;
    }
}

void SimulatorProcess::Stop()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    // Retried when a signal interrupts the wait, so the child is always reaped.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
}

}  // namespace bench
