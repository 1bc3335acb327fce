/*
 * Builds and runs the property sheet for a whole panel. The constructor makes the General page
 * from the request's path and the Type page from its type list and current type. Run shows the
 * sheet modally and, on OK only, copies the chosen type code back into the request.
 */
#include "NPanelProperties.h"

#include "NPanelGeneralPage.h"
#include "NPanelTypePage.h"

#include <wx/bookctrl.h>
#include <wx/sizer.h>

namespace ZEL {

NPanelProperties::NPanelProperties(const std::string& caption, wxWindow* parent,
                                   const NPanelDoc::PropertiesRequest& request, int firstPage)
{
    Create(parent, wxID_ANY, wxString::FromUTF8(caption.c_str()));
    wxBookCtrlBase* book = GetBookCtrl();
    m_general = new NPanelGeneralPage(book, request.path);
    m_type = new NPanelTypePage(book, request.types, request.type);
    book->AddPage(m_general, "General");
    book->AddPage(m_type, "Type");
    CreateButtons(wxOK | wxCANCEL);
    LayoutDialog();
    // The Type page is filled here, after layout, so its list holds the entries before the sheet
    // appears.
    book->SetSelection(static_cast<size_t>(firstPage));
    m_type->TransferDataToWindow();
}

bool NPanelProperties::Run(wxWindow* parent, NPanelDoc::PropertiesRequest& request)
{
    NPanelProperties sheet(kCaption, parent, request);
    if (sheet.ShowModal() != wxID_OK)
        return false;
    // The choice is read back while the sheet still exists; on Cancel the request is left
    // untouched.
    sheet.GetTypePage()->TransferDataFromWindow();
    request.type = sheet.GetTypePage()->GetCurrentType();
    return true;
}

}  // namespace ZEL
