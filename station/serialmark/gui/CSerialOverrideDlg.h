#pragma once
// "Enter Serial Number Override": the number the next run engraves on its first part, and whether that run
// is only a preview.

#include <wx/dialog.h>

#include <string>

class wxCheckBox;
class wxTextCtrl;

namespace serialmark {

class CSerialOverrideDlg : public wxDialog {
public:
    enum { kNumber = 1021, kPreview = 1003 };

    explicit CSerialOverrideDlg(wxWindow* parent);

    std::string Number() const;
    bool Preview() const;
    wxTextCtrl* NumberField() const { return m_number; }
    wxCheckBox* PreviewBox() const { return m_preview; }

private:
    wxTextCtrl* m_number = nullptr;
    wxCheckBox* m_preview = nullptr;
};

}  // namespace serialmark
