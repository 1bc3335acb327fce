#pragma once
// A job file that WorkHosts of one DNC folder may each write under one name (two stores whose machines have one
// connection name): written in a folder of its own, of this process and call, and put in place whole; held with a
// shared lock on the file from then until it has been taken for sending, so that no other WorkHost puts another job
// in its place or deletes it meanwhile. One that would is sent its own job from the folder it was written in.
// A file system without advisory locks lets every lock be taken, as before there were any.

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace heldjob {

// A folder of its own, beside `output`, for writing the job that is to take `output`'s place (a hidden name).
std::string PartialFolder(const std::string& output);
bool IsPartialFolder(const std::filesystem::path& folder);
// A partial folder that no live process writes in any more (its WorkHost ended under it).
bool IsLeftOverPartialFolder(const std::filesystem::path& folder);

// A partial folder being written in: removed with what it holds when this goes, unless the job in it is to be sent
// from there (Keep) or the folder was never this call's own (Disown).
class PartialFolderScope {
public:
    explicit PartialFolderScope(std::string folder) : m_folder(std::move(folder)) {}
    ~PartialFolderScope();
    PartialFolderScope(const PartialFolderScope&) = delete;
    PartialFolderScope& operator=(const PartialFolderScope&) = delete;

    const std::string& Folder() const { return m_folder; }
    // The folder stays; its path, for the hold that removes it once its job has been sent.
    std::string Keep() { return std::exchange(m_folder, {}); }
    void Disown() { m_folder.clear(); }

private:
    std::string m_folder;
};

// A job file this WorkHost holds until it has been taken for sending: the file open with a shared lock (no other
// WorkHost puts another job in its place or deletes it meanwhile), and the partial folder it was written in when it
// is sent from there. Let go of, the folder removed, on Release or when this goes.
class HeldJob {
public:
    HeldJob() = default;
    ~HeldJob() { Release(); }
    HeldJob(const HeldJob&) = delete;
    HeldJob& operator=(const HeldJob&) = delete;

    void HoldFile(int fd) { m_fd = fd; }
    void HoldFolder(std::string folder) { m_folder = std::move(folder); }
    void Release();

private:
    int m_fd = -1;
    std::string m_folder;
};

// flock(`operation`) on `fd`: true when another open file holds a lock that keeps this one from being taken.
bool LockHeld(int fd, int operation);
// The file at `path`, opened with an exclusive lock when no WorkHost holds it: -1 when one does (or it is gone).
int OpenUnheld(const std::string& path);

// Which file (device and inode), how long and when written. A held job is never written in place once it has a
// name another WorkHost may look at, so this names its bytes.
std::string FileIdentity(const std::string& path);
std::string OpenFileIdentity(int fd);

enum class Placed { InPlace, Aside, Failed };
// Puts the file written at `partial` in `output`'s place unless another WorkHost holds the file there (Aside: the
// partial stays where it is, to be sent from there).
Placed Place(const std::string& partial, const std::string& output, std::error_code& error);

}  // namespace heldjob
