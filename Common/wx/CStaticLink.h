#pragma once
// The link of an About box: underlined, in the link colour, with the hand cursor; a click opens the address
// through NavigateLink and turns the link to the visited colour, or rings the bell when nothing was opened.

#include "NavigateLink.h"

// The native static text first: the generic one's header keeps it out of every later include otherwise.
#include <wx/stattext.h>
#include <wx/generic/stattextg.h>

class CStaticLink : public wxGenericStaticText {
public:
    static const wxColour kUnvisited;  // RGB(0, 0, 255)
    static const wxColour kVisited;    // RGB(128, 0, 128)

    // An empty `link` makes the label the address.
    CStaticLink(wxWindow* parent, wxWindowID id, const wxString& label, const std::string& link = {});

    // Tests give a launcher that records instead of starting xdg-open.
    void SetLauncher(LinkLauncher launcher) { m_launcher = std::move(launcher); }

    // What a click does; the result of NavigateLink.
    int Follow();

private:
    void OnClick(wxMouseEvent& event);

    std::string m_link;
    LinkLauncher m_launcher;
};
