/*
 * Builds a desktop entry that starts WorkHost with a connection and a workspace, and writes it
 * into the chosen folder. Create checks the name and picks the folder: autostart under the config
 * home, or the desktop from user-dirs.dirs, else ~/Desktop. It writes through WriteFile and calls
 * the workspace callback only when the write succeeded. WriteFile writes a mkstemp file in the
 * same folder, syncs it and renames it over "<name>.desktop", so the entry is replaced whole or
 * not at all.
 */
#include "CShortcutWriter.h"

#include "DesktopEntryText.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// XDG_DESKTOP_DIR="$HOME/Desktop" from user-dirs.dirs.
std::optional<std::string> DesktopFromUserDirs(const std::string& configHome)
{
    std::ifstream in(configHome + "/user-dirs.dirs");
    std::string line;
    const std::string prefix = "XDG_DESKTOP_DIR=\"";
    while (std::getline(in, line)) {
        // Only lines exactly of the form XDG_DESKTOP_DIR="..." count. With home /home/u,
        // "$HOME/Desktop" gives /home/u/Desktop. A path that is not absolute is passed over and
        // the next line tried.
        if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 1 || line.back() != '"')
            continue;
        std::string path = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        if (path.rfind("$HOME", 0) == 0)
            path = HomeFolder() + path.substr(5);
        if (!path.empty() && path[0] == '/')
            return path;
    }
    return std::nullopt;
}

}  // namespace

bool CShortcutWriter::IsValidName(const std::string& name)
{
    // The 255 limit counts bytes, not characters.
    if (name.empty() || name.size() > 255 || name == "." || name == "..")
        return false;
    for (unsigned char c : name) {
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

std::string CShortcutWriter::QuoteExecArgument(const std::string& argument)
{
    return ::QuoteExecArgument(argument);
}

std::string CShortcutWriter::DesktopEntry(const Request& request)
{
    // Each argument is quoted on its own, so a connection or name containing blanks stays a single
    // argument.
    const std::string exec = QuoteExecArgument(request.programPath) + " " +
                             QuoteExecArgument("/C=" + request.connection) + " " +
                             QuoteExecArgument("/W=" + request.name);
    return fmt::format("[Desktop Entry]\nType=Application\nName={}\nComment={}\nExec={}\nIcon=WorkHost\n"
                       "Terminal=false\n",
                       EscapeDesktopValue(request.name), EscapeDesktopValue("WorkHost: " + request.connection),
                       EscapeDesktopValue(exec));
}

std::string CShortcutWriter::LocationFolder(Location location)
{
    const std::string configHome = ConfigHomeFolder();
    if (location == Location::StartupMenu)
        return configHome + "/autostart";
    return DesktopFromUserDirs(configHome).value_or(HomeFolder() + "/Desktop");
}

std::optional<std::string> CShortcutWriter::Create(const Request& request, std::string folder)
{
    if (!IsValidName(request.name))
        return kInvalidName;
    if (folder.empty())
        folder = LocationFolder(request.location);
    // A missing autostart folder is made. A failure here is ignored, because mkstemp in WriteFile
    // then fails and reports it.
    if (request.location == Location::StartupMenu) {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
    }
    if (auto failure = WriteFile(folder, request.name, DesktopEntry(request)))
        return failure;
    if (m_selectWorkspace)
        m_selectWorkspace(request.name);
    return std::nullopt;
}

std::optional<std::string> CShortcutWriter::WriteFile(const std::string& folder, const std::string& name,
                                                      const std::string& text)
{
    const std::string path = folder + "/" + name + ".desktop";
    // The temporary file lies in the target folder, so the rename stays within one file system.
    std::string temporary = folder + "/.shortcut-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    // `error` keeps the first errno. Each later step runs only while it is 0, except close, which
    // runs whenever the file was opened.
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        // The entry is made executable, since mkstemp creates the file with mode 0600.
        if (::fchmod(fd, 0755) != 0)
            error = errno;
        for (std::size_t done = 0; error == 0 && done < text.size();) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            // Short writes continue from where they stopped, and EINTR is retried.
            if (n > 0)
                done += static_cast<std::size_t>(n);
            else if (errno != EINTR)
                error = errno;
        }
        if (error == 0 && ::fsync(fd) != 0)
            error = errno;
        if (::close(fd) != 0 && error == 0)
            error = errno;
        if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0)
            error = errno;
        // On any failure the temporary file is removed, and an existing entry of that name is left
        // as it was.
        if (error != 0)
            ::unlink(temporary.c_str());
    }
    if (error == 0)
        return std::nullopt;
    return fmt::format("The shortcut {} could not be written: {}", path, std::strerror(error));
}
