/*
 * Finds the hive folder from the environment on every call and caches one open store per hive
 * behind a mutex. Store builds the path outside the lock. It reuses the cached store only while
 * the path, the file's device and inode, and the store's own process check all still match.
 * Otherwise it creates the folder, opens the file, records the file's identity with a second stat
 * and replaces the cached entry.
 */
#include "HiveDirectory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

std::string HomeFolder()
{
    // HOME wins when set and non-empty; otherwise the password entry of the real user id is used,
    // and "." is the last resort.
    const char* home = std::getenv("HOME");
    if (home && *home) {
        return home;
    }
    // getpwuid_r places the entry's strings in this buffer; if the lookup fails or finds no entry,
    // the function falls through to ".".
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
        return found->pw_dir;
    }
    return ".";
}

// mkdir -p with mode 0700 for every folder it creates; folders that exist are left as they are.
bool MakeFolders(const std::string& path)
{
    std::string::size_type position = 0;
    while (position != std::string::npos) {
        // Cuts at each slash after the current position. For "/a/b" the prefixes are "/a", then
        // the whole path once find returns npos. An empty path gives only an empty prefix, which
        // is skipped.
        position = path.find('/', position + 1);
        const std::string prefix = path.substr(0, position);
        if (prefix.empty()) {
            continue;
        }
        // An existing folder (EEXIST) is accepted; any other error stops the walk and leaves errno
        // for the caller.
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    // mkdir also reports EEXIST for a plain file, so this stat confirms that the full path is a
    // directory.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

HiveDirectory& HiveDirectory::Instance()
{
    static HiveDirectory* directory = new HiveDirectory();   // never destroyed: handles may outlive statics
    return *directory;
}

std::string HiveDirectory::Folder()
{
    const char* suiteHome = std::getenv("CNCSUITE_HOME");
    // A non-empty override replaces the default under the home folder. Trailing slashes are
    // trimmed, keeping a lone "/", so "/srv/x/" gives "/srv/x/registry".
    std::string home = suiteHome && *suiteHome ? std::string(suiteHome) : HomeFolder() + "/.config/cncsuite";
    while (home.size() > 1 && home.back() == '/') {
        home.pop_back();
    }
    return home + "/registry";
}

const char* HiveDirectory::FileName(Hive hive)
{
    switch (hive) {
    case Hive::ClassesRoot:
        return "HKEY_CLASSES_ROOT.db";
    case Hive::CurrentUser:
        return "HKEY_CURRENT_USER.db";
    case Hive::LocalMachine:
        break;
    }
    // LocalMachine and any out-of-range value fall out of the switch, so every input gets a file
    // name.
    return "HKEY_LOCAL_MACHINE.db";
}

std::optional<HiveDirectory::Hive> HiveDirectory::HiveOf(HKEY key)
{
    if (key == HKEY_CLASSES_ROOT) {
        return Hive::ClassesRoot;
    }
    if (key == HKEY_CURRENT_USER) {
        return Hive::CurrentUser;
    }
    if (key == HKEY_LOCAL_MACHINE) {
        return Hive::LocalMachine;
    }
    return std::nullopt;
}

LONG HiveDirectory::Store(Hive hive, std::shared_ptr<RegistryStore>& out, std::string* why)
{
    const std::string folder = Folder();
    const std::string path = folder + "/" + FileName(hive);

    // The path only reads the environment, so it is built before locking; all access to the cached
    // entries happens under the lock.
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry& entry = m_entries[static_cast<int>(hive)];
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    // Reuse needs the same path and a file that still exists with the same device and inode, so a
    // deleted or replaced hive file is reopened. OwnedByThisProcess must also hold.
    if (entry.store && entry.path == path && exists && info.st_dev == entry.device && info.st_ino == entry.inode &&
        entry.store->OwnedByThisProcess()) {
        out = entry.store;
        return ERROR_SUCCESS;
    }
    if (!MakeFolders(folder)) {
        const int error = errno;
        if (why) {
            *why = "cannot be opened: its folder cannot be made (" + RegistryStore::ErrnoReason(error) + ")";
        }
        return RegistryStore::ErrnoResult(error);
    }
    std::shared_ptr<RegistryStore> store;
    const LONG result = RegistryStore::Open(path, store, why);
    if (result != ERROR_SUCCESS) {
        return result;   // not kept: the next call tries again
    }
    // This stat records the identity of the file Open just opened or created, which the reuse
    // check compares on later calls.
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        if (why) {
            *why = "cannot be opened: " + RegistryStore::ErrnoReason(error);
        }
        return RegistryStore::ErrnoResult(error);
    }
    entry.path = path;
    entry.device = info.st_dev;
    entry.inode = info.st_ino;
    entry.store = store;   // a store of another folder (or process) is released; handles may still hold it
    out = std::move(store);
    return ERROR_SUCCESS;
}

}  // namespace platform
