/*
 * Shows a property sheet modally and answers its pages' requests while it is up. m_running points
 * at the innermost sheet on screen for the length of ShowModal, so file and font dialogs open over
 * it and previews are looked up in it. File and font choices go through replaceable function
 * objects, which the constructor sets to the two static dialogs.
 */
#include "WxPropertySheetRunner.h"

#include "NPicPreview.h"
#include "WxFont.h"
#include "WxPropertySheet.h"
#include "Windows1252.h"

#include <wx/dcscreen.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>

#include <cctype>
#include <cmath>

namespace ZEL {

namespace {

// "*.bmp" as "*.[bB][mM][pP]": the desktop's file dialog matches letter case exactly.
wxString CaseFreePattern(const std::string& pattern)
{
    wxString out;
    for (const char c : pattern) {
        // The ctype functions need values an unsigned char can hold, and a byte above 0x7F passed
        // as a negative char would not be one.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalpha(u))
            out << '[' << static_cast<char>(std::tolower(u)) << static_cast<char>(std::toupper(u)) << ']';
        else
            out << c;
    }
    return out;
}

}  // namespace

WxPropertySheetRunner::WxPropertySheetRunner(wxWindow* parent, platform::IPrompt& prompt)
    : m_parent(parent), m_prompt(prompt), m_chooseFile(ShowOpenDialog), m_chooseFont(ShowFontDialog)
{
}

bool WxPropertySheetRunner::RunModal(NControlProperties& sheet)
{
    WxPropertySheet window(m_parent, sheet, *this, m_prompt);
    // Sheets nest when a page opens another sheet: the outer one is kept here and restored after
    // the inner one closes.
    WxPropertySheet* outer = m_running;
    m_running = &window;
    // CallAfter runs the hook from inside the modal loop once the window is up, not before
    // ShowModal starts blocking.
    if (m_shown)
        window.CallAfter([this, &window] { m_shown(window); });
    const int result = window.ShowModal();
    m_running = outer;
    return result == wxID_OK && sheet.GetState() == NControlProperties::State::Confirmed;
}

std::optional<std::string> WxPropertySheetRunner::ChooseFile(const FileDialogRequest& request)
{
    return m_chooseFile(m_running ? static_cast<wxWindow*>(m_running) : m_parent, request);
}

bool WxPropertySheetRunner::ChooseFont(FontSettings& font)
{
    return m_chooseFont(m_running ? static_cast<wxWindow*>(m_running) : m_parent, font);
}

long WxPropertySheetRunner::FontPointSize(const FontSettings& font)
{
    wxScreenDC screen;
    return WxFont::HeightToPoints(font, screen);
}

void WxPropertySheetRunner::ShowPreview(int previewId, const std::string& localPath)
{
    if (!m_running)
        return;
    if (NPicPreview* preview = m_running->FindPreview(previewId))
        preview->LoadPicture(localPath);
}

std::optional<std::string> WxPropertySheetRunner::ShowOpenDialog(wxWindow* parent, const FileDialogRequest& request)
{
    long style = wxFD_OPEN;
    if (request.mustExist)
        style |= wxFD_FILE_MUST_EXIST;
    const wxString wildcard =
        wxString::FromUTF8(request.filterName) + "|" + CaseFreePattern(request.filterPattern);
    wxFileDialog dialog(parent, wxString::FromUTF8(request.title), wxString::FromUTF8(request.initialFolder),
                        wxString::FromUTF8(request.initialFileName), wildcard, style);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    std::string path = dialog.GetPath().utf8_string();
    // The extension is added only when the last path component has no dot, so "/a.b/part" gains
    // ".bmp" because the search starts after the last slash; with no slash, npos + 1 wraps to 0
    // and the whole path is searched.
    if (!request.defaultExtension.empty() && path.find('.', path.find_last_of('/') + 1) == std::string::npos)
        path += "." + request.defaultExtension;
    return path;
}

bool WxPropertySheetRunner::ShowFontDialog(wxWindow* parent, FontSettings& font)
{
    const wxFont initial = WxFont::Create(font);
    wxFontData data;
    data.SetInitialFont(initial);
    wxFontDialog dialog(parent, data);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const wxFont chosen = dialog.GetFontData().GetChosenFont();
    // An unusable or unchanged choice leaves font untouched, so the given fields come back
    // exactly.
    if (!chosen.IsOk() || chosen == initial)
        return true;
    wxScreenDC screen;
    FontSettings changed = font;  // keeps what the desktop's fonts do not describe
    // Points become screen pixels and are then negated: 12 pt at 96 pixels per inch gives 12 * 96
    // / 72 = 16, stored as -16.
    const double pixels = chosen.GetFractionalPointSize() * screen.GetPPI().y / 72.0;
    changed.height = -static_cast<std::int32_t>(std::lround(pixels));
    changed.weight = chosen.GetNumericWeight();
    changed.italic = chosen.GetStyle() == wxFONTSTYLE_NORMAL ? 0 : 1;
    changed.underline = chosen.GetUnderlined() ? 1 : 0;
    changed.strikeOut = chosen.GetStrikethrough() ? 1 : 0;
    // A face with no Windows-1252 form keeps the previous face, and a convertible one is cut to
    // the field's limit.
    if (std::optional<std::string> face = Utf8ToWindows1252(chosen.GetFaceName().utf8_string()))
        changed.faceName = face->substr(0, FontSettings::kMaxFaceNameLength);
    font = changed;
    return true;
}

}  // namespace ZEL
