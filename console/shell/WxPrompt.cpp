/*
 * Shows a Windows-style message box through wxMessageDialog. The style's button and icon bits
 * choose the wx styles, and the wx answer is turned back into a platform ID that takes account of
 * the same button set.
 */
#include "WxPrompt.h"

#include <wx/msgdlg.h>

namespace ZEL {

namespace {

long ButtonStyle(unsigned style)
{
    switch (style & platform::MB_TYPEMASK) {
    case platform::MB_OKCANCEL:
        return wxOK | wxCANCEL;
    case platform::MB_YESNOCANCEL:
        return wxYES_NO | wxCANCEL;
    case platform::MB_YESNO:
        return wxYES_NO;
    case platform::MB_ABORTRETRYIGNORE:
        // wx has no Abort/Retry/Ignore set, so the three Yes/No/Cancel buttons are used and
        // MessageBox relabels them.
        return wxYES_NO | wxCANCEL;
    default:
        return wxOK;
    }
}

long IconStyle(unsigned style)
{
    switch (style & platform::MB_ICONMASK) {
    case platform::MB_ICONSTOP:
        return wxICON_ERROR;
    case platform::MB_ICONQUESTION:
        return wxICON_QUESTION;
    case platform::MB_ICONWARNING:
        return wxICON_WARNING;
    case platform::MB_ICONINFORMATION:
        return wxICON_INFORMATION;
    default:
        // A style with no known icon bit gets no wx icon flag.
        return 0;
    }
}

int Result(int wxResult, unsigned style)
{
    if ((style & platform::MB_TYPEMASK) == platform::MB_ABORTRETRYIGNORE)
        return wxResult == wxID_YES ? platform::IDABORT : wxResult == wxID_NO ? platform::IDRETRY : platform::IDIGNORE;
    switch (wxResult) {
    case wxID_YES:
        return platform::IDYES;
    case wxID_NO:
        return platform::IDNO;
    case wxID_CANCEL:
        return platform::IDCANCEL;
    default:
        // wxID_OK and any other answer count as IDOK.
        return platform::IDOK;
    }
}

}  // namespace

int WxPrompt::MessageBox(const std::string& text, const std::string& caption, unsigned style)
{
    // The core's texts are Windows-1252.
    const wxString message(text.c_str(), wxCSConv(wxFONTENCODING_CP1252));
    const wxString title(caption.c_str(), wxCSConv(wxFONTENCODING_CP1252));
    wxMessageDialog dialog(m_parent, message, title, ButtonStyle(style) | IconStyle(style));
    if ((style & platform::MB_TYPEMASK) == platform::MB_ABORTRETRYIGNORE)
        dialog.SetYesNoCancelLabels("&Abort", "&Retry", "&Ignore");
    return Result(dialog.ShowModal(), style);
}

}  // namespace ZEL
