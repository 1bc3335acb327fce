#pragma once
// The desktop's own dialogs as the applet's pages use them: message boxes, file and folder choices, the font
// and the colour dialog. GTK's dialogs cannot be driven by a test, so tests answer through this interface.

#include "IFileOpenDialog.h"
#include "TerminalPageModel.h"

#include <IFolderDialog.h>
#include <IPrompt.h>

#include <optional>

class wxWindow;

namespace motionpanel {

class IAppletDialogs {
public:
    virtual ~IAppletDialogs() = default;

    virtual platform::IPrompt& Prompt() = 0;
    virtual IFileOpenDialog& Files() = 0;
    virtual IFolderDialog& Folders() = 0;
    // The font dialog (screen fonts, with effects) starting from the font and colour; nothing when cancelled.
    virtual std::optional<TerminalPageModel::FontChoice> ChooseFont(wxWindow* parent, const TerminalFont& font,
                                                                   int colour) = 0;
    // The colour dialog starting from the colour (0x00BBGGRR); nothing when cancelled.
    virtual std::optional<int> ChooseColour(wxWindow* parent, int colour) = 0;
};

}  // namespace motionpanel
