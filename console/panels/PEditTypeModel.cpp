/*
 * Holds the Edit Type choices: the category list is built once from an NCCatManager, and the
 * component and kind lists are rebuilt from the current category and type whenever a choice above
 * them changes. m_category and m_type point into the catalogue's records. The Command/Monitor
 * choice is written into the type record itself, and the kind list is taken from that record's
 * CurrentKinds. Each list keeps its selection as an index, found by data value.
 */
#include "PEditTypeModel.h"

#include <algorithm>

namespace ZEL {

namespace {

// The entry whose data is the value, or the first.
std::size_t IndexOf(const std::vector<PEditTypeModel::ListEntry>& list, int data)
{
    // Falls back to index 0 when no entry holds the value; for example, a dynamic type id that no
    // component has selects the first component.
    auto found = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.data == data; });
    return found == list.end() ? 0 : static_cast<std::size_t>(found - list.begin());
}

bool Offers(std::span<const NKindEntry> kinds, int kind)
{
    return std::any_of(kinds.begin(), kinds.end(), [&](const NKindEntry& entry) { return entry.kind == kind; });
}

}  // namespace

PEditTypeModel::PEditTypeModel(int kind, int dynamicTypeId)
{
    const auto& categories = m_catalogue.GetCategories();
    for (const NControlCategory* category : categories)
        m_categoryList.push_back({category->name, category->categoryId});
    m_category = m_catalogue.FindCategoryOf(dynamicTypeId);
    if (!m_category)
        m_category = categories.front();
    m_categorySelection = IndexOf(m_categoryList, m_category->categoryId);
    FillComponents(dynamicTypeId);
    // A kind of one function opens the dialog on that function.
    if (!m_type->monitorKinds.empty() && !m_type->commandKinds.empty()) {
        // Monitor is checked first, so a kind that both functions offer opens on Monitor; a kind
        // in neither list leaves the type's earlier choice.
        if (Offers(m_type->monitorKinds, kind))
            m_type->monitorChosen = 1;
        else if (Offers(m_type->commandKinds, kind))
            m_type->monitorChosen = 0;
    }
    FillKinds(kind);
}

void PEditTypeModel::FillComponents(int dynamicTypeId)
{
    m_componentList.clear();
    for (const NDynamicTypeInfo* member : m_category->members)
        m_componentList.push_back({member->name, member->dynamicTypeId});
    m_componentSelection = IndexOf(m_componentList, dynamicTypeId);
    m_type = m_category->members.at(m_componentSelection);
}

void PEditTypeModel::FillKinds(int kind)
{
    m_kindList.clear();
    for (const NKindEntry& entry : m_type->CurrentKinds())
        m_kindList.push_back({entry.name, entry.kind});
    m_kindSelection = IndexOf(m_kindList, kind);
}

bool PEditTypeModel::AreFunctionButtonsEnabled() const
{
    return m_type->bothOffered != 0;
}

bool PEditTypeModel::IsMonitorChecked() const
{
    return m_type->monitorChosen == 1;
}

void PEditTypeModel::OnCategorySelected(std::size_t index)
{
    const auto& categories = m_catalogue.GetCategories();
    if (index >= categories.size())
        return;
    m_categorySelection = index;
    m_category = categories[index];
    // A new category always opens on its first component, with the kinds on the entry of kind 0,
    // or on the first entry when none has it.
    FillComponents(m_category->members.front()->dynamicTypeId);
    FillKinds(0);
}

void PEditTypeModel::OnComponentSelected(std::size_t index)
{
    if (index >= m_componentList.size())
        return;
    // Refills from the same category, which rebuilds the same list but moves the selection and
    // m_type to the clicked component.
    FillComponents(m_componentList[index].data);
    FillKinds(0);
}

void PEditTypeModel::OnKindSelected(std::size_t index)
{
    if (index < m_kindList.size())
        m_kindSelection = index;
}

void PEditTypeModel::SetFunction(std::uint8_t monitor)
{
    // Ignored when the type offers only one function or the choice is unchanged, so a repeated
    // click keeps the Display As selection.
    if (!m_type->bothOffered || m_type->monitorChosen == monitor)
        return;
    m_type->monitorChosen = monitor;
    FillKinds(0);
}

void PEditTypeModel::OnCommandClicked()
{
    SetFunction(0);
}

void PEditTypeModel::OnMonitorClicked()
{
    SetFunction(1);
}

int PEditTypeModel::GetChosenKind() const
{
    // The index is set only by IndexOf or a bounds-checked click, so it is valid whenever the list
    // has entries.
    return m_kindList.empty() ? 0 : m_kindList[m_kindSelection].data;
}

int PEditTypeModel::GetChosenDynamicType() const
{
    return m_componentList.empty() ? 0 : m_componentList[m_componentSelection].data;
}

}  // namespace ZEL
