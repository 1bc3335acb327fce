/*
 * Starts programs from an argument vector with posix_spawnp and follows them with non-blocking
 * waitpid. Poll sorts an id into running, ended (and reaped), or not ours; IsRunning, Wait and
 * Stop all go through it, so once a child is reaped its id counts as not ours. Wait polls every 5
 * ms until a deadline, and Stop sends SIGTERM, waits out the grace, then sends SIGKILL and reaps.
 */
#include "ChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <thread>

extern char** environ;

namespace platform {

namespace {

constexpr std::chrono::milliseconds kPollStep{5};

int StatusToCode(int status)
{
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    // Exit 7 gives 7; a death by SIGKILL (9) gives 137; any other status gives -1.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

enum class ChildState { Running, Ended, NotOurs };

// Reaps the child when it has ended; `code` gets its exit code then.
ChildState Poll(pid_t id, int* code)
{
    // waitpid treats 0 and -1 as any child rather than one, so such ids are turned away before it
    // is called.
    if (id <= 0) {
        return ChildState::NotOurs;
    }
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(id, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == 0) {
        return ChildState::Running;
    }
    // A failure such as no child of ours with this id, or one already reaped.
    if (result < 0) {
        return ChildState::NotOurs;
    }
    if (code) {
        *code = StatusToCode(status);
    }
    return ChildState::Ended;
}

bool NeedsQuotes(const std::string& argument)
{
    // Empty arguments and arguments with blanks, tabs or quotes are wrapped; quotes inside are
    // left as they are.
    return argument.empty() || argument.find_first_of(" \t\"'") != std::string::npos;
}

}  // namespace

ChildProcess::StartResult ChildProcess::Start(const std::vector<std::string>& argv)
{
    StartResult result;
    if (argv.empty() || argv.front().empty()) {
        result.error = EINVAL;
        return result;
    }
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (const std::string& argument : argv) {
        // posix_spawnp wants non-const pointers but only reads them; they point into argv, which
        // outlives the call.
        pointers.push_back(const_cast<char*>(argument.c_str()));
    }
    pointers.push_back(nullptr);

    // A child of ours starts with default signal handling, whatever this process has set up.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    // Every signal goes back to its default action and none stays blocked in the child; the flags
    // below are what make the two settings take effect.
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t id = -1;
    // A name without a slash is looked up in PATH; the failure comes back as the return value, not
    // in errno.
    const int rc = ::posix_spawnp(&id, pointers.front(), nullptr, &attributes, pointers.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) {
        result.error = rc;
        return result;
    }
    result.id = id;
    return result;
}

std::string ChildProcess::CommandLine(const std::vector<std::string>& argv)
{
    std::string line;
    for (const std::string& argument : argv) {
        if (!line.empty()) {
            line += ' ';
        }
        // For example "my part.plt" becomes "\"my part.plt\"".
        line += NeedsQuotes(argument) ? '"' + argument + '"' : argument;
    }
    return line;
}

bool ChildProcess::IsRunning(pid_t id) { return Poll(id, nullptr) == ChildState::Running; }

std::optional<int> ChildProcess::Wait(pid_t id, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int code = 0;
        switch (Poll(id, &code)) {
        case ChildState::Ended:
            return code;
        case ChildState::NotOurs:
            return std::nullopt;
        case ChildState::Running:
            break;
        }
        // The deadline is checked after the poll, so a zero timeout still looks at the child once.
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(kPollStep);
    }
}

bool ChildProcess::Stop(pid_t id, std::chrono::milliseconds grace)
{
    if (Poll(id, nullptr) != ChildState::Running) {
        return false;   // ended and reaped just now, or not ours: signal nobody
    }
    ::kill(id, SIGTERM);
    if (Wait(id, grace)) {
        return true;
    }
    ::kill(id, SIGKILL);
    int status = 0;
    while (::waitpid(id, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

}  // namespace platform
