#pragma once
// The user logged on to the console. Log-on loads the user's panel set through the panel manager, log-off
// saves it and closes the panels; another user's log-on first logs the current one off, and fails, keeping
// that user and the panels, when the current one cannot go (a save question cancelled in design mode).

#include <string>

namespace ZEL {

class IUserPanelManager;

class NUserProfile {
public:
    // False when the current user could not be logged off, or for a refused name (nothing changes then).
    bool LogOn(const std::string& name, IUserPanelManager& manager);
    // Whether the user may go: design mode must end first, with its save questions.
    bool CanLogOff(bool closing);
    // Saves the panel set and closes the panels when a user is logged on; always true.
    bool LogOff();

    bool IsLoggedOn() const { return m_loggedOn; }
    const std::string& GetUserName() const { return m_userName; }

private:
    bool m_loggedOn = false;
    std::string m_userName;
    IUserPanelManager* m_manager = nullptr;  // not owned; none before the first log-on
};

}  // namespace ZEL
