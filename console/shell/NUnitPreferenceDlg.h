#pragma once
// "Units": the unit group list and the units of the selected group; OK makes every changed choice the
// group's preferred unit and reports whether any changed.

#include "PUnitPreferences.h"

#include <wx/panel.h>

class wxListBox;

namespace ZEL {

class NUnitTable;

class NUnitPreferenceDlg : public wxPanel {
public:
    static constexpr int kTypeList = 1069;
    static constexpr int kUnitList = 1046;

    NUnitPreferenceDlg(wxWindow* parent, NUnitTable& table);

    // The OK step.
    void Apply();
    bool HasChanged() const { return m_changed; }

    wxListBox* GetTypeList() const { return m_types; }
    wxListBox* GetUnitList() const { return m_units; }

private:
    void ShowUnits();

    NUnitTable& m_table;
    PUnitPreferences m_model;
    wxListBox* m_types = nullptr;
    wxListBox* m_units = nullptr;
    bool m_changed = false;
};

}  // namespace ZEL
