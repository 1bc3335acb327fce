/*
 * Builds one workspace's settings dialog. The constructor creates the five page objects on the
 * dialog's book control and adds them in MainSheetModel's page order. Every page change then goes
 * through PageShown, which calls that page's Open. OK is routed to Accept: the model's Ok runs
 * first, and then the dialog ends. The destructor always calls the model's Closed, however the
 * sheet ended. Each page gets the sheet by reference, and through it the model and context that
 * all pages share.
 */
#include "CMainPropertySheet.h"

#include "CMainPropertyPage1.h"
#include "CMainPropertyPage2.h"
#include "CMainPropertyPage3.h"
#include "CMainPropertyPage4.h"
#include "CMainPropertyPage5.h"
#include "MotionpanelStrings.h"

#include <wx/bookctrl.h>

#include <algorithm>

namespace motionpanel {

CMainPropertySheet::CMainPropertySheet(wxWindow* parent, const std::string& workspace, AppletContext& context)
    : wxPropertySheetDialog(parent, wxID_ANY, wxString::FromUTF8(*LoadString(IDS_SHEET_CAPTION))),
      m_model(workspace),
      m_context(context)
{
    CreateButtons(wxOK | wxCANCEL);
    wxBookCtrlBase* book = GetBookCtrl();
    m_general = new CMainPropertyPage1(book, *this);
    m_dnc = new CMainPropertyPage2(book, *this);
    m_terminal = new CMainPropertyPage3(book, *this);
    m_jobQueue = new CMainPropertyPage4(book, *this);
    m_folderLoop = new CMainPropertyPage5(book, *this);
    // PageShown casts the book's selection index straight to MainSheetModel::Page, so this AddPage
    // order has to match the enum's order; only the first page is selected at the start.
    book->AddPage(m_general, "General", true);
    book->AddPage(m_dnc, "DNC Settings");
    book->AddPage(m_terminal, "Terminal Settings");
    book->AddPage(m_jobQueue, "Job Queue Settings");
    book->AddPage(m_folderLoop, "Folder Loop Settings");
    // LayoutDialog sizes the sheet to its pages; the width is then raised to at least 740
    // device-independent pixels but never narrowed.
    LayoutDialog();
    // Wide enough for every page's tab.
    SetSize(wxSize(std::max(GetSize().x, FromDIP(740)), GetSize().y));

    book->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        PageShown(static_cast<MainSheetModel::Page>(event.GetSelection()));
        // Skip leaves the book control's own handling of the change in place.
        event.Skip();
    });
    // Only the OK button is bound here, so the model's Ok runs only through Accept.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Accept(); }, wxID_OK);
    // The first page opens once the sheet runs, so that its question about an empty list shows over it.
    CallAfter([this] { PageShown(MainSheetModel::kGeneral); });
}

CMainPropertySheet::~CMainPropertySheet() { m_model.Closed(); }

void CMainPropertySheet::SelectPage(MainSheetModel::Page page) { GetBookCtrl()->SetSelection(page); }

void CMainPropertySheet::PageShown(MainSheetModel::Page page)
{
    switch (page) {
    case MainSheetModel::kGeneral: m_general->Open(); break;
    case MainSheetModel::kDnc: m_dnc->Open(); break;
    case MainSheetModel::kTerminal: m_terminal->Open(); break;
    case MainSheetModel::kJobQueue: m_jobQueue->Open(); break;
    case MainSheetModel::kFolderLoop: m_folderLoop->Open(); break;
    // kPageCount is the enum's count and not a page, so it opens nothing.
    case MainSheetModel::kPageCount: break;
    }
}

void CMainPropertySheet::Accept()
{
    m_model.Ok();
    EndDialog(wxID_OK);
}

}  // namespace motionpanel
