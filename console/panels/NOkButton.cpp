/*
 * Gives the OK button of a dialog panel its own widget type tag.
 */
#include "NOkButton.h"

#include "WidgetType.h"

namespace ZEL {

int NOkButton::GetType() const
{
    return kWidgetOkButton;
}

}  // namespace ZEL
