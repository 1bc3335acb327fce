#pragma once
// A window that shows one text of its item: the divider box's group box with its title, and the plain push
// button of the OK and Cancel items with its caption.

#include "IItemWindow.h"

#include <string>

namespace ZEL {

class ITextWindow : public IItemWindow {
public:
    virtual void SetText(const std::string& text) = 0;  // Windows-1252
};

}  // namespace ZEL
