/*
 * Builds the main dialog's controls, then a SerialmarkStation given the dialog's seams, and binds
 * every button, the status timer, the close box and Escape. Each action goes through Run. Run
 * first hands the station the chosen job and spindle mode unless a run is under way, then makes
 * the station call, then copies the station's view to the controls with ShowState unless the
 * dialog has ended. The station calls back through StationSeams to pump a message, start or stop
 * the timer, ask questions and show previews. Start, called after construction, fills the job list
 * and reveals the supervisor controls.
 */
#include "CSerialmarkDlg.h"

#include "CAboutDlg.h"
#include "CEngravePreviewDlg.h"
#include "CSerialOverrideDlg.h"
#include "CUsersDlg.h"
#include "MessageCaption.h"

#include <WxScreenText.h>

#include <fmt/core.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace serialmark {

namespace {

constexpr const char* kNoJobFiles =
    "There are no Job Files in the specified DataDir\n({}). \n\nNOTE: The DataDir is specified by the Registry "
    "Key:\n HKEY_CURRENT_USER\\Software\\TSQ\\DataDir";

// What the controls show before the station has said anything.
constexpr const char* kInitialStatus = "   Idle...";
constexpr const char* kUnknownSerial = "  * Unknown *";
constexpr const char* kZeroLapse = "00:00:00";

// Only a changed label is set, and Update repaints it at once rather than at the next idle paint,
// because ShowState also runs inside the run's own message pumping. The comparison avoids
// repainting an unchanged control on every timer tick.
void SetText(wxWindow* control, const std::string& text)
{
    const wxString label = platform::ScreenText(text);
    if (control->GetLabel() != label) {
        control->SetLabel(label);
        control->Update();
    }
}

// Follows the same change-only rule as SetText, here for the enabled state.
void SetEnabled(wxWindow* control, bool enabled)
{
    if (control->IsEnabled() != enabled) {
        control->Enable(enabled);
        control->Update();
    }
}

wxStaticText* Label(wxWindow* parent, const char* text, int id = wxID_ANY, long style = 0)
{
    return new wxStaticText(parent, id, text, wxDefaultPosition, wxDefaultSize, style);
}

}  // namespace

// m_timer is built in the initializer list, so the statusTimer seam made in Seams() refers to a
// live timer; its ticks come back to this dialog under kStatusTimer.
CSerialmarkDlg::CSerialmarkDlg(wxWindow* parent, StationSetup setup, bool supervisor, Services services)
    : wxDialog(parent, wxID_ANY, "TSQ - User Component"), m_setup(std::move(setup)), m_supervisor(supervisor),
      m_services(std::move(services)), m_timer(this, kStatusTimer)
{
    CreateControls();
    m_station = std::make_unique<SerialmarkStation>(Seams(), m_setup);
    BindHandlers();
}

CSerialmarkDlg::~CSerialmarkDlg()
{
    m_timer.Stop();
}

StationSeams CSerialmarkDlg::Seams()
{
    StationSeams seams;
    seams.prompt = m_services.prompt;
    // Every dialog seam captures this, so it is valid only while the dialog lives; the dialog owns
    // the station through m_station, which ends with it.
    seams.pumpOne = [this] { PumpOneMessage(); };
    seams.statusTimer = [this](bool start) {
        if (start) {
            m_timer.Start(kStatusTimerMs);
        } else {
            m_timer.Stop();
        }
    };
    seams.pause = m_services.pause;
    seams.showPreview = m_services.showPreview;
    // An injected showPreview is used as given. Without one, the program is shown in a modal
    // CEngravePreviewDlg parented on this dialog.
    if (!seams.showPreview) {
        seams.showPreview = [this](const std::string& program) {
            CEngravePreviewDlg preview(this, program);
            preview.ShowModal();
        };
    }
    seams.link = m_services.link;
    return seams;
}

