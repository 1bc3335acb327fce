#pragma once
// The catalogue as controls and the Edit Type dialog search it: the registered categories in their order,
// each with its members in order. Types that no registered category holds are not found.

#include "NControlCategory.h"
#include "NDynamicTypeInfo.h"

#include <vector>

namespace ZEL {

class NCCatManager {
public:
    NCCatManager();
    virtual ~NCCatManager() = default;

    // The first record with the id, categories and members in order; a copy, so the caller's record keeps
    // the function chosen at this moment.
    bool LookUp(int dynamicTypeId, NDynamicTypeInfo& record) const;

    const std::vector<const NControlCategory*>& GetCategories() const { return m_categories; }
    // The first registered category holding the type, or null.
    const NControlCategory* FindCategoryOf(int dynamicTypeId) const;

private:
    std::vector<const NControlCategory*> m_categories;
};

}  // namespace ZEL
