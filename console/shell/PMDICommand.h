#pragma once
// Sends a dialog panel's entered values to its controller: one execution message to which every item
// appends its value, in the order given.

#include <vector>

namespace ZEL {

class NRealKelvane;
class NWidget;

class PMDICommand {
public:
    // Builds the message even without a controller; posts it only to one that is given.
    static void SendValues(const std::vector<NWidget*>& items, NRealKelvane* controller);
};

}  // namespace ZEL
