#pragma once
// The user dialogs on the screen, run modally over the main window; their questions go through the prompt the
// other console dialogs use.

#include "IUserDialogs.h"

class wxWindow;

namespace platform {
class IPrompt;
}

namespace ZEL {

class WxUserDialogs final : public IUserDialogs {
public:
    WxUserDialogs(wxWindow& parent, platform::IPrompt& prompt);

    std::string ChooseUser() override;
    void EditUsers(const std::string& currentUser) override;

private:
    wxWindow& m_parent;
    platform::IPrompt& m_prompt;
};

}  // namespace ZEL
