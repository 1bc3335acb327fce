/*
 * Builds the association notice as a single column: two read-only boxes holding the notice and
 * advice texts, the question, and a row with the "Don't ask me this again" box beside Yes and No.
 * Yes and No carry the standard OK and Cancel ids, so the modal loop ends with those codes without
 * handlers of its own, and Answer turns the code and the box into the reply.
 */
#include "CFileAssociationNoticeDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

const char* const CFileAssociationNoticeDlg::kNoticeText =
    "PathScope is no longer associated as the default viewer for one or more of the file extensions you have "
    "specified as HPGL, CNC or Tarvo files.  Windows can associate files having these extensions with PathScope.  "
    "So that if you double click on them in Explorer, PathScope will automatically launch and view that file.  ";
const char* const CFileAssociationNoticeDlg::kAdviceText =
    "If you would like, PathScope can setup this association for you now.  If you are unsure which file extensions "
    "will be effected by this change, you can click \"No\" below and verfiy the information by selecting the "
    "\"View->Program Settings\" menu option in PathScope.  Path Scope will present this prompt to you again the next "
    "time you start up";

namespace {

// A fixed 420 by 80 box with no vertical scroll bar; read-only keeps the text from being edited.
wxTextCtrl* ReadOnlyText(wxWindow* parent, int id, const char* text)
{
    return new wxTextCtrl(parent, id, text, wxDefaultPosition, wxSize(420, 80),
                          wxTE_MULTILINE | wxTE_READONLY | wxTE_NO_VSCROLL);
}

}  // namespace

CFileAssociationNoticeDlg::CFileAssociationNoticeDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "PathScope File Association Notice")
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(ReadOnlyText(this, 1008, kNoticeText), 0, wxEXPAND | wxALL, 8);
    column->Add(ReadOnlyText(this, 1009, kAdviceText), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    column->Add(new wxStaticText(this, wxID_ANY,
                                 "Do you want to make PathScope the default viewer for your job files at this time?"),
                0, wxALL, 8);
    m_dontAsk = new wxCheckBox(this, wxID_ANY, "&Don't ask me this again");
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    // Proportion 1 lets the check box take the row's spare width, pushing the buttons to the
    // right.
    buttons->Add(m_dontAsk, 1, wxALIGN_CENTER_VERTICAL);
    buttons->Add(new wxButton(this, wxID_OK, "&Yes"), 0, wxLEFT, 8);
    buttons->Add(new wxButton(this, wxID_CANCEL, "&No"), 0, wxLEFT, 8);
    column->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(column);
}

AssociationNoticeAnswer CFileAssociationNoticeDlg::Answer(int result) const
{
    // Only OK counts as yes; the check box is read whatever the result.
    return {result == wxID_OK, m_dontAsk->GetValue()};
}

AssociationNoticeAnswer CFileAssociationNoticeDlg::Ask(wxWindow* parent)
{
    CFileAssociationNoticeDlg dialog(parent);
    // The answer is read after ShowModal returns but before the dialog leaves scope, while the
    // check box still exists.
    return dialog.Answer(dialog.ShowModal());
}
