#pragma once
// The user dialogs as the panel manager runs them: choosing a user to log on, and editing the user list.
// The wx dialogs stand behind this so that the manager's user commands can be tested without a window.

#include <string>

namespace ZEL {

class IUserDialogs {
public:
    virtual ~IUserDialogs() = default;
    // "User Names" with the listed users; the chosen name, empty after Cancel.
    virtual std::string ChooseUser() = 0;
    // "User Names" with New User..., Delete and Copy...; every change reaches the profile at once. The
    // current user cannot be deleted.
    virtual void EditUsers(const std::string& currentUser) = 0;
};

}  // namespace ZEL
