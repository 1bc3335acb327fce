/*
 * Finds and keeps the notes of in-box files that WorkHosts have under way, in two stores. In the
 * registry it gathers the string values named "RunningJob…" under the Folderloop key of the
 * default tree and of each workspace tree, skipping the caller's own value. Beside the in-box it
 * writes each note as a three-line file whose name holds a hash of the host's settings folder,
 * tree and connection, replaces that file whole through a temporary ".new" file, and reads the
 * other hosts' note files back.
 */
#include "CRunningJobNotes.h"

#include "CWorkspaceTree.h"
#include "HostText.h"

#include <Registry.h>

#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

using platform::HKEY;
namespace fs = std::filesystem;

// A note is three short lines: anything longer is no note of ours.
constexpr std::uintmax_t kLongestInBoxNote = 16384;

// Folds each byte into the hash with xor and then a multiply, so the same text always gives the
// same 64-bit number.
std::uint64_t Fnv1a(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// The REG_SZ values of root\Folderloop whose names begin with "RunningJob".
void CollectNotes(const std::string& root, const std::string& skippedValue,
                  std::vector<CRunningJobNotes::Note>& notes)
{
    HKEY key = nullptr;
    if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, root + "\\" + CRunningJobNotes::kSection, &key) !=
        platform::ERROR_SUCCESS)
        return;
    const std::string prefix = CRunningJobNotes::kSharedValue;
    std::string name;
    platform::DWORD type = 0;
    std::vector<std::uint8_t> data;
    for (platform::DWORD index = 0;
         platform::RegEnumValue(key, index, &name, &type, &data) == platform::ERROR_SUCCESS; ++index) {
        // Values of another type, names that do not start with the prefix (in any letter case) and
        // the caller's own value are passed over.
        if (type != platform::REG_SZ || name.size() < prefix.size() ||
            !hosttext::EqualsNoCase(name.substr(0, prefix.size()), prefix) ||
            hosttext::EqualsNoCase(name, skippedValue))
            continue;
        std::string path(data.begin(), data.end());
        // Only the part of a registry string before its first NUL byte is the path, and an empty
        // path is no note.
        path = path.substr(0, path.find('\0'));
        if (!path.empty())
            notes.push_back({root + "\\" + CRunningJobNotes::kSection + " " + name, path, {}});
    }
    platform::RegCloseKey(key);
}

}  // namespace

std::string CRunningJobNotes::ValueName(const std::string& connection)
{
    if (connection.empty())
        return kSharedValue;
    // Only ASCII capitals are lowered. Example: "Line2" gives "RunningJob line2".
    std::string lower = connection;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return std::string(kSharedValue) + " " + lower;
}

std::vector<CRunningJobNotes::Note> CRunningJobNotes::OthersUnderWay(const CAppProfile& own,
                                                                     const std::string& ownValue)
{
    // The default tree comes first, then "<default>\Workspaces\<name>\WorkHost" for each workspace
    // subkey. With no Workspaces key, only the default tree is searched.
    std::vector<std::string> roots{CWorkspaceTree::kDefaultRoot};
    const std::string workspaces = std::string(CWorkspaceTree::kDefaultRoot) + "\\Workspaces";
    HKEY key = nullptr;
    if (platform::RegOpenKeyEx(platform::HKEY_CURRENT_USER, workspaces, &key) == platform::ERROR_SUCCESS) {
        std::string name;
        for (platform::DWORD index = 0; platform::RegEnumKeyEx(key, index, &name) == platform::ERROR_SUCCESS; ++index)
            roots.push_back(workspaces + "\\" + name + "\\WorkHost");
        platform::RegCloseKey(key);
    }
    std::vector<Note> notes;
    for (const std::string& root : roots)
        CollectNotes(root, hosttext::EqualsNoCase(root, own.RootPath()) ? ownValue : std::string(), notes);
    return notes;
}

std::string CRunningJobNotes::InBoxNoteFile(const std::string& inBox, const CAppProfile& own,
                                            const std::string& connection)
{
    std::string folder = inBox;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    // The settings folder, tree and connection value name are hashed one per line. The file name
    // ends in that hash as 16 hex digits, padded with zeros.
    const std::string who = platform::RegistryFolder() + "\n" + own.RootPath() + "\n" + ValueName(connection);
    return fmt::format("{}{}{:016x}", folder, kInBoxNotePrefix, Fnv1a(who));
}

bool CRunningJobNotes::WriteInBoxNote(const std::string& file, const Note& note, std::string& why)
{
    // The lines go in the order path, sent copy, where, which is the order ReadInBoxNote reads
    // them back.
    const std::string text = note.path + "\n" + note.sentCopy + "\n" + note.where + "\n";
    const std::string temporary = file + ".new";
    // O_NOFOLLOW stops a link at the temporary name from being written through.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    bool written = fd >= 0;
    // Short writes are continued; a write of 0 or less ends the loop as a failure.
    for (std::size_t at = 0; written && at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        written = n > 0;
        at += written ? static_cast<std::size_t>(n) : 0;
    }
    if (fd >= 0 && ::close(fd) != 0)
        written = false;
    std::error_code error;
    if (written)
        fs::rename(temporary, file, error);
    if (written && !error)
        return true;
    // The reason is the rename's error when there was one; otherwise it is errno from the open,
    // write or close.
    why = error ? error.message() : std::error_code(errno, std::generic_category()).message();
    // The temporary file is removed on every failure.
    fs::remove(temporary, error);
    return false;
}

std::optional<CRunningJobNotes::Note> CRunningJobNotes::ReadInBoxNote(const std::string& file)
{
    std::error_code error;
    // Links, files over kLongestInBoxNote bytes and anything whose status or size cannot be had
    // are not read.
    if (!fs::is_regular_file(fs::symlink_status(file, error)) || fs::file_size(file, error) > kLongestInBoxNote ||
        error)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    Note note;
    // All three lines must be present. An empty sent copy or where is allowed, but an empty path
    // is not.
    if (!std::getline(in, note.path) || !std::getline(in, note.sentCopy) || !std::getline(in, note.where) ||
        note.path.empty())
        return std::nullopt;
    return note;
}

std::vector<CRunningJobNotes::Note> CRunningJobNotes::OthersInInBox(const std::string& inBox,
                                                                   const std::string& ownFile)
{
    std::vector<Note> notes;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(inBox, error)) {
        const std::string name = entry.path().filename().string();
        // Temporary ".new" files still being written and this host's own note are skipped.
        if (!name.starts_with(kInBoxNotePrefix) || name.ends_with(".new") ||
            hosttext::FileName(ownFile) == name)
            continue;
        if (std::optional<Note> note = ReadInBoxNote(entry.path().string())) {
            // A note with no where line is named by its file's path for the log.
            note->where = note->where.empty() ? entry.path().string() : note->where;
            notes.push_back(std::move(*note));
        }
    }
    return notes;
}
