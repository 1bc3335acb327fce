#pragma once
// Creates the windows of controller-bound controls on the panel view, each at a rectangle in device units,
// shown at once. A window keeps its control to hand it status notices and presses. The owner deletes a
// window before the panel view goes.

#include "FontSettings.h"
#include "IBarWindow.h"
#include "IButtonWindow.h"
#include "IControlWindow.h"
#include "IJogWindow.h"
#include "ILampWindow.h"
#include "IMessageTextWindow.h"
#include "INeedleMeterWindow.h"
#include "INumberWindow.h"
#include "IRotaryWindow.h"
#include "NRect.h"

#include <memory>
#include <string>

namespace ZEL {

class NDynamicControl;

class IControlWindowFactory {
public:
    virtual ~IControlWindowFactory() = default;
    // A window that only shows a text.
    virtual std::unique_ptr<IControlWindow> CreateMessageWindow(NDynamicControl& control, const NRect& deviceRect,
                                                                const std::string& text) = 0;
    virtual std::unique_ptr<INeedleMeterWindow> CreateNeedleMeterWindow(NDynamicControl& control,
                                                                        const NRect& deviceRect) = 0;
    virtual std::unique_ptr<IBarWindow> CreateBarWindow(NDynamicControl& control, const NRect& deviceRect) = 0;
    virtual std::unique_ptr<INumberWindow> CreateNumberWindow(NDynamicControl& control, const NRect& deviceRect,
                                                              const FontSettings& font) = 0;
    virtual std::unique_ptr<ILampWindow> CreateLampWindow(NDynamicControl& control, const NRect& deviceRect) = 0;
    virtual std::unique_ptr<IMessageTextWindow> CreateMessageTextWindow(NDynamicControl& control,
                                                                        const NRect& deviceRect,
                                                                        const FontSettings& font) = 0;
    // commandId: the window's command id for routing and command-UI (0 or 0xFFFF: none).
    virtual std::unique_ptr<IButtonWindow> CreateButtonWindow(NDynamicControl& control, const NRect& deviceRect,
                                                              unsigned commandId, const FontSettings& font) = 0;
    virtual std::unique_ptr<IJogWindow> CreateJogWindow(NDynamicControl& control, const NRect& deviceRect) = 0;
    virtual std::unique_ptr<IRotaryWindow> CreateRotaryWindow(NDynamicControl& control,
                                                              const NRect& deviceRect) = 0;
};

}  // namespace ZEL
