#include "NUserProfile.h"

#include "IUserPanelManager.h"
#include "UserKeys.h"

namespace ZEL {

bool NUserProfile::LogOn(const std::string& name, IUserPanelManager& manager)
{
    // The name becomes the key of the user's set: a refused one must not log anybody off either.
    if (!IsValidUserName(name))
        return false;
    if (m_loggedOn) {
        if (!CanLogOff(false))
            return false;
        LogOff();
    }
    m_userName = name;
    m_manager = &manager;
    m_manager->LoadUserSet(name);
    m_loggedOn = true;
    return true;
}

bool NUserProfile::CanLogOff(bool closing)
{
    if (m_manager && m_manager->IsDesignMode())
        return m_manager->LeaveDesignMode(closing);
    return true;
}

bool NUserProfile::LogOff()
{
    if (!m_loggedOn)
        return true;
    if (m_manager) {
        m_manager->SaveUserSet(m_userName);
        m_manager->CloseAllPanels();
    }
    m_userName.clear();
    m_loggedOn = false;
    return true;
}

}  // namespace ZEL
