#pragma once
// The pens of the 3-D frames that command buttons and jog arrows draw themselves: highlight, dark shadow and
// shadow, one pixel wide, from the system colours in force when they are first used. Buttons and jog arrows
// have a set each; both are made once and live until wx shuts down.

#include "ButtonFaceModel.h"

#include <wx/pen.h>

namespace ZEL {

class ThreeDPens {
public:
    struct Set {
        wxPen highlight;
        wxPen darkShadow;
        wxPen shadow;

        const wxPen& For(ButtonFaceModel::Pen pen) const;
    };

    static const Set& ForButtons();
    static const Set& ForJogButtons();
};

}  // namespace ZEL
