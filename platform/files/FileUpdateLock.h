#pragma once
// Held while a file is read again, changed and replaced, so that two programs updating the same file one after
// the other each build on the other's change instead of one replacing it with what it read before. The lock is
// taken on the file's folder (a file that is replaced by a rename has no lasting inode to lock, and one that does
// not exist yet has none at all), and waits for the holder. Where the folder cannot be opened the update goes on
// unlocked, as it did before there was a lock: the save itself is what the user asked for.

#include <string>

class FileUpdateLock {
public:
    explicit FileUpdateLock(const std::string& path);
    ~FileUpdateLock();
    FileUpdateLock(const FileUpdateLock&) = delete;
    FileUpdateLock& operator=(const FileUpdateLock&) = delete;

    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
