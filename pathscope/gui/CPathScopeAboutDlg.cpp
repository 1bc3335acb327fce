/*
 * Gathers the About box's data from the two modules' version information and the profile, then
 * lays it out: a two-column grid of the versions, the two text lines and a link beside the
 * information icon, with an OK button below.
 */
#include "CPathScopeAboutDlg.h"

#include "CStaticLink.h"
#include "CVersionInfo.h"
#include "Morphel.h"
#include "PathScopeProfile.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

PathScopeAboutInfo PathScopeAboutInfo::Read(const CAppProfile& profile)
{
    using pathscope_profile::kAboutInfo;
    PathScopeAboutInfo info;
    info.programVersion = CVersionInfo(CVersionInfo::ThisModule()).fileVersion;
    info.translatorVersion = CVersionInfo(reinterpret_cast<CVersionInfo::ModuleHandle>(&MorphelStep)).fileVersion;
    // Line1 and Line2 fall back to the built-in texts when the profile has none; no fallback is
    // given here for URL.
    info.line1 = profile.GetProfileString(kAboutInfo, "Line1", kDefaultLine1);
    info.line2 = profile.GetProfileString(kAboutInfo, "Line2", kDefaultLine2);
    info.url = profile.GetProfileString(kAboutInfo, "URL");
    return info;
}

CPathScopeAboutDlg::CPathScopeAboutDlg(wxWindow* parent, const PathScopeAboutInfo& info)
    : wxDialog(parent, wxID_ANY, "About PathScope")
{
    // Every value is treated as UTF-8 and converted explicitly, so non-ASCII text from the profile
    // or version data is shown as such.
    const auto text = [this](int id, const std::string& value) {
        return new wxStaticText(this, id, wxString::FromUTF8(value));
    };
    // Two columns, 4 pixels between rows and 12 between columns, so each label lines up with its
    // value.
    auto* grid = new wxFlexGridSizer(2, 4, 12);
    grid->Add(new wxStaticText(this, wxID_ANY, "PathScope Version:"));
    grid->Add(text(kProgramVersion, info.programVersion));
    grid->Add(new wxStaticText(this, wxID_ANY, "Translator Version:"));
    grid->Add(text(kTranslatorVersion, info.translatorVersion));

    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(grid, 0, wxBOTTOM, 8);
    texts->Add(text(kLine1, info.line1));
    texts->Add(text(kLine2, info.line2), 0, wxBOTTOM, 4);
    texts->Add(new CStaticLink(this, kUrl, wxString::FromUTF8(info.url)));

    auto* head = new wxBoxSizer(wxHORIZONTAL);
    head->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_MESSAGE_BOX)), 0,
              wxALL, 8);
    // The texts take the extra width (proportion 1) while the icon keeps its own size.
    head->Add(texts, 1, wxALL, 8);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(head, 1, wxEXPAND);
    column->Add(CreateButtonSizer(wxOK), 0, wxALIGN_RIGHT | wxALL, 8);
    // The dialog is fitted to its content, so longer profile lines widen the box.
    SetSizerAndFit(column);
}
