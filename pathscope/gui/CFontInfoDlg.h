#pragma once
// "Font Information": the font folder and the character that "Export As Font" describes. The folder is chosen
// with "..." only (its field cannot be typed in).

#include "IFolderDialog.h"

#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

class CFontInfoDlg : public wxDialog {
public:
    static constexpr int kFolderEdit = 1027;
    static constexpr int kBrowseButton = 1028;
    static constexpr int kCharacterEdit = 1045;

    CFontInfoDlg(wxWindow* parent, IFolderDialog& folderDialog);

    std::string character;
    std::string fontFolder;

    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // "...": the folder picker, starting at the folder (the file system's root when none is set).
    void ChooseFolder();

    wxTextCtrl* Edit(int id) const;

private:
    IFolderDialog& m_folderDialog;
    wxTextCtrl* m_folder;
    wxTextCtrl* m_character;
};
