#pragma once
// The JobQueue window: shows what its service holds (database, queues, entries, "Sent" counts while a run goes
// on, status) and hands the buttons to it. Modeless; the host creates it hidden and shows it from its menu.

#include "CJobQueueService.h"

#include <wx/dialog.h>

#include <functional>
#include <memory>

class wxButton;
class wxChoice;
class wxListCtrl;
class wxStaticText;
class wxTextCtrl;

class CJobQueueDlg final : public wxDialog {
public:
    enum : int {
        kNewId = 1001,
        kRemoveId = 1002,
        kQueuesId = 1004,
        kEntriesId = 1005,
        kAddId = 1006,
        kEditId = 1007,
        kDeleteId = 1008,
        kUpId = 1009,
        kDownId = 1010,
        kStatusId = 1022,
        kBrowseId = 1027,
        kExecuteId = 1028,
        kDatabaseId = 1030,
    };

    // `services` without the dialog callbacks, which this window fills in.
    CJobQueueDlg(wxWindow* parent, CJobQueueService::Services services);
    ~CJobQueueDlg() override;

    CJobQueueService& Service() { return *m_service; }
    void ShowRestored();

    // For tests: the "..." button's file dialog (returns the chosen path, empty on Cancel), and the two small
    // dialogs, each given the dialog before it is shown modally (answer it and return its result).
    std::function<std::string(const std::string& current)> chooseDatabase;
    std::function<int(wxDialog& dialog)> runModal;

    wxListCtrl* Entries() const { return m_entries; }

private:
    std::optional<std::string> AskQueueName();
    bool AskJob(CJobQueueDb::Job& job);
    void ShowState();
    void ShowRows();
    void Guarded(const std::function<void()>& action);

    platform::IPrompt& m_prompt;
    std::unique_ptr<CJobQueueService> m_service;
    wxStaticText* m_status = nullptr;
    wxChoice* m_queues = nullptr;
    wxListCtrl* m_entries = nullptr;
    wxTextCtrl* m_database = nullptr;
    wxButton* m_execute = nullptr;
    bool m_sentShown = false;
    bool m_showing = false;  // the list is being refilled or destroyed: its selection events are not the user's
};
