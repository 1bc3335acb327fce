#pragma once
// "Update Complete": a picture, the text and the button "Ok" that closes the window.

#include <wx/dialog.h>

class frmComplete final : public wxDialog {
public:
    explicit frmComplete(wxWindow* parent);

private:
    void btnOK_Click(wxCommandEvent&) { EndModal(wxID_OK); }
};
