#pragma once
// A job's bytes as they were sent, copied from its file just before the job goes to the machine and kept, under
// the file's name, in a folder of its own that is locked while the copy is held. The machine is sent this copy:
// what a CAM program posts again in place meanwhile, or a writer appends, is not cut into the job. Folderloop's
// copies lie in the out-box and go there (or aside) at the job's end; the others lie in the temporary folder.
//
// The folders' names begin with a prefix of their kind, so that the copies a WorkHost ended under its job (killed)
// left can be found and removed at a later start: the lock tells them from a live WorkHost's.

#include <functional>
#include <string>
#include <system_error>
#include <utility>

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

    // The prefix of Folderloop's copies in the out-box.
    static constexpr const char* kOutBoxPrefix = ".Sending-";

    explicit CSentCopy(std::string prefix = kOutBoxPrefix) : m_prefix(std::move(prefix)) {}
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
    // Removes the copies' folders in `folder` whose names begin with `prefix` that no live WorkHost holds and `keep`
    // does not keep: those a WorkHost ended under its job left once that job is settled. Only folders of this
    // account are touched, and only the files in them: nothing another account could have put there is followed.
    static void RemoveLeftovers(const std::string& folder, const std::string& prefix,
                                const std::function<bool(const std::string& copyFolder)>& keep);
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

    // Makes the copy's folder, locked, with the file `name` in it, opened for writing; -1 with errno set.
    int MakeFolderWith(const std::string& folder, const std::string& name);

    std::string m_prefix;
    std::string m_folder;
    int m_lock = -1;
    std::string m_path;
    off_t m_size = 0;
};
