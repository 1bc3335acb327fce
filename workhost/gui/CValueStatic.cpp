/*
 * Static text that switches colours. All three colours start as the system's window text colour,
 * entering and leaving swap between the hover and normal colours, and Use repaints at once.
 */
#include "CValueStatic.h"

#include <wx/settings.h>

CValueStatic::CValueStatic(wxWindow* parent, wxWindowID id, const wxString& label)
    : wxGenericStaticText(parent, id, label)
{
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    m_normal = m_hover = m_inUse = text;
    SetFont(parent->GetFont());
    SetForegroundColour(text);
    Bind(wxEVT_ENTER_WINDOW, &CValueStatic::OnEnter, this);
    Bind(wxEVT_LEAVE_WINDOW, &CValueStatic::OnLeave, this);
}

void CValueStatic::SetNormalColour(const wxColour& colour)
{
    // While the hover colour is showing, the new normal colour waits until the mouse leaves.
    const bool inNormal = m_inUse == m_normal;
    m_normal = colour;
    if (inNormal)
        Use(colour);
}

void CValueStatic::OnEnter(wxMouseEvent& event)
{
    event.Skip();
    // When the two colours are equal, the repaint is skipped.
    if (m_hover != m_normal)
        Use(m_hover);
}

void CValueStatic::OnLeave(wxMouseEvent& event)
{
    event.Skip();
    Use(m_normal);
}

void CValueStatic::Use(const wxColour& colour)
{
    m_inUse = colour;
    SetForegroundColour(colour);
    Refresh();
    Update();
}
