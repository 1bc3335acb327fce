#pragma once
// The Terminal Settings page: download and parameter options, the terminal font and the three text colours,
// each colour text opening a colour dialog when clicked.

#include "TerminalPageModel.h"

#include <wx/panel.h>

#include <array>

class wxCheckBox;

namespace motionpanel {

class CColourText;
class CMainPropertySheet;

class CMainPropertyPage3 final : public wxPanel {
public:
    enum Id { IDC_STRIP = 1039, IDC_FONT = 1041, IDC_QUICKFEED = 1043, IDC_NVRAM = 1044, IDC_SECURE = 1045,
              IDC_NORMAL = 1063, IDC_ERRORS = 1069, IDC_NONPRINT = 1070 };

    CMainPropertyPage3(wxWindow* parent, CMainPropertySheet& sheet);

    void Open();
    void ChooseFont();
    void ChooseColour(TerminalPageModel::Colour colour);
    CColourText* ColourText(TerminalPageModel::Colour colour) const { return m_colours[colour]; }

private:
    TerminalPageModel& Model();
    void ShowColours();

    CMainPropertySheet& m_sheet;
    std::array<wxCheckBox*, TerminalPageModel::kOptionCount> m_options{};
    std::array<CColourText*, TerminalPageModel::kColourCount> m_colours{};
};

}  // namespace motionpanel
