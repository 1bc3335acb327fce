/*
 * Lays out the font dialog as a three-column grid of label, field and the "..." button, above OK
 * and Cancel. fontFolder and character hold the dialog's values; the two transfer methods copy
 * them to and from the fields as UTF-8, and ChooseFolder goes through both around the folder
 * picker.
 */
#include "CFontInfoDlg.h"

#include "CFolderBrowser.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CFontInfoDlg::CFontInfoDlg(wxWindow* parent, IFolderDialog& folderDialog)
    : wxDialog(parent, wxID_ANY, "Font Information"), m_folderDialog(folderDialog)
{
    m_folder = new wxTextCtrl(this, kFolderEdit, "", wxDefaultPosition, wxSize(260, -1));
    // Disabled so the folder changes only through the picker.
    m_folder->Disable();
    m_character = new wxTextCtrl(this, kCharacterEdit, "", wxDefaultPosition, wxSize(40, -1));

    auto* grid = new wxFlexGridSizer(3, 5, 5);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Font Folder:"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_folder, 1, wxEXPAND);
    grid->Add(new wxButton(this, kBrowseButton, "...", wxDefaultPosition, wxSize(30, -1)));
    grid->Add(new wxStaticText(this, wxID_ANY, "Character: "), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_character, 0);

    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, "OK"));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
    buttons->Realize();

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 0, wxEXPAND | wxALL, 10);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChooseFolder(); }, kBrowseButton);
}

wxTextCtrl* CFontInfoDlg::Edit(int id) const
{
    // Unknown ids give nullptr.
    return id == kFolderEdit ? m_folder : id == kCharacterEdit ? m_character : nullptr;
}

bool CFontInfoDlg::TransferDataToWindow()
{
    // ChangeValue sets the text without sending a text-changed event.
    m_folder->ChangeValue(wxString::FromUTF8(fontFolder));
    m_character->ChangeValue(wxString::FromUTF8(character));
    return true;
}

bool CFontInfoDlg::TransferDataFromWindow()
{
    fontFolder = m_folder->GetValue().utf8_string();
    character = m_character->GetValue().utf8_string();
    return true;
}

void CFontInfoDlg::ChooseFolder()
{
    // Reading the fields first keeps a character typed since opening, which the write-back below
    // would otherwise overwrite.
    TransferDataFromWindow();
    if (fontFolder.empty())
        fontFolder = "/";
    CFolderBrowser(m_folderDialog).BrowseForFolder(fontFolder, "Please select the Font Folder");
    TransferDataToWindow();
}
