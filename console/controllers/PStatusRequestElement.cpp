/*
 * Decides which status items the controller object computes itself instead of asking the
 * controller for them.
 */
#include "PStatusRequestElement.h"

namespace ZEL {

bool PStatusRequestElement::IsLocal(int itemType, int index)
{
    return itemType == 17 || itemType == 40 || (itemType == 28 && index >= 22 && index <= 25);
}

}  // namespace ZEL
