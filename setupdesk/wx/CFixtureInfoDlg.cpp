/*
 * Shows a fixture's number and X and Y position in three text fields, and on OK checks them in
 * that order through SetupDeskUi before closing. The values passed in stay in the getters until OK
 * succeeds, so a cancelled dialog gives back the originals.
 */
#include "CFixtureInfoDlg.h"

#include "FieldText.h"
#include "FixtureTable.h"
#include "SettingsControlIds.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

using namespace SetupDeskIds;

CFixtureInfoDlg::CFixtureInfoDlg(wxWindow* parent, SetupDeskUi& ui, int number, double x, double y)
    : wxDialog(parent, wxID_ANY, "Fixture Information"), m_ui(ui), m_number(number), m_x(x), m_y(y)
{
    auto* grid = new wxFlexGridSizer(2, wxSize(6, 6));
    m_numberField = new wxTextCtrl(this, kFixtureNumber, IntegerFieldText(number));
    m_xField = new wxTextCtrl(this, kFixtureX, NumberFieldText(x));
    m_yField = new wxTextCtrl(this, kFixtureY, NumberFieldText(y));
    grid->Add(new wxStaticText(this, wxID_ANY, "&Fixture #: "), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_numberField);
    grid->Add(new wxStaticText(this, wxID_ANY, "&X:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_xField);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Y:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_yField);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxALL, 10);
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);
    Bind(wxEVT_BUTTON, &CFixtureInfoDlg::OnOk, this, wxID_OK);
}

void CFixtureInfoDlg::OnOk(wxCommandEvent&)
{
    // Each field is read only if the one before it was accepted. The first rejected field leaves
    // the dialog open and the stored values untouched.
    auto number = m_ui.TakeInteger(*m_numberField, FixtureTable::kLowestNumber, FixtureTable::kHighestNumber);
    auto x = number ? m_ui.TakeNumber(*m_xField) : std::nullopt;
    auto y = x ? m_ui.TakeNumber(*m_yField) : std::nullopt;
    if (!y)
        return;
    m_number = *number;
    m_x = *x;
    m_y = *y;
    EndModal(wxID_OK);
}
