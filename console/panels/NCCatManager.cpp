/*
 * Answers catalogue lookups by dynamic type id. The manager snapshots pointers to the registered
 * categories once, in their order. FindCategoryOf and LookUp then scan that snapshot linearly, so
 * the first category holding an id decides the result.
 */
#include "NCCatManager.h"

#include "DynamicTypeCatalogue.h"

namespace ZEL {

NCCatManager::NCCatManager()
{
    // Only addresses are kept, so each category must stay alive as long as this manager does.
    for (const NControlCategory& category : RegisteredCategories())
        m_categories.push_back(&category);
}

const NControlCategory* NCCatManager::FindCategoryOf(int dynamicTypeId) const
{
    // This is a nested linear scan over categories, then members; it costs one pass over every
    // member when the id is absent.
    for (const NControlCategory* category : m_categories) {
        for (const NDynamicTypeInfo* member : category->members) {
            if (member->dynamicTypeId == dynamicTypeId)
                return category;
        }
    }
    return nullptr;
}

bool NCCatManager::LookUp(int dynamicTypeId, NDynamicTypeInfo& record) const
{
    // Finding the category first means a type held in several categories resolves to its copy in
    // the earliest one.
    const NControlCategory* category = FindCategoryOf(dynamicTypeId);
    if (!category)
        return false;
    for (const NDynamicTypeInfo* member : category->members) {
        if (member->dynamicTypeId == dynamicTypeId) {
            // Copying the whole record makes the caller's values independent of later changes to
            // the catalogue entry.
            record = *member;
            return true;
        }
    }
    return false;
}

}  // namespace ZEL
