/*
 * Reports the widget type code that identifies a cancel button.
 */
#include "NCancelButton.h"

#include "WidgetType.h"

namespace ZEL {

int NCancelButton::GetType() const
{
    return kWidgetCancelButton;
}

}  // namespace ZEL
