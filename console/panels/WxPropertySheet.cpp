/*
 * Shows an NControlProperties as a wx property sheet dialog, with one WxPropertyPage per sheet
 * page in the notebook, OK, Cancel and the sheet's own buttons. Each page change, OK and sheet
 * button first takes the active page's texts into it, then asks the sheet. A failure is shown by
 * Refused; otherwise EndWhenDone closes the dialog once the sheet's state is final. Idle events
 * poll the controllers while the dialog waits.
 */
#include "WxPropertySheet.h"

#include "IPrompt.h"
#include "NIdleDialog.h"
#include "WxPropertyPage.h"

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/sizer.h>

namespace ZEL {

WxPropertySheet::WxPropertySheet(wxWindow* parent, NControlProperties& sheet, IPageServices& services,
                                 platform::IPrompt& prompt)
    : m_sheet(sheet), m_services(services), m_prompt(prompt)
{
    // The base is default-constructed and created here; CreateButtons must follow Create.
    Create(parent, wxID_ANY, wxString::FromUTF8(sheet.GetCaption()));
    CreateButtons(wxOK | wxCANCEL);
    for (NPropertyPage* page : sheet.GetPages()) {
        auto* window = new WxPropertyPage(GetBookCtrl(), *page, services);
        m_pages.push_back(window);
        GetBookCtrl()->AddPage(window, wxString::FromUTF8(page->GetCaption()));
    }
    AddSheetButtons();
    LayoutDialog();
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, &WxPropertySheet::OnPageChanging, this);
    Bind(wxEVT_BUTTON, &WxPropertySheet::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &WxPropertySheet::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_IDLE, &WxPropertySheet::OnIdle, this);
}

void WxPropertySheet::AddSheetButtons()
{
    // The sheet's buttons go into the dialog's inner sizer before LayoutDialog sizes the dialog.
    wxSizer* buttons = GetInnerSizer();
    for (const SheetButton& sheetButton : m_sheet.GetSheetButtons()) {
        auto* button = new wxButton(this, sheetButton.id, wxString::FromUTF8(sheetButton.label));
        button->Bind(wxEVT_BUTTON, [this, id = sheetButton.id](wxCommandEvent&) { OnSheetButton(id); });
        buttons->Add(button, 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, 8);
    }
}

int WxPropertySheet::ShowModal()
{
    // The sheet begins its run before any page shows fields, so the first page shows the values
    // set up by Begin.
    m_sheet.Begin(m_services);
    const std::size_t first = m_sheet.GetActivePageIndex();
    if (first < m_pages.size()) {
        GetBookCtrl()->ChangeSelection(first);
        m_pages[first]->ShowFields();
    }
    return wxPropertySheetDialog::ShowModal();
}

NPicPreview* WxPropertySheet::FindPreview(int previewId) const
{
    const std::size_t shown = m_sheet.GetActivePageIndex();
    return shown < m_pages.size() ? m_pages[shown]->FindPreview(previewId) : nullptr;
}

void WxPropertySheet::OnPageChanging(wxBookCtrlEvent& event)
{
    const int target = event.GetSelection();
    if (target < 0 || static_cast<std::size_t>(target) >= m_pages.size())
        return;
    // The active index is still the page being left, so its texts reach the sheet before ShowPage
    // checks it.
    m_pages[m_sheet.GetActivePageIndex()]->TakeTexts();
    if (Refused(m_sheet.ShowPage(static_cast<std::size_t>(target)))) {
        event.Veto();
        // GTK may have switched already when the change came from the program: go back to the kept page.
        CallAfter([this] { GetBookCtrl()->ChangeSelection(m_sheet.GetActivePageIndex()); });
        return;
    }
    // The target page shows its fields only after the sheet has accepted the change.
    m_pages[static_cast<std::size_t>(target)]->ShowFields();
}

void WxPropertySheet::OnOk(wxCommandEvent&)
{
    m_pages[m_sheet.GetActivePageIndex()]->TakeTexts();
    if (!Refused(m_sheet.PressOk()))
        EndWhenDone();
}

void WxPropertySheet::OnCancel(wxCommandEvent&)
{
    // Cancel takes no texts and runs no check.
    m_sheet.PressCancel();
    EndWhenDone();
}

void WxPropertySheet::OnSheetButton(int buttonId)
{
    m_pages[m_sheet.GetActivePageIndex()]->TakeTexts();
    // The dialog stays open after a sheet button unless the sheet's state has become final.
    if (!Refused(m_sheet.PressSheetButton(buttonId)))
        EndWhenDone();
}

void WxPropertySheet::OnIdle(wxIdleEvent& event)
{
    // Skip lets other idle handlers run too. The count passed to Poll grows by one on each idle
    // event.
    event.Skip();
    NIdleDialog::Poll(m_idleCount++);
}

bool WxPropertySheet::Refused(const PageCheck& failure)
{
    if (!failure)
        return false;
    // The box is titled with the application's display name, or is untitled when there is no
    // application object.
    m_prompt.MessageBox(failure->message, wxTheApp ? wxTheApp->GetAppDisplayName().utf8_string() : std::string(),
                        platform::MB_OK | platform::MB_ICONEXCLAMATION);
    // After a refusal, the sheet's active page is the kept one, so the field is selected there.
    m_pages[m_sheet.GetActivePageIndex()]->SelectField(failure->fieldId);
    return true;
}

void WxPropertySheet::EndWhenDone()
{
    switch (m_sheet.GetState()) {
    case NControlProperties::State::Confirmed: EndModal(wxID_OK); break;
    case NControlProperties::State::Cancelled: EndModal(wxID_CANCEL); break;
    // Any other state leaves the dialog open.
    default: break;
    }
}

}  // namespace ZEL
