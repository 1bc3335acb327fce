#pragma once
// Message boxes of the core code shown as wx message dialogs, with the Windows buttons, icons and
// results. User-interface thread only.

#include "IPrompt.h"

class wxWindow;

namespace platform {

class WxPrompt final : public IPrompt {
public:
    // parent: the window the boxes belong to (none: the application's top window).
    void SetParent(wxWindow* parent) { m_parent = parent; }

    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;

private:
    wxWindow* m_parent = nullptr;
};

}  // namespace platform
