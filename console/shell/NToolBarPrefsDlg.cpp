/*
 * A preferences panel with one check box; its state is set and read on the box itself, with no
 * copy kept here.
 */
#include "NToolBarPrefsDlg.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>

namespace ZEL {

NToolBarPrefsDlg::NToolBarPrefsDlg(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_lockTool = new wxCheckBox(this, kLockTool, "Lock Tool");
    top->Add(m_lockTool, 0, wxALL, 12);
    SetSizerAndFit(top);
}

void NToolBarPrefsDlg::SetLockTool(bool on)
{
    m_lockTool->SetValue(on);
}

bool NToolBarPrefsDlg::GetLockTool() const
{
    return m_lockTool->GetValue();
}

}  // namespace ZEL
