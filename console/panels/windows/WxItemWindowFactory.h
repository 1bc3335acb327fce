#pragma once
// The panel view's maker of the static items' windows: pictures and the OK and Cancel buttons as children of
// the view behind handles the items own, and the divider boxes and labels, which the view draws itself.

#include "IItemWindowFactory.h"

namespace ZEL {

class PanelWindowHost;

class WxItemWindowFactory final : public IItemWindowFactory {
public:
    explicit WxItemWindowFactory(PanelWindowHost& host) : m_host(host) {}

    std::unique_ptr<ITextWindow> CreateBoxWindow(NStaticBox& item, const NRect& deviceRect,
                                                 const std::string& text) override;
    std::unique_ptr<ILabelWindow> CreateLabelWindow(NStaticText& item, const NRect& deviceRect) override;
    std::unique_ptr<IPictureWindow> CreatePictureWindow(NStaticBitmap& item, const NRect& deviceRect) override;
    std::unique_ptr<ITextWindow> CreateButtonWindow(NMDIMediator& item, const NRect& deviceRect,
                                                    const std::string& caption) override;

private:
    PanelWindowHost& m_host;
};

}  // namespace ZEL
