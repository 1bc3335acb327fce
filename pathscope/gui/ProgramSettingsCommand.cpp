/*
 * Runs the Program Settings dialog on values filled from the profile and writes them back, with
 * the edit choice, only when it returns OK.
 */
#include "ProgramSettingsCommand.h"

bool RunProgramSettings(wxWindow* parent, CAppProfile& profile, bool& editAllowed,
                        const ProgramSettingsServices& services)
{
    CPreviewSettingsDlg dialog(parent, services.prompt, services.folders, services.chooseFont, services.listFonts);
    dialog.values = FillProgramSettings(profile, editAllowed);
    if (services.run(dialog) != wxID_OK)
        return false;
    StoreProgramSettings(profile, dialog.values, editAllowed);
    return true;
}
