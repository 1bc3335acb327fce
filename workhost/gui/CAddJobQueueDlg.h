#pragma once
// The Add New JobQueue dialog: one name, accepted only when it follows the queue name rule.

#include "IPrompt.h"

#include <wx/dialog.h>

#include <string>

class wxTextCtrl;

class CAddJobQueueDlg final : public wxDialog {
public:
    static constexpr int kNameId = 1036;
    static constexpr const char* kInvalidName =
        "This isn't a valid JobQueue name.  JobQueue names must have between 1 and 63 characters.  They can't "
        "contain spaces or punctuation";

    CAddJobQueueDlg(wxWindow* parent, platform::IPrompt& prompt);

    std::string Name() const;
    void SetQueueName(const std::string& name);

private:
    void OnOK(wxCommandEvent& event);

    platform::IPrompt& m_prompt;
    wxTextCtrl* m_name = nullptr;
};
