/*
 * Collects the given widgets' values into one execution message and posts it to the controller, if
 * one is given.
 */
#include "PMDICommand.h"

#include "NCCPMessage.h"
#include "NRealKelvane.h"
#include "NWidget.h"

namespace ZEL {

void PMDICommand::SendValues(const std::vector<NWidget*>& items, NRealKelvane* controller)
{
    NCCPMessage message(kMessageExecution);
    for (NWidget* item : items)
        item->AppendValue(message);
    if (controller)
        controller->Post(message, 0);
}

}  // namespace ZEL
