#pragma once
// "Station ID": a drop-down list of the 36 station identifiers, "0" selected at first.

#include <wx/dialog.h>

#include <string>

class wxChoice;

namespace serialmark {

class CStationIdDlg : public wxDialog {
public:
    explicit CStationIdDlg(wxWindow* parent);
    std::string StationId() const;
    wxChoice* Choice() const { return m_choice; }

private:
    wxChoice* m_choice = nullptr;
};

}  // namespace serialmark
