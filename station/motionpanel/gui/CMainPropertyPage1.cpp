/*
 * Shows the General page's connection list and reference path, and hands every change to the
 * sheet's GeneralPageModel. Add, Remove and Properties call the model and then rebuild the list
 * with ShowList, so the list mirrors the model's items and selection. Add and Properties open a
 * modal wizard or connection sheet and tell the model only after it has closed. The m_filling flag
 * keeps the selection events raised during a rebuild from reaching the model.
 */
#include "CMainPropertyPage1.h"

#include "CAddWizard.h"
#include "CControllerPropertySheet.h"
#include "CMainPropertySheet.h"
#include "MotionpanelResources.h"

#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace motionpanel {

CMainPropertyPage1::CMainPropertyPage1(wxWindow* parent, CMainPropertySheet& sheet) : wxPanel(parent), m_sheet(sheet)
{
    auto* connections = new wxStaticBoxSizer(wxHORIZONTAL, this, "Available Connections");
    m_list = new wxListCtrl(connections->GetStaticBox(), IDC_LIST, wxDefaultPosition, wxSize(410, 180),
                            wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL);
    // The add order fixes the index each item's image picks: 0 for serial, 1 for network.
    // AssignImageList gives the list ownership.
    auto* images = new wxImageList(16, 16, true);
    images->Add(LoadResourceIcon(IDI_SERIAL));
    images->Add(LoadResourceIcon(IDI_NETWORK));
    m_list->AssignImageList(images, wxIMAGE_LIST_SMALL);
    // The headerless columns hold the description, then the default mark.
    m_list->AppendColumn("", wxLIST_FORMAT_LEFT, 250);
    m_list->AppendColumn("", wxLIST_FORMAT_LEFT, 150);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    for (auto [id, label] : {std::pair{IDC_ADD, "&Add..."}, std::pair{IDC_REMOVE, "&Remove"},
                             std::pair{IDC_PROPERTIES, "&Properties..."}, std::pair{IDC_DEFAULT, "&Default"}})
        buttons->Add(new wxButton(connections->GetStaticBox(), id, label), 0, wxEXPAND | wxBOTTOM, 4);
    connections->Add(m_list, 1, wxEXPAND | wxALL, 4);
    connections->Add(buttons, 0, wxALL, 4);

    auto* reference = new wxStaticBoxSizer(wxHORIZONTAL, this, "Location of Tarvo Programmers Reference");
    m_reference = new wxTextCtrl(reference->GetStaticBox(), IDC_REFERENCE);
    reference->Add(m_reference, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    reference->Add(new wxButton(reference->GetStaticBox(), IDC_BROWSE, "&Browse"), 0, wxALL, 4);

    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(connections, 1, wxEXPAND | wxALL, 6);
    page->Add(reference, 0, wxEXPAND | wxALL, 6);
    SetSizer(page);
    EnableItemButtons();

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Add(); }, IDC_ADD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Remove(); }, IDC_REMOVE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Properties(); }, IDC_PROPERTIES);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MakeDefault(); }, IDC_DEFAULT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); }, IDC_BROWSE);
    // During a rebuild m_filling is set, so these events only refresh the buttons and leave the
    // model's selection alone.
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        if (!m_filling)
            Model().Select(static_cast<std::size_t>(event.GetIndex()));
        EnableItemButtons();
    });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) {
        if (!m_filling)
            Model().Select(std::nullopt);
        EnableItemButtons();
    });
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { Properties(); });
    m_reference->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        // Every keystroke is stored; ChangeValue in Open fills the field without raising this
        // event.
        Model().SetReferencePath(m_reference->GetValue().utf8_string());
    });
}

GeneralPageModel& CMainPropertyPage1::Model() { return m_sheet.Model().General(); }

void CMainPropertyPage1::Open()
{
    // The page reads the model once; later showings keep what was edited.
    if (Model().Opened())
        return;
    m_sheet.Model().PageShown(MainSheetModel::kGeneral);
    m_reference->ChangeValue(wxString::FromUTF8(Model().ReferencePath()));
    ShowList();
    // The model may ask the user through Prompt, and a yes opens the wizard at once.
    if (Model().OfferToAdd(m_sheet.Context().dialogs.Prompt()))
        Add();
}

void CMainPropertyPage1::ShowList()
{
    m_filling = true;
    m_list->DeleteAllItems();
    const auto& items = Model().Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Row i holds item i and stores i as its data, so rows and model items share indices.
        const long row = m_list->InsertItem(static_cast<long>(i), wxString::FromUTF8(items[i].description), items[i].image);
        m_list->SetItem(row, 1, items[i].isDefault ? GeneralPageModel::kDefaultMark : "");
        m_list->SetItemData(row, static_cast<long>(i));
    }
    // Reselecting raises a selected event, which the model ignores while m_filling is true.
    if (const auto selected = Model().Selection())
        m_list->SetItemState(static_cast<long>(*selected), wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_filling = false;
    EnableItemButtons();
}

void CMainPropertyPage1::EnableItemButtons()
{
    // Remove, Properties and Default act on the selection, so they are enabled only while a row is
    // selected.
    const bool selected = m_list->GetSelectedItemCount() > 0;
    for (int id : {IDC_REMOVE, IDC_PROPERTIES, IDC_DEFAULT})
        if (wxWindow* button = FindWindow(id))
            button->Enable(selected);
}

void CMainPropertyPage1::Add()
{
    {
        CAddWizard wizard(this, m_sheet.Model().Workspace(), m_sheet.Context());
        wizard.Run();
    }
    Model().AfterAdd();
    ShowList();
}

void CMainPropertyPage1::Remove()
{
    Model().RemoveSelected();
    ShowList();
}

void CMainPropertyPage1::Properties()
{
    const auto selected = Model().Selection();
    if (!selected)
        return;
    {
        // The braces likewise end the sheet before the model rereads the connection it may have
        // changed.
        CControllerPropertySheet sheet(this, m_sheet.Model().Workspace(), m_sheet.Context(),
                                       Model().Items()[*selected].subkey, Model().Items()[*selected].description);
        sheet.SetTitle(wxString::FromUTF8(Model().PropertiesCaption()));
        sheet.ShowModal();
    }
    Model().AfterProperties();
    ShowList();
}

void CMainPropertyPage1::MakeDefault()
{
    Model().MakeSelectedDefault();
    // Only the mark column is rewritten, so rows and selection stay in place; row n matches item n
    // as ShowList built them.
    for (long row = 0; row < m_list->GetItemCount(); ++row)
        m_list->SetItem(row, 1, Model().Items()[static_cast<std::size_t>(row)].isDefault ? GeneralPageModel::kDefaultMark : "");
    m_list->SetFocus();
}

void CMainPropertyPage1::Browse()
{
    const FileOpenRequest request{".HLP", "Microsoft Help Files (*.HLP)|*.HLP|All Files (*.*)|*.*||", true};
    // SetValue, unlike ChangeValue, raises the text event, so the chosen path reaches the model.
    if (const auto chosen = m_sheet.Context().dialogs.Files().Choose(request))
        m_reference->SetValue(wxString::FromUTF8(*chosen));
}

}  // namespace motionpanel
