#pragma once
// Held while a file is read again, changed and replaced, so that two programs updating the same file one after
// the other each build on the other's change instead of one replacing it with what it read before. The lock is
// taken on the file's folder (a file that is replaced by a rename has no lasting inode to lock, and one that does
// not exist yet has none at all). It waits for the holder, but only so long: a lock another program keeps on the
// folder must not stall every save without end, so the update is then refused (Busy) and the user told. Where the
// folder cannot be opened the update goes on unlocked, as it did before there was a lock: the save itself is what
// the user asked for.

#include <chrono>
#include <string>

class FileUpdateLock {
public:
    // Longer than any save of the suite holds the lock, even of a large file on a slow disk.
    static constexpr std::chrono::milliseconds kPatience{10000};

    explicit FileUpdateLock(const std::string& path, std::chrono::milliseconds patience = kPatience);
    ~FileUpdateLock();
    FileUpdateLock(const FileUpdateLock&) = delete;
    FileUpdateLock& operator=(const FileUpdateLock&) = delete;

    bool Held() const { return m_fd >= 0; }
    // Another holder kept the lock for longer than the patience: the update is not to go on.
    bool Busy() const { return m_busy; }
    // The folder locked, as the user would name it.
    const std::string& Folder() const { return m_folder; }

private:
    std::string m_folder;
    int m_fd = -1;
    bool m_busy = false;
};
