#pragma once
// Replaces a file's contents, written as a stream so that a large file never has to be held in memory, and so
// that a failure (or a replacement never committed) leaves the old file whole. The file keeps what it was:
//
// - A symbolic link is followed to the end of its chain: the last target is replaced and every link stays.
// - Normally the new contents go into a temporary file in the same folder, which is given the old file's owner,
//   group, permissions and extended ACL (named users and groups, the mask; none where the file has none, whatever
//   the folder's default ACL) and then renamed over it. A new file gets the permissions a file the program
//   created would: the umask's, or those the folder's default ACL gives.
// - Where the rename would change the file, the new contents are written into the file itself (in place), as a
//   text editor does: when the saver may not give the temporary the file's owner or group (another member of a
//   shop's group saves the owner's file) or its ACL, when the file has more than one hard link (every name keeps
//   it), and when the file may be written but its folder may not. Before the file is touched its old contents
//   are copied beside it (or into the temporary folder when its folder may not be written); a write that fails (a
//   full disk, a file-size limit) leaves the old contents, and where even they could not be written back the
//   error says where the copy is kept. The file is locked while it is written in place (FileContentLock): the readers of
//   settings files (TextFileReading) wait for it and never see it half-written.
//
// Temporary files that an earlier save of the same file left behind when it was killed (.name.saving-XXXXXX, no
// longer locked by a save under way) are removed first. A file the user may not write (its own permission) is
// refused before any temporary is made, though the folder would allow the rename; so is a new file in a folder
// the user may not write, with the folder named, and anything that is not a regular file.

#include <sys/types.h>

#include <cstdio>
#include <string>

class FileReplacement {
public:
    explicit FileReplacement(const std::string& path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Where the new contents go; null when the replacement was refused or its temporary file could not be made
    // (Commit then says why).
    std::FILE* File() const { return m_file; }
    // Puts the new contents in place: flushes and syncs them and renames or writes them into the file. False,
    // with the cause in `errorText` (the system's text, and the folder or the kept copy where one is concerned)
    // and the old file left as it was, when anything failed since the start.
    bool Commit(std::string& errorText);

private:
    // Decides how the file is to be replaced and makes the temporary for the new contents.
    void Start(const std::string& requestedPath);
    void Fail(int error, std::string text = {});
    void Discard();
    bool CommitByRename(int fd);
    bool FlushToDisk(int fd);
    bool CommitInPlace(int newFd);

    std::string m_path;         // the file replaced: the last target of any links
    std::string m_tempPath;     // the new contents until the commit
    std::string m_tempFolder;   // where the temporary and the copy go when it is not the file's own folder
    std::FILE* m_file = nullptr;
    int m_error = 0;
    std::string m_errorText;    // when the system's text alone would not say what failed
    bool m_exists = false;
    bool m_inPlace = false;
};

// Makes the file-size signal a write error (EFBIG) in this process instead of its end, unless the program set a
// handler of its own. Done when the file layer is loaded and again by every replacement; programs call it first
// thing as well, so that every write of theirs fails with a message rather than killing them.
void IgnoreFileSizeSignal();
