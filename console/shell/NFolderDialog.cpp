#include "NFolderDialog.h"

#include <wx/dirdlg.h>
#include <wx/filefn.h>
#include <wx/utils.h>

namespace ZEL {

namespace {

// The folder the chooser opens at: the current folder, as the system's dialog does, or the home folder when
// the current one is gone. Given no folder, GTK's chooser opens on its "Recent" list instead, where typing a
// path logs GTK criticals and Enter does not take the typed folder.
wxString StartFolder()
{
    for (const wxString& folder : {wxGetCwd(), wxGetHomeDir()}) {
        if (!folder.empty() && wxDirExists(folder))
            return folder;
    }
    return wxString();
}

}  // namespace

int NFolderDialog::ShowModal(wxWindow* parent)
{
    const wxString title = m_title.empty() ? wxString("Choose folder") : wxString::FromUTF8(m_title);
    wxDirDialog dialog(parent, title, StartFolder(), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    const int result = dialog.ShowModal();
    m_folder = result == wxID_OK ? dialog.GetPath().utf8_string() : std::string();
    return result;
}

}  // namespace ZEL
