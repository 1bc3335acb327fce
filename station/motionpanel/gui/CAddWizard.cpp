/*
 * Builds the two-page wizard that adds controller connections. The first page explains the search
 * and offers a check box to skip it. The second page runs a ControllerDetector on a worker thread,
 * whose reports reach the page's controls through CallAfter, and lists what it finds. Cancel stops
 * the search while still dispatching those reports. Finish either stores each found controller in
 * the workspace or, when none was found, opens a property sheet so a new connection can be set up
 * by hand.
 */
#include "CAddWizard.h"

#include "CControllerPropertySheet.h"
#include "ConnectionStore.h"
#include "MotionpanelResources.h"
#include "MotionpanelStrings.h"
#include "PageControls.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <chrono>
#include <thread>

namespace motionpanel {

namespace {

constexpr const char* kTitle = "Install New Motion Controller";

wxStaticText* Heading(wxWindow* parent)
{
    // The font first, so that the text is measured in it.
    auto* heading = new wxStaticText(parent, wxID_ANY, "");
    heading->SetFont(heading->GetFont().Bold().Larger());
    heading->SetLabel(kTitle);
    return heading;
}

wxStaticText* Paragraph(wxWindow* parent, const wxString& text, int id = wxID_ANY)
{
    auto* paragraph = new wxStaticText(parent, id, text);
    // The text wraps at 380 pixels, the width every paragraph on both pages shares.
    paragraph->Wrap(380);
    return paragraph;
}

}  // namespace

CAddWizardPage1::CAddWizardPage1(CAddWizard& wizard) : wxWizardPageSimple(&wizard)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(Heading(this), 0, wxBOTTOM, 10);
    page->Add(Paragraph(this, "Windows will now try to detect your Motion Controller.  Before continuing, you should:"),
              0, wxBOTTOM, 8);
    const char* points[] = {
        "1.  Make sure the Motion controller is attached to your computer, and it is turned on.",
        "2.  Quit any running programs that may be using the Motion Controller.",
        ("3.  Remember that Windows can only Auto-Detect Motion Controllers attached to your machine via a serial "
         "port (COM1:, COM2:, etc).  Network and Telephony connections must be manually configured."),
    };
    for (const char* point : points)
        page->Add(Paragraph(this, point), 0, wxLEFT | wxBOTTOM, 8);
    page->Add(Paragraph(this, "Click Next when you are ready to continue."), 0, wxTOP | wxBOTTOM, 8);
    // CAddWizard::DontDetect reads this box each time page 2 is shown, so ticking it after going
    // back changes the next showing.
    m_dontDetect = new wxCheckBox(this, IDC_DONT_DETECT,
                                  "&Don't detect my Motion Controller, I will manually configure it");
    page->Add(m_dontDetect, 0, wxTOP, 8);
    SetSizer(page);
}

