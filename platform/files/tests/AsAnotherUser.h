#pragma once
// Runs a piece of a test as another account (nobody, 65534), as a shop's second operator would: in a child
// process that gives up root, handing back the text the piece returns. Only root can change its account:
// CanRunAsAnotherUser() tells a test to skip, with the reason, where it cannot.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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
