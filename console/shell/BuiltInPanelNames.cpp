/*
 * Looks up a dialog panel's name by controller code, and adds the built-in panel names to a user's
 * dialog and panel path stores.
 */
#include "BuiltInPanelNames.h"

#include "PPathStore.h"

namespace ZEL {

const char* DialogPanelNameOf(int code)
{
    for (const DialogPanelName& entry : kDialogPanelNames) {
        if (entry.code == code)
            return entry.name;
    }
    return nullptr;
}

std::vector<std::string> AddBuiltInPanelNames(const std::string& user)
{
    std::vector<std::string> damage;
    // One store object opens each store in turn; each damage message is read after Close, and an
    // empty one adds nothing to the result.
    PPathStore store;
    store.Open(user, PPathStore::kDialogPaths);
    for (const DialogPanelName& entry : kDialogPanelNames)
        store.AddIfMissing(entry.name, PPathStore::kNotAssigned);
    store.Close();
    if (!store.GetDamage().empty())
        damage.push_back(store.GetDamage());
    store.Open(user, PPathStore::kPanelPaths);
    store.AddIfMissing(kPreloadedJobPanel, PPathStore::kNotAssigned);
    store.AddIfMissing(kViewedJobPanel, PPathStore::kNotAssigned);
    store.Close();
    if (!store.GetDamage().empty())
        damage.push_back(store.GetDamage());
    return damage;
}

}  // namespace ZEL