void CSerialmarkDlg::CreateControls()
{
    auto* user = new wxStaticBoxSizer(wxHORIZONTAL, this, "User Information");
    auto* userFields = new wxFlexGridSizer(2, 4, 8);
    userFields->Add(Label(user->GetStaticBox(), "User ID:"));
    userFields->Add(Label(user->GetStaticBox(), "USERID", kUserId));
    userFields->Add(Label(user->GetStaticBox(), "Station:"));
    userFields->Add(Label(user->GetStaticBox(), "S", kStation));
    user->Add(userFields, 1, wxALL, 6);
    auto* supervisorButtons = new wxBoxSizer(wxVERTICAL);
    supervisorButtons->Add(new wxButton(user->GetStaticBox(), kOverride, "&Override"), 0, wxBOTTOM, 4);
    supervisorButtons->Add(new wxButton(user->GetStaticBox(), kAdmin, "&Admin"));
    user->Add(supervisorButtons, 0, wxALL, 6);

    auto* job = new wxStaticBoxSizer(wxVERTICAL, this, "Job Information");
    auto* jobFields = new wxFlexGridSizer(2, 6, 8);
    jobFields->AddGrowableCol(1);
    jobFields->Add(Label(job->GetStaticBox(), "&Job File:"), 0, wxALIGN_CENTER_VERTICAL);
    m_jobList = new wxChoice(job->GetStaticBox(), kJobList, wxDefaultPosition, wxSize(220, -1), 0, nullptr,
                             wxCB_SORT);
    jobFields->Add(m_jobList, 1, wxEXPAND);
    jobFields->Add(Label(job->GetStaticBox(), "Last Serial #:"), 0, wxALIGN_CENTER_VERTICAL);
    jobFields->Add(Label(job->GetStaticBox(), kUnknownSerial, kLastSerial, wxBORDER_SUNKEN | wxST_NO_AUTORESIZE),
                   1, wxEXPAND);
    job->Add(jobFields, 0, wxEXPAND | wxALL, 6);
    m_dual = new wxCheckBox(job->GetStaticBox(), kDualSpindle, "&Dual Cylindrical Mode");
    job->Add(m_dual, 0, wxALL, 6);

    auto* status = new wxStaticBoxSizer(wxVERTICAL, this, "Status");
    // The three status lines keep a fixed width, so a longer message does not resize the dialog.
    // Only the status line starts with text.
    for (const int id : {kStatus, kConnection, kCycleTime}) {
        status->Add(Label(status->GetStaticBox(), id == kStatus ? kInitialStatus : "", id, wxST_NO_AUTORESIZE), 0,
                    wxEXPAND | wxALL, 3);
    }

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* engrave = new wxButton(this, kEngrave, "&Engrave");
    engrave->SetDefault();
    buttons->Add(engrave, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kPreview, "&Preview"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kExit, "E&xit"), 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, kAbout, "&About Serialmark..."));

    auto* lapses = new wxBoxSizer(wxHORIZONTAL);
    const struct {
        const char* title;
        int text;
        int reset;
    } spindles[] = {{"Elapsed Cycle Time Spindle A", kLapseA, kResetA}, {"Elapsed Cycle Time Spindle B", kLapseB, kResetB}};
    for (const auto& spindle : spindles) {
        auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, spindle.title);
        box->Add(Label(box->GetStaticBox(), kZeroLapse, spindle.text), 1, wxALIGN_CENTER_VERTICAL | wxALL, 6);
        auto* reset = new wxButton(box->GetStaticBox(), spindle.reset, "Reset");
        // The resets start disabled; Start enables them only for a supervisor.
        reset->Disable();
        box->Add(reset, 0, wxALL, 6);
        lapses->Add(box, 1, wxEXPAND | wxALL, 4);
    }

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(user, 0, wxEXPAND | wxALL, 6);
    top->Add(job, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
    top->Add(status, 0, wxEXPAND | wxALL, 6);
    top->Add(buttons, 0, wxALIGN_CENTER | wxALL, 6);
    top->Add(lapses, 0, wxEXPAND | wxALL, 2);
    SetSizer(top);
    // Override and Admin are hidden before Fit, so the first size and the minimum size leave them
    // out; Start refits when a supervisor reveals them.
    Control(kOverride)->Hide();
    Control(kAdmin)->Hide();
    Fit();
    SetMinSize(GetSize());
}

