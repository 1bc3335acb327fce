#pragma once
// Everything the Edit Type dialog decides, without its window: the Category, Component and Display As lists
// with their selections, the Command and Monitor buttons, and the chosen kind and dynamic type. The dialog
// shows what this holds and passes the user's clicks on. Choosing Command or Monitor (or opening on a kind
// of one function) writes the choice into the type's shared record, where it stays for the program's run.

#include "NCCatManager.h"

#include <string>
#include <vector>

namespace ZEL {

class PEditTypeModel {
public:
    struct ListEntry {
        std::string text;
        int data;  // category id, dynamic type id or control kind
        friend bool operator==(const ListEntry&, const ListEntry&) = default;
    };

    // Opens on the preselected kind and dynamic type (a control's own, or the last choice for a new item).
    PEditTypeModel(int kind, int dynamicTypeId);

    const std::vector<ListEntry>& GetCategoryList() const { return m_categoryList; }
    const std::vector<ListEntry>& GetComponentList() const { return m_componentList; }
    const std::vector<ListEntry>& GetKindList() const { return m_kindList; }
    std::size_t GetCategorySelection() const { return m_categorySelection; }
    std::size_t GetComponentSelection() const { return m_componentSelection; }
    std::size_t GetKindSelection() const { return m_kindSelection; }
    bool AreFunctionButtonsEnabled() const;
    bool IsMonitorChecked() const;
    bool IsCommandChecked() const { return !IsMonitorChecked(); }

    void OnCategorySelected(std::size_t index);
    void OnComponentSelected(std::size_t index);
    void OnKindSelected(std::size_t index);
    void OnCommandClicked();
    void OnMonitorClicked();

    // What OK takes: the selected Display As and Component entries (0 when a list is empty).
    int GetChosenKind() const;
    int GetChosenDynamicType() const;

private:
    void FillComponents(int dynamicTypeId);
    void FillKinds(int kind);
    void SetFunction(std::uint8_t monitor);

    NCCatManager m_catalogue;
    const NControlCategory* m_category = nullptr;
    NDynamicTypeInfo* m_type = nullptr;
    std::vector<ListEntry> m_categoryList;
    std::vector<ListEntry> m_componentList;
    std::vector<ListEntry> m_kindList;
    std::size_t m_categorySelection = 0;
    std::size_t m_componentSelection = 0;
    std::size_t m_kindSelection = 0;
};

}  // namespace ZEL
