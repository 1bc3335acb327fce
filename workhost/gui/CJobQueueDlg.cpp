/*
 * Hosts a CJobQueueService and renders its state. The constructor fills in the service's callbacks
 * for naming a queue, editing a job and announcing a change, and only then creates the service.
 * Each button and the queue choice run a service operation through Guarded, which turns
 * ComtrellError and SqliteError into a message box and then redraws through ShowState. ShowRows
 * sets m_showing while it changes the list, so the focus and selection events its own changes
 * raise are not passed on as the user's. The file picker and the modal run are held in the
 * chooseDatabase and runModal function members.
 */
#include "CJobQueueDlg.h"

#include "CAddJobQueueDlg.h"
#include "CQueueJobDlg.h"
#include "ListColumn.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr ListColumn kQueueColumns[] = {{"Seq", 50},     {"Reps", 50},     {"Fixture", 60},  {"Job Name", 300},
                                        {"XOffset", 100}, {"YOffset", 100}, {"ZOffset", 100}};
// The Sent column comes eighth, after the seven above, and exists only while the service shows
// sent counts.
constexpr int kSentColumn = 7;

wxString Text(const std::string& text) { return wxString::FromUTF8(text); }

}  // namespace

CJobQueueDlg::CJobQueueDlg(wxWindow* parent, CJobQueueService::Services services)
    : wxDialog(parent, 142, "JobQueue", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_prompt(services.prompt)
{
    // The callbacks capture this and are set before the services are moved into the service, which
    // the dialog owns through m_service.
    services.askQueueName = [this] { return AskQueueName(); };
    services.askJob = [this](CJobQueueDb::Job& job) { return AskJob(job); };
    services.changed = [this] { ShowState(); };
    m_service = std::make_unique<CJobQueueService>(std::move(services));

    m_status = new wxStaticText(this, kStatusId, " Inactive...");
    m_queues = new wxChoice(this, kQueuesId, wxDefaultPosition, wxSize(220, -1));
    m_entries = new wxListCtrl(this, kEntriesId, wxDefaultPosition, wxSize(870, 240), wxLC_REPORT | wxLC_SINGLE_SEL);
    for (int i = 0; i < 7; ++i)
        m_entries->InsertColumn(i, kQueueColumns[i].title, wxLIST_FORMAT_LEFT, kQueueColumns[i].width);
    m_database = new wxTextCtrl(this, kDatabaseId, "", wxDefaultPosition, wxSize(420, -1), wxTE_READONLY);
    m_execute = new wxButton(this, kExecuteId, CJobQueueService::kExecuteText);

    auto* queueRow = new wxBoxSizer(wxHORIZONTAL);
    queueRow->Add(new wxStaticText(this, wxID_ANY, "JobQueue:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    queueRow->Add(m_queues, 0, wxRIGHT, 6);
    queueRow->Add(new wxButton(this, kNewId, "&New"), 0, wxRIGHT, 4);
    queueRow->Add(new wxButton(this, kRemoveId, "&Remove"));
    auto* editRow = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& [id, label] : {std::pair{kAddId, "&Add"}, {kEditId, "&Edit"}, {kDeleteId, "&Delete"},
                                    {kUpId, "&Up"}, {kDownId, "Do&wn"}})
        editRow->Add(new wxButton(this, id, label), 0, wxRIGHT, 4);
    editRow->AddStretchSpacer();
    editRow->Add(m_execute);
    auto* databaseRow = new wxBoxSizer(wxHORIZONTAL);
    databaseRow->Add(new wxStaticText(this, wxID_ANY, "Database:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    databaseRow->Add(m_database, 1, wxEXPAND | wxRIGHT, 4);
    databaseRow->Add(new wxButton(this, kBrowseId, "...", wxDefaultPosition, wxSize(44, -1)));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_status, 0, wxEXPAND | wxALL, 6);
    column->Add(queueRow, 0, wxALL, 6);
    column->Add(m_entries, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
    column->Add(editRow, 0, wxEXPAND | wxALL, 6);
    column->Add(databaseRow, 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(column);

    chooseDatabase = [this](const std::string& current) {
        wxFileDialog dialog(this, "Open", "", Text(current),
                            "JobQueue Database Files (*.db)|*.db|All Files (*.*)|*", wxFD_OPEN);
        dialog.SetPath(Text(current));
        if (dialog.ShowModal() != wxID_OK)
            return std::string();
        std::string path = dialog.GetPath().utf8_string();
        // ".db" is added only for the first filter and a name with no extension: "jobs" becomes
        // "jobs.db", while "jobs.sqlite" is kept. A cancelled picker returns an empty string.
        if (!path.empty() && dialog.GetFilterIndex() == 0 && wxFileName(dialog.GetPath()).GetExt().empty())
            path += ".db";
        return path;
    };
    runModal = [](wxDialog& dialog) { return dialog.ShowModal(); };

    const std::pair<int, void (CJobQueueService::*)()> buttons[] = {
        {kNewId, &CJobQueueService::OnNewQueue},   {kRemoveId, &CJobQueueService::OnRemoveQueue},
        {kAddId, &CJobQueueService::OnAddJob},     {kEditId, &CJobQueueService::OnEditJob},
        {kDeleteId, &CJobQueueService::OnDeleteJob}, {kUpId, &CJobQueueService::OnMoveUp},
        {kDownId, &CJobQueueService::OnMoveDown}};
    for (const auto& [id, operation] : buttons)
        Bind(wxEVT_BUTTON, [this, op = operation](wxCommandEvent&) { Guarded([&] { ((*m_service).*op)(); }); }, id);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The picker runs outside Guarded, and a cancelled choice passes an empty path to
        // OnBrowseDatabase.
        const std::string chosen = chooseDatabase(m_service->DatabasePath());
        Guarded([&] { m_service->OnBrowseDatabase(chosen); });
    }, kBrowseId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_execute->Disable();
        Guarded([&] { m_service->OnExecute(); });
        m_execute->Enable();
    }, kExecuteId);
    m_queues->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { Guarded([&] { m_service->SelectQueue(m_queues->GetSelection()); }); });
    m_entries->Bind(wxEVT_LIST_ITEM_FOCUSED, [this](wxListEvent& event) {
        // Skipped while ShowRows is changing the list itself.
        if (!m_showing)
            m_service->SetFocusedRow(static_cast<int>(event.GetIndex()));
    });
    m_entries->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        if (!m_showing)
            m_service->SetFocusedRow(static_cast<int>(event.GetIndex()));
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });

    // Guarded, so a failure while loading shows a message instead of leaving the constructor by an
    // exception; ShowState fills the controls either way.
    Guarded([&] { m_service->Initialise(); });
}

