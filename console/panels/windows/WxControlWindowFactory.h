/*
 * Implements IControlWindowFactory over one PanelWindowHost, with one create method per window
 * kind. Each method returns the interface that its control drives.
 */
#pragma once
// The panel view's maker of controller-bound controls' windows: each a child of the view, registered for
// posted messages, handed out behind a handle that the control owns.

#include "IControlWindowFactory.h"

namespace ZEL {

class PanelWindowHost;

class WxControlWindowFactory final : public IControlWindowFactory {
public:
    // Only a reference to the host is kept, so the host must outlive the factory and every window
    // it makes.
    explicit WxControlWindowFactory(PanelWindowHost& host) : m_host(host) {}

    // Only the message window takes its initial text at creation.
    std::unique_ptr<IControlWindow> CreateMessageWindow(NDynamicControl& control, const NRect& deviceRect,
                                                        const std::string& text) override;
    std::unique_ptr<INeedleMeterWindow> CreateNeedleMeterWindow(NDynamicControl& control,
                                                                const NRect& deviceRect) override;
    std::unique_ptr<IBarWindow> CreateBarWindow(NDynamicControl& control, const NRect& deviceRect) override;
    std::unique_ptr<INumberWindow> CreateNumberWindow(NDynamicControl& control, const NRect& deviceRect,
                                                      const FontSettings& font) override;
    std::unique_ptr<ILampWindow> CreateLampWindow(NDynamicControl& control, const NRect& deviceRect) override;
    std::unique_ptr<IMessageTextWindow> CreateMessageTextWindow(NDynamicControl& control, const NRect& deviceRect,
                                                                const FontSettings& font) override;
    // commandId is handed on to the NButton window as it is made.
    std::unique_ptr<IButtonWindow> CreateButtonWindow(NDynamicControl& control, const NRect& deviceRect,
                                                      unsigned commandId, const FontSettings& font) override;
    std::unique_ptr<IJogWindow> CreateJogWindow(NDynamicControl& control, const NRect& deviceRect) override;
    std::unique_ptr<IRotaryWindow> CreateRotaryWindow(NDynamicControl& control, const NRect& deviceRect) override;

private:
    PanelWindowHost& m_host;
};

}  // namespace ZEL
