/*
 * Builds the connection sheet's single page over a ConnectionPageModel that the sheet owns. Open
 * loads the model into the controls, and each port choice goes through SelectPort, which swaps the
 * serial fields for the network fields and relabels them. Verify and OK both copy the controls
 * into the model with TakeFields first. OK then needs an empty Refusal and a non-empty Ok before
 * the sheet ends with wxID_OK; a failed Open closes the sheet as cancelled.
 */
#include "CControllerPropertySheet.h"

#include "MotionpanelResources.h"
#include "MotionpanelStrings.h"
#include "PageControls.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace motionpanel {

namespace {

wxArrayString Entries(const std::vector<std::string>& entries)
{
    wxArrayString list;
    for (const std::string& entry : entries)
        list.Add(Wx(entry));
    return list;
}

}  // namespace

CControllerPropertyPage1::CControllerPropertyPage1(wxWindow* parent, ConnectionPageModel& model, AppletContext& context)
    : wxPanel(parent), m_model(model), m_context(context)
{
    m_icon = new wxStaticBitmap(this, IDC_ICON, LoadResourceBitmap(IDI_SERIAL));
    m_description = new wxTextCtrl(this, IDC_DESCRIPTION);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_icon, 0, wxALIGN_CENTER_VERTICAL | wxALL, 6);
    top->Add(m_description, 1, wxALIGN_CENTER_VERTICAL | wxALL, 6);

    auto* portGroup = new wxStaticBoxSizer(wxVERTICAL, this, "P&ort");
    m_ports = new wxListBox(portGroup->GetStaticBox(), IDC_PORT, wxDefaultPosition, wxSize(230, 120),
                            Entries(m_model.PortEntries()), wxLB_SINGLE);
    portGroup->Add(m_ports, 1, wxEXPAND | wxALL, 4);

    auto* parameters = new wxStaticBoxSizer(wxVERTICAL, this, "Parameters");
    wxWindow* box = parameters->GetStaticBox();
    // Three columns put each prompt beside one serial and one network control; SelectPort shows
    // only one kind, so every prompt labels what is visible.
    auto* grid = new wxFlexGridSizer(3, 6, 6);
    m_firstPrompt = new wxStaticText(box, IDC_FIRST_PROMPT, "&Baud:");
    m_baud = new wxChoice(box, IDC_BAUD, wxDefaultPosition, wxDefaultSize, Entries(ConnectionPageModel::BaudEntries()));
    m_ip = new wxTextCtrl(box, IDC_IP, "", wxDefaultPosition, wxSize(140, -1));
    m_secondPrompt = new wxStaticText(box, IDC_SECOND_PROMPT, "&Parity");
    m_parity = new wxChoice(box, IDC_PARITY, wxDefaultPosition, wxDefaultSize,
                            Entries(ConnectionPageModel::ParityEntries()));
    m_ipPort = new wxTextCtrl(box, IDC_IP_PORT, "", wxDefaultPosition, wxSize(80, -1));
    for (wxWindow* control : std::initializer_list<wxWindow*>{m_firstPrompt, m_baud, m_ip, m_secondPrompt, m_parity, m_ipPort})
        grid->Add(control, 0, wxALIGN_CENTER_VERTICAL);
    parameters->Add(grid, 0, wxALL, 4);
    parameters->Add(new wxButton(box, IDC_VERIFY, "&Verify"), 0, wxALL, 4);

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    middle->Add(portGroup, 1, wxEXPAND | wxALL, 6);
    middle->Add(parameters, 1, wxEXPAND | wxALL, 6);
    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(top, 0, wxEXPAND);
    page->Add(middle, 1, wxEXPAND);
    SetSizer(page);

    // The model decides the selection, so the event's index goes through SelectPort rather than
    // being kept as is.
    m_ports->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) { SelectPort(event.GetSelection()); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Verify(); }, IDC_VERIFY);
}

