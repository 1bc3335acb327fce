/*
 * Logs users on and off through NUserProfile, and passes each damage text from adding the built-in
 * panel names to the panel manager.
 */
#include "PUserSession.h"

#include "BuiltInPanelNames.h"
#include "IUserPanelManager.h"
#include "NRegistryKey.h"
#include "UserKeys.h"

namespace ZEL {

bool PUserSession::LogOnUser(const std::string& name)
{
    if (!m_profile.LogOn(name, m_manager))
        return false;
    for (const std::string& damage : AddBuiltInPanelNames(name))
        m_manager.TellAboutStoredSet(damage);
    return true;
}

bool PUserSession::LogOnLastUser()
{
    // "Profile" names the user that PUserPanelSet::Save wrote last; an empty value means no
    // automatic log-on.
    const std::string last = NRegistryKey(kPanelManagerSection).GetString("Profile", "");
    return !last.empty() && LogOnUser(last);
}

bool PUserSession::LogOnChosen(const std::string& name)
{
    if (name.empty() || (IsLoggedOn() && IsSameUserName(name, GetUserName())))
        return false;
    return LogOnUser(name);
}

void PUserSession::LogOffUser()
{
    // Unlike LogOffIfAllowed, makes no CanLogOff check.
    if (IsLoggedOn())
        m_profile.LogOff();
}

bool PUserSession::LogOffIfAllowed()
{
    if (!IsLoggedOn() || !m_profile.CanLogOff(false))
        return false;
    return m_profile.LogOff();
}

}  // namespace ZEL
