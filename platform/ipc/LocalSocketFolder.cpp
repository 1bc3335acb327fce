/*
 * Finds and checks the per-user folder, names the socket and lock files inside it, and lists the
 * sockets registered under a message name. Open creates the folder and vets it with CheckFolder.
 * The path builders only compose names and touch nothing on disk. ListEndpoints and IsOwnEntry use
 * lstat, so links are not followed. Every file name goes through FileStem, so a given message name
 * always maps to the same stem.
 */
#include "LocalSocketFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace platform {
namespace {

constexpr const char* kFolderName = "cncsuite";
constexpr const char* kSocketSuffix = ".sock";

// Returns false so that callers can fail and report in one statement; error may be null.
bool SetError(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
    return false;
}

std::filesystem::path TemporaryFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    // Ignores a relative TMPDIR and falls back to /tmp.
    if (tmp && tmp[0] == '/')
        return tmp;
    return "/tmp";
}

// The folder must be ours alone: whoever else could write into it could plant a socket or a lock file.
bool CheckFolder(const std::filesystem::path& folder, std::string* error)
{
    struct stat status {};
    if (lstat(folder.c_str(), &status) != 0)
        return SetError(error, folder.string() + ": " + std::strerror(errno));
    // lstat does not follow links, so a symbolic link to a folder fails this test.
    if (!S_ISDIR(status.st_mode))
        return SetError(error, folder.string() + " is not a folder");
    if (status.st_uid != geteuid())
        return SetError(error, folder.string() + " belongs to another user");
    // Any group or other permission bit, even read-only, rejects the folder.
    if ((status.st_mode & 077) != 0)
        return SetError(error, folder.string() + " is open to other users");
    return true;
}

}  // namespace

std::filesystem::path LocalSocketFolder::Location()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return std::filesystem::path(runtime) / kFolderName;
    // Without XDG_RUNTIME_DIR, uid 1000 gives /tmp/cncsuite-1000.
    return TemporaryFolder() / (std::string(kFolderName) + "-" + std::to_string(geteuid()));
}

std::optional<std::filesystem::path> LocalSocketFolder::Open(std::string* error)
{
    const std::filesystem::path folder = Location();
    // An existing folder is accepted here and judged by CheckFolder; the umask can only narrow the
    // 0700 mode.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        SetError(error, folder.string() + ": " + std::strerror(errno));
        return std::nullopt;
    }
    if (!CheckFolder(folder, error))
        return std::nullopt;
    return folder;
}

std::string LocalSocketFolder::FileStem(const std::string& name)
{
    std::string stem = name;
    std::replace_if(
        stem.begin(), stem.end(),
        [](char c) { return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')); }, '-');
    return stem;
}

std::filesystem::path LocalSocketFolder::EndpointPath(const std::filesystem::path& folder,
                                                      const std::string& messageName, long processId,
                                                      unsigned serverNumber)
{
    // "WM_PING" with process 4242 and server 0 gives WM-PING.4242-0.sock.
    return folder / (FileStem(messageName) + "." + std::to_string(processId) + "-" + std::to_string(serverNumber) +
                     kSocketSuffix);
}

std::filesystem::path LocalSocketFolder::LockPath(const std::filesystem::path& folder, const std::string& lockName)
{
    return folder / (FileStem(lockName) + ".lock");
}

bool LocalSocketFolder::IsOwnEntry(const std::filesystem::path& path, unsigned fileType)
{
    struct stat status {};
    return lstat(path.c_str(), &status) == 0 && (status.st_mode & S_IFMT) == fileType && status.st_uid == geteuid();
}

std::vector<std::filesystem::path> LocalSocketFolder::ListEndpoints(const std::filesystem::path& folder,
                                                                    const std::string& messageName)
{
    // The dot ends the stem, so "Foo" does not list the sockets of "FooBar". FileStem never
    // produces a dot itself, so the prefix cannot match inside a longer stem.
    const std::string prefix = FileStem(messageName) + ".";
    std::vector<std::filesystem::path> endpoints;
    std::error_code error;
    // The error_code overload leaves the list empty instead of throwing when the folder cannot be
    // read.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // Requires at least one character between the prefix and the suffix.
        const bool matches = name.size() > prefix.size() + std::strlen(kSocketSuffix) && name.starts_with(prefix) &&
                             name.ends_with(kSocketSuffix);
        if (matches && IsOwnEntry(entry.path(), S_IFSOCK))
            endpoints.push_back(entry.path());
    }
    // Sorting the paths gives the stable order the callers rely on.
    std::sort(endpoints.begin(), endpoints.end());
    return endpoints;
}

}  // namespace platform
