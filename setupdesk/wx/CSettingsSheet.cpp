/*
 * Builds the property sheet over m_edited, a copy of the session's parameters that every page
 * edits by reference. Each page is added to both the book and m_pages, so a book selection index
 * is also an m_pages index. Leaving a page runs its TakeValues only if the page was activated. OK
 * takes the current page's values and commits the whole copy through the session, and the sheet
 * closes only when that succeeds.
 */
#include "CSettingsSheet.h"

#include "CDXFSettingsPage.h"
#include "CSettingsPage1.h"
#include "CSettingsPage2.h"
#include "CSettingsPage3.h"
#include "CSettingsPage4.h"
#include "CSettingsPage5.h"
#include "CSettingsPage6.h"
#include "WxPathText.h"

#include <wx/bookctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

constexpr int kMajorVersion = 3, kMinorVersion = 9;

}  // namespace

CSettingsSheet::CSettingsSheet(wxWindow* owner, ProjectEditSession& session, SetupDeskUi& ui)
    : m_session(session), m_ui(ui), m_edited(session.Params())
{
    Create(owner, wxID_ANY, PathToWx(session.Path()) + " Properties", wxDefaultPosition, wxDefaultSize,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    wxBookCtrlBase* book = GetBookCtrl();
    AddPage(new CSettingsPage1(book, m_edited, ui), "File Settings");
    AddPage(new CSettingsPage2(book, m_edited, ui), "CNC");
    AddPage(new CSettingsPage3(book, m_edited, ui), "HPGL");
    // Leaving out the DXF page shifts the later pages' indexes. CurrentPage still finds the right
    // page because m_pages follows the same order.
    if (m_edited.hasDxfSection)
        AddPage(new CDXFSettingsPage(book, m_edited, ui), "DXF");
    AddPage(new CSettingsPage4(book, m_edited, ui), "Job Estimating");
    AddPage(new CSettingsPage5(book, m_edited, ui), "Fixture Table");
    AddPage(new CSettingsPage6(book, m_edited, ui), "Machine Settings");

    // The version stands at the bottom left, on the row of the buttons.
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(new wxStaticText(this, wxID_ANY, wxString::Format("v%d.%d", kMajorVersion, kMinorVersion)), 0,
                wxALIGN_CENTER_VERTICAL | wxLEFT, 10);
    bottom->AddStretchSpacer();
    bottom->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALIGN_CENTER_VERTICAL);
    GetInnerSizer()->Add(bottom, 0, wxEXPAND | wxALL, 5);
    LayoutDialog();
    // Wide enough that all seven tabs show at once.
    constexpr int kWidth = 760;
    // The sheet is only ever widened. A layout already 760 or wider is kept, and the sheet is
    // centred again after a change.
    if (GetSize().x < kWidth) {
        SetSize(kWidth, GetSize().y);
        Centre();
    }

    book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, &CSettingsSheet::OnPageChanging, this);
    book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &CSettingsSheet::OnPageChanged, this);
    Bind(wxEVT_BUTTON, &CSettingsSheet::OnOk, this, wxID_OK);
    // The first page is in front from the start with no page-change event, so it is activated
    // here.
    m_pages.front()->Activate();
}

void CSettingsSheet::AddPage(CSettingsPageBase* page, const char* title)
{
    GetBookCtrl()->AddPage(page, title);
    m_pages.push_back(page);
}

CSettingsPageBase* CSettingsSheet::CurrentPage() const
{
    int selection = GetBookCtrl()->GetSelection();
    // This relies on m_pages matching the book's pages one for one.
    return selection == wxNOT_FOUND ? nullptr : m_pages[static_cast<size_t>(selection)];
}

void CSettingsSheet::OnPageChanging(wxBookCtrlEvent& event)
{
    CSettingsPageBase* leaving = CurrentPage();
    // A page that was never activated has nothing to hand back, so it is left without a check.
    if (!leaving || !leaving->WasShown() || leaving->TakeValues())
        return;
    event.Veto();
    // GTK's notebook may switch pages all the same: bring the page back and select the field again.
    const int stay = GetBookCtrl()->GetSelection();
    // Deferred until the page change has finished. The page to stay on is the one that was
    // selected when the change was vetoed.
    CallAfter([this, stay] {
        if (GetBookCtrl()->GetSelection() != stay)
            GetBookCtrl()->ChangeSelection(static_cast<size_t>(stay));
        // The refused field gets the focus only when it is visible, that is, when its page is back
        // in front.
        if (wxTextCtrl* field = m_ui.RefusedField(); field && field->IsShownOnScreen()) {
            field->SetFocus();
            field->SelectAll();
        }
    });
}

void CSettingsSheet::OnPageChanged(wxBookCtrlEvent& event)
{
    if (CSettingsPageBase* page = CurrentPage())
        page->Activate();
    event.Skip();
}

void CSettingsSheet::OnOk(wxCommandEvent&)
{
    CSettingsPageBase* current = CurrentPage();
    // Pages left earlier have already handed back their values, so only the page in front is taken
    // here.
    if (current && !current->TakeValues())
        return;
    wxBusyCursor wait;
    // On failure the sheet stays open with the edits and shows the session's error.
    if (!m_session.Commit(m_edited)) {
        m_ui.Message(m_session.ErrorText());
        return;
    }
    EndModal(wxID_OK);
}
