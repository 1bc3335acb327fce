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

void AddBuiltInPanelNames(const std::string& user)
{
    PPathStore store;
    store.Open(user, PPathStore::kDialogPaths);
    for (const DialogPanelName& entry : kDialogPanelNames)
        store.AddIfMissing(entry.name, PPathStore::kNotAssigned);
    store.Close();
    store.Open(user, PPathStore::kPanelPaths);
    store.AddIfMissing(kPreloadedJobPanel, PPathStore::kNotAssigned);
    store.AddIfMissing(kViewedJobPanel, PPathStore::kNotAssigned);
    store.Close();
}

}  // namespace ZEL
