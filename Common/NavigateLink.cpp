/*
 * Opens a link's address with xdg-open after checking that it is an http, https or mailto address
 * without control characters, through the caller's launcher or else a child process collected by a
 * detached thread.
 */
#include "NavigateLink.h"

#include "ChildProcess.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>

namespace {

bool StartsWithNoCase(const std::string& text, std::string_view prefix)
{
    return text.size() > prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool StartOpener(const std::vector<std::string>& argv)
{
    const platform::ChildProcess::StartResult started = platform::ChildProcess::Start(argv);
    if (!started.Started())
        return false;
    // The opener hands the address over and ends; collect it so that it leaves no zombie behind.
    std::thread([id = started.id] { platform::ChildProcess::Wait(id, std::chrono::minutes(10)); }).detach();
    return true;
}

}  // namespace

bool IsNavigableLink(const std::string& text)
{
    const bool hasControl = std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    if (hasControl)
        return false;
    return StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://") ||
           StartsWithNoCase(text, "mailto:");
}

int NavigateLink(const std::string& text, const LinkLauncher& launcher)
{
    // An empty text returns 0 before any check, as the shell convention has it.
    if (text.empty())
        return 0;
    if (!IsNavigableLink(text))
        return kNavigateRefused;
    const std::vector<std::string> argv{"xdg-open", text};
    const bool started = launcher ? launcher(argv) : StartOpener(argv);
    return started ? kNavigateStarted : kNavigateNotStarted;
}
