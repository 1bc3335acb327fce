/*
 * Builds a press notice from a control and hands it to the shell's router. All fields are filled
 * at construction, so a handler sees the control as it was when it was pressed.
 */
#include "NControlNotify.h"

#include "IControlCommandRouter.h"
#include "IControlWindow.h"
#include "NDynamicControl.h"

namespace ZEL {

NControlNotify::NControlNotify(const NDynamicControl* control, unsigned notifyCode)
    : from(control), idFrom(0), code(notifyCode), controller(nullptr), index(0), item(0)
{
    if (!control)
        return;
    // A control without a window keeps idFrom at 0, but still supplies its controller, index and
    // item.
    if (const IControlWindow* window = control->GetWindow())
        idFrom = window->GetControlId();
    controller = control->GetController();
    index = control->GetNotifyIndex();
    item = control->GetNotifyItem();
}

bool NControlNotify::Route(IControlCommandRouter& router) const
{
    // The router alone decides the result; the notice itself does nothing else.
    return router.RouteNotify(*this);
}

}  // namespace ZEL
