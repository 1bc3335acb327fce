/*
 * Builds a fresh settings dialog for each run, and the caller's values change only on OK.
 */
#include "WxProgramSettingsDialog.h"

bool WxProgramSettingsDialog::Run(ProgramSettingsValues& values)
{
    CWorkHostSettingsDlg dialog(m_parent ? m_parent() : nullptr, m_services, values);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    values = dialog.Values();
    return true;
}
