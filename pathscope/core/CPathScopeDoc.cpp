#include "CPathScopeDoc.h"

#include "IPrompt.h"

#include <algorithm>
#include <cctype>

bool CPathScopeDoc::OnOpenDocument(const std::string& path)
{
    m_app.sheetCount.store(0);
    return OpenJob(path);
}

bool CPathScopeDoc::OpenJob(const std::string& requested)
{
    const std::string path = requested;  // may be the application's own path, which is emptied below
    // A reload replaces a read of the job under way (the reader stops it); another job waits for the read to
    // end, and so does everything while an origin nudge's redraw runs.
    const bool nudgeRedraw = m_app.reRenderCount.load() > 0;
    if ((m_app.rendering.load() && !m_reloading) || nudgeRedraw) {
        m_prompt.MessageBox(kStillReadingMessage, "PathScope", platform::MB_OK);
        return false;
    }
    if (m_app.fiducialMode) {
        if (m_reloading) {
            m_app.fiducialPath = m_fiducialPath;
        } else {
            m_app.fiducialPath = "NONE";
            if (auto chosen = m_host.ChooseFiducialFile())
                m_app.fiducialPath = *chosen;
            m_fiducialPath = m_app.fiducialPath;
        }
    }
    m_app.jobPath.clear();
    m_app.jobExtension.clear();
    if (path.empty())
        return true;
    const std::string extension = JobExtension(path);
    if (!m_host.OpenBase(path))
        return false;
    m_app.jobPath = path;
    m_app.jobExtension = extension;
    m_host.UpdateAllViews(kHintOpened);
    return true;
}

bool CPathScopeDoc::ReopenJob(const std::string& path)
{
    m_reloading = true;
    const bool opened = OpenJob(path);
    m_reloading = false;
    return opened;
}

bool CPathScopeDoc::Reload()
{
    const std::string path = m_app.jobPath;
    if (path.empty() || path.back() == '*')
        return true;
    if (!m_host.IsModified() || !m_app.editAllowed) {
        ReopenJob(path);
        return true;
    }
    // Edited text is saved first (a partial capture to a new file), then the job is read again, so the preview
    // and a changed sheet do not stay stale.
    if (!m_host.SaveSource())
        return false;
    const std::string saved = m_app.jobPath;  // a copy: the open empties the application's path first
    if (!saved.empty())
        ReopenJob(saved);
    return true;
}

std::string CPathScopeDoc::JobExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string extension = path.substr(dot + 1);
    const auto blank = [](unsigned char c) { return c == ' ' || c == '\t'; };
    while (!extension.empty() && blank(static_cast<unsigned char>(extension.back())))
        extension.pop_back();
    extension.erase(extension.begin(),
                    std::find_if(extension.begin(), extension.end(), [&](char c) { return !blank(static_cast<unsigned char>(c)); }));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}
