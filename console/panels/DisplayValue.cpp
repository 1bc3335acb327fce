/*
 * Reads a control's primary value by the value type of its status item and index, and gives it to
 * a bar or meter as a double.
 */
#include "DisplayValue.h"

#include "ControlUnitConversion.h"
#include "NController.h"
#include "NDynamicControl.h"
#include "StatusItemTypeTable.h"

namespace ZEL {

std::optional<double> ReadDisplayNumber(const NDynamicControl& control)
{
    switch (GetStatusValueType(control.GetStatusItem(), control.GetIndex())) {
    case kValueLong: {
        long value = 0;
        // Whole-number items get no unit conversion; a failed read shows 0.
        return control.ReadPrimaryLong(value) ? static_cast<double>(value) : 0.0;
    }
    case kValueDouble: {
        double value = 0.0;
        NController* controller = control.GetController();
        // A failed read and a missing controller both give 0.0 rather than nothing, since the unit
        // conversion needs the controller's configuration.
        if (!control.ReadPrimaryDouble(value) || !controller)
            return 0.0;
        return ControlUnitConversion::ToPreferred(controller->GetConfig(), control.GetStatusItem(), control.GetIndex(),
                                                  value);
    }
    default:
        return std::nullopt;
    }
}

}  // namespace ZEL