void CSerialmarkDlg::BindHandlers()
{
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEngrave(); }, kEngrave);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPreview(); }, kPreview);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOverride(); }, kOverride);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdmin(); }, kAdmin);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, kExit);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAbout(); }, kAbout);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnResetLapseA(); }, kResetA);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnResetLapseB(); }, kResetB);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimer(); }, kStatusTimer);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        if (!OnCancel() && event.CanVeto()) {
            event.Veto();
        }
    });
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE) {
            OnCancel();
        } else {
            event.Skip();
        }
    });
}

bool CSerialmarkDlg::Start()
{
    // The jobs are loaded first. With none, the message names the data folder and nothing else is
    // set up.
    m_station->LoadJobList();
    if (m_station->Jobs().empty()) {
        m_services.prompt->MessageBox(fmt::format(kNoJobFiles, m_setup.dataDir), kMessageCaption, platform::MB_OK);
        return false;
    }
    for (const std::string& job : m_station->Jobs()) {
        m_jobList->Append(platform::ScreenText(job));
    }
    // Selects the first entry, so a job is chosen before the first run.
    m_jobList->SetSelection(0);
    SetText(Control(kUserId), m_setup.userId);
    SetText(Control(kStation), m_setup.stationId);
    if (m_supervisor) {
        Control(kResetA)->Enable();
        Control(kResetB)->Enable();
        Control(kAdmin)->Show();
        Control(kOverride)->Show();
        // The minimum size is cleared so Fit can grow the dialog to take in the two extra buttons;
        // the new size then becomes the minimum.
        SetMinSize(wxDefaultSize);
        Fit();
        SetMinSize(GetSize());
    }
    m_station->ShowLapseTimes();
    m_station->OpenLocalLog();
    m_dual->SetValue(true);
    ShowState();
    Control(kEngrave)->SetFocus();
    return true;
}

wxButton* CSerialmarkDlg::Button(ControlId id) const
{
    // FindWindow finds the child by ID. A missing ID gives null, and the cast only matches when
    // the ID belongs to a control of that type.
    return static_cast<wxButton*>(FindWindow(id));
}

wxStaticText* CSerialmarkDlg::Text(ControlId id) const
{
    return static_cast<wxStaticText*>(FindWindow(id));
}

void CSerialmarkDlg::TakeOperatorChoices()
{
    // By its place in the list: the name shown is not the file's name where that is not UTF-8.
    const int selected = m_jobList->GetSelection();
    const std::vector<std::string>& jobs = m_station->Jobs();
    // An empty selection (-1), or an index beyond the job list, leaves the station's job
    // unchanged. The dual-spindle flag is always passed.
    if (selected >= 0 && static_cast<std::size_t>(selected) < jobs.size())
        m_station->SelectJob(jobs[static_cast<std::size_t>(selected)]);
    m_station->SetDualSpindle(m_dual->GetValue());
}

void CSerialmarkDlg::Run(const std::function<void()>& action)
{
    // Choices are taken only between runs, so changing the list mid-run does not redirect a
    // running job. m_ended stops ShowState after an action that ended the dialog.
    if (!m_station->Running()) {
        TakeOperatorChoices();
    }
    action();
    if (!m_ended) {
        ShowState();
    }
}

void CSerialmarkDlg::OnEngrave()
{
    Run([this] { m_station->OnEngrave(); });
}

void CSerialmarkDlg::OnPreview()
{
    Run([this] { m_station->OnPreview(); });
}

void CSerialmarkDlg::OnOverride()
{
    std::optional<OverrideChoice> choice;
    // An injected chooser replaces the dialog. An empty result from either means nothing runs.
    if (m_services.chooseOverride) {
        choice = m_services.chooseOverride();
    } else {
        CSerialOverrideDlg dialog(this);
        if (dialog.ShowModal() == wxID_OK) {
            choice = OverrideChoice{dialog.Number(), dialog.Preview()};
        }
    }
    if (choice) {
        // The lambda captures choice by reference; Run calls it before OnOverride returns.
        Run([&] { m_station->OnOverride(choice->number, choice->preview); });
    }
}

void CSerialmarkDlg::OnAdmin()
{
    if (m_services.admin) {
        m_services.admin();
        return;
    }
    // Without an injected hasher, a default one local to this call serves until the users dialog
    // closes.
    const PasswordHasher defaultHasher;
    CUsersDlg users(this, m_setup.dataDir, *m_services.prompt, m_services.hasher ? *m_services.hasher : defaultHasher);
    users.ShowModal();
}

