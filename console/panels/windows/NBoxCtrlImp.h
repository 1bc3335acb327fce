#pragma once
// The divider box: a frame with its title, drawn by the panel view beneath the item windows. It has no window
// of its own, since a GTK child window would hide and swallow the items inside the box; clicks on it reach
// the view as they would through a group box.

#include "ITextWindow.h"

#include <string>

class wxDC;

namespace ZEL {

class NStaticBox;
class PanelWindowHost;

class NBoxCtrlImp final : public ITextWindow {
public:
    NBoxCtrlImp(PanelWindowHost& host, const NRect& deviceRect, const std::string& text);
    ~NBoxCtrlImp() override;
    NBoxCtrlImp(const NBoxCtrlImp&) = delete;
    NBoxCtrlImp& operator=(const NBoxCtrlImp&) = delete;

    void SetText(const std::string& text) override;
    void Move(const NRect& deviceRect) override;
    void Enable(bool enable) override;
    bool IsEnabled() const override { return m_enabled; }

    const NRect& GetRect() const { return m_rect; }
    // The frame and title, in the view's client coordinates.
    void Paint(wxDC& dc) const;

private:
    void Invalidate() const;

    PanelWindowHost& m_host;
    NRect m_rect;
    std::string m_text;
    bool m_enabled = true;
};

}  // namespace ZEL
