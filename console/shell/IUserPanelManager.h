#pragma once
// What a user's log-on and log-off need of the panel manager: its design mode, which must end (with the save
// questions) before a user goes, and the user's panel set, loaded at log-on and saved at log-off.

#include <string>

namespace ZEL {

class IUserPanelManager {
public:
    virtual ~IUserPanelManager() = default;
    virtual bool IsDesignMode() const = 0;
    // Asks every panel's save question; false when one was cancelled (design mode stays on).
    virtual bool LeaveDesignMode(bool closing) = 0;
    virtual void LoadUserSet(const std::string& user) = 0;
    virtual void SaveUserSet(const std::string& user) = 0;
    // Closes every open panel without questions.
    virtual void CloseAllPanels() = 0;
    // A message about the user's stored settings: damaged and read in part, or naming panels not found.
    virtual void TellAboutStoredSet(const std::string& text) = 0;
};

}  // namespace ZEL
