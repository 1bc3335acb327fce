#pragma once
// A category of the catalogue: a name, an id and its dynamic types in the order the Edit Type dialog lists
// them. A type may stand in several categories.

#include "NDynamicTypeInfo.h"

#include <vector>

namespace ZEL {

struct NControlCategory {
    const char* name;
    int categoryId;
    std::vector<NDynamicTypeInfo*> members;
};

}  // namespace ZEL
