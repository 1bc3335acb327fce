#pragma once
// A static text with its own colours: the normal one, and a hover colour taken while the mouse is over it.
// Generic (drawn by wx), so that it receives enter and leave; it makes its parent's font its own.

#include <wx/generic/stattextg.h>

class CValueStatic : public wxGenericStaticText {
public:
    CValueStatic(wxWindow* parent, wxWindowID id, const wxString& label);

    void SetNormalColour(const wxColour& colour);
    void SetHoverColour(const wxColour& colour) { m_hover = colour; }
    const wxColour& ColourInUse() const { return m_inUse; }

private:
    void OnEnter(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    void Use(const wxColour& colour);

    wxColour m_normal;
    wxColour m_hover;
    wxColour m_inUse;
};