CAddWizardPage2::CAddWizardPage2(CAddWizard& wizard) : wxWizardPageSimple(&wizard), m_wizard(wizard)
{
    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(Heading(this), 0, wxBOTTOM, 10);
    page->Add(Paragraph(this, "Please wait while Windows attempts to detect your Motion Controller.  This may take "
                              "several minutes..."),
              0, wxBOTTOM, 10);
    // Two columns, with a 6 pixel gap between rows and an 8 pixel gap between columns. The second
    // column grows to take the spare width.
    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->AddGrowableCol(1);
    // The labels keep a fixed width of 260 pixels and do not resize as each report changes their
    // text.
    m_port = new wxStaticText(this, IDC_PORT_TEXT, "", wxDefaultPosition, wxSize(260, -1), wxST_NO_AUTORESIZE);
    m_status = new wxStaticText(this, IDC_STATUS, "", wxDefaultPosition, wxSize(260, -1), wxST_NO_AUTORESIZE);
    grid->Add(new wxStaticText(this, wxID_ANY, "Checking:"));
    grid->Add(m_port, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Status:"));
    grid->Add(m_status, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Found:"));
    m_found = new wxListCtrl(this, IDC_FOUND, wxDefaultPosition, wxSize(260, 90), wxLC_LIST | wxLC_SINGLE_SEL);
    // Holds a single serial icon at index 0, which is the image addFound gives every entry.
    auto* images = new wxImageList(16, 16, true);
    images->Add(LoadResourceIcon(IDI_SERIAL));
    m_found->AssignImageList(images, wxIMAGE_LIST_SMALL);
    // The list is for display only: the search fills it, and FoundTexts reads it back at Finish.
    m_found->Disable();
    grid->Add(m_found, 1, wxEXPAND);
    page->Add(grid, 0, wxEXPAND | wxBOTTOM, 10);
    m_result = Paragraph(this, "", IDC_RESULT);
    // The result stays hidden until one is shown, and Activate hides it again when a new search
    // starts.
    m_result->Hide();
    page->Add(m_result, 0, wxEXPAND);
    SetSizer(page);
}

CAddWizardPage2::~CAddWizardPage2()
{
    // A search still running must not outlive the page its reports go to.
    if (m_detector) {
        m_detector->RequestStop();
        m_detector->Join();
    }
}

DetectorView CAddWizardPage2::MakeView()
{
    // Each report runs on the worker thread and is carried to the page's own thread.
    DetectorView view;
    // The text is captured by value because the queued call runs later on the page's thread, after
    // the worker's argument may be gone.
    view.setPortText = [this](const std::string& text) { CallAfter([this, text] { m_port->SetLabel(Wx(text)); }); };
    view.setStatusText = [this](const std::string& text) { CallAfter([this, text] { m_status->SetLabel(Wx(text)); }); };
    view.addFound = [this](const FoundController& found) {
        CallAfter([this, text = found.Text()] { m_found->InsertItem(m_found->GetItemCount(), Wx(text), 0); });
    };
    view.showResult = [this](const std::string& text) { CallAfter([this, text] { ShowResult(Wx(text)); }); };
    // When the detector calls this, Back and the forward button become usable. On this last page
    // the forward button is Finish.
    view.enableBackAndFinish = [this] { CallAfter([this] { m_wizard.EnableButtons(true, true); }); };
    view.waitCursor = [this](bool waiting) {
        CallAfter([this, waiting] { waiting ? SetCursor(*wxHOURGLASS_CURSOR) : SetCursor(wxNullCursor); });
    };
    view.showError = [this](const std::string& text, const std::string& caption) {
        CallAfter([this, text, caption] {
            m_wizard.Context().dialogs.Prompt().MessageBox(text, caption, platform::MB_OK | platform::MB_ICONSTOP);
        });
    };
    return view;
}

void CAddWizardPage2::ShowResult(const wxString& text)
{
    m_result->SetLabel(text);
    // A new label is not wrapped on its own, so it is wrapped again at the width Paragraph uses.
    m_result->Wrap(380);
    m_result->Show();
    Layout();
}

void CAddWizardPage2::Activate(bool dontDetect)
{
    m_found->DeleteAllItems();
    // With detection skipped, nothing is searched: the result text explains the manual route and
    // both buttons stay usable.
    if (dontDetect) {
        m_port->SetLabel("");
        m_status->SetLabel("Aborted...");
        ShowResult(Wx(*LoadString(IDS_NOT_SEARCHED)));
        m_wizard.EnableButtons(true, true);
        return;
    }
    m_result->Hide();
    // Back and Finish stay off while the search runs, until the detector sends its
    // enableBackAndFinish report.
    m_wizard.EnableButtons(false, false);
    // The detector is built on the first showing and then kept, so going back and forth reuses it.
    if (!m_detector)
        m_detector = std::make_unique<ControllerDetector>(m_wizard.Context().ports, m_wizard.Context().links, MakeView());
    m_detector->Start();
}

void CAddWizardPage2::StopSearch()
{
    if (!m_detector)
        return;
    m_detector->RequestStop();
    // The worker's reports wait for this thread: keep dispatching them until it has ended.
    while (!m_detector->Done()) {
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_ALL);
        // A short sleep keeps the wait from spinning while no events are pending.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_detector->Join();
}

std::vector<std::string> CAddWizardPage2::FoundTexts() const
{
    std::vector<std::string> texts;
    // Each entry in the list control comes back converted to UTF-8.
    for (long row = 0; row < m_found->GetItemCount(); ++row)
        texts.push_back(Utf8(m_found->GetItemText(row)));
    return texts;
}

CAddWizard::CAddWizard(wxWindow* parent, std::string workspace, AppletContext& context)
    : m_workspace(std::move(workspace)), m_context(context)
{
    Create(parent, wxID_ANY, Wx(*LoadString(IDS_WIZARD_CAPTION)), LoadResourceBitmap(IDB_WIZARD));
    m_page1 = new CAddWizardPage1(*this);
    m_page2 = new CAddWizardPage2(*this);
    // Chain links Next and Back between the two pages. Adding both pages to the page area lets the
    // wizard size itself to the larger one.
    wxWizardPageSimple::Chain(m_page1, m_page2);
    GetPageAreaSizer()->Add(m_page1);
    GetPageAreaSizer()->Add(m_page2);

    Bind(wxEVT_WIZARD_PAGE_SHOWN, [this](wxWizardEvent& event) {
        // Showing page 2 starts or skips the search. Any other page re-enables both buttons,
        // undoing what a search left disabled.
        if (event.GetPage() == m_page2)
            m_page2->Activate(DontDetect());
        else
            EnableButtons(true, true);
        event.Skip();
    });
    Bind(wxEVT_WIZARD_CANCEL, [this](wxWizardEvent& event) {
        // The search is stopped before the wizard goes away, because the page's controls receive
        // its reports.
        m_page2->StopSearch();
        event.Skip();
    });
    Bind(wxEVT_WIZARD_FINISHED, [this](wxWizardEvent& event) {
        Finish();
        event.Skip();
    });
}

bool CAddWizard::DontDetect() const { return m_page1->DontDetect()->GetValue(); }

bool CAddWizard::Run() { return RunWizard(m_page1); }

void CAddWizard::EnableButtons(bool back, bool forward)
{
    if (wxWindow* button = FindWindow(wxID_BACKWARD))
        button->Enable(back);
    if (wxWindow* button = FindWindow(wxID_FORWARD))
        button->Enable(forward);
}

void CAddWizard::Finish()
{
    const std::vector<std::string> found = m_page2->FoundTexts();
    // Found controllers are stored one by one, each with the user's prompt at hand, and no sheet
    // is shown.
    if (!found.empty()) {
        ConnectionStore store(m_workspace);
        for (const std::string& text : found)
            store.AddFound(m_context.dialogs.Prompt(), text);
        return;
    }
    // When nothing was found, a sheet for a new connection under kNewSubkey lets the user enter
    // the settings by hand.
    CControllerPropertySheet sheet(this, m_workspace, m_context, kNewSubkey, "New Motion Controller");
    sheet.SetTitle("New Motion Controller Properties");
    sheet.ShowModal();
}

}  // namespace motionpanel
