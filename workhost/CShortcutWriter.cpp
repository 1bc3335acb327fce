#include "CShortcutWriter.h"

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

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

// A value of a desktop entry: backslash and line breaks escaped, so that it stays one line.
std::string EscapeValue(const std::string& value)
{
    std::string out;
    for (char c : value) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

// XDG_DESKTOP_DIR="$HOME/Desktop" from user-dirs.dirs.
std::optional<std::string> DesktopFromUserDirs(const std::string& configHome)
{
    std::ifstream in(configHome + "/user-dirs.dirs");
    std::string line;
    const std::string prefix = "XDG_DESKTOP_DIR=\"";
    while (std::getline(in, line)) {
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

std::string ConfigHome()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return config;
    return HomeFolder() + "/.config";
}

}  // namespace

bool CShortcutWriter::IsValidName(const std::string& name)
{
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
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';  // field codes: a literal percent is doubled
        quoted += c;
    }
    return quoted + "\"";
}

std::string CShortcutWriter::DesktopEntry(const Request& request)
{
    const std::string exec = QuoteExecArgument(request.programPath) + " " +
                             QuoteExecArgument("/C=" + request.connection) + " " +
                             QuoteExecArgument("/W=" + request.name);
    return fmt::format("[Desktop Entry]\nType=Application\nName={}\nComment={}\nExec={}\nIcon=WorkHost\n"
                       "Terminal=false\n",
                       EscapeValue(request.name), EscapeValue("WorkHost: " + request.connection), EscapeValue(exec));
}

std::string CShortcutWriter::LocationFolder(Location location)
{
    const std::string configHome = ConfigHome();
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
    std::string temporary = folder + "/.shortcut-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    int error = fd < 0 ? errno : 0;
    if (fd >= 0) {
        if (::fchmod(fd, 0755) != 0)
            error = errno;
        for (std::size_t done = 0; error == 0 && done < text.size();) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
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
        if (error != 0)
            ::unlink(temporary.c_str());
    }
    if (error == 0)
        return std::nullopt;
    return fmt::format("The shortcut {} could not be written: {}", path, std::strerror(error));
}
