#pragma once
// The console's document manager: it keeps the recent-file list (four entries), the job templates,
// and the program's one file prompt with the folder of the last file chosen in it.

#include <wx/docview.h>

#include <functional>
#include <string>

namespace ZEL {

class NJobDocTemplate;
class NJobTextDoc;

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

    // The file prompt: an open or save dialog (flags: wxFD_...) with the title, filtered for the
    // given template or else for every job template, starting in the last folder chosen.
    bool DoPromptFileName(std::string& path, const wxString& title, long flags, bool open,
                          NJobDocTemplate* jobTemplate);
    // The prompt's filter: "name|*ext" for each template with both, then all files.
    wxString MakeFilter(NJobDocTemplate* jobTemplate) const;

    // How a chosen job file is opened (the application's choice of template); withFrame: in a window.
    using JobOpener = std::function<NJobTextDoc*(const std::string& path, bool withFrame)>;
    void SetJobOpener(JobOpener opener) { m_openJob = std::move(opener); }
    // Asks for a job file and opens it; null when cancelled or not opened.
    NJobTextDoc* PromptAndOpenJob(bool withFrame);

private:
    std::string m_lastFolder;
    JobOpener m_openJob;
};

}  // namespace ZEL
