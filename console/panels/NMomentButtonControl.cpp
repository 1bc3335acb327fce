/*
 * Sends 1 on press and 0 on release as a command message, unless RouteNotify takes the event.
 */
#include "NMomentButtonControl.h"

#include "NCCPMessage.h"

namespace ZEL {

NMomentButtonControl::~NMomentButtonControl()
{
    // Releases any press still held by the window before the control goes.
    ReleaseWindowPress();
}

std::unique_ptr<NDynamicControl> NMomentButtonControl::Clone() const
{
    return std::make_unique<NMomentButtonControl>(*this);
}

bool NMomentButtonControl::OnPress()
{
    if (!RouteNotify())
        SendState(1);
    return false;
}

bool NMomentButtonControl::OnRelease()
{
    if (!RouteNotify())
        SendState(0);
    return false;
}

void NMomentButtonControl::SendState(int state) const
{
    NCCPMessage message(GetMessageClass());
    message.PutInt(GetCommandCode());
    message.PutInt(state);
    Send(message);
}

}  // namespace ZEL
