/*
 * Converts between bytes and wxString. Paths try UTF-8 first and fall back to Windows-1252; other
 * text uses Windows-1252 both ways.
 */
#include "WxPathText.h"

#include <wx/strconv.h>

wxString PathToWx(const std::string& bytes)
{
    wxString text = wxString::FromUTF8(bytes.data(), bytes.size());
    // FromUTF8 gives empty text for bytes that are not valid UTF-8, and that triggers the
    // fallback; empty input stays empty.
    if (text.empty() && !bytes.empty())
        return Cp1252ToWx(bytes);
    return text;
}

std::string WxToPath(const wxString& text)
{
    return text.utf8_string();
}

wxString Cp1252ToWx(const std::string& bytes)
{
    return wxString(bytes.data(), wxCSConv(wxFONTENCODING_CP1252), bytes.size());
}

std::string WxToCp1252(const wxString& text)
{
    // Characters Windows-1252 lacks cannot be stored: they become "?" rather than emptying the text.
    wxCSConv cp1252(wxFONTENCODING_CP1252);
    std::string bytes;
    for (wxUniChar c : text) {
        wxCharBuffer one = wxString(c).mb_str(cp1252);
        bytes += one.length() == 1 ? std::string(one.data(), 1) : std::string("?");
    }
    return bytes;
}
