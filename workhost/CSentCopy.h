#pragma once
// A Folderloop job's bytes as they were sent, copied from the claimed in-box file just before the job goes to the
// machine and kept in a folder of its own inside the out-box under the file's name. The machine is sent this
// copy, and this copy goes to the out-box (or aside) at the job's end: what a CAM program posts again in place
// meanwhile, or a writer appends, is neither cut into the job nor taken for the job that ran.

#include <functional>
#include <string>
#include <system_error>

#include <sys/types.h>

class CSentCopy {
public:
    // How the in-box file now stands to the bytes that were sent.
    enum class Compared {
        Same,
        // The bytes that were sent and more after them: the writer went on.
        Grown,
        // Other bytes: another version was posted in place.
        Other,
        Unreadable,
    };

    CSentCopy() = default;
    ~CSentCopy() { Discard(); }
    CSentCopy(const CSentCopy&) = delete;
    CSentCopy& operator=(const CSentCopy&) = delete;

    // Copies the first `size` bytes of the open file `fd` into a new folder inside `folder`, under `name`, with the
    // file's permission bits `mode`. A copy held before is discarded first. False with the reason in `why`.
    bool Make(int fd, off_t size, mode_t mode, const std::string& folder, const std::string& name, std::string& why);
    // Copies the file at `path` as it stood at one moment, under its own name: a copy during which the file
    // changed (a writer truncated it, wrote on or wrote it again in place) is taken again, and given up when the
    // file keeps changing. False with the reason in `why`.
    bool MakeOf(const std::string& path, const std::string& folder, std::string& why);
    // Takes hold of a copy left on disk by a WorkHost that ended under its job: false when it is no such copy, or
    // a live WorkHost holds it.
    bool Adopt(const std::string& path);
    // Removes the copies' folders (".Sending-…") in `folder` that no live WorkHost holds and `keep` does not keep:
    // those a WorkHost ended under its job left once that job is settled.
    static void RemoveLeftovers(const std::string& folder, const std::function<bool(const std::string& copyFolder)>& keep);
    bool Holds() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    off_t Size() const { return m_size; }
    // Puts the copy in the place of `target` (replacing a file of that name) and lets go of it.
    std::error_code MoveTo(const std::string& target);
    Compared CompareWith(const std::string& path) const;
    // Removes the copy and its folder.
    void Discard();

private:
    // Locks the copy's folder for as long as the copy is held: a WorkHost's start tells a live copy from one left.
    bool LockFolder(bool wait);

    std::string m_folder;
    int m_lock = -1;
    std::string m_path;
    off_t m_size = 0;
};
