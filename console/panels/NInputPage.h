#pragma once
// "Input": the number of a controller's input, 1 to 50.

#include "NNumberPage.h"

namespace ZEL {

class NInputPage : public NNumberPage {
public:
    NInputPage() : NNumberPage(287, "Input", "Input Number", 50) {}
};

}  // namespace ZEL