bool CControllerPropertyPage1::Open()
{
    // On false nothing is filled, and the sheet's constructor schedules its own close.
    if (!m_model.Open(m_context.dialogs.Prompt()))
        return false;
    m_ports->Set(Entries(m_model.PortEntries()));
    m_baud->SetSelection(m_model.BaudIndex());
    m_parity->SetSelection(m_model.ParityIndex());
    m_ip->ChangeValue(Wx(m_model.ip));
    m_ipPort->ChangeValue(Wx(m_model.ipPort));
    // A limit below the text's length would leave the field empty, and a name erased unseen.
    m_description->SetMaxLength(static_cast<unsigned long>(ConnectionPageModel::DescriptionFieldLimit(m_model.description)));
    m_description->ChangeValue(Wx(m_model.description));
    // The model learns the text the field really holds, whatever the control kept.
    m_model.DescriptionShown(Utf8(m_description->GetValue()));
    // This runs last, after every field is filled, so the icon, prompts and visible fields match
    // the stored port type.
    SelectPort(m_model.PortIndex());
    return true;
}

void CControllerPropertyPage1::SelectPort(int index)
{
    m_model.SelectPort(index);
    m_ports->SetSelection(m_model.PortIndex());
    const bool network = m_model.IsNetwork();
    m_icon->SetBitmap(LoadResourceBitmap(m_model.Icon()));
    m_firstPrompt->SetLabel(Wx(m_model.FirstPrompt()));
    m_secondPrompt->SetLabel(Wx(m_model.SecondPrompt()));
    m_baud->Show(!network);
    m_parity->Show(!network);
    m_ip->Show(network);
    m_ipPort->Show(network);
    FindWindow(IDC_VERIFY)->Enable(m_model.VerifyEnabled());
    // Controls were shown and hidden, so the sizers must place them again.
    Layout();
}

void CControllerPropertyPage1::TakeFields()
{
    // GetSelection is -1 (wxNOT_FOUND) when nothing is chosen; max turns that into entry 0.
    m_model.SelectBaud(std::max(0, m_baud->GetSelection()));
    m_model.SelectParity(std::max(0, m_parity->GetSelection()));
    m_model.ip = Utf8(m_ip->GetValue());
    m_model.ipPort = Utf8(m_ipPort->GetValue());
    m_model.TakeDescription(Utf8(m_description->GetValue()));
}

bool CControllerPropertyPage1::Accept()
{
    // Fields go into the model before it is checked, so the refusal judges what is on screen.
    TakeFields();
    const std::string refusal = m_model.Refusal();
    if (!refusal.empty()) {
        m_context.dialogs.Prompt().MessageBox(refusal, kAppletName,
                                              platform::MB_OK | platform::MB_ICONEXCLAMATION);
        return false;
    }
    // A connection the store refused keeps the sheet open with what was typed, so nothing is lost unseen.
    if (m_model.Ok().empty()) {
        m_context.dialogs.Prompt().MessageBox(m_model.OkFailure(), kAppletName, platform::MB_OK | platform::MB_ICONSTOP);
        return false;
    }
    return true;
}

void CControllerPropertyPage1::Verify()
{
    // Verify also takes the fields first, so it tests what is typed rather than what was stored.
    TakeFields();
    wxBusyCursor busy;
    m_model.Verify(m_context.dialogs.Prompt(), m_context.links);
}

CControllerPropertySheet::CControllerPropertySheet(wxWindow* parent, const std::string& workspace,
                                                   AppletContext& context, const std::string& subkey,
                                                   const std::string& description)
    : wxPropertySheetDialog(parent, wxID_ANY, Wx(*LoadString(IDS_CONTROLLER_CAPTION))),
      m_model(workspace, subkey, description)
{
    CreateButtons(wxOK | wxCANCEL);
    // The page keeps a reference to m_model, which is declared before m_page and so is built
    // first.
    m_page = new CControllerPropertyPage1(GetBookCtrl(), m_model, context);
    GetBookCtrl()->AddPage(m_page, "Connection", true);
    LayoutDialog();
    // This handler does not Skip, so the dialog's default OK handling never runs and only Accept
    // can close the sheet with OK.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Accept(); }, wxID_OK);
    if (!m_page->Open())
        CallAfter([this] { EndDialog(wxID_CANCEL); });
}

void CControllerPropertySheet::Accept()
{
    if (m_page->Accept())
        EndDialog(wxID_OK);
}

}  // namespace motionpanel
