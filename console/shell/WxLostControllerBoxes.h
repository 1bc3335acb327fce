#pragma once
// The "Controller disconnected" boxes of the main window: modeless, one per controller, each naming its
// controller; a box closes by itself once its controller answers again, or when the user closes it.

#include "ILostControllerBoxes.h"

#include <map>

class wxDialog;
class wxWindow;

namespace ZEL {

class WxLostControllerBoxes final : public ILostControllerBoxes {
public:
    explicit WxLostControllerBoxes(wxWindow& parent);
    ~WxLostControllerBoxes() override;
    WxLostControllerBoxes(const WxLostControllerBoxes&) = delete;
    WxLostControllerBoxes& operator=(const WxLostControllerBoxes&) = delete;

    void Show(std::intptr_t controllerId, const std::string& text) override;
    void Close(std::intptr_t controllerId) override;
    void CloseAll();

    // The open box of a controller, for looking at; null when none is open.
    wxDialog* BoxOf(std::intptr_t controllerId) const;
    std::size_t OpenCount() const { return m_boxes.size(); }

private:
    wxWindow& m_parent;
    std::map<std::intptr_t, wxDialog*> m_boxes;
};

}  // namespace ZEL
