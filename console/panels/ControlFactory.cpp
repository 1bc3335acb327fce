/*
 * Two entry points that build a control through ControlKindTable and then let it look up its
 * dynamic type. They differ in how they treat a kind out of range (throw or null) and in what
 * fills the control: the store's section, or the caller's type id and index.
 */
#include "ControlFactory.h"

#include "ControlKindTable.h"

#include <stdexcept>

namespace ZEL {

namespace {

bool IsControlKind(int kind)
{
    return kind >= NDynamicControl::kFirstKind && kind <= NDynamicControl::kLastKind;
}

}  // namespace

std::unique_ptr<NDynamicControl> CreateControlFromStore(const NIniFile& store, int kind, const NRect& itemRect)
{
    // Checked before Get, whose at() would throw std::out_of_range past the array, while slot 0
    // exists but is no control kind.
    if (!IsControlKind(kind))
        throw std::invalid_argument("Unsupported Dynamic Control Type");
    auto control = ControlKindTable::Instance().Get(kind).fromStore(kind, itemRect);
    // A builder that yields null passes straight through as null.
    if (!control)
        return nullptr;
    // Load runs before LookUpType, so the lookup sees the stored values rather than the builder's
    // defaults.
    control->Load(store);
    control->LookUpType();
    return control;
}

std::unique_ptr<NDynamicControl> CreateNewControl(int dynamicTypeId, int kind, const NRect& rect, int index)
{
    if (!IsControlKind(kind))
        return nullptr;
    auto control = ControlKindTable::Instance().Get(kind).newControl(kind, rect);
    if (!control)
        return nullptr;
    // Type id and index are set before LookUpType, as Load sets them on the store path.
    control->SetDynamicTypeId(dynamicTypeId);
    control->SetIndex(index);
    control->LookUpType();
    return control;
}

}  // namespace ZEL
