/*
 * Keeps the recent-file list in the profile section "Recent File List", builds the job file filter
 * from the registered job templates, and runs the file prompt that remembers its last folder.
 * PromptAndOpenJob asks through DoPromptFileName and then hands the path to the opener set by
 * SetJobOpener; until one is set, a chosen file opens nothing and the call returns null.
 */
#include "PanelDeckDocManager.h"

#include "NJobDocTemplate.h"
#include "NRegistryKey.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

#include <string>

namespace ZEL {

namespace {

constexpr const char* kSection = "Recent File List";
constexpr const char* kAllFilesFilter = "All Files (*.*)|*.*";

std::string EntryName(std::size_t index)
{
    // Counted from one: index 0 is "File1", index 3 is "File4".
    return "File" + std::to_string(index + 1);
}

}  // namespace

void PanelDeckDocManager::LoadRecentFiles()
{
    wxFileHistory* history = GetFileHistory();
    const NRegistryKey key(kSection);
    // The newest is File1; adding puts each file at the top, so go from the oldest.
    for (std::size_t i = kRecentFileCount; i-- > 0;) {
        // A missing or empty entry is skipped, so gaps in the profile leave no blank item in the
        // history.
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
        // Slots past the history's count are written empty, so a list that fell from four files to
        // two clears File3 and File4.
        key.SetString(EntryName(i), used ? std::string(history->GetHistoryFile(i).utf8_str()) : std::string());
    }
}

wxString PanelDeckDocManager::MakeFilter(NJobDocTemplate* jobTemplate) const
{
    wxString filter;
    for (wxDocTemplate* candidate : GetTemplatesVector()) {
        auto* job = dynamic_cast<NJobDocTemplate*>(candidate);
        // Given a template, only that one contributes; given null, every job template does;
        // templates of other types never do.
        if (!job || (jobTemplate && job != jobTemplate))
            continue;
        const wxString name = job->GetDocString(NJobDocTemplate::kFilterName);
        const wxString extension = job->GetDocString(NJobDocTemplate::kFilterExt);
        if (!name.empty() && !extension.empty())
            filter += name + "|*" + extension + "|";
    }
    return filter + kAllFilesFilter;
}

bool PanelDeckDocManager::DoPromptFileName(std::string& path, const wxString& title, long flags, bool open,
                                           NJobDocTemplate* jobTemplate)
{
    // The overwrite question is asked only when saving.
    flags |= open ? wxFD_OPEN : wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    wxFileDialog dialog(wxTheApp->GetTopWindow(), title, wxString::FromUTF8(m_lastFolder), "",
                        MakeFilter(jobTemplate), flags);
    // A cancelled dialog leaves both path and the last folder unchanged.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    path = std::string(dialog.GetPath().utf8_str());
    m_lastFolder = std::string(wxFileName(dialog.GetPath()).GetPath().utf8_str());
    return true;
}

NJobTextDoc* PanelDeckDocManager::PromptAndOpenJob(bool withFrame)
{
    std::string path;
    if (!DoPromptFileName(path, "Open", wxFD_FILE_MUST_EXIST, true, nullptr) || !m_openJob)
        return nullptr;
    return m_openJob(path, withFrame);
}

}  // namespace ZEL
