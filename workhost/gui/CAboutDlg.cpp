/*
 * Builds the whole About box in the constructor from a CAboutModel: the icon beside the version
 * text, then a label and version grid, then OK. Empty lines and an empty URL are left out. A URL
 * that IsNavigableLink accepts becomes a CStaticLink, and any other non-empty URL becomes plain
 * text.
 */
#include "CAboutDlg.h"

#include "CStaticLink.h"

#include "WxTrayIcons.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

CAboutDlg::CAboutDlg(wxWindow* parent, const CAboutModel& model)
    : wxDialog(parent, wxID_ANY, "About WorkHost")
{
    SetIcon(WxTrayIcons::Make(128));
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* head = new wxBoxSizer(wxHORIZONTAL);
    head->Add(new wxStaticBitmap(this, wxID_ANY, wxBitmap(WxTrayIcons::Make(128))), 0, wxALL, 8);
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(new wxStaticText(this, 1016, "WorkHost Version: " + model.workHostVersion), 0, wxBOTTOM, 4);
    if (!model.line1.empty())
        texts->Add(new wxStaticText(this, 1008, wxString::FromUTF8(model.line1)));
    if (!model.line2.empty())
        texts->Add(new wxStaticText(this, 1009, wxString::FromUTF8(model.line2)));
    if (IsNavigableLink(model.url))
        texts->Add(new CStaticLink(this, 1010, wxString::FromUTF8(model.url)));
    else if (!model.url.empty())
        texts->Add(new wxStaticText(this, 1010, wxString::FromUTF8(model.url)));
    head->Add(texts, 1, wxALL, 8);
    column->Add(head);

    auto* grid = new wxFlexGridSizer(2, 4, 12);
    // Ids count up only for modules that are shown, so they stay consecutive. For example, three
    // modules with an empty middle version get 1017 and 1018.
    int id = 1017;
    for (const CAboutModel::Module& module : model.modules) {
        if (module.version.empty())
            continue;
        grid->Add(new wxStaticText(this, wxID_ANY, module.label));
        grid->Add(new wxStaticText(this, id++, module.version));
    }
    column->Add(grid, 0, wxALL, 12);
    column->Add(CreateButtonSizer(wxOK), 0, wxALIGN_RIGHT | wxALL, 8);
    SetSizerAndFit(column);
}
