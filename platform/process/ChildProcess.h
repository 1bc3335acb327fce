#pragma once
// Starting another program of ours and ending it again. A program is started from an argument vector with
// posix_spawn, never through a shell, so no file name or setting can change what runs. Stop and Wait act
// only on our own children: an id that is not one (any more) is never signalled, so a recycled process id
// of someone else's program is safe.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ChildProcess {
public:
    struct StartResult {
        pid_t id = -1;   // -1 when the program did not start
        int error = 0;   // errno of the failure (ENOENT for a missing program)
        bool Started() const { return id > 0; }
    };

    // argv[0] is the program: a path, or a bare name looked up in PATH. The child gets our environment.
    static StartResult Start(const std::vector<std::string>& argv);

    // The argument vector as one line, for logs only: arguments with blanks or quotes are quoted.
    static std::string CommandLine(const std::vector<std::string>& argv);

    // True while our child `id` runs; a child that has ended is reaped here.
    static bool IsRunning(pid_t id);

    // Waits up to `timeout` for our child to end and reaps it: its exit code, 128 + the signal that ended it,
    // or nothing when it still runs (or is no child of ours).
    static std::optional<int> Wait(pid_t id, std::chrono::milliseconds timeout);

    // Asks our child to end (SIGTERM), gives it `grace` to do so, then kills it (SIGKILL), and reaps it.
    // False when `id` was no running child of ours.
    static bool Stop(pid_t id, std::chrono::milliseconds grace);
};

}  // namespace platform
