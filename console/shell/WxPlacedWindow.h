#pragma once
// A wx top-level window as the placement record sees it. wx tells the normal (restored) rectangle
// only while the window is neither maximised nor minimised, so it is kept here from the size and
// move events of those times.

#include "IPlacedWindow.h"

#include <wx/gdicmn.h>

class wxTopLevelWindow;
class wxSizeEvent;
class wxMoveEvent;

namespace ZEL {

class WxPlacedWindow final : public IPlacedWindow {
public:
    explicit WxPlacedWindow(wxTopLevelWindow& window);

    PWindowPlacement GetPlacement() const override;
    void SetPlacement(const PWindowPlacement& placement) override;
    void ShowWindow(int showCommand) override;
    void UpdateWindow() override;
    int ScreenWidth() const override;
    int ScreenHeight() const override;
    PWindowPlacement::Rect WorkArea() const override;

private:
    void OnSize(wxSizeEvent& event);
    void OnMove(wxMoveEvent& event);
    void NoteNormalRect();

    wxTopLevelWindow& m_window;
    wxRect m_normal;
};

}  // namespace ZEL
