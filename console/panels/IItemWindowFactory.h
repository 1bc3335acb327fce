#pragma once
// Creates the windows of the static items on the panel view, each at a rectangle in device units, shown at
// once. A window keeps its item to ask for the design mode and, for the OK and Cancel buttons, to press it.

#include "ILabelWindow.h"
#include "IPictureWindow.h"
#include "ITextWindow.h"

#include <memory>
#include <string>

namespace ZEL {

class NMDIMediator;
class NStaticBitmap;
class NStaticBox;
class NStaticText;

class IItemWindowFactory {
public:
    virtual ~IItemWindowFactory() = default;
    virtual std::unique_ptr<ITextWindow> CreateBoxWindow(NStaticBox& item, const NRect& deviceRect,
                                                         const std::string& text) = 0;
    virtual std::unique_ptr<ILabelWindow> CreateLabelWindow(NStaticText& item, const NRect& deviceRect) = 0;
    virtual std::unique_ptr<IPictureWindow> CreatePictureWindow(NStaticBitmap& item, const NRect& deviceRect) = 0;
    // A push button with the caption, created disabled.
    virtual std::unique_ptr<ITextWindow> CreateButtonWindow(NMDIMediator& item, const NRect& deviceRect,
                                                            const std::string& caption) = 0;
};

}  // namespace ZEL
