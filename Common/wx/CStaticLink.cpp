/*
 * Styles the link and binds a left press to Follow. Follow opens m_link, or the label when m_link
 * is empty, through NavigateLink with m_launcher.
 */
#include "CStaticLink.h"

#include <wx/utils.h>

const wxColour CStaticLink::kUnvisited(0, 0, 255);
const wxColour CStaticLink::kVisited(128, 0, 128);

CStaticLink::CStaticLink(wxWindow* parent, wxWindowID id, const wxString& label, const std::string& link)
    : wxGenericStaticText(parent, id, label), m_link(link)
{
    wxFont font = parent->GetFont();
    font.SetUnderlined(true);
    SetFont(font);
    SetForegroundColour(kUnvisited);
    SetCursor(wxCursor(wxCURSOR_HAND));
    Bind(wxEVT_LEFT_DOWN, &CStaticLink::OnClick, this);
}

int CStaticLink::Follow()
{
    const std::string address = m_link.empty() ? GetLabel().utf8_string() : m_link;
    if (address.empty())
        return 0;
    const int result = NavigateLink(address, m_launcher);
    // Above 32 means something was opened, and the link turns to the visited colour; otherwise the
    // bell rings and the colour stays.
    if (result > 32) {
        SetForegroundColour(kVisited);
        Refresh();
    } else {
        wxBell();
    }
    return result;
}

void CStaticLink::OnClick(wxMouseEvent&)
{
    Follow();
}
