/*
 * Builds the Options sheet and runs it. The constructor adds the six pages to the book in the
 * order of the Page enum, so a book index is a Page value. Each page is recorded the first time it
 * is shown, and the path and directory pages are initialised only at that point. ShowModal enables
 * the path pages according to the user and opens on Units. OK applies only the pages that were
 * recorded. Idle events keep the panels polling while the sheet is open.
 */
#include "NPreferencesDlg.h"

#include "NIdleDialog.h"
#include "NPortSettingsDlg.h"
#include "NToolBarPrefsDlg.h"
#include "NUnitPreferenceDlg.h"
#include "WxBookTabs.h"

#include <wx/bookctrl.h>

namespace ZEL {

NPreferencesDlg::NPreferencesDlg(const wxString& caption, wxWindow* parent, const Services& services)
{
    Create(parent, wxID_ANY, caption);
    CreateButtons(wxOK | wxCANCEL);
    wxBookCtrlBase* book = GetBookCtrl();
    m_units = new NUnitPreferenceDlg(book, services.units);
    m_ports = new NPortSettingsDlg(book);
    m_toolbars = new NToolBarPrefsDlg(book);
    m_dialogPaths = new NPanelPathsDlg(book, services.chooseFile);
    m_panelPaths = new NPanelPathsDlg(book, services.chooseFile);
    m_directories = new NDirectoriesPage(book, services.prompt, services.chooseFolder);
    // The pages must be added in the order of the Page enum, because Shown and WasShown take the
    // book's selection index as a Page.
    book->AddPage(m_units, "Units", true);
    book->AddPage(m_ports, "Serial Port");
    book->AddPage(m_toolbars, "Toolbars");
    book->AddPage(m_dialogPaths, "Dialog Paths");
    book->AddPage(m_panelPaths, "Panel Paths");
    book->AddPage(m_directories, "Directories");
    // Every tab in view: where the row is wider than the pages, the toolkit would hide the last tabs behind a
    // scroll arrow.
    if (const int tabs = platform::WidthOfAllTabs(*book); tabs > book->GetBestSize().x)
        book->SetMinSize(wxSize(tabs, -1));
    LayoutDialog();
    book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        event.Skip();
        // A selection of -1 means no page. It is skipped because the cast to size_t would turn it
        // into a huge page number.
        if (event.GetSelection() >= 0)
            Shown(static_cast<std::size_t>(event.GetSelection()));
    });
    // OnOk does not skip the event and ends the modal loop itself, so it does the sheet's OK work
    // in place of the default.
    Bind(wxEVT_BUTTON, &NPreferencesDlg::OnOk, this, wxID_OK);
    // The panels keep polling their controllers while the sheet waits.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        // The counter grows by one on each idle event and keeps counting across runs of the sheet.
        NIdleDialog::Poll(m_idleCount++);
    });
}

void NPreferencesDlg::SetLockTool(bool on)
{
    m_toolbars->SetLockTool(on);
}

void NPreferencesDlg::SetUser(const std::string& user)
{
    m_hasUser = !user.empty();
    m_directories->SetUserName(user);
}

void NPreferencesDlg::SetDialogPaths(std::vector<std::string> names, std::vector<std::string> paths)
{
    m_dialogPaths->SetLists(std::move(names), std::move(paths));
}

void NPreferencesDlg::SetPanelPaths(std::vector<std::string> names, std::vector<std::string> paths)
{
    m_panelPaths->SetLists(std::move(names), std::move(paths));
}

int NPreferencesDlg::ShowModal()
{
    // The user is checked at each run, not in SetUser, so the latest SetUser before ShowModal
    // decides.
    m_dialogPaths->Enable(m_hasUser);
    m_panelPaths->Enable(m_hasUser);
    // ChangeSelection sends no page-changed event, so Units has to be recorded by calling Shown
    // directly.
    GetBookCtrl()->ChangeSelection(kUnits);
    Shown(kUnits);
    return wxPropertySheetDialog::ShowModal();
}

void NPreferencesDlg::Shown(std::size_t page)
{
    // insert fails for a page already recorded, so each page's Initialise runs at most once for
    // the life of the dialog.
    if (!m_shown.insert(page).second)
        return;
    switch (page) {
    case kDialogPaths: m_dialogPaths->Initialise(); break;
    case kPanelPaths: m_panelPaths->Initialise(); break;
    case kDirectories: m_directories->Initialise(); break;
    default: break;
    }
}

void NPreferencesDlg::OnOk(wxCommandEvent&)
{
    // The path field's last text counts, as when it loses the focus to OK.
    if (WasShown(kDialogPaths))
        m_dialogPaths->TakePathField();
    if (WasShown(kPanelPaths))
        m_panelPaths->TakePathField();
    if (WasShown(kUnits))
        m_units->Apply();
    if (WasShown(kDialogPaths))
        m_dialogPaths->Apply();
    if (WasShown(kPanelPaths))
        m_panelPaths->Apply();
    if (WasShown(kDirectories))
        m_directories->Apply();
    EndModal(wxID_OK);
}

bool NPreferencesDlg::HaveUnitsChanged() const
{
    return m_units->HasChanged();
}

bool NPreferencesDlg::GetLockTool() const
{
    return m_toolbars->GetLockTool();
}

}  // namespace ZEL
