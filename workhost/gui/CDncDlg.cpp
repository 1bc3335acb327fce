/*
 * Builds the DNC window around a CDncService. It holds a folder row, a status box with Reset and
 * an elapsed-time row that starts hidden, and the pendant view drawn from the service's file list.
 * OnInitDialog fills the folder box from the profile and sets a 2 x 2 grid, which sizes the view.
 * While the elapsed time is shown, the timer re-arms itself once a second; ShowElapsed(false)
 * stops it. PageChanged resizes the view only when the list's rows or columns differ from those
 * last sized for, and otherwise just repaints it.
 */
#include "CDncDlg.h"

#include "CAppProfile.h"
#include "CDncTreeCtrl.h"
#include "CFolderBrowser.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The timer is owned by this window under kTimerId, so its ticks arrive as the wxEVT_TIMER events
// bound below.
CDncDlg::CDncDlg(wxWindow* parent, CDncService& service, CAppProfile& profile, IFolderDialog& folderDialog)
    : wxDialog(parent, wxID_ANY, "DNC"), m_service(service), m_profile(profile), m_folderDialog(folderDialog),
      m_timer(this, kTimerId)
{
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_HARDDISK, wxART_OTHER, wxSize(32, 32))),
                0, wxALL | wxALIGN_CENTER_HORIZONTAL, 6);

    column->Add(new wxStaticText(this, wxID_ANY, "&Display files from this folder:"), 0, wxLEFT | wxRIGHT, 8);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    m_folder = new wxTextCtrl(this, kFolder, "", wxDefaultPosition, wxSize(260, -1), wxTE_READONLY);
    m_browse = new wxButton(this, kBrowse, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    folderRow->Add(m_folder, 1, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    folderRow->Add(m_browse, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(folderRow, 0, wxEXPAND | wxALL, 8);

    auto* status = new wxStaticBoxSizer(wxVERTICAL, this, "Status");
    auto* statusRow = new wxBoxSizer(wxHORIZONTAL);
    // wxST_NO_AUTORESIZE keeps the label's width when the status changes, and middle ellipsizing
    // keeps both ends of a long status visible.
    m_status = new wxStaticText(status->GetStaticBox(), kStatus, " Inactive...", wxDefaultPosition, wxDefaultSize,
                                wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    statusRow->Add(m_status, 1, wxALIGN_CENTER_VERTICAL);
    statusRow->Add(new wxButton(status->GetStaticBox(), kReset, "&Reset DNC"), 0, wxLEFT, 8);
    status->Add(statusRow, 0, wxEXPAND | wxALL, 4);
    auto* elapsedRow = new wxBoxSizer(wxHORIZONTAL);
    m_elapsedLabel = new wxStaticText(status->GetStaticBox(), kElapsedLabel, "Elapsed Job Time:");
    m_elapsed = new wxStaticText(status->GetStaticBox(), kElapsed, "00:00:00");
    // Their place stays while they are hidden: the window does not jump when a job starts.
    elapsedRow->Add(m_elapsedLabel, 0, wxRIGHT | wxRESERVE_SPACE_EVEN_IF_HIDDEN, 6);
    elapsedRow->Add(m_elapsed, 0, wxRESERVE_SPACE_EVEN_IF_HIDDEN);
    status->Add(elapsedRow, 0, wxALL | wxRESERVE_SPACE_EVEN_IF_HIDDEN, 4);
    m_elapsedLabel->Hide();
    m_elapsed->Hide();
    column->Add(status, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

    m_pendantView = new wxStaticBoxSizer(wxVERTICAL, this, "Pendant View");
    m_pendantView->GetStaticBox()->SetId(kPendantView);
    // The view keeps a reference to the service's file list and reads it at each paint, so the
    // service must outlive this window.
    m_list = new CDncTreeCtrl(m_pendantView->GetStaticBox(), kFileList, m_service.FileList());
    m_pendantView->Add(m_list, 1, wxEXPAND | wxALL, 4);
    column->Add(m_pendantView, 1, wxEXPAND | wxALL, 8);
    SetSizer(column);

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnResetDnc(); }, kReset);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowseFolder(); }, kBrowse);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimer(); }, kTimerId);
    // Closing only hides: the window, its controls and its timer stay alive until the dialog is
    // destroyed.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
}

