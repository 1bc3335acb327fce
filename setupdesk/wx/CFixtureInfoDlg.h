/*
 * Declares the Fixture Information dialog. It is built from a number and a position and gives them
 * back through Number, X and Y, which hold entered values only after OK.
 */
#pragma once
// Fixture Information: one fixture's number (1 to 99) and position.

#include "SetupDeskUi.h"

#include <wx/dialog.h>

class wxTextCtrl;

class CFixtureInfoDlg : public wxDialog {
public:
    CFixtureInfoDlg(wxWindow* parent, SetupDeskUi& ui, int number, double x, double y);

    int Number() const { return m_number; }
    double X() const { return m_x; }
    double Y() const { return m_y; }

private:
    void OnOk(wxCommandEvent& event);

    SetupDeskUi& m_ui;
    int m_number;
    double m_x, m_y;
    wxTextCtrl* m_numberField;
    wxTextCtrl* m_xField;
    wxTextCtrl* m_yField;
};
