#pragma once
// "Font": a font chosen with the font dialog.

#include "FontSettings.h"
#include "NPropertyPage.h"

namespace ZEL {

class NFontPage : public NPropertyPage {
public:
    NFontPage() : NPropertyPage(244, "Font") {}
    FontSettings font;
};

}  // namespace ZEL
