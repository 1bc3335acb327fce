/*
 * Runs the user selection and user edit dialogs modally over the parent window.
 */
#include "WxUserDialogs.h"

#include "NUserEditDialog.h"
#include "NUserSelectDialog.h"

namespace ZEL {

WxUserDialogs::WxUserDialogs(wxWindow& parent, platform::IPrompt& prompt) : m_parent(parent), m_prompt(prompt) {}

std::string WxUserDialogs::ChooseUser()
{
    NUserSelectDialog dialog(&m_parent);
    // Cancelling gives an empty name, which IsValidUserName refuses, so it names no user.
    return dialog.ShowModal() == wxID_OK ? dialog.GetUserName() : std::string();
}

void WxUserDialogs::EditUsers(const std::string& currentUser)
{
    NUserEditDialog dialog(currentUser, m_prompt, &m_parent);
    dialog.ShowModal();
}

}  // namespace ZEL
