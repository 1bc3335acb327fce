#include "PCopyUserDialog.h"

#include "IPrompt.h"
#include "PromptText.h"
#include "UserKeys.h"

#include <wx/textctrl.h>

namespace ZEL {

PCopyUserDialog::PCopyUserDialog(const std::string& source, platform::IPrompt& prompt, wxWindow* parent)
    : PNewUserDialog(prompt, parent), m_source(source)
{
    GetNameField()->ChangeValue(wxString::FromUTF8(source));
}

bool PCopyUserDialog::Accept(const std::string& name)
{
    if (RefuseBadName(name))
        return false;
    // The same key to the profile, whatever the letter case: copying onto it would copy the user onto itself.
    if (IsSameUserName(name, m_source)) {
        Prompt().MessageBox(PromptText("Cannot copy to " + name + "\nThe source and destination names are the same."),
                            kCaption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    return AgreeToOverwrite(name);
}

}  // namespace ZEL
