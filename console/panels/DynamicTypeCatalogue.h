#pragma once
// The fixed catalogue of dynamic types: 58 type records in the program's order, the 14 categories that are
// registered (offered and searched) and the "Job Download" category that is not. The records are shared by
// the whole program; only their monitor-chosen bytes change, keeping each type's last Command or Monitor
// choice until the program ends.

#include "NControlCategory.h"
#include "NDynamicTypeInfo.h"

#include <span>
#include <vector>

namespace ZEL {

std::span<NDynamicTypeInfo> DynamicTypeRecords();
const std::vector<NControlCategory>& RegisteredCategories();
const NControlCategory& JobDownloadCategory();
// Only tests set every type's function back to where the program starts.
void ResetMonitorChoicesForTests();

}  // namespace ZEL
