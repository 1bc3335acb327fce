/*
 * Checks a help path and hands it to xdg-open as a separate argument, then reaps the launcher on a
 * detached thread.
 */
#include "HelpDocument.h"

#include "ChildProcess.h"
#include "Cp1252Text.h"

#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace {

bool EndsWithNoCase(const std::string& text, std::string_view suffix)
{
    return text.size() >= suffix.size() && EqualsNoCase1252(std::string_view(text).substr(text.size() - suffix.size()), suffix);
}

}  // namespace

bool HelpDocument::MayOpen(const std::string& path)
{
    struct stat status {};
    // stat follows symbolic links, so a link is judged by its target; a missing file, a folder or
    // a device fails here.
    if (path.empty() || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // Any one of the three execute bits rejects the file.
    if (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH))
        return false;
    // The suffix is compared with EqualsNoCase1252, so ".DESKTOP" is refused too.
    return !EndsWithNoCase(path, ".desktop");
}

bool HelpDocument::Open(const std::string& path)
{
    if (!MayOpen(path))
        return false;
    platform::ChildProcess::StartResult started = platform::ChildProcess::Start({"xdg-open", path});
    if (!started.Started())
        return false;
    // xdg-open hands the document to the viewer and ends; reap it without holding up the dialog.
    std::thread([id = started.id] { platform::ChildProcess::Wait(id, std::chrono::minutes(2)); }).detach();
    return true;
}

std::string HelpDocument::CannotOpenMessage(const std::string& path)
{
    return "Cannot open the help document " + path + ".";
}