void CSerialmarkDlg::OnAbout()
{
    CAboutDlg about(this, m_services.version);
    about.ShowModal();
}

bool CSerialmarkDlg::OnCancel()
{
    // Once the dialog has ended, any later Exit, Escape or close reports it as ended without
    // asking the station again.
    if (m_ended) {
        return true;
    }
    const SerialmarkStation::AskWhile ask =
        m_services.askWhile ? m_services.askWhile
                            : [this](const std::string& question, const std::function<bool()>& stillAsked) {
                                  return AskWhile(question, stillAsked);
                              };
    // The station decides whether exiting is allowed, asking through ask. A refusal keeps the
    // dialog open, and from the close box it vetoes the close when the close can be vetoed.
    if (!m_station->ConfirmExit(ask)) {
        return false;
    }
    // The view is shown once more before EndDialog sets m_ended, since Run skips ShowState after
    // that.
    ShowState();
    EndDialog();
    return true;
}

int CSerialmarkDlg::AskWhile(const std::string& question, const std::function<bool()>& stillAsked)
{
    // The generic box runs a loop of its own, which a check on a timer can end.
    wxGenericMessageDialog box(this, platform::ScreenText(question), "TSQ", wxYES_NO | wxICON_QUESTION);
    wxTimer watch;
    // While the box is modal, the check runs every 100 ms. Once stillAsked is false, the box ends
    // with wxID_CANCEL, which the return below maps to 0.
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (box.IsModal() && !stillAsked()) {
            box.EndModal(wxID_CANCEL);
        }
    });
    watch.Start(100);
    const int answer = box.ShowModal();
    watch.Stop();
    return answer == wxID_YES ? platform::IDYES : answer == wxID_NO ? platform::IDNO : 0;
}

void CSerialmarkDlg::EndDialog()
{
    // m_ended is set before the modal loop ends, so a close raised meanwhile finds the dialog
    // already ended.
    m_ended = true;
    m_timer.Stop();
    if (IsModal()) {
        EndModal(wxID_CANCEL);
    } else {
        SetReturnCode(wxID_CANCEL);
        Hide();
    }
}

void CSerialmarkDlg::OnResetLapseA()
{
    Run([this] { m_station->OnResetLapseA(); });
}

void CSerialmarkDlg::OnResetLapseB()
{
    Run([this] { m_station->OnResetLapseB(); });
}

void CSerialmarkDlg::OnTimer()
{
    Run([this] { m_station->OnTimer(); });
}

void CSerialmarkDlg::ShowState()
{
    const StationView& view = m_station->View();
    // Empty view fields fall back to the texts the controls started with; for example, an empty
    // last serial shows "  * Unknown *".
    SetText(Control(kStatus), view.status.empty() ? kInitialStatus : view.status);
    SetText(Control(kConnection), view.connection);
    SetText(Control(kCycleTime), view.cycleTime);
    SetText(Control(kLastSerial), view.lastSerial.empty() ? kUnknownSerial : view.lastSerial);
    SetText(Control(kLapseA), view.lapseA.empty() ? kZeroLapse : view.lapseA);
    SetText(Control(kLapseB), view.lapseB.empty() ? kZeroLapse : view.lapseB);
    SetText(Control(kEngrave), view.engraveLabel);
    SetEnabled(Control(kEngrave), view.engraveEnabled);
    // The busy state is applied only when it changes, so focus moves to Engrave once per change
    // rather than on every tick.
    if (view.busy != m_shownBusy) {
        // Busy: nothing may start a second run or change the job or the spindles meanwhile. Admin and the
        // resets are left as they are.
        m_shownBusy = view.busy;
        for (const int id : {kOverride, kJobList, kPreview, kExit, kDualSpindle}) {
            SetEnabled(FindWindow(id), !view.busy);
        }
        Control(kEngrave)->SetFocus();
    }
}

void CSerialmarkDlg::PumpOneMessage()
{
    ShowState();
    // One waiting window message, as the run's single-message pumping asks, then what CallAfter queued.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive(); loop && loop->Pending()) {
        loop->Dispatch();
    }
    if (wxTheApp) {
        wxTheApp->ProcessPendingEvents();
    }
}

}  // namespace serialmark
