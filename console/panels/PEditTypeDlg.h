#pragma once
// "Edit Type": the supervisor picks category, component, function and display kind of a controller-bound
// item. The dialog only shows PEditTypeModel and passes the clicks on. "Edit Properties..." ends it as OK
// does and, once the dialog has ended, sends command 121 to its owner, which then opens the item's property
// sheet. Status polling goes on while it runs.

#include "NIdleDialog.h"
#include "PEditTypeModel.h"

#include <memory>

class wxButton;
class wxListBox;
class wxRadioButton;

namespace ZEL {

class PEditTypeDlg final : public NIdleDialog {
public:
    static constexpr int kCategoryList = 1102;
    static constexpr int kComponentList = 1072;
    static constexpr int kCommandButton = 1103;
    static constexpr int kMonitorButton = 1104;
    static constexpr int kDisplayAsList = 1071;
    static constexpr int kEditPropertiesButton = 3;
    // Sent to the owner after "Edit Properties...".
    static constexpr int kEditPropertiesCommand = 121;

    // Opens on the kind and dynamic type given (the control's own, or the last choice for a new item).
    PEditTypeDlg(wxWindow* owner, int kind, int dynamicTypeId);

    int ShowModal() override;
    bool TransferDataToWindow() override;

    // The choice after OK.
    int GetKind() const { return m_kind; }
    int GetDynamicTypeId() const { return m_dynamicTypeId; }

    wxListBox* GetCategoryList() const { return m_categories; }
    wxListBox* GetComponentList() const { return m_components; }
    wxListBox* GetDisplayAsList() const { return m_kinds; }
    wxRadioButton* GetCommandButton() const { return m_command; }
    wxRadioButton* GetMonitorButton() const { return m_monitor; }

private:
    void CreateControls();
    void ShowModel();
    void ShowFunction();
    void ShowKinds();
    void OnCategory(wxCommandEvent& event);
    void OnComponent(wxCommandEvent& event);
    void OnDisplayAs(wxCommandEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnMonitor(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
    void OnEditProperties(wxCommandEvent& event);
    void TakeChoice();

    int m_kind;
    int m_dynamicTypeId;
    std::unique_ptr<PEditTypeModel> m_model;
    bool m_editPropertiesAfter = false;
    wxListBox* m_categories = nullptr;
    wxListBox* m_components = nullptr;
    wxListBox* m_kinds = nullptr;
    wxRadioButton* m_command = nullptr;
    wxRadioButton* m_monitor = nullptr;
};

}  // namespace ZEL
