#include "MotionpanelResources.h"

#include <wx/image.h>

namespace motionpanel {

wxBitmap LoadResourceBitmap(int id)
{
    const auto found = ResourceTable().find(id);
    if (found == ResourceTable().end())
        return wxBitmap();
    // The host program may not have registered the PNG reader.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    return wxBitmap::NewFromPNGData(found->second.data, found->second.size);
}

wxIcon LoadResourceIcon(int id)
{
    wxIcon icon;
    icon.CopyFromBitmap(LoadResourceBitmap(id));
    return icon;
}

}  // namespace motionpanel
