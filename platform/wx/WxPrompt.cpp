/*
 * Shows a Windows-style message box through a wxMessageDialog. The Windows style bits are turned
 * into wx button, icon and default-button flags, and the wx button pressed is turned back into a
 * Windows result.
 */
#include "WxPrompt.h"

#include "WxScreenText.h"

#include <wx/msgdlg.h>

namespace platform {

namespace {

long ButtonStyle(unsigned style)
{
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return wxOK | wxCANCEL;
    case MB_YESNOCANCEL:
        return wxYES_NO | wxCANCEL;
    case MB_YESNO:
        return wxYES_NO;
    // Abort, Retry and Ignore reuse the three Yes, No and Cancel buttons, which MessageBox then
    // relabels.
    case MB_ABORTRETRYIGNORE:
        return wxYES_NO | wxCANCEL;
    // Any other button type shows OK alone.
    default:
        return wxOK;
    }
}

long IconStyle(unsigned style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONSTOP:
        return wxICON_ERROR;
    case MB_ICONQUESTION:
        return wxICON_QUESTION;
    case MB_ICONWARNING:
        return wxICON_WARNING;
    case MB_ICONINFORMATION:
        return wxICON_INFORMATION;
    default:
        return 0;
    }
}

long DefaultButtonStyle(unsigned style)
{
    // Only a second default button is mapped; for example, MB_YESNO with MB_DEFBUTTON2 gives
    // wxNO_DEFAULT.
    if (!(style & MB_DEFBUTTON2))
        return 0;
    switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return wxCANCEL_DEFAULT;
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return wxNO_DEFAULT;
    default:
        return 0;
    }
}

int Result(int wxResult, unsigned style)
{
    if ((style & MB_TYPEMASK) == MB_ABORTRETRYIGNORE)
        return wxResult == wxID_YES ? IDABORT : wxResult == wxID_NO ? IDRETRY : IDIGNORE;
    switch (wxResult) {
    case wxID_YES:
        return IDYES;
    case wxID_NO:
        return IDNO;
    case wxID_CANCEL:
        return IDCANCEL;
    default:
        // wxID_OK and any other result not listed above come back as IDOK.
        return IDOK;
    }
}

}  // namespace

int WxPrompt::MessageBox(const std::string& text, const std::string& caption, unsigned style)
{
    // A message names files, settings and records as they are stored: UTF-8, or Windows-1252 where written on
    // Windows.
    const wxString message = ScreenText(text);
    const wxString title = ScreenText(caption);
    wxMessageDialog dialog(m_parent, message, title, ButtonStyle(style) | IconStyle(style) | DefaultButtonStyle(style));
    if ((style & MB_TYPEMASK) == MB_ABORTRETRYIGNORE)
        dialog.SetYesNoCancelLabels("&Abort", "&Retry", "&Ignore");
    return Result(dialog.ShowModal(), style);
}

}  // namespace platform
