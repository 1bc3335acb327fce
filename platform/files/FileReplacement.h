#pragma once
// Replaces a file's contents through a temporary file in the same folder and a rename, written as a stream, so
// that a large file never has to be held in memory and a failure (or a replacement never committed) leaves the
// old file whole. The new file keeps the old one's permissions; a symbolic link is followed, so that the file it
// names is replaced and the link stays. Temporary files that an earlier save of the same file left behind when it
// was killed (.name.saving-XXXXXX, no longer locked by a save under way) are removed first. A file the user may not
// write (its own permission) is refused before any temporary is made, though the folder would allow the rename.

#include <cstdio>
#include <string>

class FileReplacement {
public:
    explicit FileReplacement(const std::string& path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Where the new contents go; null when the temporary file could not be made (Commit then says why).
    std::FILE* File() const { return m_file; }
    // Flushes, syncs and renames the new contents into place. False, with the system's text for the cause in
    // `errorText` and the old file left as it was, when anything failed since the start.
    bool Commit(std::string& errorText);

private:
    void Discard();

    std::string m_path;
    std::string m_tempPath;
    std::FILE* m_file = nullptr;
    int m_error = 0;
};

// Makes the file-size signal a write error (EFBIG) in this process instead of its end, unless the program set a
// handler of its own. Done when the file layer is loaded and again by every replacement; programs call it first
// thing as well, so that every write of theirs fails with a message rather than killing them.
void IgnoreFileSizeSignal();
