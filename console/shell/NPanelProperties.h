#pragma once
// The property sheet of a whole panel: "General" (its path) and "Type" (User or Dialog), OK and Cancel
// without Apply.

#include "NPanelDoc.h"

#include <wx/propdlg.h>

namespace ZEL {

class NPanelGeneralPage;
class NPanelTypePage;

class NPanelProperties final : public wxPropertySheetDialog {
public:
    static constexpr const char* kCaption = "Edit Properties";

    // The general page first, then the type page; firstPage is the one shown on opening.
    NPanelProperties(const std::string& caption, wxWindow* parent, const NPanelDoc::PropertiesRequest& request,
                     int firstPage = 0);

    NPanelGeneralPage* GetGeneralPage() const { return m_general; }
    NPanelTypePage* GetTypePage() const { return m_type; }

    // Runs the sheet over the parent; on OK the request holds the chosen type and the answer is true.
    static bool Run(wxWindow* parent, NPanelDoc::PropertiesRequest& request);

private:
    NPanelGeneralPage* m_general;
    NPanelTypePage* m_type;
};

}  // namespace ZEL
