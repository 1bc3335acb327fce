/*
 * Keeps the job queue file path for the page: Open reads it from the workspace, typing, leaving
 * the field or browsing changes it, and Write stores it only when the page was both opened and
 * modified.
 */
#include "JobQueuePageModel.h"

#include "CConfigRegistry.h"

namespace motionpanel {

void JobQueuePageModel::Open(const CConfigRegistry& workspace)
{
    workspace.GetJobQFile(m_file);
    m_opened = true;
}

void JobQueuePageModel::SetFile(const std::string& text)
{
    m_file = text;
    m_modified = true;
}

void JobQueuePageModel::LeaveFile(platform::IPrompt& prompt)
{
    const std::string text = DatabaseField(DatabaseKind::JobQueue, prompt).Leave(m_file);
    // Leave may hand back altered text, and only a real change marks the page modified.
    if (text != m_file)
        SetFile(text);
}

void JobQueuePageModel::BrowseFile(IFileOpenDialog& dialog, platform::IPrompt& prompt)
{
    if (const auto text = DatabaseField(DatabaseKind::JobQueue, prompt).Browse(dialog))
        SetFile(*text);
}

void JobQueuePageModel::Write(CConfigRegistry& workspace) const
{
    if (m_opened && m_modified)
        workspace.SetJobQFile(m_file);
}

}  // namespace motionpanel
