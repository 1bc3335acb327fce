/*
 * Carries the applet's dialog interface over to the toolkit's own dialogs. Each method builds its
 * dialog from the starting values, shows it modally and returns nothing unless OK was pressed.
 * Fonts are converted to and from TerminalFont, the store's form, in both directions. Colours pass
 * as integers through wxColour's packed RGB value.
 */
#include "WxAppletDialogs.h"

#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>

namespace motionpanel {

namespace {

// "Name (*.X)|*.X|All Files (*.*)|*.*||" in the toolkit's form (no trailing empty pair).
wxString Wildcard(const std::string& filter)
{
    wxString text = wxString::FromUTF8(filter);
    // Every trailing bar is removed, so "A|*.a|All|*.*||" ends at "*.*"; a filter with no bar at
    // its end is kept as it is.
    while (text.EndsWith("|"))
        text.RemoveLast();
    return text;
}

}  // namespace

std::optional<std::string> WxFileOpenDialog::Choose(const FileOpenRequest& request)
{
    long style = wxFD_OPEN;
    if (request.fileMustExist)
        style |= wxFD_FILE_MUST_EXIST;
    // No parent is given, and the prompt, directory and file name are left at the toolkit's
    // defaults.
    wxFileDialog dialog(nullptr, wxFileSelectorPromptStr, wxEmptyString, wxEmptyString, Wildcard(request.filter),
                        style);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetPath().utf8_string();
}

TerminalFont WxAppletDialogs::FromWxFont(const wxFont& font)
{
    TerminalFont terminal;
    terminal.face = font.GetFaceName().utf8_string();
    terminal.weight = font.GetNumericWeight();
    // Any style other than normal, slant as well as italic, is stored as italic 1.
    terminal.italic = font.GetStyle() == wxFONTSTYLE_NORMAL ? 0 : 1;
    terminal.height = TerminalFont::HeightFromPoints(font.GetPointSize());
    terminal.style = TerminalFont::StyleName(terminal.weight, terminal.italic != 0);
    return terminal;
}

wxFont WxAppletDialogs::ToWxFont(const TerminalFont& terminal)
{
    // A zero height falls back to 10 points; an empty face or a weight of 0 or less leaves the
    // toolkit's default in place.
    wxFontInfo info(terminal.height != 0 ? TerminalFont::PointsFromHeight(terminal.height) : 10);
    if (!terminal.face.empty())
        info.FaceName(wxString::FromUTF8(terminal.face));
    if (terminal.weight > 0)
        info.Weight(terminal.weight);
    info.Italic(terminal.italic != 0);
    return wxFont(info);
}

std::optional<TerminalPageModel::FontChoice> WxAppletDialogs::ChooseFont(wxWindow* parent, const TerminalFont& font,
                                                                        int colour)
{
    wxFontData data;
    data.SetInitialFont(ToWxFont(font));
    data.EnableEffects(true);
    wxColour initial;
    // wxColour's packed RGB value keeps red in the lowest byte, the same layout as the interface's
    // 0x00BBGGRR, so the integer passes through without reordering.
    initial.SetRGB(static_cast<wxUint32>(colour));
    data.SetColour(initial);
    wxFontDialog dialog(parent, data);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    const wxFontData& chosen = dialog.GetFontData();
    // The chosen font comes back in the store's form, together with the chosen colour in the same
    // packing it went in with.
    return TerminalPageModel::FontChoice{FromWxFont(chosen.GetChosenFont()),
                                         static_cast<int>(chosen.GetColour().GetRGB())};
}

std::optional<int> WxAppletDialogs::ChooseColour(wxWindow* parent, int colour)
{
    wxColourData data;
    wxColour initial;
    initial.SetRGB(static_cast<wxUint32>(colour));
    data.SetColour(initial);
    wxColourDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return static_cast<int>(dialog.GetColourData().GetColour().GetRGB());
}

}  // namespace motionpanel
