#include "PanelDeckDocManager.h"

#include "NRegistryKey.h"

#include <string>

namespace ZEL {

namespace {

constexpr const char* kSection = "Recent File List";

std::string EntryName(std::size_t index)
{
    return "File" + std::to_string(index + 1);
}

}  // namespace

void PanelDeckDocManager::LoadRecentFiles()
{
    wxFileHistory* history = GetFileHistory();
    const NRegistryKey key(kSection);
    // The newest is File1; adding puts each file at the top, so go from the oldest.
    for (std::size_t i = kRecentFileCount; i-- > 0;) {
        const std::string path = key.GetString(EntryName(i), "");
        if (!path.empty())
            history->AddFileToHistory(wxString::FromUTF8(path));
    }
}

void PanelDeckDocManager::SaveRecentFiles() const
{
    const wxFileHistory* history = GetFileHistory();
    NRegistryKey key(kSection);
    for (std::size_t i = 0; i < kRecentFileCount; ++i) {
        const bool used = i < history->GetCount();
        key.SetString(EntryName(i), used ? std::string(history->GetHistoryFile(i).utf8_str()) : std::string());
    }
}

}  // namespace ZEL
