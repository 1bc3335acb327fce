#pragma once
// Runs a piece of a test as another account (nobody, 65534), as a shop's second operator would: in a child
// process that gives up root, handing back the text the piece returns. Only root can change its account:
// CanRunAsAnotherUser() tells a test to skip, with the reason, where it cannot.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

inline constexpr uid_t kAnotherUser = 65534;

inline bool CanRunAsAnotherUser() { return ::geteuid() == 0; }

// The text `work` returned as the other account; nothing when the child could not change its account or died.
inline std::optional<std::string> RunAsAnotherUser(const std::function<std::string()>& work)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kAnotherUser, kAnotherUser, kAnotherUser) != 0 ||
            ::setresuid(kAnotherUser, kAnotherUser, kAnotherUser) != 0)
            ::_exit(3);
        const std::string text = work();
        std::size_t written = 0;
        while (written < text.size()) {
            const ssize_t n = ::write(pipeEnds[1], text.data() + written, text.size() - written);
            if (n <= 0)
                ::_exit(4);
            written += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

// A command that runs `program` of the build as another account may: the program and the libraries of the build it
// loads are copied into `folder` (which that account must reach), since a checkout in a private folder (a clone made in `mktemp -d`, a developer's
// private home) is closed to that account. The command starts with `env`, so settings may come before it. Empty when
// the copies cannot be made.
inline std::string ProgramForAnotherUser(const std::string& program, const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code failed;
    const fs::path bin = fs::path(folder) / "programs";
    const fs::path lib = bin / "lib";
    fs::create_directories(lib, failed);
    if (failed)
        return {};
    const fs::path copy = bin / fs::path(program).filename();
    fs::copy_file(program, copy, fs::copy_options::overwrite_existing, failed);
    if (failed)
        return {};
    // The system's libraries are everyone's; only the build's own (found through its run path) are copied.
    std::FILE* listing = ::popen(("ldd '" + program + "'").c_str(), "r");
    if (!listing)
        return {};
    char line[4096];
    while (std::fgets(line, sizeof line, listing)) {
        const std::string text = line;
        const size_t arrow = text.find("=> /");
        if (arrow == std::string::npos)
            continue;
        const std::string path = text.substr(arrow + 3, text.find(" (", arrow) - arrow - 3);
        if (path.starts_with("/lib") || path.starts_with("/usr/"))
            continue;
        fs::copy_file(path, lib / fs::path(path).filename(), fs::copy_options::overwrite_existing, failed);
        if (failed)
            break;
    }
    if (::pclose(listing) != 0 || failed)
        return {};
    for (const fs::path& made : {bin, lib})
        fs::permissions(made, fs::perms::all, failed);
    return "env LD_LIBRARY_PATH='" + lib.string() + "' '" + copy.string() + "'";
}
