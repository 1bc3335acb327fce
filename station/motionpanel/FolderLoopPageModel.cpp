/*
 * Holds the Folder Loop page's values between Open and Write. Open reads the folders, the refresh
 * time and the check box. Each setter marks the page modified, and Write stores everything only
 * when the page was both opened and modified. The refresh time is shown as whole seconds and
 * turned back into milliseconds by MillisecondsOf.
 */
#include "FolderLoopPageModel.h"

#include "CConfigRegistry.h"
#include "CFolderBrowser.h"

#include <algorithm>
#include <climits>

namespace motionpanel {

void FolderLoopPageModel::Open(const CConfigRegistry& workspace)
{
    workspace.GetFolderloopInboxDir(m_inbox);
    workspace.GetFolderloopOutboxDir(m_outbox);
    // Integer division drops the remainder: 2500 ms shows as "2", and writing that back stores
    // 2000.
    m_refresh = std::to_string(workspace.GetFolderloopRefreshTime() / 1000);
    m_emptyOutbox = workspace.GetFolderloopEmptyOutbox();
    m_opened = true;
}

void FolderLoopPageModel::SetFolder(Folder which, const std::string& text)
{
    (which == Folder::Inbox ? m_inbox : m_outbox) = text;
    m_modified = true;
}

void FolderLoopPageModel::BrowseFolder(Folder which, IFolderDialog& dialog)
{
    std::string folder = FolderText(which);
    if (CFolderBrowser(dialog).BrowseForFolder(folder, kBrowseTitle) == 0)
        SetFolder(which, folder);
}

void FolderLoopPageModel::SetRefreshSeconds(const std::string& text)
{
    m_refresh = text;
    m_modified = true;
}

void FolderLoopPageModel::SetEmptyOutbox(int state)
{
    m_emptyOutbox = state;
    m_modified = true;
}

void FolderLoopPageModel::Write(CConfigRegistry& workspace) const
{
    if (!m_opened || !m_modified)
        return;
    workspace.SetFolderloopInboxDir(m_inbox);
    workspace.SetFolderloopOutboxDir(m_outbox);
    workspace.SetFolderloopRefreshTime(MillisecondsOf(m_refresh));
    workspace.SetFolderloopEmptyOutbox(m_emptyOutbox);
}

int FolderLoopPageModel::MillisecondsOf(const std::string& secondsText)
{
    // Keeps seconds * 1000 within int; with a 32-bit int this is 2147483 seconds.
    constexpr long long kMostSeconds = INT_MAX / 1000;
    long long seconds = 0;
    // Parsing ends at the first non-digit: "15s" gives 15000, and " 5" gives 0.
    for (char c : secondsText) {
        if (c < '0' || c > '9')
            break;
        // Clamping at every step also keeps the running value from overflowing on a long string of
        // digits.
        seconds = std::min(seconds * 10 + (c - '0'), kMostSeconds);
    }
    return static_cast<int>(seconds * 1000);
}

}  // namespace motionpanel
