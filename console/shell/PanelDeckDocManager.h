#pragma once
// The console's document manager: it keeps the recent-file list (four entries) and the folder of the
// last file chosen in its file prompt. The job templates and the file prompt arrive with the job
// documents.

#include <wx/docview.h>

#include <string>

namespace ZEL {

class PanelDeckDocManager final : public wxDocManager {
public:
    static constexpr int kRecentFileCount = 4;

    // Initialised here, not by the base constructor, so that the file history is made by
    // OnCreateFileHistory below.
    PanelDeckDocManager() : wxDocManager(0, false) { Initialize(); }

    wxFileHistory* OnCreateFileHistory() override { return new wxFileHistory(kRecentFileCount); }

    // The recent-file list in the profile ("Recent File List", "File1" ... "File4").
    void LoadRecentFiles();
    void SaveRecentFiles() const;

    const std::string& GetLastFolder() const { return m_lastFolder; }
    void SetLastFolder(const std::string& folder) { m_lastFolder = folder; }

private:
    std::string m_lastFolder;
};

}  // namespace ZEL
