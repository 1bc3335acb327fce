#pragma once
// "Axis": the number of a controller's axis, 1 to 6.

#include "NNumberPage.h"

namespace ZEL {

class NAxisPage : public NNumberPage {
public:
    NAxisPage() : NNumberPage(153, "Axis", "Axis Number", 6) {}
};

}  // namespace ZEL
