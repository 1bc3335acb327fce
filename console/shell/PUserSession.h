#pragma once
// The panel manager's side of users: logging a user on (with the built-in panel names added to the user's
// path stores), the automatic log-on of the user whose set was saved last, the Log On command's choice, and
// logging off.

#include "NUserProfile.h"

#include <string>

namespace ZEL {

class IUserPanelManager;

class PUserSession {
public:
    explicit PUserSession(IUserPanelManager& manager) : m_manager(manager) {}

    // False when the current user could not go or the name is refused.
    bool LogOnUser(const std::string& name);
    // The user named by "Profile" of "Panel Manager", when there is one.
    bool LogOnLastUser();
    // What the Log On dialog chose: nothing for no name or for the user already logged on.
    bool LogOnChosen(const std::string& name);
    bool CanLogOffUser(bool closing) { return m_profile.CanLogOff(closing); }
    // Logs off when a user is logged on.
    void LogOffUser();
    // Log Off: only when the user may go.
    bool LogOffIfAllowed();

    bool IsLoggedOn() const { return m_profile.IsLoggedOn(); }
    const std::string& GetUserName() const { return m_profile.GetUserName(); }

private:
    IUserPanelManager& m_manager;
    NUserProfile m_profile;
};

}  // namespace ZEL
