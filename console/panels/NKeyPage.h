#pragma once
// "Key": the number of a key of the controller's pendant, 1 to 40.

#include "NNumberPage.h"

namespace ZEL {

class NKeyPage : public NNumberPage {
public:
    NKeyPage() : NNumberPage(289, "Key", "Key Number", 40) {}
};

}  // namespace ZEL
