#pragma once
// The main window's Program Settings command: fills the dialog from the profile and WorkHost's DNC folder, runs
// it, and on OK stores everything in its order. Cancel writes nothing. The caller then applies the new
// formatting to the source view and reads the job again.

#include "CAppProfile.h"
#include "CPreviewSettingsDlg.h"

#include <functional>

class wxWindow;

struct ProgramSettingsServices {
    platform::IPrompt& prompt;
    IFolderDialog& folders;
    // Runs the filled dialog; ShowModal unless a test scripts it.
    std::function<int(CPreviewSettingsDlg&)> run = [](CPreviewSettingsDlg& dialog) { return dialog.ShowModal(); };
    CPreviewSettingsDlg::FontChooser chooseFont = CPreviewSettingsDlg::ChooseFontWithDialog;
    CPreviewSettingsDlg::FontLister listFonts = CPreviewSettingsDlg::ListDisplayFonts;
};

// True after OK, with the values stored and `editAllowed` changed when the edit choice was.
bool RunProgramSettings(wxWindow* parent, CAppProfile& profile, bool& editAllowed,
                        const ProgramSettingsServices& services);
