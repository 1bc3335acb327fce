/*
 * Changes how a type edit runs and is undone. Dynamic widgets edit through EditTypeWithFocus and
 * restore from a kept dynamic copy. Any other item takes the kept settings and rebuilds its
 * control.
 */
#include "NEditTypeCommand.h"

#include "IPanelView.h"
#include "NDynamicWidget.h"
#include "NPanelDoc.h"

namespace ZEL {

bool NEditTypeCommand::RunEdit(NWidget& item)
{
    auto* dynamic = dynamic_cast<NDynamicWidget*>(&item);
    return dynamic ? dynamic->EditTypeWithFocus() : item.EditType();
}

void NEditTypeCommand::TakeSettings(NWidget& item, const NWidget& kept)
{
    auto* dynamic = dynamic_cast<NDynamicWidget*>(&item);
    auto* keptDynamic = dynamic_cast<const NDynamicWidget*>(&kept);
    // Both must be dynamic; a mixed pair falls back to copying settings and rebuilding the
    // control.
    if (dynamic && keptDynamic) {
        dynamic->RestoreFrom(*keptDynamic);
    } else {
        item.AssignFrom(kept);
        item.RebuildControl();
    }
    // The new control's window learns of the test mode like every other.
    if (Document().IsTestMode() && View())
        View()->SetTestMode(true);
}

}  // namespace ZEL
