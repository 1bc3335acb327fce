#pragma once
// "Output": the number of a controller's output, 1 to 50.

#include "NNumberPage.h"

namespace ZEL {

class NOutputPage : public NNumberPage {
public:
    NOutputPage() : NNumberPage(284, "Output", "Output Number", 50) {}
};

}  // namespace ZEL
