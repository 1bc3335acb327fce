#pragma once
// A text drawn in a colour that answers a left click (GTK's own static text takes no clicks).

#include <wx/stattext.h>
#include <wx/generic/stattextg.h>

#include <functional>

namespace motionpanel {

class CColourText final : public wxGenericStaticText {
public:
    CColourText(wxWindow* parent, int id, const wxString& label, std::function<void()> onClick);

    // 0x00BBGGRR.
    void SetColour(int colour);
};

}  // namespace motionpanel
