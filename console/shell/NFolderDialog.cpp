#include "NFolderDialog.h"

#include <wx/dirdlg.h>

namespace ZEL {

int NFolderDialog::ShowModal(wxWindow* parent)
{
    const wxString title = m_title.empty() ? wxString("Choose folder") : wxString::FromUTF8(m_title);
    wxDirDialog dialog(parent, title, wxString(), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    const int result = dialog.ShowModal();
    m_folder = result == wxID_OK ? dialog.GetPath().utf8_string() : std::string();
    return result;
}

}  // namespace ZEL
