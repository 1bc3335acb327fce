/*
 * Works out the start folder from the caller's field and the process-wide remembered folders,
 * shows the dialog through IFolderDialog and writes the choice back into the field. The remembered
 * folders live in one function-local static guarded by its mutex, which is held only while they
 * are read or updated, never while the dialog is open. m_trailingSeparator carries the field's
 * form from before the dialog to after it.
 */
#include "CFolderBrowser.h"

#include <unistd.h>

#include <cerrno>

#include <mutex>
#include <vector>

namespace {

// Shared by every browse of the process and never cleared.
struct RememberedFolders {
    std::mutex mutex;
    std::string initial;       // the folder the current browse opened on
    std::string lastSelected;  // the folder last chosen
};

RememberedFolders& Remembered()
{
    static RememberedFolders folders;
    return folders;
}

bool EndsWithSeparator(const std::string& path)
{
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

std::string CurrentDirectory()
{
    std::vector<char> buffer(4096);
    // getcwd fails with ERANGE when the buffer is too small, so the buffer doubles (4096, 8192,
    // ...) until the path fits; any other failure gives an empty string.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE)
            return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

}  // namespace

int CFolderBrowser::BrowseForFolder(std::string& path, const std::string& title)
{
    const std::string given = path;
    std::string folder = path;
    // The root keeps its slash: without it the field would name no folder at all.
    m_trailingSeparator = EndsWithSeparator(folder);
    // "/data/" becomes "/data", but "/" stays whole.
    if (m_trailingSeparator && folder.size() > 1)
        folder.pop_back();

    std::string opening;
    {
        RememberedFolders& remembered = Remembered();
        std::lock_guard lock(remembered.mutex);
        remembered.initial = folder;
        if (remembered.lastSelected.empty())
            remembered.lastSelected = CurrentDirectory();
        // An empty field opens on the folder last chosen, which is the current directory on the
        // first browse.
        opening = folder.empty() ? remembered.lastSelected : folder;
    }

    IFolderDialog::Choice choice = m_dialog.Show(title, opening);
    if (!choice.confirmed)
        return 1;
    if (choice.folder && !choice.folder->empty()) {
        {
            RememberedFolders& remembered = Remembered();
            std::lock_guard lock(remembered.mutex);
            remembered.lastSelected = *choice.folder;
        }
        path = *choice.folder;
        // A chosen "/home/out" becomes "/home/out/" when the field ended in a separator.
        if (m_trailingSeparator && !EndsWithSeparator(path))
            path += '/';
    } else {
        // Confirmed without a usable path: the field keeps what it held.
        path = given;
    }
    return 0;
}

std::string CFolderBrowser::LastSelectedFolder()
{
    RememberedFolders& remembered = Remembered();
    std::lock_guard lock(remembered.mutex);
    return remembered.lastSelected;
}