CJobQueueDlg::~CJobQueueDlg()
{
    // The list sends focus events while it is destroyed; with the children gone here, they still find the
    // dialog and its service whole, and are ignored.
    m_showing = true;
    // Children are destroyed while m_showing is set, so the focus events they raise reach no
    // service call.
    DestroyChildren();
}

void CJobQueueDlg::Guarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ComtrellError& failure) {
        m_prompt.MessageBox(failure.what(), "JobQueue", platform::MB_OK | platform::MB_ICONERROR);
    } catch (const platform::SqliteError& failure) {
        m_prompt.MessageBox(failure.what(), "JobQueue", platform::MB_OK | platform::MB_ICONERROR);
    }
    // Runs after success or a caught failure; any other exception leaves before it.
    ShowState();
}

void CJobQueueDlg::ShowRestored()
{
    // A minimised window is restored before it is shown and raised.
    if (IsIconized())
        Iconize(false);
    Show();
    Raise();
}

std::optional<std::string> CJobQueueDlg::AskQueueName()
{
    CAddJobQueueDlg dialog(this, m_prompt);
    // Goes through runModal, so the modal run can be swapped for something else.
    if (runModal(dialog) != wxID_OK)
        return std::nullopt;
    return dialog.Name();
}

bool CJobQueueDlg::AskJob(CJobQueueDb::Job& job)
{
    CQueueJobDlg dialog(this, m_prompt, job);
    if (runModal(dialog) != wxID_OK)
        return false;
    // The job is overwritten only on OK; on any other result it is left as it was.
    job = dialog.Job();
    return true;
}

void CJobQueueDlg::ShowState()
{
    const CJobQueueService& s = *m_service;
    m_status->SetLabel(Text(s.Status()));
    m_database->ChangeValue(Text(s.DatabasePath()));
    wxArrayString names;
    for (const std::string& name : s.QueueNames())
        names.Add(Text(name));
    // The choice is refilled only when the names differ, so an unchanged list is not rebuilt on
    // every state change.
    if (m_queues->GetStrings() != names)
        m_queues->Set(names);
    m_queues->SetSelection(s.SelectedQueue());
    m_execute->SetLabel(s.ExecuteButtonText());
    // Every editing control, the list and the queue choice follow EditingEnabled together; Execute
    // is not among them and stays enabled.
    for (int id : {kAddId, kBrowseId, kDeleteId, kEditId, kDownId, kUpId, kNewId, kRemoveId, kEntriesId, kQueuesId})
        FindWindow(id)->Enable(s.EditingEnabled());
    ShowRows();
}

void CJobQueueDlg::ShowRows()
{
    const CJobQueueService& s = *m_service;
    m_showing = true;
    // m_sentShown records whether the list has the Sent column, so it is inserted or deleted only
    // when the service's choice changes.
    if (s.SentShown() != m_sentShown) {
        if (s.SentShown())
            m_entries->InsertColumn(kSentColumn, "Sent", wxLIST_FORMAT_LEFT, 100);
        else
            m_entries->DeleteColumn(kSentColumn);
        m_sentShown = s.SentShown();
    }
    const auto& rows = s.Rows();
    // Items are recreated only when the count differs; otherwise each cell is overwritten in
    // place.
    if (m_entries->GetItemCount() != static_cast<int>(rows.size())) {
        m_entries->DeleteAllItems();
        for (std::size_t i = 0; i < rows.size(); ++i)
            m_entries->InsertItem(static_cast<long>(i), "");
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const long item = static_cast<long>(i);
        m_entries->SetItem(item, 0, wxString::Format("%lld", static_cast<long long>(row.sequence)));
        m_entries->SetItem(item, 1, wxString::Format("%lld", static_cast<long long>(row.job.reps)));
        m_entries->SetItem(item, 2, wxString::Format("%lld", static_cast<long long>(row.job.fixture)));
        m_entries->SetItem(item, 3, Text(row.job.jobName));
        m_entries->SetItem(item, 4, wxString::Format("%f", row.job.xOffset));
        m_entries->SetItem(item, 5, wxString::Format("%f", row.job.yOffset));
        m_entries->SetItem(item, 6, wxString::Format("%f", row.job.zOffset));
        if (m_sentShown) {
            // A missing count and a zero count both show as a blank cell.
            const int sent = i < s.SentCounts().size() ? s.SentCounts()[i] : 0;
            m_entries->SetItem(item, kSentColumn, sent ? wxString::Format("%d", sent) : wxString());
        }
        // Each row's state is set explicitly, so only the service's focused row stays selected and
        // all others are cleared.
        const long state = static_cast<int>(i) == s.FocusedRow() ? wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED : 0;
        m_entries->SetItemState(item, state, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    // List events after this point are taken as the user's again.
    m_showing = false;
}
