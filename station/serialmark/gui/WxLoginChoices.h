#pragma once
// The log-on start's choices on the screen: the Station ID dialog and the desktop's folder browser.

#include "ILoginChoices.h"

class wxWindow;

namespace serialmark {

class WxLoginChoices final : public ILoginChoices {
public:
    explicit WxLoginChoices(wxWindow* parent) : m_parent(parent) {}
    std::optional<std::string> ChooseStationId() override;
    std::optional<std::string> ChooseDataFolder(const std::string& title) override;

private:
    wxWindow* m_parent;
};

}  // namespace serialmark
