/*
 * Keeps the terminal page's check box states, font and three colours. Open reads all of them from
 * the workspace. The setters and dialog callbacks change them and mark the page modified, and
 * Write stores all of them together at OK.
 */
#include "TerminalPageModel.h"

#include "CConfigRegistry.h"

namespace motionpanel {

void TerminalPageModel::Open(const CConfigRegistry& workspace)
{
    m_options[kQuickfeed] = workspace.GetQuickfeed();
    m_options[kStripComments] = workspace.GetStripComments();
    m_options[kNvramRefresh] = workspace.GetNVRAMRefresh();
    m_options[kSecureDownloads] = workspace.GetSecureDownloads();
    m_font.height = workspace.GetFontHeight();
    m_font.weight = workspace.GetFontWeight();
    m_font.italic = workspace.GetFontItalic();
    workspace.GetFontName(m_font.face);
    workspace.GetFontStyle(m_font.style);
    // The store numbers colours from 1 and the array from 0, so kNormal is store colour 1.
    for (int colour = 0; colour < kColourCount; ++colour)
        m_colours[colour] = workspace.GetFontColor(colour + 1);
    m_opened = true;
}

void TerminalPageModel::SetOptionState(Option option, int state)
{
    m_options[option] = state;
    m_modified = true;
}

void TerminalPageModel::FontDialogClosed(const std::optional<FontChoice>& choice)
{
    if (choice) {
        m_font = choice->font;
        // The font dialog's colour replaces only the normal text colour.
        m_colours[kNormal] = choice->colour;
    }
    // This is set even when the dialog was cancelled, so a cancelled dialog still makes OK rewrite
    // the whole page.
    m_modified = true;
}

void TerminalPageModel::ColourDialogClosed(Colour colour, std::optional<int> chosen)
{
    if (chosen)
        m_colours[colour] = *chosen;
    m_modified = true;
}

void TerminalPageModel::Write(CConfigRegistry& workspace) const
{
    // Nothing is written for a page that was never shown or never changed, so its stored values
    // stay as they are.
    if (!m_opened || !m_modified)
        return;
    workspace.SetStripComments(m_options[kStripComments]);
    workspace.SetQuickfeed(m_options[kQuickfeed]);
    workspace.SetNVRAMRefresh(m_options[kNvramRefresh]);
    workspace.SetSecureDownloads(m_options[kSecureDownloads]);
    workspace.SetFontName(m_font.face);
    workspace.SetFontStyle(m_font.style);
    workspace.SetFontHeight(m_font.height);
    workspace.SetFontWeight(m_font.weight);
    workspace.SetFontItalic(m_font.italic);
    for (int colour = 0; colour < kColourCount; ++colour)
        workspace.SetFontColor(colour + 1, m_colours[colour]);
}

}  // namespace motionpanel