CDncDlg::~CDncDlg()
{
    // Stopped first, so no tick is handled while the dialog is being torn down.
    m_timer.Stop();
}

void CDncDlg::OnInitDialog()
{
    // Only the text box is filled here; the service's own folder is left as it is.
    m_folder->ChangeValue(wxString::FromUTF8(m_profile.GetProfileString("DNC", "Path")));
    SetPendantGrid(2, 2);
}

void CDncDlg::SetStatus(const std::string& text)
{
    // The leading blank matches the initial " Inactive..." label. Update repaints the label now
    // instead of at the next idle paint, so a status set during a long step is seen at once.
    m_status->SetLabel(" " + wxString::FromUTF8(text));
    m_status->Update();
}

void CDncDlg::SetPendantGrid(int rows, int columns)
{
    // The service changes the list's grid first; SizeView then reads the new rows, columns and
    // page size from it.
    m_service.SetPendantGrid(rows, columns);
    SizeView();
}

// The list keeps its width and shows rows x columns lines; the frame and the window grow or shrink with it.
void CDncDlg::SizeView()
{
    const CDncFileList& list = m_service.FileList();
    // These are what PageChanged compares against to decide whether the view must be resized.
    m_sizedRows = list.Rows();
    m_sizedColumns = list.Columns();
    // The width never shrinks and has a floor of 20 characters; with a 7-pixel character that
    // floor is 140 pixels.
    const int width = std::max(m_list->GetMinSize().GetWidth(), 20 * m_list->GetCharWidth());
    // For a page of 4 entries and a 13-pixel character, HeightFor gives 4 * 15 + 20 = 80 pixels.
    m_list->SetMinSize(wxSize(width, m_list->HeightFor(list.PageSize())));
    // Fits the dialog to the sizer and makes that its minimum, so the window grows or shrinks with
    // the view.
    GetSizer()->SetSizeHints(this);
    Layout();
}

void CDncDlg::ShowElapsed(bool shown)
{
    if (shown) {
        // Showing goes through OnTimer, which fills in the time, shows both labels and starts the
        // one-second timer.
        OnTimer();
        return;
    }
    // The timer is stopped before hiding, so a later tick cannot show the labels again.
    m_timer.Stop();
    m_elapsedLabel->Hide();
    m_elapsed->Hide();
    Layout();
}

void CDncDlg::OnTimer()
{
    m_timer.Stop();
    // Each tick reads the service afresh; when the service has no elapsed time, 00:00:00 is shown.
    m_elapsed->SetLabel(m_service.ElapsedJobTime().value_or("00:00:00"));
    m_elapsedLabel->Show();
    m_elapsed->Show();
    Layout();
    // Stop followed by Start restarts the full one-second period from this moment.
    m_timer.Start(1000);
}

void CDncDlg::PageChanged()
{
    const CDncFileList& list = m_service.FileList();
    // With the same grid the size is kept and the list is only repainted.
    if (list.Rows() != m_sizedRows || list.Columns() != m_sizedColumns)
        SizeView();
    m_list->Refresh();
}

void CDncDlg::OnResetDnc()
{
    m_service.OnResetDnc();
    // After the reset, the view follows whatever the service left in the file list.
    PageChanged();
}

void CDncDlg::OnBrowseFolder()
{
    // The folder cannot change during an active session; the click then does nothing.
    if (m_service.SessionActive())
        return;
    // Disabled while the picker is open, so a second click cannot open another one.
    m_browse->Disable();
    const std::string& current = m_service.DncFolder();
    // An empty folder starts the picker at "/".
    std::string folder = current.empty() ? std::string(1, '/') : current;
    // Whatever folder holds after the browser returns is passed to the service and shown in the
    // box.
    CFolderBrowser(m_folderDialog).BrowseForFolder(folder, "Please select the DNC Folder");
    m_service.ChooseDncFolder(folder);
    m_folder->ChangeValue(wxString::FromUTF8(folder));
    m_browse->Enable();
}

wxString CDncDlg::StatusText() const
{
    return m_status->GetLabel();
}

wxString CDncDlg::FolderText() const
{
    return m_folder->GetValue();
}

bool CDncDlg::ElapsedShown() const
{
    // True only when both the label and the time are visible.
    return m_elapsed->IsShown() && m_elapsedLabel->IsShown();
}

wxString CDncDlg::ElapsedText() const
{
    return m_elapsed->GetLabel();
}
