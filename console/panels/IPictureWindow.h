#pragma once
// The window of a picture item: the picture file drawn into the window, a placeholder when it cannot be read.

#include "IItemWindow.h"

#include <string>

namespace ZEL {

class IPictureWindow : public IItemWindow {
public:
    // Loads and shows the file, as stored in the panel file (the window converts Windows paths).
    virtual void LoadPicture(const std::string& fileName) = 0;
};

}  // namespace ZEL
