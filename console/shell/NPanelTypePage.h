#pragma once
// The "Type" page of a panel's property sheet: the panel types in a drop-down list, each entry carrying its
// type code; the current code is selected on opening and read back on OK.

#include <wx/panel.h>

#include <string>
#include <utility>
#include <vector>

namespace ZEL {

class NSizedComboBox;

class NPanelTypePage final : public wxPanel {
public:
    static constexpr int kTypeList = 1118;

    NPanelTypePage(wxWindow* parent, std::vector<std::pair<std::string, int>> types, int currentType);

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    int GetCurrentType() const { return m_currentType; }
    NSizedComboBox* GetList() const { return m_list; }

private:
    std::vector<std::pair<std::string, int>> m_types;
    int m_currentType;
    NSizedComboBox* m_list;
};

}  // namespace ZEL
