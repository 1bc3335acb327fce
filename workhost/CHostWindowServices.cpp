/*
 * Forwards the host window's requests to whichever service parts have been plugged in; a null DNC
 * service or an empty function is skipped, so an unset part does nothing.
 */
#include "CHostWindowServices.h"

#include "CDncService.h"

void CHostWindowServices::SetServiceWindow(unsigned commandId, std::function<void()> show)
{
    // An empty function removes the entry instead of storing it, so HasServiceWindow then answers
    // false for that command.
    if (show)
        m_windows[commandId] = std::move(show);
    else
        m_windows.erase(commandId);
}

void CHostWindowServices::PendantMessage(const std::string& text)
{
    if (m_dnc != nullptr)
        m_dnc->OnPendantMessage(text, CDncService::Origin::Host);
}

void CHostWindowServices::EndDncSession()
{
    if (m_dnc != nullptr)
        m_dnc->EndSession();
}

bool CHostWindowServices::TakeDncValidation()
{
    // False both without a DNC service and when the service has no pending validation to hand
    // over.
    return m_dnc != nullptr && m_dnc->TakePendingValidation();
}

void CHostWindowServices::FinishDigitize()
{
    if (m_finishDigitize)
        m_finishDigitize();
}

void CHostWindowServices::ShutdownFolderloop()
{
    if (m_shutdownFolderloop)
        m_shutdownFolderloop();
}

void CHostWindowServices::ShutdownJobQueue()
{
    if (m_shutdownJobQueue)
        m_shutdownJobQueue();
}

void CHostWindowServices::ShowServiceWindow(unsigned commandId)
{
    if (const auto window = m_windows.find(commandId); window != m_windows.end())
        window->second();
}

bool CHostWindowServices::HasServiceWindow(unsigned commandId) const
{
    return m_windows.count(commandId) != 0;
}

void CHostWindowServices::SetJobHistoryDatabase(platform::SqliteConnection* database)
{
    if (m_jobHistoryView)
        m_jobHistoryView(database);
}
