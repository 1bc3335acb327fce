/*
 * Session log window that serves as an ISessionLogView: CSessionLog pushes the title and text into
 * it, and its buttons call back into that log. Close and the window's close box only hide the
 * window and set the log's auto-hide, so the same window lives on until something outside destroys
 * it.
 */
#include "CSessionLogDlg.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <fstream>

namespace {

enum { kPurge = 2034, kDelete = 2035, kSaveAs = 2038 };

// Log text is read as Windows-1252 bytes, and the same conversion serves the title, the full text
// and each appended piece.
wxString FromLog(const std::string& text)
{
    return wxString(text.c_str(), wxCSConv(wxFONTENCODING_CP1252));
}

}  // namespace

CSessionLogDlg::CSessionLogDlg(CSessionLog& log)
    : wxDialog(nullptr, wxID_ANY, "WorkHost Status", wxDefaultPosition, wxSize(640, 420),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_log(log)
{
    m_text = new wxTextCtrl(this, 1022, "", wxDefaultPosition, wxDefaultSize,
                            wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const std::pair<int, const char*> labels[] = {
        {wxID_OK, "Refresh"}, {wxID_CANCEL, "Close"}, {kPurge, "Purge"}, {kDelete, "Delete"}, {kSaveAs, "Save As"}};
    for (const auto& [id, label] : labels)
        buttons->Add(new wxButton(this, id, label), 0, wxALL, 4);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_text, 1, wxEXPAND | wxALL, 6);
    column->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 2);
    SetSizer(column);

    // The Refresh button carries wxID_OK; this handler does not skip the event, so pressing it
    // refreshes without closing the dialog.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_log.Refresh(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_log.SetAutoHide(true); wxDialog::Hide(); }, wxID_CANCEL);
    // Purge refreshes after clearing, so the view shows the emptied log; Delete does not refresh.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_log.ClearLogFile(); m_log.Refresh(); }, kPurge);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_log.DeleteLogFile(); }, kDelete);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveAs(); }, kSaveAs);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { m_log.SetAutoHide(true); wxDialog::Hide(); });
}

void CSessionLogDlg::SetLogTitle(const std::string& title)
{
    wxDialog::SetTitle(FromLog(title));
}

void CSessionLogDlg::SetText(const std::string& text)
{
    m_text->ChangeValue(FromLog(text));
}

void CSessionLogDlg::AppendText(const std::string& text)
{
    m_text->AppendText(FromLog(text));
}

void CSessionLogDlg::ShowWithoutActivating()
{
    // Scrolls to the last position on every call, including when the window was already shown.
    if (!IsShown())
        wxDialog::ShowWithoutActivating();
    m_text->ShowPosition(m_text->GetLastPosition());
}

void CSessionLogDlg::Hide()
{
    wxDialog::Hide();
}

wxString CSessionLogDlg::Text() const
{
    return m_text->GetValue();
}

// Copies the log file at m_log.Path() byte for byte, not the text shown in the window;
// wxFD_OVERWRITE_PROMPT asks before an existing file is replaced.
void CSessionLogDlg::OnSaveAs()
{
    wxFileDialog dialog(this, "Save As", "", "WorkHostError.txt", "Text Files (*.txt)|*.txt|All Files (*.*)|*.*",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return;
    std::ofstream target(dialog.GetPath().utf8_string(), std::ios::binary | std::ios::trunc);
    if (!target) {
        wxMessageBox("Could not open the target file for writing.", "WorkHost", wxOK | wxICON_ERROR, this);
        return;
    }
    std::ifstream source(m_log.Path(), std::ios::binary);
    if (!source) {
        wxMessageBox("Could not open the source file for reading.", "WorkHost", wxOK | wxICON_ERROR, this);
        return;
    }
    target << source.rdbuf();
}
